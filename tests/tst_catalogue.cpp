/*
 * Checks which translation table a pass takes from its package, how that table is decoded and
 * parsed, and what lookups then return. The tests build zip archives in memory, load them through
 * Pass::fromData() and question the result with localizationLanguage() and lookupMessage(). The
 * choice follows the default QLocale, which is shared by the whole process, so a test that needs a
 * certain language sets it before loading, and cleanup() puts the system's back. A lookup that
 * finds nothing returns its source text, so many rows expect the input itself.
 */
#include "pass.h"
#include "zipwriter.h"

#include <QLocale>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStringEncoder>
#include <QTest>

#include <memory>
#include <thread>

using namespace Ostrel;

using Files = QList<QPair<QByteArray, QByteArray>>;
using Lookups = QList<QPair<QString, QString>>; // source text, expected translation

namespace {

// Puts a minimal pass.json ahead of the given files and keeps their order, which the rows about
// storage order rely on.
QByteArray package(const Files &files)
{
    return ZipWriter::archive(Files {{"pass.json", R"({"generic": {}})"}} + files);
}

// Each language's table translates "Gate" to a text naming that language,
// so a lookup shows which table the catalogue came from.
QByteArray gateTable(const QByteArray &language)
{
    // For "fr" this gives "Gate" = "Gate@fr"; with the last quote coming from the second literal.
    return R"("Gate" = "Gate@)" + language + "\";\n";
}

// The name goes unchanged into both the path and the table, so "FR" or "fr-FR" tests how folder
// names are matched.
QPair<QByteArray, QByteArray> folder(const QByteArray &language)
{
    return {language + ".lproj/pass.strings", gateTable(language)};
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding, bool mark)
{
    // The byte order is fixed by the encoding, and the flag decides only whether the mark is
    // written in front.
    QStringEncoder encoder(
        encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

std::unique_ptr<Pass> load(const QByteArray &data)
{
    // Takes ownership of the loaded pass. The result can be null, so callers check it before use.
    return std::unique_ptr<Pass>(Pass::fromData(data));
}

// A French user's pass whose only table is the given one.
std::unique_ptr<Pass> loadFrenchTable(const QByteArray &table)
{
    // Must come before the load, which is when the table is chosen. The setting stays in force
    // until cleanup().
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    return load(package({{"fr.lproj/pass.strings", table}}));
}

} // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void choice_data();
    void choice();
    void systemUiLanguages_data();
    void systemUiLanguages();
    void foldersNeverMerged();
    void fixedAtLoad();
    void choiceFollowsTheDefaultOnEveryThread();
    void encodings_data();
    void encodings();
    void syntax_data();
    void syntax();
    void withoutCatalogue_data();
    void withoutCatalogue();
    void invokable();
    void translationsOutliveThePass_data();
    void translationsOutliveThePass();
};

