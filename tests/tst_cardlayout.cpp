// The card layout: where each style puts what, and that nothing lies outside the card or
// on top of something else, for the sample passes and for passes made to strain it.
#include "cardfixtures.h"

#include <boardingpass.h>
#include <cardlayout.h>
#include <pass.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Ostrel;
using Kind = CardElement::Kind;

namespace {

// Filled during static initialisation, before the test's main function creates the application
// object, so sampleNames() has to work without one.
const QStringList sampleNames = CardFixtures::sampleNames();

using CardFixtures::elementsOf;
using CardFixtures::load;

// The value is a QJsonValue so that a caller can pass a number as well as a string: the six-row
// case passes its loop counter. Callers insert further keys, such as textAlignment or row, into
// the object returned.
QJsonObject field(const QString &key, const QString &label, const QJsonValue &value)
{
    return QJsonObject {{QStringLiteral("key"), key}, {QStringLiteral("label"), label},
        {QStringLiteral("value"), value}};
}

// Key and label are numbered from 0, the label with a space between: a prefix of Back and a count
// of 2 give the keys Back0 and Back1 and the labels "Back 0" and "Back 1". The value is the same
// throughout, so only keys and labels tell the fields apart.
QJsonArray fields(const QString &prefix, int count, const QString &value)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        const QString key = prefix + QString::number(i);
        array.append(field(key, prefix + u' ' + QString::number(i), value));
    }
    return array;
}

// A pass of style with the given field groups ({"primaryFields": [...], ...}) and keys.
QJsonObject passJson(
    const QString &style, const QJsonObject &groups, const QJsonObject &keys = QJsonObject())
{
    QJsonObject pass {{QStringLiteral("formatVersion"), 1},
        {QStringLiteral("passTypeIdentifier"), QStringLiteral("pass.org.example.test")},
        {QStringLiteral("serialNumber"), QStringLiteral("T-1")},
        {QStringLiteral("organizationName"), QStringLiteral("Example")},
        {QStringLiteral("description"), QStringLiteral("Test pass")}, {style, groups}};
    // QJsonObject::insert replaces an entry that is already there, so keys can override the
    // defaults above as well as add to them.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        pass.insert(it.key(), it.value());
    return pass;
}

// The altText gives the plate a second element to hold besides the symbol.
const QJsonObject qrBarcode {{QStringLiteral("format"), QStringLiteral("PKBarcodeFormatQR")},
    {QStringLiteral("message"), QStringLiteral("T-1")},
    {QStringLiteral("messageEncoding"), QStringLiteral("iso-8859-1")},
    {QStringLiteral("altText"), QStringLiteral("T-1")}};

// Exactly 10 000 characters: the sentence with its trailing blank has 57, so the loop stops after
// 176 rounds at 10 032 and left() drops the last 32. There is no line break in it, so a line break
// found in an element's text was put there by the layout.
QString longText()
{
    QString text;
    while (text.size() < 10000)
        text += QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ");
    return text.left(10000);
}

// Decides which elements geometry() measures against their font. A kind that is missing from the
// list gets only the checks on its rectangle, so a new kind of text has to be added here.
// TransitGlyph counts as no text although its text() is set, because that text names the glyph and
// is not held to a line's width.
bool isText(Kind kind)
{
    switch (kind) {
    case CardElement::LogoText:
    case CardElement::HeaderLabel:
    case CardElement::HeaderValue:
    case CardElement::PrimaryLabel:
    case CardElement::PrimaryValue:
    case CardElement::SecondaryLabel:
    case CardElement::SecondaryValue:
    case CardElement::AuxiliaryLabel:
    case CardElement::AuxiliaryValue:
    case CardElement::AlternativeText:
    case CardElement::VoidedMark:
    case CardElement::BackLabel:
    case CardElement::BackValue:
    case CardElement::AdditionalInfoLabel:
    case CardElement::AdditionalInfoValue:
        return true;
    default:
        return false;
    }
}

// The texts of the secondary and auxiliary rows.
bool isRowText(Kind kind)
{
    // Header and primary texts are left out, because the check that uses this is about the rows
    // that can come to lie below a thumbnail.
    return kind == CardElement::SecondaryLabel || kind == CardElement::SecondaryValue
        || kind == CardElement::AuxiliaryLabel || kind == CardElement::AuxiliaryValue;
}

// Whether a may lie over b (or b over a): anything over the card and its background
// picture, the primary field's texts over their strip, the barcode and its text on
// their plate.
bool mayOverlap(Kind a, Kind b)
{
    // Tests the pair in both orders, so the caller can visit each pair once without caring which
    // element was laid out first.
    const auto either = [a, b](Kind x, Kind y) { return (a == x && b == y) || (a == y && b == x); };
    if (a == CardElement::Card || b == CardElement::Card || a == CardElement::Background
        || b == CardElement::Background)
        return true;
    // Pairs that are not listed must stay apart, two elements of the same kind among them: two
    // primary values may each lie on the strip but not on one another.
    return either(CardElement::Strip, CardElement::PrimaryLabel)
        || either(CardElement::Strip, CardElement::PrimaryValue)
        || either(CardElement::BarcodePlate, CardElement::Barcode)
        || either(CardElement::BarcodePlate, CardElement::AlternativeText);
}

// Used for failure messages only. The text is cut to 20 characters so that a 10 000-character
// value does not flood the log; the rectangle is given in points as left, top, width and height.
QString describe(const CardElement &element)
{
    const QRectF r = element.rect();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(QMetaEnum::fromType<Kind>().valueToKey(element.kind())),
            element.text().left(20))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Every one of fields, in order, as a label over its value.
void verifyFieldColumn(
    const CardLayout &layout, const QList<Field> &fields, Kind labelKind, Kind valueKind)
{
    const QList<CardElement> labels = elementsOf(layout, labelKind);
    const QList<CardElement> values = elementsOf(layout, valueKind);
    // The sizes are compared before the loop indexes the lists. A QCOMPARE that fails here returns
    // from this helper alone, not from the test that called it, so a caller with more to do
    // afterwards has to ask QTest::currentTestFailed() first.
    QCOMPARE(values.size(), fields.size());
    QCOMPARE(labels.size(), fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Values are matched by key and labels by text, so two fields that trade places are
        // noticed even if their values are alike.
        QCOMPARE(values.at(i).fieldKey(), fields.at(i).key());
        QCOMPARE(labels.at(i).text(), fields.at(i).label());
        // Equality is allowed: a label may touch its value but not reach into it.
        QVERIFY(labels.at(i).rect().bottom() <= values.at(i).rect().top());
    }
}

// No match and several matches both give a default-constructed element. The helper reports nothing
// itself; a test notices through what it compares next, so use it only where exactly one element
// of the kind is expected.
CardElement onlyElement(const CardLayout &layout, Kind kind)
{
    const QList<CardElement> found = elementsOf(layout, kind);
    return found.size() == 1 ? found.first() : CardElement();
}

