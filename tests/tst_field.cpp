/*
 * Builds a Field from small JSON objects and checks what its accessors return for plain, odd and
 * malformed input. The tests come mostly in pairs: a method ending in _data() fills a table, and
 * its partner runs once for each row, building its Field over a pass without a package. Tests
 * about translation use a second pass, which initTestCase() loads from a ZIP made in memory before
 * the other tests run. The default locale and the layout direction are process-wide, so tests that
 * change them do it through guard objects that put them back when the function returns.
 */
#include "field.h"
#include "packages.h"
#include "pass.h"
#include "zipwriter.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

#include <memory>
#include <utility>

using namespace Ostrel;

namespace {

// Sets the process-wide default locale for the length of a scope. The default-constructed
// m_previous is the default locale in force at that moment, and members are initialised before the
// constructor body runs, so the old locale is captured before setDefault() replaces it. A failing
// QCOMPARE returns from the test function, and the destructor still restores the locale then.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QString &name) { QLocale::setDefault(QLocale(name)); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Turns the layout direction round for the length of a scope. It restores left-to-right, not a
// saved direction, and so relies on the starting state that initTestCase() checks.
class RightToLeftLayout
{
public:
    RightToLeftLayout() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }
    ~RightToLeftLayout() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

// The two locales swap the decimal and grouping signs, 1,234.50 against 1.234,50, and order dates
// differently. A text expected to be the same under both is therefore shown not to depend on the
// locale.
const QStringList testLocales = {QStringLiteral("en_US"), QStringLiteral("de_DE")};

// 2024-05-01 18:30:05 at UTC+02:00: every format shows something different from
// the others, and a conversion to the local zone (UTC under the test) would show 16:30.
const QByteArray eveningValue("2024-05-01T18:30:05+02:00");
// The same moment as eveningValue, 7200 seconds being two hours. Change both together:
// dateStyles_data() puts the one into the JSON and formats the other as the expected text.
const QDateTime evening(QDate(2024, 5, 1), QTime(18, 30, 5), Qt::OffsetFromUTC, 7200);

// The forms a date value can be displayed in. There is no long time among them, because a
// timeStyle of full still gives a short time, and a time turns long only beside a long date.
enum class Shown { ShortDate, LongDate, ShortTime, ShortDateTime, LongDateTime };

// Takes the expected text from QLocale instead of a literal, so the tests follow the locale data
// of the Qt they run with.
QString formatted(const QLocale &locale, Shown shown)
{
    switch (shown) {
    case Shown::ShortDate:
        return locale.toString(evening.date(), QLocale::ShortFormat);
    case Shown::LongDate:
        return locale.toString(evening.date(), QLocale::LongFormat);
    case Shown::ShortTime:
        return locale.toString(evening.time(), QLocale::ShortFormat);
    case Shown::ShortDateTime:
        return locale.toString(evening, QLocale::ShortFormat);
    case Shown::LongDateTime:
        return locale.toString(evening, QLocale::LongFormat);
    }
    // Not reached for the listed enumerators. Without a default label the compiler can warn when a
    // new one is not handled above.
    return QString();
}

} // namespace

class FieldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void defaultConstructed();
    void withoutPass();
    void copiesShareData();

    void value_data();
    void value();
    void translatedTexts();
    void translatedValueIsDate();

    void dateStyles_data();
    void dateStyles();
    void numbers_data();
    void numbers();
    void wholeNumberRange_data();
    void wholeNumberRange();

    void changeMessage_data();
    void changeMessage();
    void textAlignment_data();
    void textAlignment();
    void row_data();
    void row();
    void isRichText_data();
    void isRichText();

private:
    // Passes the address of m_plainPass, a member of the test object, so the pass outlives the
    // fields that the tests create here. Tests that need another pass, or none, construct Field
    // directly.
    Field field(const QByteArray &json) const
    {
        return Field(Packages::jsonObject(json), &m_plainPass);
    }

    // No package, so every text translates to itself.
    Pass m_plainPass {Pass::Generic};
    // Null until initTestCase() fills it. Pass::fromData() hands over a raw pointer, which this
    // member owns from then on.
    std::unique_ptr<Pass> m_translatingPass;
};

