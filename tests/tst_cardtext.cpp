// How the card's texts are made to fit: one line, measured, elided, or wrapped.
#include "cardtext_p.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTest>

using namespace Ostrel;

namespace {

// The single character U+2026, not three dots, so adding it to a text costs one code unit.
const QChar ellipsis(0x2026);

// The card's face at pixelSize, which the layout measures its texts in.
QFont cardFont(int pixelSize)
{
    // The qualifier is needed: inside this namespace an unqualified call finds only the
    // one-argument function being defined, which hides the library's.
    QFont font = Ostrel::cardFont();
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot named with _data where
// there is one. The expected widths come from QFontMetricsF for the same font, so the results do
// not depend on which fonts the machine has.
class CardTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleLine_data();
    void singleLine();
    void markup_data();
    void markup();
    void measure_data();
    void measure();
    void wrapped_data();
    void wrapped();
    void longWordBrokenAnywhere();
};

void CardTextTest::singleLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("maximumLength");
    QTest::addColumn<QString>("expected");

    // Characters are replaced one for one and runs are not collapsed, so the carriage return and
    // line feed before "now" leave two spaces.
    QTest::newRow("line breaks become spaces")
        << QStringLiteral("Gate\nB12\r\nnow") << qsizetype(100) << QStringLiteral("Gate B12  now");
    // The literal is split after \x1b because a hex escape takes all hex digits that follow, and
    // would swallow the c.
    QTest::newRow("tabs, controls and separators") << QStringLiteral("a\tb\x1b"
                                                                     "c\u2028d\u0085e")
                                                   << qsizetype(100) << QStringLiteral("a b c d e");
    QTest::newRow("cut at the length")
        << QStringLiteral("abcdef") << qsizetype(3) << QStringLiteral("abc");
    // The limit counts UTF-16 code units. The emoji takes units 3 and 4, so a limit of 3 falls
    // inside it and the whole pair is dropped, leaving 2.
    QTest::newRow("a surrogate pair is not split")
        << QStringLiteral("ab\U0001F600") << qsizetype(3) << QStringLiteral("ab");
    QTest::newRow("a whole pair is kept")
        << QStringLiteral("ab\U0001F600") << qsizetype(4) << QStringLiteral("ab\U0001F600");
}

void CardTextTest::singleLine()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, maximumLength);
    QFETCH(QString, expected);
    QCOMPARE(singleLineText(text, maximumLength), expected);
}

void CardTextTest::markup_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bold") << QStringLiteral("Doors open at <b>18:30</b>.")
                          << QStringLiteral("Doors open at 18:30.");
    QTest::newRow("link shows its text")
        << QStringLiteral("<a href=\"https://example.org/help\">example.org/help</a>")
        << QStringLiteral("example.org/help");
    QTest::newRow("entity") << QStringLiteral("Fish &amp; chips") << QStringLiteral("Fish & chips");
    // A break in markup stays a line feed here, while singleLineText() would turn it into a space.
    QTest::newRow("line break") << QStringLiteral("one<br>two") << QStringLiteral("one\ntwo");
}

void CardTextTest::markup()
{
    QFETCH(QString, markup);
    QFETCH(QString, expected);
    QCOMPARE(plainTextOfMarkup(markup, 1000), expected);
}

void CardTextTest::measure_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("Latin") << QStringLiteral("Harbour Hall, Main Stage 12:30");
    QTest::newRow("kerned pairs and ligatures") << QStringLiteral("AVAWAY To fi fl ffi office");
    QTest::newRow("accents") << QStringLiteral("Beförderungsbedingungen, Zoë, Ærø");
    QTest::newRow("Greek and Cyrillic") << QStringLiteral("Αθήνα – Москва");
    QTest::newRow("punctuation and currency") << QStringLiteral("“€ 129,50” — ‘£ 5’ …");
    // These are shaped: the fast path never sees them.
    QTest::newRow("combining marks") << QStringLiteral("Zoe\u0308 Cafe\u0301");
    QTest::newRow("Arabic") << QStringLiteral("بوابة المغادرة");
    QTest::newRow("Hebrew") << QStringLiteral("שער עלייה למטוס");
    QTest::newRow("Chinese, from another font") << QStringLiteral("登机口 B12");
    QTest::newRow("emoji") << QStringLiteral("Seat \U0001F4BA 12A");
}