// In points. It absorbs floating-point rounding where rectangles meet: an overlap thinner than
// this does not count, and an element may stick out of the card by no more than this.
constexpr qreal tolerance = 1e-6;

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the test of the same name, which then runs once for each row and takes
// its columns with QFETCH, by name and exact type.
class CardLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void geometry_data();
    void geometry();
    void styles_data();
    void styles();
    void transitGlyphBetweenPlaces();
    void stripBehindPrimaryField_data();
    void stripBehindPrimaryField();
    void thumbnailBesidePrimaryField_data();
    void thumbnailBesidePrimaryField();
    void topRow();
    void textsAsTheyRead();
    void alignment();
    void rightToLeftMirrors_data();
    void rightToLeftMirrors();
    void colours_data();
    void colours();
    void pictureDensity_data();
    void pictureDensity();
    void longTexts_data();
    void longTexts();
    void additionalInfoAfterBackFields();
    void cutAtALabel();
    void markupPastTheBudget();
    void symbolsOfLookalikeBarcodes();
    void voided();
    void nullLayout();
};

// Qt Test calls this after each test function and each data row, also when the test returned early
// from a failed check. The tests rely on it: they change the application's layout direction and
// the default locale, both global, and do not set them back themselves.
void CardLayoutTest::cleanup()
{
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QLocale::setDefault(QLocale::c());
}

void CardLayoutTest::geometry_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<CardLayout::Side>("side");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    // Each package is built once and shared by its three rows. The row name is formatted at once
    // by addRow, so the temporary behind qPrintable lasts long enough.
    for (const QString &name : sampleNames) {
        const QByteArray package = CardFixtures::samplePackage(name);
        QTest::addRow("%s front", qPrintable(name))
            << package << CardLayout::Front << Qt::LeftToRight;
        QTest::addRow("%s back", qPrintable(name))
            << package << CardLayout::Back << Qt::LeftToRight;
        QTest::addRow("%s front, right to left", qPrintable(name))
            << package << CardLayout::Front << Qt::RightToLeft;
    }

    // The current format's poster event ticket, drawn as the event ticket it also is.
    const QByteArray poster = CardFixtures::samplePackage(QStringLiteral("poster"));
    QTest::newRow("poster front") << poster << CardLayout::Front << Qt::LeftToRight;
    QTest::newRow("poster back") << poster << CardLayout::Back << Qt::LeftToRight;

    // As large as a logo is ever shown, see topRow(), so that it leaves the header fields beside
    // it the least room.
    const QByteArray logo = CardFixtures::png(QSize(160, 50), Qt::red);
    // The style object is empty, so no field can give the card its height or an element.
    // geometry() still asks for a positive height and for the card as the first element, on both
    // sides.
    const QByteArray empty = CardFixtures::package(passJson(QStringLiteral("generic"), {}));
    QTest::newRow("empty pass front") << empty << CardLayout::Front << Qt::LeftToRight;
    QTest::newRow("empty pass back") << empty << CardLayout::Back << Qt::LeftToRight;

    // Forty fields compete with a logo of full width and a logo text for one row of 320 points.
    // Whatever the layout shows of them must neither overlap nor leave the card.
    QTest::newRow("40 header fields") << CardFixtures::package(
        passJson(QStringLiteral("eventTicket"),
            {{QStringLiteral("headerFields"),
                fields(QStringLiteral("Header"), 40, QStringLiteral("Value"))}},
            {{QStringLiteral("logoText"), QStringLiteral("A rather long logo text")}}),
        {{"logo.png", logo}}) << CardLayout::Front
                                      << Qt::LeftToRight;

    const QString text = longText();
    // No single line of the card can hold such a value, so each one shown has to be elided or
    // wrapped. The back fields travel in the same package, which therefore serves for both sides.
    const QJsonObject longGroups {
        {QStringLiteral("headerFields"), fields(QStringLiteral("Header"), 2, text)},
        {QStringLiteral("primaryFields"), fields(QStringLiteral("Primary"), 2, text)},
        {QStringLiteral("secondaryFields"), fields(QStringLiteral("Secondary"), 4, text)},
        {QStringLiteral("auxiliaryFields"), fields(QStringLiteral("Auxiliary"), 5, text)},
        {QStringLiteral("backFields"), fields(QStringLiteral("Back"), 3, text)}};
    // Plain character pointers, because addRow formats the style with %s. The same four pictures
    // go with each style, whether or not that style has a place for all of them, so the layout has
    // to choose.
    for (const char *style : {"boardingPass", "coupon", "generic"}) {
        const QByteArray package = CardFixtures::package(
            passJson(QLatin1String(style), longGroups,
                {{QStringLiteral("logoText"), text}, {QStringLiteral("barcode"), qrBarcode}}),
            {{"logo.png", logo}, {"thumbnail.png", CardFixtures::png(QSize(90, 90), Qt::blue)},
                {"strip.png", CardFixtures::png(QSize(375, 123), Qt::green)},
                {"footer.png", CardFixtures::png(QSize(286, 15), Qt::gray)}});
        QTest::addRow("10 000-character values, %s front", style)
            << package << CardLayout::Front << Qt::LeftToRight;
        QTest::addRow("10 000-character values, %s back", style)
            << package << CardLayout::Back << Qt::LeftToRight;
    }

    // The archive holds no picture at all, so the top row has to do with the logo text and the
    // header field.
    QTest::newRow("missing logo") << CardFixtures::package(passJson(QStringLiteral("storeCard"),
        {{QStringLiteral("headerFields"),
            fields(QStringLiteral("Points"), 1, QStringLiteral("120"))}},
        {{QStringLiteral("logoText"), QStringLiteral("Beanery")}}))
                                  << CardLayout::Front << Qt::LeftToRight;
    QTest::newRow("voided") << CardFixtures::package(passJson(QStringLiteral("coupon"),
        {{QStringLiteral("primaryFields"),
            fields(QStringLiteral("Offer"), 1, QStringLiteral("10%"))}},
        {{QStringLiteral("voided"), true}, {QStringLiteral("barcode"), qrBarcode}}))
                            << CardLayout::Front << Qt::LeftToRight;
    // Three pictures that compete for the upper part of the card. A strip shuts out the thumbnail,
    // as stripBehindPrimaryField() checks, and what remains may overlap only as mayOverlap()
    // grants.
    QTest::newRow("event ticket with strip, background and thumbnail")
        << CardFixtures::package(
               passJson(QStringLiteral("eventTicket"),
                   {{QStringLiteral("primaryFields"),
                       fields(QStringLiteral("Event"), 1, QStringLiteral("Gala"))}}),
               {{"strip.png", CardFixtures::png(QSize(375, 98), Qt::green)},
                   {"background.png", CardFixtures::png(QSize(180, 220), Qt::blue)},
                   {"thumbnail.png", CardFixtures::png(QSize(60, 90), Qt::red)}})
        << CardLayout::Front << Qt::LeftToRight;
    QJsonArray rows;
    for (int i = 0; i < 12; ++i) {
        QJsonObject auxiliary = field(QStringLiteral("a%1").arg(i), QStringLiteral("Row"), i);
        // Deals the twelve fields over rows 0 to 5, two to a row, with the two of a row six places
        // apart in the array: fields 0 and 6 both ask for row 0. The layout can't count on a row's
        // fields being listed side by side.
        auxiliary.insert(QStringLiteral("row"), i % 6);
        rows.append(auxiliary);
    }
    QTest::newRow("auxiliary fields in six rows") << CardFixtures::package(
        passJson(QStringLiteral("eventTicket"), {{QStringLiteral("auxiliaryFields"), rows}}))
                                                  << CardLayout::Front << Qt::LeftToRight;
    // Four values of 10 000 characters and no primary field. Should the row stand beside the
    // thumbnail, its columns have to stop short of it, or the overlap check in geometry() fails.
    QTest::newRow("tall thumbnail beside rows") << CardFixtures::package(
        passJson(QStringLiteral("generic"),
            {{QStringLiteral("secondaryFields"), fields(QStringLiteral("Secondary"), 4, text)}}),
        {{"thumbnail.png", CardFixtures::png(QSize(60, 90), Qt::red)}})
                                                << CardLayout::Front << Qt::LeftToRight;
    // A primary value without a label ends the primary block a few points above the
    // thumbnail's bottom, so that the rows under it start within the thumbnail's gap.
    QJsonObject unlabelled = field(QStringLiteral("p"), QString(), QStringLiteral("Alex Example"));
    QJsonObject rightAligned = field(QStringLiteral("a2"), QStringLiteral("Right"),
        QStringLiteral("A value of some length"));
    rightAligned.insert(QStringLiteral("textAlignment"), QStringLiteral("PKTextAlignmentRight"));
    // Two columns in the auxiliary row, the outer one aligned right, make it visible if a row
    // below the thumbnail is still narrowed to the room beside it: geometry() then finds that the
    // row does not reach the margin.
    QTest::newRow("rows just under the thumbnail")
        << CardFixtures::package(passJson(QStringLiteral("generic"),
                                     {{QStringLiteral("primaryFields"), QJsonArray {unlabelled}},
                                         {QStringLiteral("secondaryFields"),
                                             fields(QStringLiteral("Secondary"), 1, QStringLiteral("2012"))},
                                         {QStringLiteral("auxiliaryFields"),
                                             QJsonArray {field(QStringLiteral("a1"),
                                                             QStringLiteral("Left"),
                                                             QStringLiteral("Platinum")),
                                                 rightAligned}}}),
               {{"logo.png", logo}, {"thumbnail.png", CardFixtures::png(QSize(90, 90), Qt::red)}})
        << CardLayout::Front << Qt::LeftToRight;
    // The first field has a key only, the second an empty label and a value of white space, the
    // third a label and an empty value. geometry() refuses elements without text or without area,
    // so a part that shows nothing must not leave an element behind.
    QTest::newRow("back fields of nothing, then of spaces")
        << CardFixtures::package(passJson(QStringLiteral("generic"),
               {{QStringLiteral("backFields"),
                   QJsonArray {QJsonObject {{QStringLiteral("key"), QStringLiteral("a")}},
                       field(QStringLiteral("b"), QString(), QStringLiteral(" \n\t ")),
                       field(QStringLiteral("c"), QStringLiteral("Label"), QString())}}}))
        << CardLayout::Back << Qt::LeftToRight;
    // Far more than a card can hold: even with one line for each label and one for each value
    // there are 600 lines, and 4096 points would leave less than 7 for each. The layout has to
    // stop in time and stay within its greatest height.
    QTest::newRow("300 back fields") << CardFixtures::package(passJson(QStringLiteral("generic"),
        {{QStringLiteral("backFields"),
            fields(QStringLiteral("Back"), 300,
                QStringLiteral("A value of two lines, or "
                               "perhaps three, on the "
                               "back of the card."))}}))
                                     << CardLayout::Back << Qt::LeftToRight;
}