// Qt Test calls this once before the other tests and runs none of them if it fails, so they can
// use m_translatingPass without checking it.
void FieldTest::initTestCase()
{
    // textAlignment() expects left-to-right at first, and RightToLeftLayout puts that direction
    // back afterwards.
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    // The last two strings are traps. If a currency code or an alignment keyword were looked up in
    // the table, "EUR" would turn into "Euro" and the centred field into a right-aligned one, and
    // translatedTexts() would fail.
    const QByteArray package = ZipWriter::archive({
        {"pass.json", R"({"formatVersion": 1, "generic": {}})"},
        {"en.lproj/pass.strings", R"("depart" = "2024-05-01T10:30:00+02:00";
"gate" = "Gate";
"B7" = "B 7";
"gate changed" = "Gate changed to %@";
"EUR" = "Euro";
"PKTextAlignmentCenter" = "PKTextAlignmentRight";
)"},
    });
    m_translatingPass.reset(Pass::fromData(package));
    QVERIFY(m_translatingPass);
    // Shows that the English table was picked, so a later failure in a translation test points at
    // Field and not at the loading of the package.
    QCOMPARE(m_translatingPass->localizationLanguage(), QStringLiteral("en"));
}

// A field without data must answer each accessor with a neutral value. isNull() is stricter than
// isEmpty() here: an empty but non-null label would fail.
void FieldTest::defaultConstructed()
{
    const Field field;
    QVERIFY(field.key().isEmpty());
    QVERIFY(field.label().isNull());
    QVERIFY(!field.value().isValid());
    QVERIFY(field.valueDisplayString().isEmpty());
    QVERIFY(field.changeMessage().isNull());
    QCOMPARE(field.textAlignment(), Qt::AlignLeft);
    QVERIFY(field.currencyCode().isEmpty());
    QCOMPARE(field.row(), 0);
    QVERIFY(!field.isRichText());
}

// Separates the accessors that read the JSON alone (key, currency code, alignment, row) from those
// that need a pass to translate with. The value holds a tag pair that would count as rich text
// with a pass, so the last check shows that isRichText() goes by value() and not by the raw JSON.
void FieldTest::withoutPass()
{
    const Field field(Packages::jsonObject(R"({"key": "gate", "label": "Gate", "value": "<b>B7</b>",
        "changeMessage": "Now %@", "currencyCode": "EUR",
        "textAlignment": "PKTextAlignmentRight", "row": 1})"),
        nullptr);
    QCOMPARE(field.key(), QStringLiteral("gate"));
    QCOMPARE(field.currencyCode(), QStringLiteral("EUR"));
    QCOMPARE(field.textAlignment(), Qt::AlignRight);
    QCOMPARE(field.row(), 1);
    QVERIFY(field.label().isNull());
    QVERIFY(!field.value().isValid());
    QVERIFY(field.valueDisplayString().isEmpty());
    QVERIFY(field.changeMessage().isNull());
    QVERIFY(!field.isRichText());
}

void FieldTest::copiesShareData()
{
    // Stops the build if Field grows beyond one shared pointer. The int is arbitrary, since the
    // size of a shared_ptr does not depend on the type it points to.
    static_assert(
        sizeof(Field) == sizeof(std::shared_ptr<int>), "a field holds one shared pointer");

    // Kept on the heap so that reset() can destroy it while its copies live on. A copy that merely
    // referred to the original would then dangle.
    auto original = std::make_unique<Field>(field(R"({"key": "gate", "value": "B7"})"));
    const Field copy(*original);
    Field assigned;
    assigned = *original;
    original.reset();
    QCOMPARE(copy.key(), QStringLiteral("gate"));
    QCOMPARE(assigned.value(), QVariant(QStringLiteral("B7")));

    // Self-assignment goes through a reference because compilers can warn about the direct form.
    // An assignment that released its data before taking the new would lose the key here.
    Field &alias = assigned;
    assigned = alias;
    QCOMPARE(assigned.key(), QStringLiteral("gate"));

    Field source = field(R"({"key": "seat"})");
    const Field moved(std::move(source));
    QCOMPARE(moved.key(), QStringLiteral("seat"));
    // A field that was moved from must still accept an assignment.
    source = copy;
    QCOMPARE(source.key(), QStringLiteral("gate"));

    // The round trip needs Field to be usable as a Qt meta type, which calls for default
    // construction, copying and destruction.
    const QVariant variant = QVariant::fromValue(moved);
    QCOMPARE(variant.value<Field>().key(), QStringLiteral("seat"));
}