// The pattern matches every warning. Qt Test drops this setting at the end of each test, so it is
// made again here rather than once at the start.
void CatalogueTest::init()
{
    // Choosing and reading a table never logs, whatever the table holds.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Runs after every row, so a locale set by one test does not reach the next. systemUiLanguages()
// depends on this, as it sets none and expects the system's languages.
void CatalogueTest::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void CatalogueTest::choice_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("language"); // of the chosen table, empty for none

    const QString fr = QStringLiteral("fr_FR");
    const QString none;

    QTest::newRow("fr over en") << fr << package({folder("en"), folder("fr")})
                                << QStringLiteral("fr");
    // The row above with the storage order swapped: the user's language decides, not the position
    // in the archive.
    QTest::newRow("fr over en, fr stored first")
        << fr << package({folder("fr"), folder("en")}) << QStringLiteral("fr");
    QTest::newRow("de among several")
        << QStringLiteral("de_DE") << package({folder("en"), folder("fr"), folder("de")})
        << QStringLiteral("de");
    // A table that yields no pairs counts as absent, and the search goes on to en. The next rows
    // reach the same end with other contents.
    QTest::newRow("empty fr table falls to en")
        << fr << package({{"fr.lproj/pass.strings", ""}, folder("en")}) << QStringLiteral("en");
    // The three bytes are a quoted key with no value after it, so there is no pair.
    QTest::newRow("3-byte fr table falls to en")
        << fr << package({{"fr.lproj/pass.strings", R"("a")"}, folder("en")})
        << QStringLiteral("en");
    QTest::newRow("fr table without pairs falls to en")
        << fr << package({{"fr.lproj/pass.strings", "no strings here\n"}, folder("en")})
        << QStringLiteral("en");
    // The scan ends at the empty key, before any pair is stored, so "Porte" is never read. In
    // syntax_data() a pair comes before the empty key, and there the table is chosen.
    QTest::newRow("fr table starting with an empty key falls to en")
        << fr
        << package({{"fr.lproj/pass.strings", R"("" = "x"; "Gate" = "Porte";)"}, folder("en")})
        << QStringLiteral("en");
    QTest::newRow("fr folder without pass.strings falls to en")
        << fr << package({{"fr.lproj/other.strings", gateTable("fr")}, folder("en")})
        << QStringLiteral("en");
    // Only pass.strings directly inside the language folder counts. The misplaced table would
    // answer Gate@fr if it were read.
    QTest::newRow("fr table one level too deep falls to en")
        << fr << package({{"fr.lproj/sub/pass.strings", gateTable("fr")}, folder("en")})
        << QStringLiteral("en");
    QTest::newRow("fr.lproj is a file, falls to en")
        << fr << package({{"fr.lproj", gateTable("fr")}, folder("en")}) << QStringLiteral("en");
    {
        ZipWriter writer;
        writer.add("pass.json", R"({"generic": {}})");
        const int table = writer.add("fr.lproj/pass.strings", gateTable("fr"));
        // add() returned the entry's index, through which the stored checksum is changed before
        // bytes() builds the archive. Only the table is passed over: the pass itself must still
        // load.
        writer.entry(table).crc = 0;
        writer.add("en.lproj/pass.strings", gateTable("en"));
        QTest::newRow("fr table with wrong CRC falls to en")
            << fr << writer.bytes() << QStringLiteral("en");
    }
    {
        ZipWriter writer;
        writer.add("pass.json", R"({"generic": {}})");
        // The other rows name files only. Here the folder has an entry of its own, which must not
        // hide the table inside it.
        writer.addDirectory("fr.lproj");
        writer.add("fr.lproj/pass.strings", gateTable("fr"));
        QTest::newRow("explicit folder entry") << fr << writer.bytes() << QStringLiteral("fr");
    }
    // There is no fallback to whatever language happens to be present: only the user's languages
    // and en are tried.
    QTest::newRow("only de for a French user") << fr << package({folder("de")}) << none;
    QTest::newRow("folder name in upper case") << fr << package({folder("FR")}) << none;
    // Folders are matched by the bare language code, so even a name that agrees with the user's
    // region is not taken.
    QTest::newRow("folder named with the region") << fr << package({folder("fr-FR")}) << none;
    QTest::newRow("pt-BR never chosen")
        << QStringLiteral("pt_BR") << package({folder("pt-BR")}) << none;
    // The bare language wins although the folder with the region is stored first and looks closer
    // to the locale.
    QTest::newRow("pt chosen for pt_BR")
        << QStringLiteral("pt_BR") << package({folder("pt-BR"), folder("pt")})
        << QStringLiteral("pt");
    QTest::newRow("zh-Hans never chosen")
        << QStringLiteral("zh_Hans_CN") << package({folder("zh-Hans")}) << none;
    // A script in the folder name is treated like a region: zh-Hans is passed over and zh is
    // taken.
    QTest::newRow("zh chosen for zh_Hans_CN")
        << QStringLiteral("zh_Hans_CN") << package({folder("zh-Hans"), folder("zh")})
        << QStringLiteral("zh");
    // The C locale names no language of its own, so en is chosen although fr is stored first.
    QTest::newRow("C locale falls to en")
        << QStringLiteral("C") << package({folder("fr"), folder("en")}) << QStringLiteral("en");
    QTest::newRow("C locale without en")
        << QStringLiteral("C") << package({folder("fr"), folder("de")}) << none;
    QTest::newRow("German user without de falls to en")
        << QStringLiteral("de_DE") << package({folder("fr"), folder("en")}) << QStringLiteral("en");
    QTest::newRow("no tables at all") << fr << package({}) << none;
}