// Holds the rules that must be true of any pass, whatever its style or content, and so names no
// expected texts. Later checks build on earlier ones: the overlap test, for one, is only
// meaningful once empty rectangles have been ruled out.
void CardLayoutTest::geometry()
{
    QFETCH(QByteArray, package);
    QFETCH(CardLayout::Side, side);
    QFETCH(Qt::LayoutDirection, direction);

    // CardLayout takes no direction as an argument but picks up the application's when it is
    // built, so this has to come before the constructor.
    QGuiApplication::setLayoutDirection(direction);
    const std::unique_ptr<Pass> pass = load(package);
    QVERIFY(pass);
    // Laid out for a device pixel ratio of 2, yet sizes and rectangles stay in points: the width
    // is 320 and not 640.
    const CardLayout layout(*pass, side, 2);
    QCOMPARE(layout.side(), side);
    QCOMPARE(layout.layoutDirection(), direction);
    QCOMPARE(layout.size().width(), 320.0);
    QVERIFY(layout.size().height() > 0);
    QVERIFY(layout.size().height() <= 4096);

    // The card's own rectangle grown by the tolerance on each side, since contains() allows no
    // rounding.
    const QRectF card
        = QRectF(QPointF(), layout.size()).adjusted(-tolerance, -tolerance, tolerance, tolerance);
    const QList<CardElement> elements = layout.elements();
    // Elements come in drawing order, so anything placed ahead of the card would be painted over
    // by it.
    QCOMPARE(elements.first().kind(), CardElement::Card);
    for (const CardElement &element : elements) {
        QVERIFY2(card.contains(element.rect()), qPrintable(describe(element)));
        // An element without width or height would pass the overlap check below unnoticed, because
        // its intersection with anything is empty.
        QVERIFY2(!element.rect().isEmpty(), qPrintable(describe(element)));
        if (!isText(element.kind()))
            continue;
        // Every text fits its place: what is too long was elided, never left to overflow.
        QVERIFY2(!element.text().isEmpty(), qPrintable(describe(element)));
        // Measured with the element's own font, the one its text is to be drawn in. Wrapped text
        // carries its line breaks in text(), so it is split and each line measured by itself; the
        // advance of the whole string would add the lines up.
        const QFontMetricsF metrics(element.font());
        const QStringList lines = element.text().split(u'\n');
        for (const QString &line : lines) {
            // A slack of 0.01 points, a fiftieth of a pixel at this ratio, is looser than the
            // tolerance for rectangles because font advances are themselves rounded.
            QVERIFY2(metrics.horizontalAdvance(line) <= element.rect().width() + 0.01,
                qPrintable(describe(element) + QStringLiteral(": ") + line.left(40)));
        }
        // The place must be as high as its lines together, less 0.02 points for each: three lines
        // of a font 15 points high need a rectangle of at least 44.94. This catches a text that
        // was given more lines than its rectangle was made for.
        QVERIFY2(element.rect().height() + 0.02 * qreal(lines.size())
                >= metrics.height() * qreal(lines.size()),
            qPrintable(describe(element)));
    }

    // Visits each pair once by starting j after i. Rectangles that only share an edge have an
    // intersection without width or height, so neighbours that touch pass; both measures must
    // reach the tolerance before the kinds are looked at.
    for (qsizetype i = 0; i < elements.size(); ++i) {
        for (qsizetype j = i + 1; j < elements.size(); ++j) {
            const QRectF overlap = elements.at(i).rect().intersected(elements.at(j).rect());
            if (overlap.width() < tolerance || overlap.height() < tolerance)
                continue;
            QVERIFY2(mayOverlap(elements.at(i).kind(), elements.at(j).kind()),
                qPrintable(describe(elements.at(i)) + QStringLiteral(" overlaps ")
                    + describe(elements.at(j))));
        }
    }

    // A row of fields wholly below the thumbnail has the card's whole width: its outermost
    // column reaches the margin.
    const QList<CardElement> thumbnails = elementsOf(layout, CardElement::Thumbnail);
    for (const CardElement &thumbnail : thumbnails) {
        // Maps the top of a line of texts to the farthest point any of them reaches. The labels of
        // a row share one top and its values another, so both lines have to reach the margin on
        // their own. The keys are compared as exact numbers, which requires the texts of one line
        // to have been given the very same top.
        QMap<qreal, qreal> rowReach;
        for (const CardElement &element : elements) {
            // A row that starts above the thumbnail's bottom edge may have been narrowed to make
            // room for it, so it is not judged here.
            if (!isRowText(element.kind()) || element.rect().top() < thumbnail.rect().bottom())
                continue;
            // Distance covered in reading direction. From right to left the outer edge is the left
            // one, so it is mirrored: a left edge at 12 counts as 320 - 12 = 308, just like a
            // right edge at 308 in the other direction.
            const qreal reach = direction == Qt::LeftToRight ? element.rect().right()
                                                             : 320 - element.rect().left();
            // value() gives 0 for a top not met before, so the first element of a line sets its
            // reach and the later ones can only extend it.
            rowReach[element.rect().top()] = std::max(rowReach.value(element.rect().top()), reach);
        }
        // 308 is the card's width of 320 less the margin of 12, the same margin at which topRow()
        // expects the header to end.
        for (auto row = rowReach.cbegin(); row != rowReach.cend(); ++row)
            QVERIFY2(qAbs(row.value() - 308) < 0.01,
                qPrintable(QStringLiteral("row at %1 reaches %2").arg(row.key()).arg(row.value())));
    }

    // The plate is whole, under its barcode and text only, below every other element.
    const QList<CardElement> plates = elementsOf(layout, CardElement::BarcodePlate);
    // A pass without a barcode has no plate, and one with several barcodes must not get several.
    // With no plate the loop below has nothing to check.
    QVERIFY(plates.size() <= 1);
    for (const CardElement &plate : plates) {
        for (const CardElement &element : elements) {
            if (element.kind() == CardElement::Barcode
                || element.kind() == CardElement::AlternativeText)
                QVERIFY2(plate.rect().contains(element.rect()), qPrintable(describe(element)));
            else if (element.kind() != CardElement::Card
                && element.kind() != CardElement::Background
                && element.kind() != CardElement::BarcodePlate)
                QVERIFY2(element.rect().bottom() <= plate.rect().top() + tolerance,
                    qPrintable(describe(element)));
        }
    }
}