void FieldTest::value_data()
{
    QTest::addColumn<QByteArray>("json");
    // The expected QVariant carries a type as well as a content, and value() compares both.
    QTest::addColumn<QVariant>("expected");

    const QVariant invalid;
    QTest::newRow("attributed value wins over value")
        << QByteArray(R"({"attributedValue": "A12", "value": "B7"})")
        << QVariant(QStringLiteral("A12"));
    // The presence of the attributedValue key decides, not its type. A null or a boolean there
    // still hides "B7", so the result is invalid and does not fall back to value.
    QTest::newRow("null attributed value hides value")
        << QByteArray(R"({"attributedValue": null, "value": "B7"})") << invalid;
    QTest::newRow("boolean attributed value hides value")
        << QByteArray(R"({"attributedValue": true, "value": "B7"})") << invalid;
    QTest::newRow("number attributed value wins over string value")
        << QByteArray(R"({"attributedValue": 7, "value": "B7"})") << QVariant(7.0);
    QTest::newRow("value alone") << QByteArray(R"({"value": "B7"})")
                                 << QVariant(QStringLiteral("B7"));
    QTest::newRow("spaces kept") << QByteArray(R"({"value": "  B7 "})")
                                 << QVariant(QStringLiteral("  B7 "));
    // An empty string is a valid value of type QString, unlike the invalid QVariant expected for
    // null or a boolean.
    QTest::newRow("empty string") << QByteArray(R"({"value": ""})") << QVariant(QString());
    // JSON has a single number type, so 42 is expected as the double 42.0. An int would fail the
    // type check in value().
    QTest::newRow("integral number is a double")
        << QByteArray(R"({"value": 42})") << QVariant(42.0);
    QTest::newRow("fractional number") << QByteArray(R"({"value": -2.5})") << QVariant(-2.5);
    QTest::newRow("date-time with offset")
        << QByteArray(R"({"value": "2024-05-01T10:30:00+02:00"})")
        << QVariant(QDateTime(QDate(2024, 5, 1), QTime(10, 30), Qt::OffsetFromUTC, 7200));
    // The expected QDateTime is built without an offset, which makes it local time, whereas the
    // row before it carries 7200 seconds.
    QTest::newRow("date alone is local midnight") << QByteArray(
        R"({"value": "2024-05-01"})") << QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    QTest::newRow("time alone stays text")
        << QByteArray(R"({"value": "10:30"})") << QVariant(QStringLiteral("10:30"));
    // The blank in front is enough to stop the text being taken for a date, and it is kept, so
    // text is neither trimmed before the date test nor in the returned value.
    QTest::newRow("date-time with a leading blank stays text")
        << QByteArray(R"({"value": " 2024-05-01T10:30:00Z"})")
        << QVariant(QStringLiteral(" 2024-05-01T10:30:00Z"));
    QTest::newRow("null value") << QByteArray(R"({"value": null})") << invalid;
    QTest::newRow("boolean value") << QByteArray(R"({"value": false})") << invalid;
    QTest::newRow("array value") << QByteArray(R"({"value": ["B7"]})") << invalid;
    QTest::newRow("object value") << QByteArray(R"({"value": {"text": "B7"}})") << invalid;
    QTest::newRow("neither key") << QByteArray(R"({"key": "gate"})") << invalid;
    QTest::newRow("key names are case-sensitive") << QByteArray(R"({"Value": "B7"})") << invalid;
}

void FieldTest::value()
{
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);

    const QVariant value = field(json).value();
    // Compared before the values because QVariant converts between number types when it compares,
    // so an int 42 would equal the double 42.0.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    // Two QDateTime objects are equal when they name the same instant: 10:30 at +02:00 equals
    // 08:30 UTC. The offset needs its own check to show that it was not converted away.
    if (expected.metaType().id() == QMetaType::QDateTime)
        QCOMPARE(value.toDateTime().offsetFromUtc(), expected.toDateTime().offsetFromUtc());
    if (!expected.isValid())
        QVERIFY(field(json).valueDisplayString().isEmpty());
}

