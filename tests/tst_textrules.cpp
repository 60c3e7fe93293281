#include "jsonrepair_p.h"
#include "jsonvalues_p.h"
#include "markup_p.h"
#include "stringtable_p.h"
#include "textdecoding_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <utility>

using Messages = Ostrel::Messages;
Q_DECLARE_METATYPE(Ostrel::MessageKey)

namespace {

enum class ByteOrder { BigEndian, LittleEndian };

const QByteArray utf8Mark("\xEF\xBB\xBF");

QByteArray utf16(QStringView text, ByteOrder order, bool withMark)
{
    QByteArray bytes;
    const auto append = [&bytes, order](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += order == ByteOrder::BigEndian ? high : low;
        bytes += order == ByteOrder::BigEndian ? low : high;
    };
    if (withMark)
        append(u'\uFEFF');
    for (const QChar c : text)
        append(c.unicode());
    return bytes;
}

Messages messages(std::initializer_list<std::pair<QStringView, QStringView>> entries)
{
    Messages result;
    for (const auto &[key, value] : entries)
        result.insert(Ostrel::MessageKey {key.toString()}, value.toString());
    return result;
}

// Sorted, so that a failing comparison shows the entry that differs.
QStringList sortedEntries(const Messages &messages)
{
    QStringList entries;
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        entries += it.key().text + QLatin1String(" => ") + it.value();
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The repair that repairJson() took over from: whatever these two replacements mend,
// repairJson() must mend in exactly the same way.
QByteArray regularExpressionRepair(const QByteArray &document)
{
    QString text = QString::fromUtf8(document);
    text.replace(
        QRegularExpression(QStringLiteral("\\}[\\s\\n]*,[\\s\\n]*\\}")), QStringLiteral("}}"));
    text.replace(
        QRegularExpression(QStringLiteral("\\][\\s\\n]*,[\\s\\n]*\\}")), QStringLiteral("]}"));
    return text.toUtf8();
}

// The one value of a JSON array's text, so that rows can give any JSON value.
QJsonValue jsonValue(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson('[' + json + ']');
    return document.array().first();
}

bool parses(const QByteArray &document)
{
    QJsonParseError error;
    QJsonDocument::fromJson(document, &error);
    return error.error == QJsonParseError::NoError;
}

} // namespace

class TextRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodeUnicodeText_data();
    void decodeUnicodeText();
    void scanStringTable_data();
    void scanStringTable();
    void repairJson_data();
    void repairJson();
    void repairMatchesRegularExpressions_data();
    void repairMatchesRegularExpressions();
    void repairDeepDocument();
    void plainTextFromMarkup_data();
    void plainTextFromMarkup();
    void linkUrl_data();
    void linkUrl();
    void inTimeZone_data();
    void inTimeZone();
    void wallClockInTimeZone();
    void wholeNumbers();
};