// A kind that stands in neither list is not judged for that sample; the coupon row, for example,
// says nothing about header fields. A change to a sample package may therefore call for a change
// to its lists here.
void CardLayoutTest::styles_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QList<Kind>>("present");
    QTest::addColumn<QList<Kind>>("absent");

    QTest::newRow("boarding") << QStringLiteral("boarding")
                              << QList<Kind> {CardElement::Logo, CardElement::LogoText,
                                     CardElement::HeaderLabel, CardElement::HeaderValue,
                                     CardElement::PrimaryLabel, CardElement::PrimaryValue,
                                     CardElement::TransitGlyph, CardElement::AuxiliaryLabel,
                                     CardElement::AuxiliaryValue, CardElement::SecondaryLabel,
                                     CardElement::SecondaryValue}
                              << QList<Kind> {CardElement::Strip, CardElement::Thumbnail,
                                     CardElement::Background, CardElement::VoidedMark,
                                     CardElement::BackLabel};
    QTest::newRow("coupon") << QStringLiteral("coupon")
                            << QList<Kind> {CardElement::Logo, CardElement::Strip,
                                   CardElement::PrimaryLabel, CardElement::PrimaryValue,
                                   CardElement::SecondaryLabel, CardElement::SecondaryValue,
                                   CardElement::AuxiliaryValue}
                            << QList<Kind> {CardElement::TransitGlyph, CardElement::Thumbnail,
                                   CardElement::Background};
    QTest::newRow("event") << QStringLiteral("event")
                           << QList<Kind> {CardElement::Background, CardElement::Thumbnail,
                                  CardElement::HeaderValue, CardElement::PrimaryValue,
                                  CardElement::SecondaryValue, CardElement::AuxiliaryValue}
                           << QList<Kind> {CardElement::Strip, CardElement::Logo,
                                  CardElement::LogoText, CardElement::TransitGlyph};
    QTest::newRow("generic") << QStringLiteral("generic")
                             << QList<Kind> {CardElement::Thumbnail, CardElement::PrimaryLabel,
                                    CardElement::PrimaryValue, CardElement::SecondaryValue,
                                    CardElement::AuxiliaryValue}
                             << QList<Kind> {CardElement::Strip, CardElement::Background,
                                    CardElement::Logo, CardElement::TransitGlyph};
    QTest::newRow("storecard") << QStringLiteral("storecard")
                               << QList<Kind> {CardElement::Logo, CardElement::LogoText,
                                      CardElement::HeaderValue, CardElement::Strip,
                                      CardElement::PrimaryValue}
                               << QList<Kind> {CardElement::Thumbnail, CardElement::Background,
                                      CardElement::SecondaryValue, CardElement::TransitGlyph};
}

void CardLayoutTest::styles()
{
    QFETCH(QString, sample);
    QFETCH(QList<Kind>, present);
    QFETCH(QList<Kind>, absent);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(sample));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front);
    for (const Kind kind : present)
        QVERIFY2(!elementsOf(layout, kind).isEmpty(), QMetaEnum::fromType<Kind>().valueToKey(kind));
    for (const Kind kind : absent)
        QVERIFY2(elementsOf(layout, kind).isEmpty(), QMetaEnum::fromType<Kind>().valueToKey(kind));

    // Pictures lie behind everything else, in the order they are drawn.
    const QList<CardElement> elements = layout.elements();
    // Starts at 1, past the card, and steps over the run of background and strip: for card, strip,
    // logo it stops at 2. From there on neither kind may turn up again, since a picture that comes
    // later would be painted over the elements before it.
    qsizetype firstOther = 1;
    while (firstOther < elements.size()
        && (elements.at(firstOther).kind() == CardElement::Background
            || elements.at(firstOther).kind() == CardElement::Strip))
        ++firstOther;
    for (qsizetype i = firstOther; i < elements.size(); ++i) {
        QVERIFY(elements.at(i).kind() != CardElement::Background);
        QVERIFY(elements.at(i).kind() != CardElement::Strip);
    }

    // Back fields only on the back, all of them, label over value.
    const CardLayout back(*pass, CardLayout::Back);
    // A sample without back fields passes with two empty columns. As this is the last step, a
    // failure inside the helper needs no further handling here.
    verifyFieldColumn(back, pass->backFields(), CardElement::BackLabel, CardElement::BackValue);
}