void CatalogueTest::choice()
{
    QFETCH(QString, locale);
    // From here on the name package means the fetched bytes and hides the helper function.
    QFETCH(QByteArray, package);
    QFETCH(QString, language);

    QLocale::setDefault(QLocale(locale));
    const std::unique_ptr<Pass> pass = load(package);
    QVERIFY(pass);
    QCOMPARE(pass->localizationLanguage(), language);
    const QString gate = QStringLiteral("Gate");
    // With fr chosen this expects "Gate@fr", and with no table "Gate" itself, so the reported
    // language and the table in use are checked against each other.
    QCOMPARE(pass->lookupMessage(gate), language.isEmpty() ? gate : gate + u'@' + language);
}

// These rows have no locale column: the languages come from the environment, French first and then
// English.
void CatalogueTest::systemUiLanguages_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("language");

    QTest::newRow("fr over en") << package({folder("en"), folder("fr")}) << QStringLiteral("fr");
    QTest::newRow("empty fr table falls to en")
        << package({{"fr.lproj/pass.strings", ""}, folder("en")}) << QStringLiteral("en");
    QTest::newRow("only de") << package({folder("de")}) << QString();
    // Both folder names equal entries in the list of UI languages, yet neither is chosen, because
    // only bare language codes match.
    QTest::newRow("folder named with the region")
        << package({folder("fr-FR"), folder("en-US")}) << QString();
}

void CatalogueTest::systemUiLanguages()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, language);

    // The process reads its UI languages from the environment once, so this runs as its own test.
    if (qEnvironmentVariable("LANGUAGE") != QLatin1String("fr_FR:en_US"))
        QSKIP("needs LANGUAGE=fr_FR:en_US in the environment (ctest runs it as "
              "tst_catalogue_languages)");
    // Makes sure that the platform turned the variable into both languages before the choice is
    // judged. The list uses hyphens where the variable has underscores.
    const QStringList uiLanguages = QLocale().uiLanguages();
    QVERIFY2(uiLanguages.contains(QLatin1String("fr-FR"))
            && uiLanguages.contains(QLatin1String("en-US")),
        qPrintable(uiLanguages.join(u',')));

    const std::unique_ptr<Pass> pass = load(package);
    QVERIFY(pass);
    QCOMPARE(pass->localizationLanguage(), language);
}

void CatalogueTest::foldersNeverMerged()
{
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    const std::unique_ptr<Pass> pass = load(package(
        {folder("fr"), {"en.lproj/pass.strings", R"("Gate" = "Gate@en"; "Seat" = "Seat@en";)"}}));
    QVERIFY(pass);
    QCOMPARE(pass->lookupMessage(QStringLiteral("Gate")), QStringLiteral("Gate@fr"));
    // Only the en table has "Seat". With fr chosen it stays untranslated rather than being filled
    // in from en.
    QCOMPARE(pass->lookupMessage(QStringLiteral("Seat")), QStringLiteral("Seat"));
}

void CatalogueTest::fixedAtLoad()
{
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    const std::unique_ptr<Pass> pass = load(package({folder("fr"), folder("de")}));
    QVERIFY(pass);
    // The de table is in the package too, so a choice made again at lookup would show as Gate@de.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    QCOMPARE(pass->localizationLanguage(), QStringLiteral("fr"));
    QCOMPARE(pass->lookupMessage(QStringLiteral("Gate")), QStringLiteral("Gate@fr"));
}

void CatalogueTest::choiceFollowsTheDefaultOnEveryThread()
{
    // A thread that has loaded before and loads again after a new default locale was
    // set, on another thread, chooses for the new one.
    const QByteArray bytes = package({folder("en"), folder("fr"), folder("de")});
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    // The loader signals loaded after each load, and this thread signals changed once the new
    // default is set. Together they place the change strictly between the two loads.
    QSemaphore loaded;
    QSemaphore changed;
    QString languages[2];
    std::thread loader([&] {
        for (QString &language : languages) {
            // True for every element but the first, so the first load starts at once and the
            // second waits for the new locale.
            if (&language != languages)
                changed.acquire();
            const std::unique_ptr<Pass> pass = load(bytes);
            // A failed load is recorded as text and compared after the join, so loaded is still
            // released and the main thread does not wait forever.
            language = pass ? pass->localizationLanguage() : QStringLiteral("no pass");
            loaded.release();
        }
    });
    // Changing the locale before the first load has finished could alter its result.
    loaded.acquire();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    changed.release();
    // The array is written by the loader without a lock, so it may be read only after the join.
    loader.join();
    QCOMPARE(languages[0], QStringLiteral("fr"));
    QCOMPARE(languages[1], QStringLiteral("de"));
}