void TextRulesTest::decodeUnicodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QString table = QStringLiteral("\"Gate\" = \"Tor\";\n");
    const QString letterFirst = QStringLiteral("Gate \"Gr\u00f6\u00dfe\" = \"Size\";");
    const QString cyrillic = QStringLiteral("\"Exit\" = \"\u0412\u044b\u0445\u043e\u0434\";");
    // U+4E00 ends in a zero byte, which falls where the other byte order has its NULs.
    const QString zeroLowByte = QStringLiteral("\"one\" = \"\u4e00\";");

    QTest::newRow("UTF-8 with mark") << utf8Mark + table.toUtf8() << table;
    QTest::newRow("UTF-8 with mark and non-ASCII text")
        << utf8Mark + letterFirst.toUtf8() << letterFirst;
    QTest::newRow("UTF-16BE with mark") << utf16(table, ByteOrder::BigEndian, true) << table;
    QTest::newRow("UTF-16LE with mark") << utf16(table, ByteOrder::LittleEndian, true) << table;
    QTest::newRow("UTF-16BE without mark") << utf16(table, ByteOrder::BigEndian, false) << table;
    QTest::newRow("UTF-16LE without mark, quote first")
        << utf16(table, ByteOrder::LittleEndian, false) << table;
    QTest::newRow("UTF-16LE without mark, letter first")
        << utf16(letterFirst, ByteOrder::LittleEndian, false) << letterFirst;
    QTest::newRow("UTF-16BE non-Latin text")
        << utf16(cyrillic, ByteOrder::BigEndian, false) << cyrillic;
    QTest::newRow("UTF-16LE non-Latin text")
        << utf16(cyrillic, ByteOrder::LittleEndian, false) << cyrillic;
    QTest::newRow("UTF-16BE despite a NUL at an odd offset")
        << utf16(zeroLowByte, ByteOrder::BigEndian, false) << zeroLowByte;
    QTest::newRow("UTF-16LE despite a NUL at an even offset")
        << utf16(zeroLowByte, ByteOrder::LittleEndian, false) << zeroLowByte;
    QTest::newRow("UTF-16BE odd trailing byte dropped")
        << utf16(table, ByteOrder::BigEndian, false) + '\x41' << table;
    QTest::newRow("UTF-16LE odd trailing byte dropped")
        << utf16(table, ByteOrder::LittleEndian, true) + '\x41' << table;
    QTest::newRow("only the leading mark dropped")
        << utf16(QStringView(u"\uFEFFA"), ByteOrder::BigEndian, true) << QStringLiteral("\uFEFFA");
    const auto addUtf8Row = [](const char *name, const QString &text) {
        QTest::newRow(name) << text.toUtf8() << text;
    };
    addUtf8Row("UTF-8 starting with a letter", letterFirst);
    addUtf8Row("UTF-8 starting with a digit", QStringLiteral("1 \"a\" = \"b\";"));
    addUtf8Row("UTF-8 starting with a space", u' ' + table);
    addUtf8Row("UTF-8 starting with a tab", u'\t' + table);
    addUtf8Row("UTF-8 starting with a carriage return", u"\r\n" + table);
    addUtf8Row("UTF-8 starting with a line feed", u'\n' + table);
    addUtf8Row("UTF-8 starting with a quote", table);
    addUtf8Row("UTF-8 starting with a comment", u"/* Deutsch */\n" + table);
    addUtf8Row(
        "UTF-8 starting with a non-ASCII character", QStringLiteral("\u00c4rger \"a\" = \"b\";"));
    QTest::newRow("UTF-8 with a C string terminator stays UTF-8")
        << (table + table).toUtf8() + '\0' << table + table + QChar(u'\0');
    const QString shortTable = QStringLiteral("\"Gate\" = \"Tor\";");
    QTest::newRow("short UTF-8 table with a C string terminator stays UTF-8")
        << shortTable.toUtf8() + '\0' << shortTable + QChar(u'\0');
    QTest::newRow("UTF-8 with a few NULs stays UTF-8")
        << QByteArrayLiteral("\"a\" = \"b\0\0\0\";") << QStringLiteral("\"a\" = \"b\0\0\0\";");
    QTest::newRow("invalid UTF-8 replaced") << QByteArray("ab\xFF") << QStringLiteral("ab\uFFFD");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("only the UTF-8 mark") << utf8Mark << QString();
    QTest::newRow("only the UTF-16LE mark") << QByteArray("\xFF\xFE") << QString();
    QTest::newRow("single NUL byte") << QByteArray(1, '\0') << QString(QChar(u'\0'));
}

void TextRulesTest::decodeUnicodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    QCOMPARE(Ostrel::decodeUnicodeText(bytes), expected);
}