void FieldTest::translatedTexts()
{
    // The key and the label are both "gate", yet only the label may come back as "Gate". This
    // tells translated members from identifiers.
    const Field translated(Packages::jsonObject(R"({"key": "gate", "label": "gate", "value": "B7",
        "changeMessage": "gate changed", "currencyCode": "EUR",
        "textAlignment": "PKTextAlignmentCenter"})"),
        m_translatingPass.get());
    QCOMPARE(translated.label(), QStringLiteral("Gate"));
    QCOMPARE(translated.value(), QVariant(QStringLiteral("B 7")));
    // Two steps meet here: the template "gate changed" is translated to "Gate changed to %@", and
    // the marker is then replaced by the value, itself translated from "B7" to "B 7".
    QCOMPARE(translated.changeMessage(), QStringLiteral("Gate changed to B 7"));
    QCOMPARE(translated.key(), QStringLiteral("gate"));
    QCOMPARE(translated.currencyCode(), QStringLiteral("EUR"));
    QCOMPARE(translated.textAlignment(), Qt::AlignHCenter);

    // "Total" is not in the string table and comes back unchanged. "EUR" is in it, so an amount
    // shown with "Euro" would mean that the code had been translated. The precision of -1 asks
    // QLocale for its default number of decimals.
    const Field amount(
        Packages::jsonObject(R"({"label": "Total", "value": 2.5, "currencyCode": "EUR"})"),
        m_translatingPass.get());
    QCOMPARE(amount.label(), QStringLiteral("Total"));
    QCOMPARE(
        amount.valueDisplayString(), QLocale().toCurrencyString(2.5, QStringLiteral("EUR"), -1));
}

// Translation comes before the date test: "depart" is no date, but the table turns it into
// "2024-05-01T10:30:00+02:00", which is. With the order reversed the value would stay a string.
void FieldTest::translatedValueIsDate()
{
    const Field field(Packages::jsonObject(R"({"value": "depart"})"), m_translatingPass.get());
    const QDateTime expected(QDate(2024, 5, 1), QTime(10, 30), Qt::OffsetFromUTC, 7200);
    const QVariant value = field.value();
    QCOMPARE(value.metaType(), QMetaType::fromType<QDateTime>());
    QCOMPARE(value.toDateTime(), expected);
    QCOMPARE(value.toDateTime().offsetFromUtc(), 7200);
    QCOMPARE(field.valueDisplayString(), QLocale().toString(expected, QLocale::ShortFormat));
    QVERIFY(!field.isRichText());
}