// Every row carries the same pair and differs in its encoding or in what comes before it, so
// encodings() can expect one translation for all.
void CatalogueTest::encodings_data()
{
    QTest::addColumn<QByteArray>("table");

    // Non-ASCII and a character outside the BMP, so that a wrong decoding cannot pass unseen.
    const QString pair = QStringLiteral("\"Gate\" = \"Porte \u00E9 \U0001F6AA\";\n");
    const QByteArray utf8 = pair.toUtf8();

    QTest::newRow("UTF-8 starting with a slash") << QByteArray("/* Translations */\n" + utf8);
    QTest::newRow("UTF-8 starting with a double quote") << utf8;
    // The leading word is outside any quotes, so it affects only how the table starts and not its
    // pairs.
    QTest::newRow("UTF-8 starting with a letter") << QByteArray("Translations\n" + utf8);
    QTest::newRow("UTF-8 starting with a digit") << QByteArray("2024\n" + utf8);
    QTest::newRow("UTF-8 starting with a space") << QByteArray(" " + utf8);
    QTest::newRow("UTF-8 starting with a tab") << QByteArray("\t" + utf8);
    QTest::newRow("UTF-8 starting with a carriage return") << QByteArray("\r\n" + utf8);
    QTest::newRow("UTF-8 starting with a line feed") << QByteArray("\n" + utf8);
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" + utf8);
    QTest::newRow("UTF-16BE with mark") << utf16(pair, QStringConverter::Utf16BE, true);
    // With no mark, the position of the zero byte tells the order: the opening quote is 00 22 here
    // and 22 00 in little-endian.
    QTest::newRow("UTF-16BE without mark") << utf16(pair, QStringConverter::Utf16BE, false);
    QTest::newRow("UTF-16LE with mark") << utf16(pair, QStringConverter::Utf16LE, true);
    QTest::newRow("UTF-16LE without mark") << utf16(pair, QStringConverter::Utf16LE, false);
    QTest::newRow("UTF-16LE starting with a letter")
        << utf16(QStringLiteral("Translations\n") + pair, QStringConverter::Utf16LE, false);
}

void CatalogueTest::encodings()
{
    QFETCH(QByteArray, table);

    const std::unique_ptr<Pass> pass = loadFrenchTable(table);
    QVERIFY(pass);
    // Checked first, so that a table rejected as a whole is told apart from one whose text was
    // decoded differently.
    QCOMPARE(pass->localizationLanguage(), QStringLiteral("fr"));
    QCOMPARE(
        pass->lookupMessage(QStringLiteral("Gate")), QStringLiteral("Porte \u00E9 \U0001F6AA"));
}