void TextRulesTest::scanStringTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Messages>("expected");

    QTest::newRow("conventional pairs")
        << QStringLiteral("\"Gate\" = \"Tor\";\n\"Seat\" = \"Platz\";\n")
        << messages({{u"Gate", u"Tor"}, {u"Seat", u"Platz"}});
    QTest::newRow("no equals sign or semicolon needed")
        << QStringLiteral("\"a\" \"b\"\n\"c\" : \"d\"") << messages({{u"a", u"b"}, {u"c", u"d"}});
    QTest::newRow("one character between key and value")
        << QStringLiteral(R"("k"="v")") << messages({{u"k", u"v"}});
    QTest::newRow("value quote directly after key quote")
        << QStringLiteral(R"("k""v";)") << messages({{u"k", u"v"}});
    QTest::newRow("value quote directly after key quote, then more pairs")
        << QStringLiteral(R"("k""v";"a""b";)") << messages({{u"k", u"v"}, {u"a", u"b"}});
    QTest::newRow("empty value") << QStringLiteral(R"("a" = "";)") << messages({{u"a", u""}});
    QTest::newRow("keys and values not trimmed")
        << QStringLiteral(R"(" Gate " = " Tor ";)") << messages({{u" Gate ", u" Tor "}});
    QTest::newRow("non-ASCII key and value") << QStringLiteral("\"Gr\u00f6\u00dfe\" = \"Taille\";")
                                             << messages({{u"Gr\u00f6\u00dfe", u"Taille"}});
    QTest::newRow("line break inside value kept")
        << QStringLiteral("\"k\" = \"two\nlines\";") << messages({{u"k", u"two\nlines"}});
    QTest::newRow("duplicate key, last wins")
        << QStringLiteral("\"Gate\" = \"Tor\";\n\"Gate\" = \"Porta\";\n")
        << messages({{u"Gate", u"Porta"}});

    QTest::newRow("comment without quotes skipped")
        << QStringLiteral("/* Gate */\n\"Gate\" = \"Tor\"; // German\n")
        << messages({{u"Gate", u"Tor"}});
    QTest::newRow("quotes in a block comment are delimiters")
        << QStringLiteral(R"(/* "x" */ "a" = "b";)") << messages({{u"x", u"a"}});
    QTest::newRow("quotes in a line comment are delimiters")
        << QStringLiteral("// say \"hi\"\n\"a\" = \"b\";") << messages({{u"hi", u"a"}});

    QTest::newRow("escaped quote in key kept verbatim")
        << QStringLiteral(R"("say \"hi\"" = "x";)") << messages({{uR"(say \"hi\")", u"x"}});
    QTest::newRow("backslash n in key kept verbatim")
        << QStringLiteral(R"("a\nb" = "x";)") << messages({{uR"(a\nb)", u"x"}});
    QTest::newRow("escaped quote in value kept as both characters")
        << QStringLiteral(R"("k" = "a \"b\"";)") << messages({{u"k", uR"(a \"b\")"}});
    QTest::newRow("backslash n in value becomes line feed")
        << QStringLiteral(R"("k" = "a\nb";)") << messages({{u"k", u"a\nb"}});
    QTest::newRow("backslash r in value becomes carriage return")
        << QStringLiteral(R"("k" = "a\rb";)") << messages({{u"k", u"a\rb"}});
    QTest::newRow("double backslash in value becomes one")
        << QStringLiteral(R"("k" = "c:\\dir";)") << messages({{u"k", uR"(c:\dir)"}});
    QTest::newRow("backslash t in value kept as both characters")
        << QStringLiteral(R"("k" = "a\tb";)") << messages({{u"k", uR"(a\tb)"}});
    QTest::newRow("escaped backslash before closing quote") << QStringLiteral(
        R"("k" = "end\\"; "a" = "b";)") << messages({{u"k", uR"(end\)"}, {u"a", u"b"}});
    {
        // Quotes and backslashes at every position of the blocks that the scan reads
        // at once, a backslash at the end of one block escaping a quote in the next.
        QString text;
        Messages expected;
        for (int padding = 0; padding < 17; ++padding) {
            const QString key = QString(padding, u'k') + QString::number(padding);
            const QString value = QString(padding, u'v') + QLatin1String(R"(\"q\")");
            text += u'"' + key + QLatin1String("\" = \"") + value + QLatin1String("\";\n");
            expected.insert(Ostrel::MessageKey {key}, value);
        }
        QTest::newRow("quotes and backslashes at every position of a block") << text << expected;
    }
    QTest::newRow("escaped quote outside strings is no delimiter")
        << QStringLiteral(R"(\" "a" = "b";)") << messages({{u"a", u"b"}});

    QTest::newRow("empty key stops the scan")
        << QStringLiteral("\"a\" = \"b\";\n\"\" = \"c\";\n\"d\" = \"e\";\n")
        << messages({{u"a", u"b"}});
    QTest::newRow("empty key first gives nothing")
        << QStringLiteral(R"("" = "x"; "a" = "b";)") << Messages();
    QTest::newRow("unterminated key")
        << QStringLiteral("\"a\" = \"b\";\n\"unfinished") << messages({{u"a", u"b"}});
    QTest::newRow("key without value")
        << QStringLiteral("\"a\" = \"b\";\n\"c\";\n") << messages({{u"a", u"b"}});
    QTest::newRow("unterminated value")
        << QStringLiteral("\"a\" = \"b\";\n\"c\" = \"unfinished") << messages({{u"a", u"b"}});
    QTest::newRow("value ends in an escaped quote")
        << QStringLiteral(R"("a" = "b"; "c" = "d\")") << messages({{u"a", u"b"}});
    QTest::newRow("backslash at end of text")
        << QStringLiteral(R"("a" = "b";\)") << messages({{u"a", u"b"}});
    QTest::newRow("empty text") << QString() << Messages();
    QTest::newRow("text without quotes") << QStringLiteral("/* nothing here */") << Messages();
}

