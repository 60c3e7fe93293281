/*
 * Checks how the colour strings in a pass become QColor values, with one test run over a table.
 * Each row carries a small JSON object, which is packed into an archive in memory, loaded as a
 * pass and read back by property name, so the whole way from file to property is covered. The
 * first part of the table varies the text under one key to pin down the parser. The last part
 * varies keys and JSON types to pin down which value answers for which property. Each row builds
 * its own pass, so rows share no state and their order does not matter.
 */
#include "pass.h"
#include "zipwriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

// Takes the object by value, because the members added here must not reach the caller's copy. The
// returned pointer owns the pass and may be null, which the caller has to check.
std::unique_ptr<Pass> loadPass(QJsonObject passData)
{
    // Supplying the version and the style here lets a row name nothing but its colours. insert()
    // replaces a member of the same name.
    passData.insert(QLatin1String("formatVersion"), 1);
    passData.insert(QLatin1String("generic"), QJsonObject());
    return std::unique_ptr<Pass>(
        Pass::fromData(ZipWriter::archive({{"pass.json", QJsonDocument(passData).toJson()}})));
}

// A row whose text sits under "backgroundColor" alone; a null expected colour means invalid.
void textRow(const char *name, const QString &text, const QColor &expected)
{
    // Presence is expected to be true for every text, even "rouge" or an empty one: the has...
    // property tells that a string was found, not that it could be read as a colour.
    QTest::newRow(name) << QJsonObject {{QLatin1String("backgroundColor"), text}}
                        << QStringLiteral("backgroundColor") << true << expected;
}

// An invalid QColor still reports black components, so it can be told from real black by isValid()
// alone.
QColor invalid()
{
    return QColor();
}

} // namespace

class ColorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colors_data();
    void colors();
};