void FieldTest::dateStyles_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    // One combination of styles and the form it leads to. The styles are JSON members without
    // braces, ready to be put in front of the value; 17 rules under two locales make 34 rows.
    struct Rule
    {
        const char *name;
        QByteArray styles;
        Shown shown;
    };
    // Read the table as one rule. With both styles absent, date and time show. Otherwise a part
    // drops out when its style is absent or none, and the date returns if both parts would drop,
    // as with timeStyle none alone. A dateStyle of long or full selects the long format, while
    // timeStyle does not change the length. A value that is no known keyword, such as null or 1,
    // counts as present and short.
    const Rule rules[] = {
        {"neither style: short date and time", {}, Shown::ShortDateTime},
        {"only dateStyle full: long date", R"("dateStyle": "PKDateStyleFull")", Shown::LongDate},
        {"only dateStyle long: long date", R"("dateStyle": "PKDateStyleLong")", Shown::LongDate},
        {"only dateStyle medium: short date", R"("dateStyle": "PKDateStyleMedium")",
            Shown::ShortDate},
        {"only dateStyle null counts as present", R"("dateStyle": null)", Shown::ShortDate},
        {"only timeStyle short: short time", R"("timeStyle": "PKDateStyleShort")",
            Shown::ShortTime},
        {"only timeStyle full: time stays short", R"("timeStyle": "PKDateStyleFull")",
            Shown::ShortTime},
        {"only timeStyle none: short date", R"("timeStyle": "PKDateStyleNone")", Shown::ShortDate},
        {"dateStyle long, timeStyle none: long date",
            R"("dateStyle": "PKDateStyleLong", "timeStyle": "PKDateStyleNone")", Shown::LongDate},
        {"both none: short date",
            R"("dateStyle": "PKDateStyleNone", "timeStyle": "PKDateStyleNone")", Shown::ShortDate},
        {"dateStyle none, timeStyle long: short time",
            R"("dateStyle": "PKDateStyleNone", "timeStyle": "PKDateStyleLong")", Shown::ShortTime},
        {"dateStyle none alone still shows the date", R"("dateStyle": "PKDateStyleNone")",
            Shown::ShortDate},
        {"both short: short date and time",
            R"("dateStyle": "PKDateStyleShort", "timeStyle": "PKDateStyleShort")",
            Shown::ShortDateTime},
        {"dateStyle long, timeStyle short: long date and time",
            R"("dateStyle": "PKDateStyleLong", "timeStyle": "PKDateStyleShort")",
            Shown::LongDateTime},
        {"both full: long date and time",
            R"("dateStyle": "PKDateStyleFull", "timeStyle": "PKDateStyleFull")",
            Shown::LongDateTime},
        {"non-string styles are present but no keyword", R"("dateStyle": 1, "timeStyle": false)",
            Shown::ShortDateTime},
        {"keywords are case-sensitive",
            R"("dateStyle": "pkdatestylelong", "timeStyle": "pkdatestylenone")",
            Shown::ShortDateTime},
    };
    for (const QString &locale : testLocales) {
        for (const Rule &rule : rules) {
            // JSON allows no stray comma, so the separator is added only when there are styles.
            // Without any, the object holds just the value.
            const QByteArray styles = rule.styles.isEmpty() ? QByteArray() : rule.styles + ", ";
            // The locale is part of the row name because each rule appears once for each locale,
            // and equal names could not be told apart in the results.
            QTest::addRow("%s: %s", qPrintable(locale), rule.name)
                << locale << QByteArray("{" + styles + R"("value": ")" + eveningValue + "\"}")
                << formatted(QLocale(locale), rule.shown);
        }
    }
}

void FieldTest::dateStyles()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    // The guard needs a name. An unnamed temporary would be destroyed at the end of this
    // statement, and the comparison would run under the old locale.
    const DefaultLocale defaultLocale(locale);
    QCOMPARE(field(json).valueDisplayString(), expected);
}

void FieldTest::numbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    const QString euro = QStringLiteral("EUR");
    for (const QString &locale : testLocales) {
        const QLocale formats(locale);
        // Starts a row with its locale already filled in, which leaves the JSON and the expected
        // text to be streamed in that order. The return type is written out because plain
        // deduction would try to copy the QTestData.
        const auto newRow = [&locale](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", qPrintable(locale), name) << locale;
        };
        newRow("currency") << QByteArray(R"({"value": 2.5, "currencyCode": "EUR"})")
                           << formats.toCurrencyString(2.5, euro, -1);
        newRow("currency with groups") << QByteArray(R"({"value": 1234.5, "currencyCode": "EUR"})")
                                       << formats.toCurrencyString(1234.5, euro, -1);
        newRow("negative currency") << QByteArray(R"({"value": -3, "currencyCode": "EUR"})")
                                    << formats.toCurrencyString(-3.0, euro, -1);
        newRow("currency of another code")
            << QByteArray(R"({"value": 12, "currencyCode": "JPY"})")
            << formats.toCurrencyString(12.0, QStringLiteral("JPY"), -1);
        // Without a currency code the expected texts are the same literals for both locales: no
        // grouping, and a point before the decimals even in German. Amounts with a code follow the
        // locale instead.
        newRow("whole number") << QByteArray(R"({"value": 42})") << QStringLiteral("42");
        newRow("negative whole number") << QByteArray(R"({"value": -3})") << QStringLiteral("-3");
        newRow("whole number without groups")
            << QByteArray(R"({"value": 1234567})") << QStringLiteral("1234567");
        // A negative zero equals zero but keeps its sign bit, so formatting it as a double could
        // give "-0".
        newRow("negative zero") << QByteArray(R"({"value": -0.0})") << QStringLiteral("0");
        newRow("fraction with six decimals")
            << QByteArray(R"({"value": 2.5})") << QStringLiteral("2.500000");
        newRow("fraction without groups")
            << QByteArray(R"({"value": -1234.5})") << QStringLiteral("-1234.500000");
        // 0.0000001 is no whole number, so it takes the format with six decimals, where it rounds
        // to zero.
        newRow("fraction below six decimals")
            << QByteArray(R"({"value": 1e-7})") << QStringLiteral("0.000000");
        newRow("empty currency code is none")
            << QByteArray(R"({"value": 2.5, "currencyCode": ""})") << QStringLiteral("2.500000");
        newRow("non-string currency code is none")
            << QByteArray(R"({"value": 2.5, "currencyCode": 978})") << QStringLiteral("2.500000");
        // The blanks go from the display text alone; value_data() expects value() to keep them.
        // The blank inside "B 7" stays here as well.
        newRow("string is trimmed")
            << QByteArray(R"({"value": " \t B 7 \n"})") << QStringLiteral("B 7");
        newRow("currency code ignored for text")
            << QByteArray(R"({"value": "12", "currencyCode": "EUR"})") << QStringLiteral("12");
    }
}