void TextRulesTest::scanStringTable()
{
    QFETCH(QString, text);
    QFETCH(Messages, expected);

    Messages scanned;
    Ostrel::scanStringTable(text, scanned);
    QCOMPARE(sortedEntries(scanned), sortedEntries(expected));
}

void TextRulesTest::repairJson_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("valid");

    QTest::newRow("comma between closing brace and closing brace")
        << QByteArray(R"({"a": {"b": 1}, })") << QByteArray(R"({"a": {"b": 1}})") << true;
    QTest::newRow("comma between closing bracket and closing brace")
        << QByteArray(R"({"a": [1, 2], })") << QByteArray(R"({"a": [1, 2]})") << true;
    QTest::newRow("trailing comma after value before closing brace")
        << QByteArray(R"({"a": 1,})") << QByteArray(R"({"a": 1})") << true;
    QTest::newRow("trailing comma after value before closing bracket")
        << QByteArray("[1, 2,]") << QByteArray("[1, 2]") << true;
    QTest::newRow("trailing comma after string before closing bracket")
        << QByteArray(R"(["x", "y",])") << QByteArray(R"(["x", "y"])") << true;
    QTest::newRow("trailing comma after object before closing bracket")
        << QByteArray(R"([{"a": true},])") << QByteArray(R"([{"a": true}])") << true;
    QTest::newRow("white space around the comma removed")
        << QByteArray("{\"a\": 1 ,\r\n\t}") << QByteArray(R"({"a": 1})") << true;
    QTest::newRow("form feed and vertical tab around the comma removed")
        << QByteArray("{\"a\": [1]\f,\v}") << QByteArray(R"({"a": [1]})") << true;
    QTest::newRow("other white space kept") << QByteArray("{\n  \"a\": 1,\n  \"b\": 2,\n}\n")
                                            << QByteArray("{\n  \"a\": 1,\n  \"b\": 2}\n") << true;
    QTest::newRow("nested trailing commas") << QByteArray(R"({"a": {"b": [1, {"c": 2,},],},})")
                                            << QByteArray(R"({"a": {"b": [1, {"c": 2}]}})") << true;
    QTest::newRow("valid document unchanged")
        << QByteArray(R"({"a": [1, 2], "b": {"c": null}})")
        << QByteArray(R"({"a": [1, 2], "b": {"c": null}})") << true;

    QTest::newRow("commas inside strings untouched")
        << QByteArray(R"({"a": "}, }", "b": "], }", "c": "x,]",})")
        << QByteArray(R"({"a": "}, }", "b": "], }", "c": "x,]"})") << true;
    QTest::newRow("escaped quote inside string")
        << QByteArray(R"({"a": "say \"x,}\"",})") << QByteArray(R"({"a": "say \"x,}\""})") << true;
    QTest::newRow("escaped backslash ends string")
        << QByteArray(R"({"a": "c:\\", "b": [1,],})") << QByteArray(R"({"a": "c:\\", "b": [1]})")
        << true;

    const QString withComma = QStringLiteral("{\"a\": \"Gr\u00f6\u00dfe\",}");
    const QByteArray repaired = QStringLiteral("{\"a\": \"Gr\u00f6\u00dfe\"}").toUtf8();
    QTest::newRow("non-ASCII UTF-8 kept") << withComma.toUtf8() << repaired << true;
    QTest::newRow("UTF-8 mark dropped") << utf8Mark + withComma.toUtf8() << repaired << true;
    QTest::newRow("backslash before non-ASCII character")
        << QStringLiteral("{\"a\": \"\\\u00e9,}\",}").toUtf8()
        << QStringLiteral("{\"a\": \"\\\u00e9,}\"}").toUtf8() << false;
    QTest::newRow("invalid UTF-8 replaced")
        << QByteArray("{\"a\": \"\xFF\",}") << QByteArray("{\"a\": \"\xEF\xBF\xBD\"}") << true;
    QTest::newRow("UTF-16BE with mark")
        << utf16(withComma, ByteOrder::BigEndian, true) << repaired << true;
    QTest::newRow("UTF-16LE with mark")
        << utf16(withComma, ByteOrder::LittleEndian, true) << repaired << true;
    QTest::newRow("UTF-16BE without mark")
        << utf16(withComma, ByteOrder::BigEndian, false) << repaired << true;
    QTest::newRow("UTF-16LE without mark")
        << utf16(withComma, ByteOrder::LittleEndian, false) << repaired << true;
    QTest::newRow("UTF-16 document without a stray comma")
        << utf16(QStringView(u"{\"a\": \"Gr\u00f6\u00dfe\"}"), ByteOrder::LittleEndian, false)
        << repaired << true;

    {
        // Quotes, backslashes and commas at every position of the blocks that the repair
        // reads at once, in UTF-8 and, with a non-ASCII character, in UTF-16.
        QByteArray elements;
        for (int padding = 0; padding < 34; ++padding) {
            const QByteArray run(padding, 'v');
            elements
                += '"' + run + R"(\",}\\")" + ", \"" + run.left(padding % 3) + ",]" + run + "\", ";
        }
        const QByteArray document = "{\"a\": [" + elements + "1 ,\n],}";
        const QByteArray repaired = "{\"a\": [" + elements + "1]}";
        QTest::newRow("quotes, backslashes and commas at every position of a block")
            << document << repaired << true;
        const QString wide = QStringLiteral("\u00e9") + QString::fromUtf8(document);
        QTest::newRow("quotes, backslashes and commas at every position, in UTF-16")
            << utf16(wide, ByteOrder::LittleEndian, true)
            << (QStringLiteral("\u00e9") + QString::fromUtf8(repaired)).toUtf8() << false;
    }
    QTest::newRow("double comma stays invalid")
        << QByteArray("[1,,]") << QByteArray("[1,]") << false;
    QTest::newRow("missing value stays invalid")
        << QByteArray(R"({"a": })") << QByteArray(R"({"a": })") << false;
    QTest::newRow("comma at end of text kept") << QByteArray("[1, ") << QByteArray("[1, ") << false;
    QTest::newRow("unterminated string left alone")
        << QByteArray(R"({"a": "x, })") << QByteArray(R"({"a": "x, })") << false;
    QTest::newRow("empty document") << QByteArray() << QByteArray() << false;
}