void ColorsTest::colors_data()
{
    // The colours in pass.json, the property to read, whether its has... property is
    // true, and the colour it must give (an invalid QColor when it must be invalid).
    QTest::addColumn<QJsonObject>("passData");
    // Rows must stream their values in the order and with the exact types of these columns, and
    // colors() fetches them by the same names. The compiler does not check either.
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QColor>("expected");

    textRow("rgb form", QStringLiteral("rgb(255, 0, 0)"), QColor(255, 0, 0));
    textRow("rgb prefix in capitals", QStringLiteral("RGB(255,0,0)"), QColor(255, 0, 0));
    textRow("blanks around components and before parenthesis",
        QStringLiteral("rgb( 10 , 20 , 30 )"), QColor(10, 20, 30));
    // Blanks include Unicode white space such as U+00A0, not just the ASCII space.
    textRow("no-break space around a component", QStringLiteral("rgb(\u00A05,6,7\u00A0)"),
        QColor(5, 6, 7));
    textRow("trailing blank after parenthesis (mended)", QStringLiteral("rgb(10,20,30) "),
        QColor(10, 20, 30));
    textRow(
        "missing closing parenthesis (mended)", QStringLiteral("rgb(10,20,30"), QColor(10, 20, 30));
    textRow(
        "leading blank before rgb form (mended)", QStringLiteral(" rgb(1,2,3)"), QColor(1, 2, 3));
    textRow("tab and newline around rgb form (mended)", QStringLiteral("\trgb(1,2,3)\n"),
        QColor(1, 2, 3));
    // One closing parenthesis is taken off, leaving "1,2,3)". The last component is then "3)",
    // which is no integer and counts as 0.
    textRow("doubled closing parenthesis drops only one", QStringLiteral("rgb(1,2,3))"),
        QColor(1, 2, 0));
    textRow("text after parenthesis is kept in last component", QStringLiteral("rgb(1,2,3)x"),
        QColor(1, 2, 0));
    // The number of parts between commas must be exactly three here; missing ones are not filled
    // in.
    textRow("two components", QStringLiteral("rgb(1,2)"), invalid());
    textRow("four components in rgb form", QStringLiteral("rgb(1,2,3,4)"), invalid());
    textRow("empty rgb body", QStringLiteral("rgb()"), invalid());
    textRow("prefix alone", QStringLiteral("rgb("), invalid());
    // Two commas make three empty parts, and each counts as 0. "rgb()" above fails because it has
    // too few parts, not because they are empty.
    textRow("three empty components are black", QStringLiteral("rgb(,,)"), QColor(0, 0, 0));
    // A number that converts but lies outside 0 to 255 spoils the whole colour, whereas text that
    // does not convert becomes 0.
    textRow("component 256", QStringLiteral("rgb(256,0,0)"), invalid());
    textRow("component -1", QStringLiteral("rgb(0,-1,0)"), invalid());
    textRow(
        "component 255 and 0 at the limits", QStringLiteral("rgb(255,0,255)"), QColor(255, 0, 255));
    textRow("plus sign on a component", QStringLiteral("rgb(+5,0,0)"), QColor(5, 0, 0));
    textRow("decimal fraction counts as 0", QStringLiteral("rgb(1.5,2,3)"), QColor(0, 2, 3));
    textRow("word counts as 0", QStringLiteral("rgb(red,2,3)"), QColor(0, 2, 3));
    textRow("hexadecimal component counts as 0", QStringLiteral("rgb(0x10,2,3)"), QColor(0, 2, 3));
    textRow("component beyond 32 bits counts as 0", QStringLiteral("rgb(1,99999999999,3)"),
        QColor(1, 0, 3));
    // 2147483648 is one more than the largest 32-bit int, so the conversion fails and gives 0. It
    // never gets as far as the range rule that rejects 256.
    textRow("component just beyond int range counts as 0", QStringLiteral("rgb(1,2,2147483648)"),
        QColor(1, 2, 0));
    textRow("space inside prefix is no rgb form", QStringLiteral("rgb (1,2,3)"), invalid());

    // Alpha is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127.
    textRow(
        "rgba with alpha one half", QStringLiteral("rgba(10,20,30,0.5)"), QColor(10, 20, 30, 127));
    textRow("rgba prefix in capitals", QStringLiteral("RGBA(10,20,30,1)"), QColor(10, 20, 30, 255));
    textRow("alpha 0 is transparent", QStringLiteral("rgba(10,20,30,0)"), QColor(10, 20, 30, 0));
    textRow("alpha as percentage counts as 0", QStringLiteral("rgba(10,20,30,50%)"),
        QColor(10, 20, 30, 0));
    textRow("alpha on the 0 to 255 scale", QStringLiteral("rgba(10,20,30,128)"), invalid());
    // The range applies after scaling and cutting: 1.003 * 255 is 255.765, which becomes 255 and
    // is accepted. In the same way -0.003 gives -0.765 and becomes 0, while -1 gives -255 and is
    // rejected.
    textRow(
        "alpha slightly above 1", QStringLiteral("rgba(10,20,30,1.003)"), QColor(10, 20, 30, 255));
    textRow("small negative alpha", QStringLiteral("rgba(10,20,30,-0.003)"), QColor(10, 20, 30, 0));
    textRow("alpha -1", QStringLiteral("rgba(10,20,30,-1)"), invalid());
    textRow("alpha infinite", QStringLiteral("rgba(10,20,30,inf)"), invalid());
    textRow("alpha minus infinite", QStringLiteral("rgba(10,20,30,-inf)"), invalid());
    textRow("alpha not a number", QStringLiteral("rgba(10,20,30,nan)"), invalid());
    // 1e400 does not fit a double, so it counts as unreadable text and gives alpha 0. The literal
    // "inf" above does convert and is then out of range.
    textRow("alpha overflowing to infinity is no number", QStringLiteral("rgba(10,20,30,1e400)"),
        QColor(10, 20, 30, 0));
    textRow("alpha with blanks", QStringLiteral("rgba(10,20,30, 0.5 )"), QColor(10, 20, 30, 127));
    textRow("alpha with decimal comma makes five parts", QStringLiteral("rgba(10,20,30,0,5)"),
        invalid());
    textRow("component 256 in rgba form", QStringLiteral("rgba(256,20,30,1)"), invalid());
    textRow("component word in rgba form counts as 0", QStringLiteral("rgba(x,20,30,1)"),
        QColor(0, 20, 30, 255));
    textRow("three components in rgba form", QStringLiteral("rgba(10,20,30)"), invalid());
    textRow("five components in rgba form", QStringLiteral("rgba(10,20,30,1,1)"), invalid());
    textRow("trailing blank after rgba parenthesis (mended)", QStringLiteral("rgba(10,20,30,0.5) "),
        QColor(10, 20, 30, 127));
    textRow("rgba without closing parenthesis (mended)", QStringLiteral("rgba(10,20,30,1"),
        QColor(10, 20, 30, 255));

    textRow("hexadecimal notation", QStringLiteral("#ff0000"), QColor(255, 0, 0));
    textRow("short hexadecimal notation", QStringLiteral("#f00"), QColor(255, 0, 0));
    textRow(
        "hexadecimal with trailing blank (mended)", QStringLiteral("#ff0000 "), QColor(255, 0, 0));
    textRow(
        "hexadecimal with leading blank (mended)", QStringLiteral(" #ff0000"), QColor(255, 0, 0));
    // Qt reads eight digits as #AARRGGBB, so 80 is the alpha (128) and ff the red.
    textRow(
        "eight hex digits are alpha first", QStringLiteral("#80ff0000"), QColor(255, 0, 0, 128));
    textRow("colour keyword", QStringLiteral("red"), QColor(255, 0, 0));
    textRow("colour keyword in capitals", QStringLiteral("RED"), QColor(255, 0, 0));
    textRow("unknown word", QStringLiteral("rouge"), invalid());
    textRow("empty text", QString(), invalid());
    textRow("blanks only", QStringLiteral("   "), invalid());

    const QString background = QStringLiteral("backgroundColor");
    const QString foreground = QStringLiteral("foregroundColor");
    const QString label = QStringLiteral("labelColor");
    // These rows are written out in full because the expected presence or the property read
    // differs from what textRow() assumes.
    QTest::newRow("no background colour") << QJsonObject() << background << false << invalid();
    QTest::newRow("background colour that no rule accepts")
        << QJsonObject {{background, QStringLiteral("nonsense")}} << background << true
        << invalid();
    // Only a JSON string counts as a colour being present; a number, an object or null reads as if
    // the key were missing.
    QTest::newRow("background colour as number")
        << QJsonObject {{background, 255}} << background << false << invalid();
    QTest::newRow("background colour as object")
        << QJsonObject {{background, QJsonObject {{QStringLiteral("r"), 1}}}} << background << false
        << invalid();
    QTest::newRow("foreground colour") << QJsonObject {{foreground, QStringLiteral("rgb(1,2,3)")}}
                                       << foreground << true << QColor(1, 2, 3);
    QTest::newRow("foreground colour as null")
        << QJsonObject {{foreground, QJsonValue::Null}} << foreground << false << invalid();
    QTest::newRow("label colour of its own") << QJsonObject {{label, QStringLiteral("rgb(4,5,6)")},
        {foreground, QStringLiteral("rgb(1,2,3)")}}
                                             << label << true << QColor(4, 5, 6);
    // hasLabelColor covers the fallback too: it is true here although the pass has no labelColor
    // at all.
    QTest::newRow("no label colour falls back to foreground")
        << QJsonObject {{foreground, QStringLiteral("rgb(1,2,3)")}} << label << true
        << QColor(1, 2, 3);
    // What triggers the fallback is a label colour that gives no valid result, not just a missing
    // key: "rgb(1,2)" has two parts, so the foreground's green is used.
    QTest::newRow("unreadable label colour falls back to foreground") << QJsonObject {
        {label, QStringLiteral("rgb(1,2)")},
        {foreground, QStringLiteral("#00ff00")}} << label << true << QColor(0, 255, 0);
    QTest::newRow("label colour as number and no foreground")
        << QJsonObject {{label, 7}} << label << false << invalid();
    QTest::newRow("label colour as number falls back to foreground") << QJsonObject {{label, 7},
        {foreground, QStringLiteral("red")}} << label << true << QColor(255, 0, 0);
    QTest::newRow("unreadable label and foreground colours")
        << QJsonObject {{label, QStringLiteral("x")}, {foreground, QStringLiteral("y")}} << label
        << true << invalid();
    QTest::newRow("label colour string without foreground")
        << QJsonObject {{label, QStringLiteral("nonsense")}} << label << true << invalid();
    // The fallback runs one way, from label to foreground.
    QTest::newRow("label colour does not stand in for foreground")
        << QJsonObject {{label, QStringLiteral("red")}} << foreground << false << invalid();
    QTest::newRow("background colour does not stand in for label")
        << QJsonObject {{background, QStringLiteral("red")}} << label << false << invalid();
}

void ColorsTest::colors()
{
    QFETCH(QJsonObject, passData);
    QFETCH(QString, property);
    QFETCH(bool, present);
    QFETCH(QColor, expected);

    const std::unique_ptr<Pass> pass = loadPass(passData);
    QVERIFY(pass);
    const QByteArray name = property.toLatin1();
    // Builds the name of the matching presence property, for example "labelColor" becomes
    // "hasLabelColor".
    const QByteArray probe = "has" + name.left(1).toUpper() + name.mid(1);
    QCOMPARE(pass->property(probe.constData()).toBool(), present);

    const QVariant read = pass->property(name.constData());
    // Checked before the conversion, since value<QColor>() on a variant of an unrelated type would
    // quietly give an invalid colour and satisfy the rows that expect one.
    QCOMPARE(read.metaType(), QMetaType::fromType<QColor>());
    const QColor color = read.value<QColor>();
    QCOMPARE(color.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(color, color.toRgb()); // an 8-bit RGB colour, not another model
        // rgba() compares alpha as well, at 8 bits per channel; QColor itself stores 16.
        QCOMPARE(color.rgba(), expected.rgba());
    }
}

QTEST_GUILESS_MAIN(ColorsTest)
#include "tst_colors.moc"