void FieldTest::numbers()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    const DefaultLocale defaultLocale(locale);
    QCOMPARE(field(json).valueDisplayString(), expected);
}

// Whole numbers around the limits of qint64. Converting a double outside that range to an integer
// is undefined behaviour, so these values must be printed without such a conversion.
void FieldTest::wholeNumberRange_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("2^63 is beyond qint64")
        << 9223372036854775808.0 << QStringLiteral("9223372036854775808");
    // Just below 2^63 neighbouring doubles lie 1024 apart, so this is 2^63 - 1024 and still fits a
    // qint64.
    QTest::newRow("largest double below 2^63")
        << 9223372036854774784.0 << QStringLiteral("9223372036854774784");
    QTest::newRow("-2^63 is the smallest qint64")
        << -9223372036854775808.0 << QStringLiteral("-9223372036854775808");
    // Beyond 2^63 in size the step between doubles is 2048, so this is -(2^63 + 2048), the first
    // value too small for a qint64.
    QTest::newRow("next double below -2^63")
        << -9223372036854777856.0 << QStringLiteral("-9223372036854777856");
    QTest::newRow("1e19") << 1e19 << QStringLiteral("10000000000000000000");
    // A double holds 1e300 only approximately. These are the digits of the nearest double written
    // out in full, so a shortened or exponent form fails.
    const QString exact1e300 = QStringLiteral(
        "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371"
        "3750804478640437044438328838781769425232353604305756447921847867069828483872009265758037"
        "3783023379478809005936895323497079994508111903896764088007465274278014249457925878882005"
        "6842838115669472196386865459400540160");
    QTest::newRow("1e300") << 1e300 << exact1e300;
    QTest::newRow("-1e300") << -1e300 << QString(QLatin1Char('-') + exact1e300);
    // JSON has no infinity, but a field can be built from an object made in code.
    QTest::newRow("infinity") << qInf() << QStringLiteral("inf");
    QTest::newRow("not a number") << qQNaN() << QStringLiteral("nan");
}

void FieldTest::wholeNumberRange()
{
    QFETCH(double, number);
    QFETCH(QString, expected);

    // German groups digits with points, so a whole number formatted by the locale would show up at
    // once.
    const DefaultLocale defaultLocale(QStringLiteral("de_DE"));
    const Field field(QJsonObject {{QLatin1String("value"), number}}, &m_plainPass);
    QCOMPARE(field.valueDisplayString(), expected);
}