void TextRulesTest::repairJson()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, expected);
    QFETCH(bool, valid);

    const QByteArray repaired = Ostrel::repairJson(document);
    QCOMPARE(repaired, expected);
    QCOMPARE(parses(repaired), valid);
}

void TextRulesTest::repairMatchesRegularExpressions_data()
{
    QTest::addColumn<QByteArray>("document");

    QTest::newRow("comma between closing braces") << QByteArray(R"({"a": {"b": 1}, })");
    QTest::newRow("comma between closing bracket and brace") << QByteArray(R"({"a": [1], })");
    QTest::newRow("several places") << QByteArray(R"({"a": {"b": {"c": 1}, }, "d": [1], })");
    QTest::newRow("indented with tabs") << QByteArray("{\n\t\"a\": {\n\t\t\"b\": 1\n\t},\n}\n");
    QTest::newRow("CRLF line ends") << QByteArray("{\r\n  \"a\": [\r\n    1\r\n  ],\r\n}\r\n");
    QTest::newRow("form feed and vertical tab") << QByteArray("{\"a\": {\"b\": 1}\f,\v}");
    QTest::newRow("UTF-8 mark and non-ASCII text")
        << utf8Mark + QStringLiteral("{\"a\": [\"\u00e9t\u00e9\"],\n}").toUtf8();
}