// The same pass is laid out in both directions, so the only thing that can differ between the two
// rounds is the direction read by the constructor.
void CardLayoutTest::transitGlyphBetweenPlaces()
{
    const std::unique_ptr<Pass> pass
        = load(CardFixtures::samplePackage(QStringLiteral("boarding")));
    QVERIFY(pass);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        const CardLayout layout(*pass, CardLayout::Front);
        const CardElement glyph = onlyElement(layout, CardElement::TransitGlyph);
        // The glyph has a name for the transit type as its text, which lets the test recognise it
        // without looking at pixels.
        QCOMPARE(glyph.text(), QStringLiteral("Air"));
        const QList<CardElement> values = elementsOf(layout, CardElement::PrimaryValue);
        // Has to hold before at(1) is read. The texts are then compared in field order in both
        // directions: mirroring moves the rectangles and leaves the order of the elements alone.
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).text(), QStringLiteral("BER"));
        QCOMPARE(values.at(1).text(), QStringLiteral("LHR"));
        // The origin comes first in reading order.
        const QRectF origin = values.at(0).rect();
        const QRectF destination = values.at(1).rect();
        if (direction == Qt::LeftToRight) {
            QVERIFY(origin.right() <= glyph.rect().left());
            QVERIFY(glyph.rect().right() <= destination.left());
        } else {
            QVERIFY(destination.right() <= glyph.rect().left());
            QVERIFY(glyph.rect().right() <= origin.left());
        }
        // The glyph stays within the height of the origin's value, so it stands between the two
        // places and not between their labels.
        QVERIFY(glyph.rect().top() >= origin.top());
        QVERIFY(glyph.rect().bottom() <= origin.bottom());
    }
}

void CardLayoutTest::stripBehindPrimaryField_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QSizeF>("stripSize");

    // The strip spans the card, as tall as its picture's aspect makes it.
    QTest::newRow("coupon") << CardFixtures::samplePackage(QStringLiteral("coupon"))
                            << QSizeF(320, 320 * 98.0 / 375);
    // The expected height keeps the picture's aspect at the card's width: a picture of 375 by 123
    // becomes 320 by 104.96, and one of 375 by 98 becomes 320 by 83.63.
    QTest::newRow("storecard") << CardFixtures::samplePackage(QStringLiteral("storecard"))
                               << QSizeF(320, 320 * 123.0 / 375);
    // The thumbnail is in the package only so that the last check of the test has something to
    // rule out.
    QTest::newRow("event ticket") << CardFixtures::package(
        passJson(QStringLiteral("eventTicket"),
            {{QStringLiteral("primaryFields"),
                fields(QStringLiteral("Event"), 1, QStringLiteral("Gala"))}}),
        {{"strip.png", CardFixtures::png(QSize(375, 98), Qt::green)},
            {"thumbnail.png", CardFixtures::png(QSize(90, 90), Qt::red)}})
                                  << QSizeF(320, 320 * 98.0 / 375);
    // Too flat for its text: as tall as the primary field needs, the picture cropped.
    QTest::newRow("flat strip") << CardFixtures::package(
        passJson(QStringLiteral("coupon"),
            {{QStringLiteral("primaryFields"),
                fields(QStringLiteral("Offer"), 1, QStringLiteral("10%"))}}),
        {{"strip.png", CardFixtures::png(QSize(375, 10), Qt::green)}})
                                << QSizeF();
}

void CardLayoutTest::stripBehindPrimaryField()
{
    QFETCH(QByteArray, package);
    QFETCH(QSizeF, stripSize);

    const std::unique_ptr<Pass> pass = load(package);
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front);
    const CardElement strip = onlyElement(layout, CardElement::Strip);
    QCOMPARE(strip.kind(), CardElement::Strip);
    QVERIFY(!strip.image().isNull());
    // A default QSizeF is negative and so counts as empty, which marks the row whose height
    // depends on the font. By its aspect that strip of 375 by 10 would be 8.53 points high; that
    // label and value lie inside it, as checked below, shows that it has grown.
    if (!stripSize.isEmpty())
        QCOMPARE(strip.rect().size(), stripSize);
    // Together with a width of 320 this makes the strip run from edge to edge, without the margin
    // that the texts keep.
    QCOMPARE(strip.rect().left(), 0.0);
    for (const Kind kind : {CardElement::PrimaryLabel, CardElement::PrimaryValue})
        QVERIFY(strip.rect().contains(onlyElement(layout, kind).rect()));
    // No thumbnail beside a strip.
    QVERIFY(elementsOf(layout, CardElement::Thumbnail).isEmpty());
}

void CardLayoutTest::thumbnailBesidePrimaryField_data()
{
    QTest::addColumn<QString>("sample");
    QTest::newRow("event") << QStringLiteral("event");
    QTest::newRow("generic") << QStringLiteral("generic");
}

void CardLayoutTest::thumbnailBesidePrimaryField()
{
    QFETCH(QString, sample);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(sample));
    QVERIFY(pass);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        const CardLayout layout(*pass, CardLayout::Front);
        const QRectF thumbnail = onlyElement(layout, CardElement::Thumbnail).rect();
        QCOMPARE(thumbnail.size(), QSizeF(90, 90));
        const QRectF value = onlyElement(layout, CardElement::PrimaryValue).rect();
        // The rectangle is a band across the whole card at the thumbnail's height, so only the
        // vertical position counts: for a thumbnail from 70 to 160, a value from 150 to 170 passes
        // and one from 165 to 185 does not. It makes sure that the value is beside the picture and
        // not below it.
        QVERIFY(value.intersects(QRectF(0, thumbnail.top(), 320, thumbnail.height())));
        // Strictly less, in contrast to most edges compared in these tests, so a gap has to remain
        // between text and picture.
        if (direction == Qt::LeftToRight)
            QVERIFY(value.right() < thumbnail.left());
        else
            QVERIFY(thumbnail.right() < value.left());
    }
}