void FieldTest::changeMessage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    QTest::newRow("marker replaced")
        << QByteArray(R"({"value": "B12", "changeMessage": "Gate changed to %@"})")
        << QStringLiteral("Gate changed to B12");
    QTest::newRow("every marker replaced")
        << QByteArray(R"({"value": "B12", "changeMessage": "%@, yes %@%@"})")
        << QStringLiteral("B12, yes B12B12");
    // The replacement runs once over the template. If the inserted text were scanned again, the
    // marker within "a%@b" would be replaced too, and each round would bring in a new one.
    QTest::newRow("marker in the inserted text stays")
        << QByteArray(R"({"value": "a%@b", "changeMessage": "%@ and %@"})")
        << QStringLiteral("a%@b and a%@b");
    QTest::newRow("display string inserted, not the raw value") << QByteArray(
        R"({"value": "  B12 ", "changeMessage": "Now %@"})") << QStringLiteral("Now B12");
    QTest::newRow("number inserted as displayed")
        << QByteArray(R"({"value": 2.5, "changeMessage": "Now %@"})")
        << QStringLiteral("Now 2.500000");
    QTest::newRow("invalid value inserts nothing")
        << QByteArray(R"({"value": true, "changeMessage": "Now [%@]"})")
        << QStringLiteral("Now []");
    QTest::newRow("no marker unchanged")
        << QByteArray(R"({"value": "B12", "changeMessage": "Gate changed"})")
        << QStringLiteral("Gate changed");
    // A marker is a percent sign directly followed by an at sign. In "%%@@" the second and third
    // characters form one, so that part becomes "%B12@", while the parts with a blank between the
    // signs or with the signs swapped stay.
    QTest::newRow("split or swapped marker unchanged")
        << QByteArray(R"({"value": "B12", "changeMessage": "% @ @% %%@@"})")
        << QStringLiteral("% @ @% %B12@");
    // QCOMPARE counts a null and an empty QString as equal, so these two rows do not tell them
    // apart. The null result is checked in defaultConstructed() and withoutPass().
    QTest::newRow("absent template") << QByteArray(R"({"value": "B12"})") << QString();
    QTest::newRow("non-string template")
        << QByteArray(R"({"value": "B12", "changeMessage": 5})") << QString();
}

void FieldTest::changeMessage()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    QCOMPARE(field(json).changeMessage(), expected);
}

void FieldTest::textAlignment_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Qt::Alignment>("leftToRight");
    QTest::addColumn<Qt::Alignment>("rightToLeft");

    // The columns are of type Qt::Alignment, and streamed data must match the column type exactly.
    // A bare Qt::AlignLeft is an enumerator of another type, hence these typed constants.
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment center = Qt::AlignHCenter;
    QTest::newRow("left") << QByteArray(R"({"textAlignment": "PKTextAlignmentLeft"})") << left
                          << left;
    QTest::newRow("right") << QByteArray(R"({"textAlignment": "PKTextAlignmentRight"})") << right
                           << right;
    QTest::newRow("center") << QByteArray(R"({"textAlignment": "PKTextAlignmentCenter"})") << center
                            << center;
    // From here on the keyword gives no fixed side, so the two expectations differ: left, then
    // right once the layout is turned round.
    QTest::newRow("natural follows the layout")
        << QByteArray(R"({"textAlignment": "PKTextAlignmentNatural"})") << left << right;
    QTest::newRow("absent follows the layout") << QByteArray("{}") << left << right;
    QTest::newRow("unknown keyword follows the layout")
        << QByteArray(R"({"textAlignment": "PKTextAlignmentJustified"})") << left << right;
    QTest::newRow("keywords are case-sensitive")
        << QByteArray(R"({"textAlignment": "pktextalignmentright"})") << left << right;
    QTest::newRow("non-string follows the layout")
        << QByteArray(R"({"textAlignment": 2})") << left << right;
}

void FieldTest::textAlignment()
{
    QFETCH(QByteArray, json);
    QFETCH(Qt::Alignment, leftToRight);
    QFETCH(Qt::Alignment, rightToLeft);

    // The local variable hides the helper of the same name from its own initialiser onwards, so
    // the call needs this->.
    const Field field = this->field(json);
    QCOMPARE(field.textAlignment(), leftToRight);
    // The same Field is asked again after the direction has changed, so an alignment worked out
    // once in the constructor would fail. The guard must come after the first comparison, as it
    // holds until the function returns.
    const RightToLeftLayout layout;
    QCOMPARE(field.textAlignment(), rightToLeft);
}