void TextRulesTest::repairMatchesRegularExpressions()
{
    QFETCH(QByteArray, document);

    QVERIFY(!parses(document));
    const QByteArray expected = regularExpressionRepair(document);
    QVERIFY(parses(expected));
    QCOMPARE(Ostrel::repairJson(document), expected);
}

void TextRulesTest::repairDeepDocument()
{
    // Far deeper than the JSON parser accepts: the repair must still run through it.
    constexpr int depth = 100000;
    QByteArray document = QByteArray(depth, '[') + '1';
    QByteArray expected = document;
    for (int i = 0; i < depth; ++i) {
        document += ", ]";
        expected += ']';
    }
    QCOMPARE(Ostrel::repairJson(document), expected);
}

void TextRulesTest::plainTextFromMarkup_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("expected");

    QTest::newRow("link") << QStringLiteral("<a href=\"https://example.org\">Terms</a> apply")
                          << QStringLiteral("Terms apply");
    QTest::newRow("single-quoted attribute")
        << QStringLiteral("<a href='x'>a</a>") << QStringLiteral("a");
    QTest::newRow("line breaks in every spelling")
        << QStringLiteral("a<br>b<BR/>c<br />d") << QStringLiteral("a\nb\nc\nd");
    QTest::newRow("comment and declaration")
        << QStringLiteral("<!DOCTYPE x><!-- c -->text") << QStringLiteral("text");
    QTest::newRow("named entities") << QStringLiteral("&amp; &lt; &gt; &quot; &apos; &nbsp;")
                                    << QStringLiteral("& < > \" ' \u00A0");
    QTest::newRow("numeric entities")
        << QStringLiteral("&#39;&#x27;&#X1F600;") << QStringLiteral("''\U0001F600");
    QTest::newRow("entity produced by decoding is not decoded again")
        << QStringLiteral("&amp;lt;") << QStringLiteral("&lt;");
    QTest::newRow("less-than sign opening no tag")
        << QStringLiteral("1 < 2 and 3 <4") << QStringLiteral("1 < 2 and 3 <4");
    QTest::newRow("tag left open")
        << QStringLiteral("see <a href") << QStringLiteral("see <a href");
    {
        // Each one's end was once searched for to the end of the text.
        const QString open = QStringLiteral("<a").repeated(100000);
        QTest::newRow("100 000 tags left open, after a closed one")
            << QStringLiteral("<b>x</b>") + open << u'x' + open;
    }
    QTest::newRow("unknown entity")
        << QStringLiteral("&copy; &bogus;") << QStringLiteral("&copy; &bogus;");
    QTest::newRow("ampersand without semicolon")
        << QStringLiteral("Tom & Jerry") << QStringLiteral("Tom & Jerry");
    QTest::newRow("numeric entity with a sign or a blank")
        << QStringLiteral("&#+39; &#39 ;") << QStringLiteral("&#+39; &#39 ;");
    QTest::newRow("code points that are no characters")
        << QStringLiteral("&#0;&#xD800;&#x110000;&#99999999999;")
        << QStringLiteral("&#0;&#xD800;&#x110000;&#99999999999;");
    QTest::newRow("empty") << QString() << QString();
}