void CardLayoutTest::topRow()
{
    const std::unique_ptr<Pass> pass
        = load(CardFixtures::samplePackage(QStringLiteral("boarding")));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front);
    // The logo at most 160 x 50, its aspect kept, at the left; the header at the right.
    const CardElement logo = onlyElement(layout, CardElement::Logo);
    // The rectangle is in points and the image in pixels; at the default ratio the two agree.
    QCOMPARE(logo.rect().size(), QSizeF(160, 50));
    QCOMPARE(logo.image().size(), QSize(160, 50));
    const CardElement logoText = onlyElement(layout, CardElement::LogoText);
    QCOMPARE(logoText.text(), QStringLiteral("Skylark"));
    // Logo, logo text and header value follow each other from left to right, each starting no
    // earlier than the one before it ends.
    QVERIFY(logoText.rect().left() >= logo.rect().right());
    const CardElement header = onlyElement(layout, CardElement::HeaderValue);
    QCOMPARE(header.text(), QStringLiteral("B12"));
    QVERIFY(header.rect().left() >= logoText.rect().right());
    // The header is pushed to the right margin, at 308, instead of following directly on the logo
    // text.
    QCOMPARE(header.rect().right(), 320.0 - 12);
    QVERIFY(header.rect().bottom() <= logo.rect().bottom());

    // Forty header fields: the three the format shows, sharing the room beside the logo.
    QJsonObject groups {{QStringLiteral("headerFields"),
        fields(QStringLiteral("Header"), 40, QStringLiteral("A long header value"))}};
    // The picture is twice the greatest size in both directions, so at the same aspect it fills
    // 160 by 50 exactly and leaves the header the least room it can have.
    const std::unique_ptr<Pass> crowded
        = load(CardFixtures::package(passJson(QStringLiteral("generic"), groups),
            {{"logo.png", CardFixtures::png(QSize(320, 100), Qt::red)}}));
    const CardLayout crowdedLayout(*crowded, CardLayout::Front);
    const QList<CardElement> values = elementsOf(crowdedLayout, CardElement::HeaderValue);
    QCOMPARE(values.size(), 3);
    for (const CardElement &value : values) {
        // An ellipsis at the end of each value shows that the three share the room by eliding
        // their texts, where otherwise they might spread over the logo.
        QVERIFY(value.text().endsWith(QChar(0x2026)));
        QVERIFY(
            value.rect().left() >= onlyElement(crowdedLayout, CardElement::Logo).rect().right());
    }
}

// Compares texts with what a reader should see: in the reader's language, formatted for display
// and free of markup.
void CardLayoutTest::textsAsTheyRead()
{
    // Labels translated for the reader, values as their display strings say.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::unique_ptr<Pass> pass
        = load(CardFixtures::samplePackage(QStringLiteral("boarding")));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front);
    QCOMPARE(onlyElement(layout, CardElement::HeaderLabel).text(), QStringLiteral("Flugsteig"));
    const QList<Field> auxiliary = pass->auxiliaryFields();
    const QList<CardElement> values = elementsOf(layout, CardElement::AuxiliaryValue);
    QCOMPARE(values.size(), auxiliary.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The expected text is taken from the field itself, so this test only demands that the
        // layout shows it unchanged; how a value is formatted is not repeated here.
        QCOMPARE(values.at(i).text(), auxiliary.at(i).valueDisplayString());
        QCOMPARE(values.at(i).fieldKey(), auxiliary.at(i).key());
    }
    // The second auxiliary row, below the first.
    QVERIFY(values.at(2).rect().top() >= values.at(0).rect().bottom());

    // Markup shows as the text a reader sees, a link as its own text.
    const std::unique_ptr<Pass> event = load(CardFixtures::samplePackage(QStringLiteral("event")));
    QCOMPARE(onlyElement(CardLayout(*event, CardLayout::Back), CardElement::BackValue).text(),
        QStringLiteral("Doors open at 18:30. No re-entry."));
    // The text of the link differs from its target by the missing scheme, so the comparison below
    // tells which of the two was shown.
    QJsonObject link = field(QStringLiteral("help"), QStringLiteral("Help"),
        QStringLiteral("<a href=\"https://example.org/help\">example.org/help</a>"));
    const std::unique_ptr<Pass> linked = load(CardFixtures::package(
        passJson(QStringLiteral("generic"), {{QStringLiteral("backFields"), QJsonArray {link}}})));
    QCOMPARE(onlyElement(CardLayout(*linked, CardLayout::Back), CardElement::BackValue).text(),
        QStringLiteral("example.org/help"));
}

void CardLayoutTest::alignment()
{
    const std::unique_ptr<Pass> pass
        = load(CardFixtures::samplePackage(QStringLiteral("boarding")));
    QVERIFY(pass);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        const CardLayout layout(*pass, CardLayout::Front);
        const Qt::Alignment natural = direction == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight;
        for (const CardElement &value : elementsOf(layout, CardElement::AuxiliaryValue)) {
            // "seat" asks for the right, the others are natural.
            const Qt::Alignment expected
                = value.fieldKey() == QLatin1String("seat") ? Qt::AlignRight : natural;
            // An explicit right alignment is not mirrored. From right to left the natural side is
            // the right as well, so there all values agree, and only the left-to-right round can
            // tell the seat from the others.
            QCOMPARE(value.alignment(), expected);
        }
        QCOMPARE(onlyElement(layout, CardElement::LogoText).alignment(), natural);
    }
}

void CardLayoutTest::rightToLeftMirrors_data()
{
    // Shared by tests that run over samples and sides. It has to define the columns sample and
    // side, since the test fetches them by these names.
    CardFixtures::addSampleSideRows();
}

void CardLayoutTest::rightToLeftMirrors()
{
    QFETCH(QString, sample);
    QFETCH(CardLayout::Side, side);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(sample));
    QVERIFY(pass);
    // Built while the application still runs from left to right. Its elements are read only after
    // the switch below, so the comparison relies on a layout keeping the direction it was built
    // with.
    const CardLayout leftToRight(*pass, side);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const CardLayout rightToLeft(*pass, side);
    QCOMPARE(rightToLeft.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(rightToLeft.size(), leftToRight.size());
    const QList<CardElement> mirrored = rightToLeft.elements();
    const QList<CardElement> original = leftToRight.elements();
    // Must hold before the loop indexes both lists. Kinds and texts are then compared place by
    // place, so mirroring may not change the drawing order or elide a text differently.
    QCOMPARE(mirrored.size(), original.size());
    for (qsizetype i = 0; i < original.size(); ++i) {
        QCOMPARE(mirrored.at(i).kind(), original.at(i).kind());
        QCOMPARE(mirrored.at(i).text(), original.at(i).text());
        const QRectF rect = original.at(i).rect();
        // Reflects the rectangle about the middle of the card: one that runs from 12 to 172 is
        // expected from 148 to 308, with top, width and height unchanged.
        QCOMPARE(mirrored.at(i).rect(),
            QRectF(320 - rect.right(), rect.top(), rect.width(), rect.height()));
    }
}