void FieldTest::row_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("expected");

    QTest::newRow("integer") << QByteArray(R"({"row": 2})") << 2;
    QTest::newRow("integral double") << QByteArray(R"({"row": 2.0})") << 2;
    QTest::newRow("negative") << QByteArray(R"({"row": -1})") << -1;
    QTest::newRow("int maximum") << QByteArray(R"({"row": 2147483647})") << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int expression.
    QTest::newRow("int minimum") << QByteArray(R"({"row": -2147483648})") << int(-2147483647 - 1);
    // A number outside the range of int yields 0 and is not clamped to the maximum. A fraction
    // such as 1.5 is not rounded either, but yields 0 too.
    QTest::newRow("beyond int") << QByteArray(R"({"row": 2147483648})") << 0;
    QTest::newRow("huge") << QByteArray(R"({"row": 1e300})") << 0;
    QTest::newRow("fraction") << QByteArray(R"({"row": 1.5})") << 0;
    QTest::newRow("string") << QByteArray(R"({"row": "2"})") << 0;
    QTest::newRow("boolean") << QByteArray(R"({"row": true})") << 0;
    QTest::newRow("absent") << QByteArray("{}") << 0;
}

void FieldTest::row()
{
    QFETCH(QByteArray, json);
    QFETCH(int, expected);

    QCOMPARE(field(json).row(), expected);
}

void FieldTest::isRichText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("expected");

    // The value is passed as JSON text with its own quotes, so that a row can also give a number
    // or an array.
    const auto newRow = [](const char *name, const char *value, bool expected) {
        QTest::newRow(name) << QByteArray(R"({"value": )" + QByteArray(value) + "}") << expected;
    };
    newRow("tag pair", R"("x<b>y</b>")", true);
    newRow("closing tag", R"("a</p>")", true);
    // The raw literal leaves the escape for the JSON parser, which turns it into a Cyrillic
    // letter. The letter after the less-than sign may thus lie outside ASCII.
    newRow("tag of another script", R"("<\u0449>")", true);
    newRow("shortest tag", R"("<b>")", true);
    newRow("two characters are too short", R"("<b")", false);
    newRow("less-than between words", R"("a < b")", false);
    // Only one character follows the less-than sign, whereas the shortest accepted tag, "<b>", has
    // two after it.
    newRow("less-than near the end", R"("x<y")", false);
    newRow("digit after less-than", R"("<1>")", false);
    // The first less-than sign has enough text after it and is followed by a blank. That settles
    // the answer as plain text, although an entity stands further on.
    newRow("first less-than decides, entity not tried", R"("a < b &amp; c")", false);
    newRow("named entity", R"("Tom &amp; Jerry")", true);
    newRow("numeric entity", R"("It&#39;s")", true);
    newRow("semicolon right after ampersand", R"("&;")", true);
    // The semicolon may stand at most four places after the first ampersand. In "&amp;" it is the
    // fourth character after it, in "&nbsp;" the fifth.
    newRow("semicolon five after ampersand", R"("a&nbsp;b")", false);
    newRow("only the first ampersand counts", R"("a & b &amp;")", false);
    // Nothing follows the less-than sign, so it does not decide, and the search goes on to the
    // entity.
    newRow("entity tried when less-than is near the end", R"("x &amp; y<")", true);
    newRow("ampersand alone", R"("&")", false);
    newRow("plain text", R"("Gate B7")", false);
    newRow("empty string", R"("")", false);
    newRow("number", "5", false);
    newRow("date-time", R"("2024-05-01T10:30:00Z")", false);
    newRow("markup in an array", R"(["<b>x</b>"])", false);
    // Added without the helper because the helper writes a value member only.
    QTest::newRow("attributed value decides")
        << QByteArray(R"({"attributedValue": "<a href='x'>B7</a>", "value": "B7"})") << true;
}

void FieldTest::isRichText()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, expected);

    QCOMPARE(field(json).isRichText(), expected);
}

// The generated main() creates the application object before the tests run. The test class is
// declared in a .cpp file, so the moc output has to be included below it.
QTEST_MAIN(FieldTest)
#include "tst_field.moc"