void CatalogueTest::syntax_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<Lookups>("lookups");

    const auto text = [](const char *utf8) { return QString::fromUtf8(utf8); };

    QTest::newRow("plain pairs") << QByteArray("\"Gate\" = \"Porte\";\n\"Seat\" = \"Place\";\n")
                                 << Lookups {{text("Gate"), text("Porte")},
                                        {text("Seat"), text("Place")}};
    // Covers both a null and an empty string, neither of which is a key in the table.
    QTest::newRow("unknown text and empty text")
        << QByteArray(R"("Gate" = "Porte";)")
        << Lookups {{text("Exit"), text("Exit")}, {QString(), QString()}, {text(""), text("")}};
    QTest::newRow("lookup is exact")
        << QByteArray(R"("Gate" = "Porte";)")
        << Lookups {{text("gate"), text("gate")}, {text("Gate "), text("Gate ")}};
    QTest::newRow("duplicate key, last wins")
        << QByteArray("\"Gate\" = \"Tor\";\n\"Gate\" = \"Porta\";\n")
        << Lookups {{text("Gate"), text("Porta")}};
    // The raw literal puts a backslash and an n into the table, while the expected text holds a
    // real line feed.
    QTest::newRow("backslash-n becomes a line feed")
        << QByteArray(R"("Two" = "one\ntwo";)") << Lookups {{text("Two"), text("one\ntwo")}};
    QTest::newRow("backslash-r becomes a carriage return")
        << QByteArray(R"("Two" = "one\rtwo";)") << Lookups {{text("Two"), text("one\rtwo")}};
    QTest::newRow("double backslash becomes one")
        << QByteArray(R"("Path" = "C:\\dir";)") << Lookups {{text("Path"), text(R"(C:\dir)")}};
    // The escaped quote does not end the value, but its backslash stays in the result. Of the
    // escapes tested, only those for n, r and the backslash itself are converted.
    QTest::newRow("backslash-quote kept")
        << QByteArray(R"("Say" = "say \"hi\"";)") << Lookups {{text("Say"), text(R"(say \"hi\")")}};
    QTest::newRow("backslash-t kept")
        << QByteArray(R"("Tab" = "a\tb";)") << Lookups {{text("Tab"), text(R"(a\tb)")}};
    // An empty value is a translation in its own right, unlike a missing key, which gives back the
    // source text.
    QTest::newRow("empty value translates to empty")
        << QByteArray(R"("Gate" = "";)") << Lookups {{text("Gate"), text("")}};
    // Pairs before the empty key are kept and those after it are not read, so "Gate" is translated
    // and "Seat" is not.
    QTest::newRow("empty key stops the scan")
        << QByteArray("\"Gate\" = \"Porte\";\n\"\" = \"x\";\n\"Seat\" = \"Place\";\n")
        << Lookups {
               {text("Gate"), text("Porte")}, {text("Seat"), text("Seat")}, {text(""), text("")}};
    // Escapes are converted in values but not in keys, so the key keeps its backslash and a text
    // with a real line feed does not match it.
    QTest::newRow("key with backslash-n is taken verbatim")
        << QByteArray(R"("one\ntwo" = "x";)")
        << Lookups {{text(R"(one\ntwo)"), text("x")}, {text("one\ntwo"), text("one\ntwo")}};
    QTest::newRow("key with escaped quotes is taken verbatim")
        << QByteArray(R"("say \"hi\"" = "x";)") << Lookups {{text(R"(say \"hi\")"), text("x")}};
    // Quoted strings are paired in the order they come, whatever stands between them, even
    // nothing.
    QTest::newRow("no separator") << QByteArray(R"("k""v")") << Lookups {{text("k"), text("v")}};
    QTest::newRow("neither equals sign nor semicolon") << QByteArray(
        R"("a" "1" "b" "2")") << Lookups {{text("a"), text("1")}, {text("b"), text("2")}};
    // Comments are not recognised. The quoted strings are note, Gate and Porte, so note translates
    // to Gate and Porte is left without a partner.
    QTest::newRow("quote inside a comment is a delimiter")
        << QByteArray("/* \"note\" */\n\"Gate\" = \"Porte\";\n")
        << Lookups {{text("note"), text("Gate")}, {text("Gate"), text("Gate")}};
    // The escaped first quote opens nothing, so the quote after x does. The strings are then a
    // space and " = ", with Gate and Porte falling outside them, and the last quote opens a string
    // that never ends.
    QTest::newRow("backslash outside strings hides a quote")
        << QByteArray(R"(\"x" "Gate" = "Porte";)")
        << Lookups {{text(" "), text(" = ")}, {text("x"), text("x")}, {text("Gate"), text("Gate")}};
    // A value without its closing quote is dropped with its key, but the table still counts
    // because of the pair before it.
    QTest::newRow("unterminated value keeps earlier pairs")
        << QByteArray("\"Gate\" = \"Porte\";\n\"Seat\" = \"Pla")
        << Lookups {{text("Gate"), text("Porte")}, {text("Seat"), text("Seat")}};
    QTest::newRow("white space in a key is kept")
        << QByteArray(R"(" Gate " = "Porte";)")
        << Lookups {{text(" Gate "), text("Porte")}, {text("Gate"), text("Gate")}};
}