void TextRulesTest::plainTextFromMarkup()
{
    QFETCH(QString, markup);
    QFETCH(QString, expected);

    QCOMPARE(Ostrel::plainTextFromMarkup(markup), expected);
}

void TextRulesTest::linkUrl_data()
{
    // A JSON value, and what links and remote pictures make of it.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<QUrl>("remoteImage");

    const QUrl https(QStringLiteral("https://example.org/bags?x=1"));
    QTest::newRow("https") << QByteArray(R"("https://example.org/bags?x=1")") << https << https;
    const QUrl http(QStringLiteral("http://example.org/parking"));
    QTest::newRow("http, a link but no picture source")
        << QByteArray(R"("http://example.org/parking")") << http << QUrl();
    QTest::newRow("scheme in capitals")
        << QByteArray(R"("HTTPS://example.org/")") << QUrl(QStringLiteral("https://example.org/"))
        << QUrl(QStringLiteral("https://example.org/"));
    const QUrl phone(QStringLiteral("tel:+49-30-1234567"));
    QTest::newRow("tel") << QByteArray(R"("tel:+49-30-1234567")") << phone << QUrl();
    const QUrl mail(QStringLiteral("mailto:box@example.org"));
    QTest::newRow("mailto") << QByteArray(R"("mailto:box@example.org")") << mail << QUrl();
    QTest::newRow("javascript") << QByteArray(R"j("javascript:alert(1)")j") << QUrl() << QUrl();
    QTest::newRow("javascript in mixed case")
        << QByteArray(R"j("JavaScript:alert(1)")j") << QUrl() << QUrl();
    QTest::newRow("file") << QByteArray(R"("file:///etc/passwd")") << QUrl() << QUrl();
    QTest::newRow("data") << QByteArray(R"("data:text/html,hi")") << QUrl() << QUrl();
    QTest::newRow("an application's own scheme")
        << QByteArray(R"("example-app://open")") << QUrl() << QUrl();
    QTest::newRow("no scheme") << QByteArray(R"("example.org/bags")") << QUrl() << QUrl();
    QTest::newRow("https without a host") << QByteArray(R"("https:///bags")") << QUrl() << QUrl();
    QTest::newRow("a name before the host, passing for another")
        << QByteArray(R"("https://bank.example@evil.example/login")") << QUrl() << QUrl();
    QTest::newRow("a name and password before the host")
        << QByteArray(R"("http://user:secret@example.org/")") << QUrl() << QUrl();
    QTest::newRow("tel without a number") << QByteArray(R"("tel:")") << QUrl() << QUrl();
    QTest::newRow("host with a blank")
        << QByteArray(R"("https://exa mple.org/")") << QUrl() << QUrl();
    QTest::newRow("number") << QByteArray("12") << QUrl() << QUrl();
    QTest::newRow("object") << QByteArray(R"({"url": "https://example.org"})") << QUrl() << QUrl();
}

void TextRulesTest::linkUrl()
{
    QFETCH(QByteArray, json);
    QFETCH(QUrl, link);
    QFETCH(QUrl, remoteImage);

    const QJsonValue value = jsonValue(json);
    QCOMPARE(Ostrel::linkUrl(value), link);
    QCOMPARE(Ostrel::remoteImageUrl(value), remoteImage);
}

void TextRulesTest::inTimeZone_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("zone");
    // The offset the result is shown in; the instant never changes.
    QTest::addColumn<int>("offset");

    const QString summer = QStringLiteral("2027-08-14T16:30:00Z");
    QTest::newRow("zone of the system's list, in summer")
        << summer << QStringLiteral("Europe/Berlin") << 7200;
    QTest::newRow("zone of the system's list, in winter")
        << QStringLiteral("2027-01-14T16:30:00Z") << QStringLiteral("Europe/Berlin") << 3600;
    QTest::newRow("west of Greenwich") << QStringLiteral("2027-08-14T18:30:00+02:00")
                                       << QStringLiteral("America/New_York") << -4 * 3600;
    QTest::newRow("no zone: the offset of the text")
        << QStringLiteral("2027-08-14T18:30:00+02:00") << QString() << 7200;
    QTest::newRow("unknown zone") << summer << QStringLiteral("Nowhere/City") << 0;
    QTest::newRow("zone in the wrong case") << summer << QStringLiteral("europe/berlin") << 0;
    QTest::newRow("path out of the zone database")
        << summer << QStringLiteral("../../../etc/passwd") << 0;
    QTest::newRow("absolute path") << summer << QStringLiteral("/etc/localtime") << 0;
    QTest::newRow("blank after the id") << summer << QStringLiteral("Europe/Berlin ") << 0;
    QTest::newRow("id too long to be a zone")
        << summer << QStringLiteral("Europe/") + QString(100, u'x') << 0;
}

void TextRulesTest::inTimeZone()
{
    QFETCH(QString, date);
    QFETCH(QString, zone);
    QFETCH(int, offset);

    const QDateTime written = QDateTime::fromString(date, Qt::ISODate);
    QVERIFY(written.isValid());
    const QDateTime shown = Ostrel::inTimeZone(written, zone);
    QCOMPARE(shown, written);
    QCOMPARE(shown.offsetFromUtc(), offset);
    QVERIFY(!Ostrel::inTimeZone(QDateTime(), zone).isValid());
}

void TextRulesTest::wallClockInTimeZone()
{
    // Written without an offset, the time is the zone's, whatever the machine's zone is.
    const QDateTime written = QDateTime::fromString(QStringLiteral("2027-08-14T18:30:00"), Qt::ISODate);
    QCOMPARE(written.timeSpec(), Qt::LocalTime);
    const QDateTime shown = Ostrel::inTimeZone(written, QStringLiteral("America/New_York"));
    QCOMPARE(shown.time(), QTime(18, 30));
    QCOMPARE(shown.date(), QDate(2027, 8, 14));
    QCOMPARE(shown.offsetFromUtc(), -4 * 3600);
}

void TextRulesTest::wholeNumbers()
{
    // Store identifiers pass the 32 bits of an int; fractions, signs, texts and numbers a
    // double no longer holds exactly are left out.
    const QJsonValue value = jsonValue(
        R"([1234567890, 6446123456, 0, 9007199254740992, 9007199254740994, 1.5, -3, "12",
            null, [7]])");
    const QList<qint64> expected = {1234567890, 6446123456, 0, 9007199254740992};
    QCOMPARE(Ostrel::wholeNumbers(value), expected);
    QCOMPARE(Ostrel::wholeNumbers(jsonValue("12")), QList<qint64>());
}

QTEST_APPLESS_MAIN(TextRulesTest)

#include "tst_textrules.moc"