void CardTextTest::measure()
{
    QFETCH(QString, text);

    for (const int pixelSize : {11, 15, 36}) {
        const QFont font = cardFont(pixelSize);
        QFont referenceFont = font;
        // The raw font is the same face at 64 pixels, larger than each size tested, yet the widths
        // must come out in the pixel size of font.
        referenceFont.setPixelSize(64);
        const TextMeasure measure(font, QRawFont::fromFont(referenceFont));
        const QFontMetricsF metrics(font);
        const qreal exact = metrics.horizontalAdvance(text);
        const qreal width = measure.width(text);
        // Never short of the exact width, so that a text said to fit does; barely over it.
        QVERIFY2(
            width >= exact - 0.01, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(exact)));
        // An exact width of 200 allows results from 199.99 to 202.5.
        QVERIFY2(width <= exact * 1.01 + 0.5,
            qPrintable(QStringLiteral("%1 > %2").arg(width).arg(exact)));

        // One pixel to spare must leave the text whole. Above an exact width of 50, the tolerance
        // for width() is more than that pixel (202.5 against 201 for 200), so elided() may not cut
        // on such an overestimate alone.
        QCOMPARE(measure.elided(text, exact + 1), text);
        // The ellipsis and one pixel more: the smallest room in which an ellipsis must still come
        // out.
        const qreal least = metrics.horizontalAdvance(ellipsis) + 1;
        for (const qreal room : {exact * 0.75, exact / 2, least}) {
            const QString elided = measure.elided(text, room);
            // The punctuation row already ends in an ellipsis, so there it is the width check
            // below that shows the text was cut.
            QVERIFY2(elided.endsWith(ellipsis), qPrintable(elided));
            QVERIFY2(metrics.horizontalAdvance(elided) <= room, qPrintable(elided));
            QVERIFY(elided.size() <= text.size());
        }
        // This room is one pixel narrower than the ellipsis itself, so nothing can be shown and
        // the result is empty.
        QCOMPARE(measure.elided(text, least - 2), QString());
    }
}

void CardTextTest::wrapped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("maximumLines");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("truncated");

    const qreal wide = 1000;
    // Exactly the width of the first expected line, so a line that just fits must not be broken.
    // The pixel size has to stay the one wrapped() uses, or the expected breaks move.
    const qreal narrow
        = QFontMetricsF(cardFont(14)).horizontalAdvance(QStringLiteral("Boarding closes"));
    QTest::newRow("one line") << QStringLiteral("Boarding closes") << wide << 10
                              << QStringList {QStringLiteral("Boarding closes")} << false;
    QTest::newRow("at word boundaries")
        << QStringLiteral("Boarding closes 20 minutes before departure") << narrow << 10
        << QStringList {QStringLiteral("Boarding closes"), QStringLiteral("20 minutes"),
               QStringLiteral("before"), QStringLiteral("departure")}
        << false;
    // Carriage return and line feed together count as one break here, and a blank line comes back
    // as an empty string.
    QTest::newRow("its own line breaks and blank lines kept")
        << QStringLiteral("First\n\nThird\r\nFourth") << wide << 10
        << QStringList {QStringLiteral("First"), QString(), QStringLiteral("Third"),
               QStringLiteral("Fourth")}
        << false;
    // "two" would fit as it is, but as the last line allowed it takes the ellipsis that stands for
    // the dropped "three".
    QTest::newRow("more lines than allowed")
        << QStringLiteral("one\ntwo\nthree") << wide << 2
        << QStringList {QStringLiteral("one"), QStringLiteral("two") + ellipsis} << true;
    QTest::newRow("no line allowed") << QStringLiteral("one") << wide << 0 << QStringList() << true;
    // Empty text still gives one empty line and is not truncated, unlike the row above, where text
    // is lost.
    QTest::newRow("nothing to wrap") << QString() << wide << 3 << QStringList {QString()} << false;
}

void CardTextTest::wrapped()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(int, maximumLines);
    QFETCH(QStringList, lines);
    QFETCH(bool, truncated);

    const QFont font = cardFont(14);
    const WrappedText result = wrappedText(text, font, width, maximumLines);
    QCOMPARE(result.lines, lines);
    QCOMPARE(result.truncated, truncated);
    const QFontMetricsF metrics(font);
    for (const QString &line : result.lines)
        QVERIFY(metrics.horizontalAdvance(line) <= width);
}

void CardTextTest::longWordBrokenAnywhere()
{
    const QFont font = cardFont(14);
    const QFontMetricsF metrics(font);
    const QString word = QStringLiteral("Boardingclosestwentyminutesbeforedeparture");
    // A third of the word's width forces at least three lines, with no space to break at.
    const qreal width = metrics.horizontalAdvance(word) / 3;
    const WrappedText result = wrappedText(word, font, width, 10);
    QVERIFY(result.lines.size() >= 3);
    // Joining the lines must give back the word, so no character is lost and no hyphen or ellipsis
    // is added at a break.
    QCOMPARE(result.lines.join(QString()), word);
    for (const QString &line : result.lines)
        QVERIFY(metrics.horizontalAdvance(line) <= width);
}

// This main creates the application object before the tests run, which fonts and their metrics
// need.
QTEST_MAIN(CardTextTest)
#include "tst_cardtext.moc"