void CatalogueTest::syntax()
{
    QFETCH(QByteArray, table);
    QFETCH(Lookups, lookups);

    const std::unique_ptr<Pass> pass = loadFrenchTable(table);
    QVERIFY(pass);
    // Shows that the table was accepted, so a text that comes back unchanged is missing from it
    // rather than lacking a table.
    QCOMPARE(pass->localizationLanguage(), QStringLiteral("fr"));
    for (const auto &[source, translation] : lookups)
        QCOMPARE(pass->lookupMessage(source), translation);
}

void CatalogueTest::withoutCatalogue_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("text") << QStringLiteral("Gate");
    QTest::newRow("empty") << QString();
    QTest::newRow("line feed") << QStringLiteral("\n");
}

void CatalogueTest::withoutCatalogue()
{
    QFETCH(QString, text);

    // Built in code and not from a package, so no table was ever looked for. It must behave like
    // the loaded pass below, which has none.
    const Pass constructed(Pass::Generic);
    QCOMPARE(constructed.lookupMessage(text), text);
    QCOMPARE(constructed.localizationLanguage(), QString());

    const std::unique_ptr<Pass> loaded = load(package({}));
    QVERIFY(loaded);
    QCOMPARE(loaded->lookupMessage(text), text);
    QCOMPARE(loaded->localizationLanguage(), QString());
}

void CatalogueTest::invokable()
{
    const std::unique_ptr<Pass> pass = loadFrenchTable(R"("Gate" = "Porte";)");
    QVERIFY(pass);

    const QMetaObject *meta = pass->metaObject();
    // The meta-object lists normalised signatures, in which a const reference parameter appears as
    // the plain type.
    const int index = meta->indexOfMethod("lookupMessage(QString)");
    QVERIFY(index >= 0);
    const QMetaMethod method = meta->method(index);
    QCOMPARE(method.methodType(), QMetaMethod::Method);
    // The parameter's name is checked too, so renaming it in the declaration fails here.
    QCOMPARE(method.parameterNames(), QList<QByteArray> {"msg"});
    QCOMPARE(method.returnMetaType(), QMetaType::fromType<QString>());

    QString translation;
    // The return value says only that the call was made. The translation arrives through the
    // return argument and is compared next.
    QVERIFY(QMetaObject::invokeMethod(pass.get(), "lookupMessage",
        Q_RETURN_ARG(QString, translation), Q_ARG(QString, QStringLiteral("Gate"))));
    QCOMPARE(translation, QStringLiteral("Porte"));
    QVERIFY(QMetaObject::invokeMethod(pass.get(), "lookupMessage",
        Q_RETURN_ARG(QString, translation), Q_ARG(QString, QStringLiteral("Exit"))));
    QCOMPARE(translation, QStringLiteral("Exit"));
}

void CatalogueTest::translationsOutliveThePass_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain value") << QStringLiteral("Gate") << QStringLiteral("Porte");
    // The converted value differs from the bytes in the table, so it cannot be a plain view of
    // them as the row above could be.
    QTest::newRow("unescaped value") << QStringLiteral("Note") << QStringLiteral("a\nb");
    QTest::newRow("empty value") << QStringLiteral("Empty") << QStringLiteral("");
}

void CatalogueTest::translationsOutliveThePass()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);

    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    // The description in pass.json is the key itself, so description() has to go through the table
    // as well: with "Gate" both strings are "Porte".
    std::unique_ptr<Pass> pass = load(ZipWriter::archive(
        Files {{"pass.json", R"({"generic": {}, "description": ")" + source.toUtf8() + "\"}"},
            {"fr.lproj/pass.strings", R"("Gate" = "Porte"; "Note" = "a\nb"; "Empty" = "";)"}}));
    QVERIFY(pass);
    QString translation = pass->lookupMessage(source);
    QString description = pass->description();
    // Destroys the pass while both strings are still held, so the comparisons below read them
    // without it.
    pass.reset();

    // Nothing handed out may depend on the pass's memory: each string is its own.
    QCOMPARE(translation, expected);
    QCOMPARE(description, expected);
    // isDetached() is false for a string that shares its storage or only points at memory it does
    // not own. Empty strings are exempt, as they may have no storage at all.
    QVERIFY(translation.isEmpty() || translation.isDetached());
    QVERIFY(description.isEmpty() || description.isDetached());
}

// A core application is enough here, as nothing in these tests measures or draws text, so no
// display is needed.
QTEST_GUILESS_MAIN(CatalogueTest)

#include "tst_catalogue.moc"