void CardLayoutTest::colours_data()
{
    QTest::addColumn<QJsonObject>("keys");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("label");

    QTest::newRow("all three given")
        << QJsonObject {{QStringLiteral("backgroundColor"), QStringLiteral("rgb(10, 20, 30)")},
               {QStringLiteral("foregroundColor"), QStringLiteral("rgb(250, 240, 230)")},
               {QStringLiteral("labelColor"), QStringLiteral("rgb(200, 100, 0)")}}
        << QColor(10, 20, 30) << QColor(250, 240, 230) << QColor(200, 100, 0);
    // A label colour is derived only when there is no foreground either. A foreground that was
    // given is used for the labels as it stands, here and in the two rows below that give just a
    // foreground.
    QTest::newRow("label falls back to the foreground")
        << QJsonObject {{QStringLiteral("backgroundColor"), QStringLiteral("rgb(10, 20, 30)")},
               {QStringLiteral("foregroundColor"), QStringLiteral("rgb(250, 240, 230)")}}
        << QColor(10, 20, 30) << QColor(250, 240, 230) << QColor(250, 240, 230);
    // None given: light, with dark texts that read well on it.
    QTest::newRow("none given") << QJsonObject() << QColor(244, 244, 241) << QColor(29, 29, 31)
                                << QColor(104, 104, 105);
    // Without a background the layout picks one by the foreground's lightness: dark under a light
    // text here, and under a dark text the same light one that a pass without colours gets.
    QTest::newRow("light foreground only")
        << QJsonObject {{QStringLiteral("foregroundColor"), QStringLiteral("rgb(255, 255, 255)")}}
        << QColor(44, 44, 48) << QColor(255, 255, 255) << QColor(255, 255, 255);
    QTest::newRow("dark foreground only")
        << QJsonObject {{QStringLiteral("foregroundColor"), QStringLiteral("rgb(0, 0, 90)")}}
        << QColor(244, 244, 241) << QColor(0, 0, 90) << QColor(0, 0, 90);
    // White text is chosen on black. The label expected here agrees with 65 parts of text colour
    // to 35 of background: 0.65 * 255 = 165.75, rounded to 166. In the row below, the red channel
    // works out as 0.65 * 255 + 0.35 * 200 = 235.75, so 236.
    QTest::newRow("dark background only")
        << QJsonObject {{QStringLiteral("backgroundColor"), QStringLiteral("rgb(0, 0, 0)")}}
        << QColor(0, 0, 0) << QColor(255, 255, 255) << QColor(166, 166, 166);
    // The alpha is dropped and the colour not blended: over white, 0.2 of this red would give 244,
    // 204, 204. The text colour goes with the opaque red too, hence white.
    QTest::newRow("translucent background made opaque")
        << QJsonObject {{QStringLiteral("backgroundColor"), QStringLiteral("rgba(200, 0, 0, 0.2)")}}
        << QColor(200, 0, 0) << QColor(255, 255, 255) << QColor(236, 166, 166);
}

void CardLayoutTest::colours()
{
    QFETCH(QJsonObject, keys);
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    QFETCH(QColor, label);

    const std::unique_ptr<Pass> pass
        = load(CardFixtures::package(passJson(QStringLiteral("generic"),
            {{QStringLiteral("primaryFields"),
                fields(QStringLiteral("Member"), 1, QStringLiteral("Ada"))}},
            keys)));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front);
    // Compared as rgba() values, because QColor's own comparison also looks at the colour model
    // and at finer channels than eight bits, and could tell apart two colours that look the same.
    // Alpha is included, so a translucent card would fail.
    QCOMPARE(onlyElement(layout, CardElement::Card).color().rgba(), background.rgba());
    QCOMPARE(onlyElement(layout, CardElement::PrimaryValue).color().rgba(), foreground.rgba());
    QCOMPARE(onlyElement(layout, CardElement::PrimaryLabel).color().rgba(), label.rgba());
}

// The coupon's pictures are expected at densities 1 and 2 only, so a ratio of 3 has to settle for
// 2. Between two densities the denser one is taken, which means scaling down and not up.
void CardLayoutTest::pictureDensity_data()
{
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::addColumn<qreal>("density");

    QTest::newRow("1") << 1.0 << 1.0;
    QTest::newRow("1.5 takes the denser file") << 1.5 << 2.0;
    QTest::newRow("2") << 2.0 << 2.0;
    QTest::newRow("3 takes the densest there is") << 3.0 << 2.0;
    QTest::newRow("not a ratio is 1") << qQNaN() << 1.0;
}

void CardLayoutTest::pictureDensity()
{
    QFETCH(qreal, devicePixelRatio);
    QFETCH(qreal, density);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(QStringLiteral("coupon")));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front, devicePixelRatio);
    // The layout reports the ratio it was asked for, 3 for instance, even where its pictures have
    // only 2. NaN is unequal to everything, itself included, so the expected value is chosen with
    // isnan().
    QCOMPARE(layout.devicePixelRatio(), std::isnan(devicePixelRatio) ? 1.0 : devicePixelRatio);
    for (const Kind kind : {CardElement::Logo, CardElement::Strip}) {
        const QImage image = onlyElement(layout, kind).image();
        // The density travels with the image as its device pixel ratio, so this reads which file
        // was taken without knowing its name.
        QCOMPARE(image.devicePixelRatio(), density);
    }
    // The same place in points whatever the density.
    QCOMPARE(onlyElement(layout, CardElement::Logo).rect().size(), QSizeF(160, 50));
}

void CardLayoutTest::longTexts_data()
{
    QTest::addColumn<CardLayout::Side>("side");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("front") << CardLayout::Front << CardElement::PrimaryValue;
    QTest::newRow("back") << CardLayout::Back << CardElement::BackValue;
}

void CardLayoutTest::longTexts()
{
    QFETCH(CardLayout::Side, side);
    QFETCH(Kind, kind);

    const QString text = longText();
    QJsonObject groups {
        {QStringLiteral("primaryFields"), fields(QStringLiteral("Primary"), 1, text)},
        {QStringLiteral("backFields"), fields(QStringLiteral("Back"), 3, text)}};
    const std::unique_ptr<Pass> pass
        = load(CardFixtures::package(passJson(QStringLiteral("generic"), groups)));
    QVERIFY(pass);
    const CardLayout layout(*pass, side);
    const QList<CardElement> elements = elementsOf(layout, kind);
    // last() below needs at least one element. A value that is too long must be shown in part and
    // not left out.
    QVERIFY(!elements.isEmpty());
    // Cut where it no longer fits, and said to be cut.
    const CardElement last = elements.last();
    QVERIFY(last.text().endsWith(QChar(0x2026)));
    // Line breaks and the ellipsis count towards the size as well, so even with these added the
    // shown text is shorter than the 10 000 characters given.
    QVERIFY(last.text().size() < text.size());
    // Only the beginning is compared, because further on the layout's line breaks make the shown
    // text differ from the original.
    QVERIFY(text.startsWith(last.text().left(20)));
    if (side == CardLayout::Back) {
        QVERIFY(elements.size() < 3); // the greatest height holds less than three
        // The height is used up to within 96 points of the limit, so a value that does not fit
        // whole has to be cut where the card ends, not dropped or shortened to a few lines.
        QVERIFY(layout.size().height() > 4000);
        QVERIFY(layout.size().height() <= 4096);
        // Counts the breaks made by wrapping, as the text itself has none. More than a hundred of
        // them rule out a last value that was cut after its first line or two.
        QVERIFY(last.text().count(u'\n') > 100);
    }
}

void CardLayoutTest::additionalInfoAfterBackFields()
{
    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(QStringLiteral("poster")));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Back);
    const QList<Field> fields = pass->additionalInfoFields();
    verifyFieldColumn(
        layout, fields, CardElement::AdditionalInfoLabel, CardElement::AdditionalInfoValue);
    // A check that fails inside the helper does not end this test. Without this return, first()
    // and last() below could be called on empty lists.
    if (QTest::currentTestFailed())
        return;
    const QList<CardElement> labels = elementsOf(layout, CardElement::AdditionalInfoLabel);
    const QList<CardElement> values = elementsOf(layout, CardElement::AdditionalInfoValue);
    // A link shows its own text, its markup gone.
    QCOMPARE(values.last().text(), QStringLiteral("Stadium rules & bag policy"));
    // Below every back field.
    for (const CardElement &back : elementsOf(layout, CardElement::BackValue))
        QVERIFY(back.rect().bottom() <= labels.first().rect().top());
}

void CardLayoutTest::cutAtALabel()
{
    // A value shown whole, then more labels without values than the card holds.
    QJsonArray back {field(QStringLiteral("first"), QStringLiteral("First"),
        QStringLiteral("A value shown whole"))};
    // With the field above there are 301 labels. The empty values must not produce elements of
    // their own, or onlyElement() below would find more than one value and give back an empty
    // element.
    for (int i = 0; i < 300; ++i) {
        back.append(
            field(QStringLiteral("k%1").arg(i), QStringLiteral("Label %1").arg(i), QString()));
    }
    const std::unique_ptr<Pass> pass = load(CardFixtures::package(
        passJson(QStringLiteral("generic"), {{QStringLiteral("backFields"), back}})));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Back);
    QCOMPARE(onlyElement(layout, CardElement::BackValue).text(),
        QStringLiteral("A value shown whole"));
    const QList<CardElement> labels = elementsOf(layout, CardElement::BackLabel);
    // Fewer than 301 shows that some were left out, and more than 100 that the card was filled
    // before that happened.
    QVERIFY(labels.size() > 100 && labels.size() < 301);
    // The last label shown says that more follow.
    QCOMPARE(labels.last().text().back(), QChar(0x2026));
    // The ellipsis is added to the label and does not replace it: what is left still begins like
    // one of the numbered labels and not like "First".
    QVERIFY(labels.last().text().startsWith(u'L'));
}

void CardLayoutTest::markupPastTheBudget()
{
    // Values of markup that shows nothing, each as long as a value is read, and then one
    // that shows a word: Qt's HTML parser reads the first few only, the library's own
    // reader the rest, and either strips the tags.
    const QString nothing = QStringLiteral("<b> </b>").repeated(16384);
    QJsonArray back;
    for (int i = 0; i < 12; ++i)
        back.append(field(QStringLiteral("k%1").arg(i), QString(), nothing));
    // Needs both steps of reading markup: the tags have to go and the entity has to become a plain
    // ampersand.
    back.append(field(QStringLiteral("last"), QStringLiteral("Last"),
        QStringLiteral("<i>seen</i> &amp; read")));
    const std::unique_ptr<Pass> pass = load(CardFixtures::package(
        passJson(QStringLiteral("generic"), {{QStringLiteral("backFields"), back}})));
    QVERIFY(pass);
    // Confirms the premise of the test. If the field were taken for plain text, its tags would
    // rightly be shown and the comparison below would say nothing about the markup reader.
    QVERIFY(pass->backFields().last().isRichText());
    const CardLayout layout(*pass, CardLayout::Back);
    // onlyElement() also demands that the twelve fields before it left no value behind, since
    // blanks alone show nothing.
    QCOMPARE(onlyElement(layout, CardElement::BackValue).text(), QStringLiteral("seen & read"));
}

void CardLayoutTest::symbolsOfLookalikeBarcodes()
{
    // Encodings and messages that read alike when run together: each card still shows its
    // own barcode's symbol.
    const QList<QPair<QString, QString>> barcodes {
        {QStringLiteral("x\ny"), QStringLiteral("z")}, {QStringLiteral("x"), QStringLiteral("y\nz")}};
    for (const auto &[encoding, message] : barcodes) {
        // Neither encoding is a known one, so a warning is expected in each round. This has to be
        // set up before the message comes; it swallows one match, and the test fails if the
        // warning stays away.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is unknown")));
        const QJsonObject barcode {{QStringLiteral("format"), QStringLiteral("PKBarcodeFormatQR")},
            {QStringLiteral("message"), message}, {QStringLiteral("messageEncoding"), encoding}};
        const std::unique_ptr<Pass> pass = load(CardFixtures::package(passJson(
            QStringLiteral("generic"), {}, {{QStringLiteral("barcodes"), QJsonArray {barcode}}})));
        QVERIFY(pass);
        const CardLayout layout(*pass, CardLayout::Front);
        const CardElement symbol = onlyElement(layout, CardElement::Barcode);
        // Reads the symbol back from the drawn image, so the comparison is with what a scanner
        // would get and not with what the layout says it encoded.
        QCOMPARE(CardFixtures::scan(symbol.image(), Barcode::QR).text, message);
    }
}

void CardLayoutTest::voided()
{
    // The pass does have a barcode, so the two empty lists below are due to the voided key and not
    // to a barcode that was never there.
    const std::unique_ptr<Pass> pass = load(CardFixtures::package(passJson(QStringLiteral("coupon"),
        {}, {{QStringLiteral("voided"), true}, {QStringLiteral("barcode"), qrBarcode}})));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front);
    // The mark says so in place of the barcode, which no one should scan any more.
    QCOMPARE(onlyElement(layout, CardElement::VoidedMark).text(), QStringLiteral("VOID"));
    QVERIFY(elementsOf(layout, CardElement::Barcode).isEmpty());
    QVERIFY(elementsOf(layout, CardElement::BarcodePlate).isEmpty());
}

// A default-constructed layout and one that was moved from must behave alike: both are null, and
// asking a null layout for its elements, size or image gives empty results.
void CardLayoutTest::nullLayout()
{
    const CardLayout layout;
    QVERIFY(layout.isNull());
    QVERIFY(layout.elements().isEmpty());
    QVERIFY(layout.size().isEmpty());
    QVERIFY(layout.toImage().isNull());
    // The pass is a temporary that is destroyed at the end of this statement, before the layout is
    // asked anything. What the layout answers later has to be its own by then.
    CardLayout moved = CardLayout(
        *load(CardFixtures::samplePackage(QStringLiteral("generic"))), CardLayout::Front);
    QVERIFY(!moved.isNull());
    // Reads the source again after the move on purpose: being null is a promised state here, not
    // merely a valid one.
    const CardLayout taken = std::move(moved);
    QVERIFY(moved.isNull());
    QVERIFY(!taken.isNull());
}

// This main function creates a GUI application, which the font metrics and the application's
// layout direction need; a core application would not do.
QTEST_MAIN(CardLayoutTest)
#include "tst_cardlayout.moc"
