// Runs ostrel-inspect as a separate process, the way users and scripts meet it.
// Set OSTREL_UPDATE_GOLDEN=1 to rewrite the golden files from the current output
// after a deliberate change; review the diff before committing it.
#include "packages.h"
#include "testpki.h"
#include "toolrun.h"
#include "zipwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The build has to define SAMPLE_DIR, GOLDEN_DIR and INSPECTOR as string literals, since
// QStringLiteral needs its text at compile time. The samples are only read here; packages that a
// test makes up go to the temporary fixtures directory.
const QString sampleDir = QStringLiteral(SAMPLE_DIR);
const QString goldenDir = QStringLiteral(GOLDEN_DIR);

// The English reader of the goldens: en-US formatting, whatever the machine's locale.
const QStringList english = {QStringLiteral("--language"), QStringLiteral("en-US")};

// Running in sampleDir lets the tests pass bare file names, and those names come back as titles
// and in "file", so the expected texts hold no machine's paths. Tests on generated packages pass
// fixtures.path() or an absolute path instead. A run that crashed or timed out has exitCode -1 or
// a meaningless one, which is why callers compare exitStatus first.
Run inspect(const QStringList &arguments, const QString &workingDirectory = sampleDir)
{
    return runTool(QStringLiteral(INSPECTOR), arguments, workingDirectory);
}

// The final newline counts: "a\nb\n" gives "a", "b" and an empty string, so comparing two such
// lists also notices a newline missing at the end. As lists, a mismatch is reported by the index
// of the first differing line rather than as two whole reports.
QStringList lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split(u'\n');
}

// One document per line, each parsed as an object; empty when any line is not one.
QList<QJsonObject> documents(const QByteArray &jsonLines)
{
    QList<QJsonObject> result;
    for (const QByteArray &line : jsonLines.split('\n')) {
        // The newline that ends the last document leaves an empty piece behind it, which is no
        // document.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // Lines parsed before the bad one are thrown away too, so that a caller's check of the
        // count fails: a good line followed by garbage gives 0 documents, not 1.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {};
        result.append(document.object());
    }
    return result;
}

// The value at a path such as "auxiliaryFields/1/textAlignment"; undefined when absent.
QJsonValue at(const QJsonObject &document, const QString &path)
{
    // Each step is applied to the value reached so far. For "auxiliaryFields/2/row" the document
    // gives an array, the array gives its third element, an object, and that object gives the
    // value of "row".
    QJsonValue value = document;
    for (const QString &step : path.split(u'/')) {
        // The value at hand decides how a step is read, not the look of the step: "0" is an index
        // in an array but a key in an object.
        if (value.isArray()) {
            bool ok = false;
            const int index = step.toInt(&ok);
            const QJsonArray array = value.toArray();
            if (!ok || index < 0 || index >= array.size())
                return QJsonValue(QJsonValue::Undefined);
            value = array.at(index);
        } else {
            // toObject() of a number, a string or an undefined value is an empty object, so a path
            // that leads past a leaf ends as undefined. A key that holds null is different: it
            // comes back as null, and jsonOutput() relies on telling the two apart.
            value = value.toObject().value(step);
        }
    }
    return value;
}

// A value as JSON text, which QCOMPARE can show when it differs.
QByteArray jsonText(const QJsonValue &value)
{
    // QJsonDocument takes only an array or an object at the top, so a bare value is wrapped and
    // the brackets are cut off again: 500 becomes [500] and then 500. Objects come out with their
    // keys sorted, so the order in which an expectation lists them has no effect; the order in
    // arrays does. An undefined value turns into null in the array, so callers that care must
    // check for it beforehand.
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// In the order QJsonObject::keys() gives them.
template<size_t N>
QStringList sortedKeys(const char *const (&keys)[N])
{
    // Sorting here lets the key lists below stay in the order of the report, where related keys
    // stand together.
    QStringList result;
    for (const char *key : keys)
        result.append(QString::fromLatin1(key));
    result.sort();
    return result;
}

// Every document has every key, whatever the pass holds: scripts never meet a missing one.
const char *const passKeys[] = {"file", "bundle", "member", "type", "transitType",
    "localizationLanguage", "description", "organizationName", "logoText", "passTypeIdentifier",
    "serialNumber", "groupingIdentifier", "relevantDate", "expirationDate", "isVoided",
    "hasBackgroundColor", "backgroundColor", "hasForegroundColor", "foregroundColor",
    "hasLabelColor", "labelColor", "preferredStyleSchemes", "semanticTags", "webServiceUrl",
    "passUpdateUrl", "hasAuthenticationToken", "maximumDistance", "headerFields", "primaryFields",
    "secondaryFields", "auxiliaryFields", "auxiliaryFieldsRowCount", "backFields", "barcodes",
    "locations", "seats", "pictures", "verification", "relevantDates", "additionalInfoFields",
    "footerFields", "hasPosterGenericStyle", "semantics", "upcomingEvents", "links",
    "contactVenueEmail", "contactVenuePhoneNumber", "transitProviderEmail",
    "transitProviderPhoneNumber", "appLaunchUrl", "associatedStoreIdentifiers",
    "auxiliaryStoreIdentifiers", "userInfo", "isSharingProhibited", "beacons", "hasNfc",
    "nfcRequiresAuthentication", "eventLogoText", "hasFooterBackgroundColor",
    "footerBackgroundColor", "suppressesHeaderDarkening", "usesAutomaticColors", "featuredActions"};
// This list and those below are exact, as jsonOutput() compares them with all the keys of an item:
// a key added to the report fails just like one that is gone, so a new key has to be entered here
// as well. An item kind is checked only through the samples that contain one.
const char *const fieldKeys[] = {"key", "label", "value", "valueDisplayString", "changeMessage",
    "textAlignment", "currencyCode", "row", "isRichText", "semantics", "dataDetectorTypes",
    "attributedValue", "attributedValuePlainText"};
const char *const barcodeKeys[]
    = {"format", "message", "messageEncoding", "alternativeText", "symbolSize", "symbolError"};
const char *const locationKeys[] = {"latitude", "longitude", "altitude", "relevantText"};
const char *const seatKeys[] = {"seatSection", "seatRow", "seatNumber", "seatAisle", "seatLevel",
    "airplaneSeat", "seatIdentifier", "seatType", "seatDescription", "seatSectionColor"};
// For one density of one picture. The level above it is keyed by the picture's base name, which
// depends on the package and so has no list here.
const char *const pictureKeys[] = {"density", "width", "height"};
const char *const intervalKeys[] = {"startDate", "endDate"};
const char *const linkKeys[] = {"key", "url"};
const char *const beaconKeys[] = {"proximityUuid", "majorNumber", "minorNumber", "relevantText"};
const char *const actionKeys[] = {"identifier", "type", "url"};
const char *const eventKeys[] = {"identifier", "name", "type", "isActive", "dateInformation",
    "semantics", "additionalInfoFields", "backFields", "links", "contactVenueEmail",
    "contactVenuePhoneNumber", "headerImage", "venueMap", "auxiliaryStoreIdentifiers"};
const char *const dateInformationKeys[]
    = {"date", "timeZone", "ignoresTimeComponents", "isAllDay", "isUnannounced", "isUndetermined"};
const char *const eventImageKeys[] = {"reusesExisting", "sources"};
const char *const remoteImageKeys[] = {"url", "sha256", "scale", "size"};

// The sample boarding pass's authentication token, which no report may show.
const QByteArray sampleToken = QByteArrayLiteral("sample-token-not-a-secret");
// The NFC message and key of the sample poster pass, which no report may show either.
const QByteArrayList nfcSecrets = {QByteArrayLiteral("sample-nfc-message-not-a-secret"),
    QByteArrayLiteral("c2FtcGxlLWtleS1ub3QtYS1rZXk=")};

// manifest.json listing pass.json with the SHA-1 hash of content.
QByteArray manifestHashing(const QByteArray &content)
{
    // toHex() gives the 40 digits of the 20-byte hash. Passing something other than the package's
    // own pass.json makes a manifest that is well-formed but stale, as the stale-hash fixture does
    // with "{}".
    return R"({"pass.json": ")"
        + QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex() + R"("})";
}

// Lines naming a pass: the title lines of the text report, or the "file" of each document.
QStringList titles(const Run &run, bool json)
{
    // In JSON the list is empty when a single line does not parse, as documents() returns nothing
    // then, so a damaged report cannot pass for a shorter one.
    QStringList result;
    if (json) {
        for (const QJsonObject &document : documents(run.out))
            result.append(document.value(QLatin1String("file")).toString());
        return result;
    }
    // The text report indents everything about a pass, so a line that starts in the first column
    // is a title: "boarding.pkpass" is taken, "  barcodes:" is not.
    for (const QString &line : lines(run.out)) {
        if (!line.isEmpty() && !line.startsWith(u' '))
            result.append(line);
    }
    return result;
}

} // namespace

// Qt Test runs initTestCase() first and skips the other tests if it fails. After that a test slot
// runs once per row of the slot of the same name ending in _data. The tests share nothing but the
// fixtures directory, and since each run of the inspector is a process of its own, no state of the
// tool carries over from one row to the next.
class InspectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void textOutput_data();
    void textOutput();
    void jsonOutput_data();
    void jsonOutput();
    void bundle_data();
    void bundle();
    void verification_data();
    void verification();
    void secretsHidden_data();
    void secretsHidden();
    void pictures_data();
    void pictures();
    void barcodes();
    void failures_data();
    void failures();
    void usageErrors_data();
    void usageErrors();
    void reportBudget_data();
    void reportBudget();

private:
    // Filled by initTestCase(); pictures() and barcodes() add one file each under names of their
    // own. The directory goes away with the test object. failures_data() counts on missing.pkpass
    // not being among the files.
    QTemporaryDir fixtures;
};

void InspectTest::initTestCase()
{
    QVERIFY(fixtures.isValid());
    // Without this check a missing program would show only as a run that never finishes, with a
    // minute of waiting in runTool() for each.
    QVERIFY2(QFile::exists(QStringLiteral(INSPECTOR)), INSPECTOR);
    // Rows that mix good and broken packages run in the fixtures directory and name all of them
    // without a path, so the good ones have to lie there too.
    for (const char *sample : {"boarding.pkpass", "coupon.pkpass", "generic.pkpass"}) {
        const QString name = QLatin1String(sample);
        QVERIFY(QFile::copy(sampleDir + u'/' + name, fixtures.filePath(name)));
    }
    // readAll() below reads from the current position to the end, so this open file yields its
    // content only once; another fixture that needs the same bytes has to keep them in a variable.
    QFile generic(fixtures.filePath(QStringLiteral("generic.pkpass")));
    QVERIFY(generic.open(QIODevice::ReadOnly));

    // The smallest pass the fixtures use. Packages whose fault lies in the manifest, the signature
    // or a file name share it, together with a manifest that matches it, so that their reports
    // show the one fault under test.
    const QByteArray passJson = R"({"formatVersion": 1, "generic": {}})";
    const QByteArray manifest = manifestHashing(passJson);
    // The long list has 200 names, 199 repeated with a comma and one without, and one translation
    // of 1 Mi characters that they all refer to. In the last name the literal is split after \xae
    // because a hexadecimal escape takes in as many hexadecimal digits as follow, and the "fd" of
    // "fdp" would become part of it.
    QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("corrupt.pkpass"), "this is no ZIP archive"},
        {QStringLiteral("empty.pkpass"), QByteArray()},
        {QStringLiteral("no-pass-json.pkpass"),
            ZipWriter::archive({{"icon.png", "not a picture"}})},
        {QStringLiteral("damaged.pkpasses"),
            ZipWriter::archive({{"good.pkpass", generic.readAll()}, {"broken.pkpass", "garbage"}})},
        {QStringLiteral("escape-in-member.pkpasses"),
            ZipWriter::archive({{"\x1b]0;owned\x07.pkpass", "garbage"}})},
        {QStringLiteral("long-values.pkpass"), Packages::sharedTranslations(100, 1, 1 << 20)},
        {QStringLiteral("long-list.pkpass"),
            ZipWriter::archive({{"pass.json",
                                    R"({"eventTicket": {}, "semantics": {"performerNames": [)"
                                        + QByteArray(R"("v",)").repeated(199) + R"("v"]}})"},
                {"en.lproj/pass.strings", R"("v" = ")" + QByteArray(1 << 20, 'x') + "\";"}})},
        {QStringLiteral("stale-hash.pkpass"),
            ZipWriter::archive(
                {{"pass.json", passJson}, {"manifest.json", manifestHashing("{}")}})},
        {QStringLiteral("bad-signature.pkpass"),
            ZipWriter::archive(
                {{"pass.json", passJson}, {"manifest.json", manifest}, {"signature", "garbage"}})},
        {QStringLiteral("escape-in-name.pkpass"),
            ZipWriter::archive(
                {{"pass.json", passJson}, {"manifest.json", manifest}, {"\x1b[2J.txt", "x"}})},
        // U+202E turns the rest of the line around: "invoice-\u202Efdp.exe" shows as
        // "invoice-exe.pdf".
        {QStringLiteral("bidi-in-name.pkpass"),
            ZipWriter::archive({{"pass.json", passJson}, {"manifest.json", manifest},
                {"invoice-\xe2\x80\xae" "fdp.exe", "x"}})},
    };
    // A package signed through a test CA, which only --trust makes trusted.
    using namespace TestPki;
    // A chain of three: the root, issued without an issuer, the intermediate issued by the root,
    // and the pass certificate issued by the intermediate further down. The other root takes no
    // part in the chain; it stands for an anchor that does not help.
    const Party root = issue(authority("Test Root"), nullptr);
    const Party intermediate = issue(authority("Test Intermediate"), &root);
    const Party otherRoot = issue(authority("Other Root"), nullptr);
    Signing signing;
    // The signature brings the intermediate along but not the root. That is what the untrusted row
    // of verification_data() expects to read: the intermediate was found, and its issuer "Test
    // Root" is unknown until --trust supplies it.
    signing.carried = {intermediate.certificate};
    const QByteArray signedJson = R"({"formatVersion": 1, "passTypeIdentifier": ")"
        + passTypeIdentifier + R"(", "teamIdentifier": ")" + teamIdentifier
        + R"(", "serialNumber": "1", "generic": {}})";
    files.append({QStringLiteral("test-signed.pkpass"),
        signedPackage({{"pass.json", signedJson}}, passTypeCertificate(LeafRequest(), intermediate),
            signing)});
    // The same root in both encodings, so that the two --trust rows differ in the file format and
    // not in the certificate.
    files.append({QStringLiteral("test-root.pem"), pem(root.certificate)});
    files.append({QStringLiteral("test-root.der"), der(root.certificate)});
    files.append({QStringLiteral("other-root.pem"), pem(otherRoot.certificate)});
    // Comparing the written size catches a full disk here, where a truncated package would
    // otherwise show up later as a puzzling failure of some row. Leaving the loop body closes the
    // file, so the inspector finds it complete.
    for (const auto &[name, content] : files) {
        QFile file(fixtures.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    // A directory with a package's name, for the row in which opening succeeds or fails
    // differently from a plain file.
    QVERIFY(QDir(fixtures.path()).mkdir(QStringLiteral("folder.pkpass")));
}

void InspectTest::textOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("golden");

    // A new sample needs its name here and a golden file of the same name ending in .txt. The plus
    // binds tighter than the stream operator, so the first column receives the joined argument
    // list.
    for (const char *sample : {"boarding", "coupon", "event", "generic", "poster", "storecard"}) {
        const QString name = QLatin1String(sample);
        QTest::newRow(sample) << english + QStringList {name + QLatin1String(".pkpass")}
                              << name + QLatin1String(".txt");
    }
    // The texts come from the UTF-16 table, the formatting from the German locale.
    const QStringList german = {QStringLiteral("--language"), QStringLiteral("de-DE")};
    QTest::newRow("boarding for a German reader")
        << german + QStringList {QStringLiteral("boarding.pkpass")}
        << QStringLiteral("boarding.de-DE.txt");
}

void InspectTest::textOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, golden);

    // The exit state and an empty standard error are checked before the golden file is touched, so
    // a run that fails or warns cannot overwrite it in update mode.
    const Run run = inspect(arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);

    QFile file(goldenDir + u'/' + golden);
    // Being set is enough, whatever the value: OSTREL_UPDATE_GOLDEN=0 rewrites the files as well.
    // The skip keeps such a run from counting as passed, since nothing was compared.
    if (qEnvironmentVariableIsSet("OSTREL_UPDATE_GOLDEN")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(run.out);
        QSKIP("golden file rewritten");
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // Both sides are split the same way, which makes the first differing line the one that is
    // reported.
    QCOMPARE(lines(run.out), lines(file.readAll()));
}

void InspectTest::jsonOutput_data()
{
    // Each key of an expected object is a path for at(), and its value is what must be found
    // there. Only the paths listed are compared, so a row names what is special about its sample
    // and leaves the rest to the check of the keys. An expected null means that the key is there
    // and holds null; a missing key fails.
    QTest::addColumn<QString>("package");
    // Paths into the document and the values expected there.
    QTest::addColumn<QByteArray>("expected");

    // The auxiliary field's value keeps its offset of +02:00 and is displayed as 7:40 AM, the time
    // at that offset. The runs have TZ set to UTC, so a conversion to the machine's zone would
    // show as 5:40 AM. "verification" is null because this run does not ask for --verify.
    QTest::newRow("boarding") << QStringLiteral("boarding.pkpass") << QByteArray(R"({
        "file": "boarding.pkpass", "bundle": null, "member": null,
        "type": "BoardingPass", "transitType": "Air", "localizationLanguage": "en",
        "description": "Boarding pass SK 417, Berlin to London", "groupingIdentifier": null,
        "relevantDate": "2027-04-17T08:10:00+02:00", "expirationDate": "2027-04-18T00:00:00Z",
        "labelColor": "#c8dcffcc", "backgroundColor": "#174080ff",
        "semanticTags/seats/0/seatSection": "economy",
        "webServiceUrl": "https://passes.example.org/skylark",
        "passUpdateUrl": "https://passes.example.org/skylark/v1/passes/pass.org.example.skylark.boarding/SKL-2027-0417-12A",
        "hasAuthenticationToken": true, "maximumDistance": 1000,
        "headerFields/0/label": "Gate",
        "headerFields/0/changeMessage": "Your gate is now B12.",
        "auxiliaryFields/0/value": "2027-04-17T07:40:00+02:00",
        "auxiliaryFields/0/valueDisplayString": "7:40 AM",
        "auxiliaryFields/1/textAlignment": "right", "auxiliaryFields/0/textAlignment": "left",
        "auxiliaryFields/2/row": 1, "auxiliaryFieldsRowCount": 2,
        "barcodes/0/format": "Aztec", "barcodes/0/messageEncoding": "iso-8859-1",
        "barcodes/0/alternativeText": "SK 417",
        "barcodes/0/symbolSize": {"width": 27, "height": 27}, "barcodes/0/symbolError": null,
        "locations/0/latitude": 52.3667, "locations/0/altitude": null,
        "locations/0/relevantText": "Skylark flight SK 417 boards soon",
        "seats/0/seatSection": "Economy", "seats/0/airplaneSeat": "12A", "seats/0/seatAisle": null,
        "seats/0/seatType": null, "seats/0/seatSectionColor": null,
        "pictures/icon": [{"density": 1, "width": 29, "height": 29},
                          {"density": 2, "width": 58, "height": 58}],
        "verification": null
    })");
    // A number with a currency keeps both forms: the value stays the JSON number 15, which differs
    // from the string "15" in the comparison, and the display string is EUR15.00. The strip
    // picture is addressed by its position in the list, so index 1 is the entry with density 2.
    QTest::newRow("coupon") << QStringLiteral("coupon.pkpass") << QByteArray(R"({
        "type": "Coupon", "transitType": null, "localizationLanguage": null,
        "relevantDate": null, "expirationDate": "2027-06-30T23:59:00+02:00",
        "hasLabelColor": true, "labelColor": "#ffffffff", "foregroundColor": "#ffffffff",
        "webServiceUrl": null, "passUpdateUrl": null, "hasAuthenticationToken": false,
        "maximumDistance": 500, "headerFields": [], "seats": [],
        "secondaryFields/0/value": "2027-06-30T23:59:00+02:00",
        "auxiliaryFields/0/value": 15, "auxiliaryFields/0/currencyCode": "EUR",
        "auxiliaryFields/0/valueDisplayString": "EUR15.00",
        "barcodes/0/format": "QR", "barcodes/0/alternativeText": null,
        "locations/0/altitude": 519, "locations/1/latitude": 48.15,
        "locations/1/relevantText": null,
        "pictures/strip/1": {"density": 2, "width": 750, "height": 196}
    })");
    // The counterpart to the coupon's amount: 14 without a currency code is displayed as plain 14.
    // The second barcode is checked for its size as a whole object, so an additional member in it
    // would fail too.
    QTest::newRow("event") << QStringLiteral("event.pkpass") << QByteArray(R"({
        "type": "EventTicket", "isVoided": false, "groupingIdentifier": "harbourhall-2027-05-21",
        "preferredStyleSchemes": ["posterEventTicket", "eventTicket"],
        "semanticTags/eventName": "Spring Symphony", "labelColor": "#ffc878ff",
        "headerFields/0/value": "2027-05-21T19:30:00+01:00",
        "auxiliaryFields/1/value": 14, "auxiliaryFields/1/valueDisplayString": "14",
        "backFields/0/isRichText": true, "primaryFields/0/isRichText": false,
        "barcodes/1/format": "Code128", "barcodes/1/alternativeText": null,
        "barcodes/1/symbolSize": {"width": 110, "height": 28},
        "seats/0/seatAisle": "Left", "seats/0/seatLevel": null, "seats/0/airplaneSeat": "F14",
        "pictures/background/0": {"density": 1, "width": 180, "height": 220}
    })");
    // Midnight UTC is the edge of a day: in a zone west of UTC the same instant falls on Thursday,
    // February 28, so this date depends on the fixed time zone of the runs. The amount 120.5 gains
    // its second decimal only in the display string.
    QTest::newRow("generic") << QStringLiteral("generic.pkpass") << QByteArray(R"({
        "type": "Generic", "logoText": null, "locations": [], "barcodes/0/format": "PDF417",
        "secondaryFields/0/value": "2019-03-01T00:00:00Z",
        "secondaryFields/0/valueDisplayString": "Friday, March 1, 2019",
        "auxiliaryFields/1/value": 120.5, "auxiliaryFields/1/valueDisplayString": "EUR120.50",
        "backFields/0/value": 3, "backFields/1/value": "+49 30 1234567",
        "pictures/thumbnail/1": {"density": 2, "width": 180, "height": 180}
    })");
    // The sample with the newer parts of the format, and so the row that exercises the key lists
    // for events, links, beacons and actions. The third relevant date starts and ends at the same
    // moment, a single date reported as an interval of no length. For the Wi-Fi network the
    // expected object has flags in place of the password, and since objects are compared whole, a
    // password beside them would fail the row.
    QTest::newRow("poster") << QStringLiteral("poster.pkpass") << QByteArray(R"({
        "type": "EventTicket", "relevantDate": "2027-08-14T17:00:00+02:00",
        "relevantDates/1": {"startDate": "2027-08-15T13:00:00+02:00",
                            "endDate": "2027-08-15T18:00:00+02:00"},
        "relevantDates/2": {"startDate": "2027-08-21T18:30:00+02:00",
                            "endDate": "2027-08-21T18:30:00+02:00"},
        "additionalInfoFields/1/dataDetectorTypes": ["DetectPhoneNumbers"],
        "additionalInfoFields/0/dataDetectorTypes": ["DetectPhoneNumbers", "DetectLinks",
                                                     "DetectAddresses", "DetectCalendarEvents"],
        "additionalInfoFields/2/attributedValuePlainText": "Stadium rules & bag policy",
        "additionalInfoFields/2/semantics": {},
        "footerFields": [], "hasPosterGenericStyle": false,
        "seats/0/seatIdentifier": "N2-14-7", "seats/0/seatType": "Padded seat",
        "seats/0/seatDescription": "Covered stand near the halfway line",
        "seats/0/seatSectionColor": "#c81e2dff",
        "semantics/eventName": "Riverside SC home season",
        "semantics/eventStartDate": "2027-08-14T18:30:00+02:00",
        "semantics/venueLocation": {"latitude": 53.5461, "longitude": 9.9661, "altitude": null,
                                    "relevantText": null},
        "semantics/tailgatingAllowed": false,
        "semantics/wifiAccess": [{"ssid": "Arena Guest", "hasPassword": true,
                                  "hasCaptiveToken": false, "captiveTokenAuthUrl": null}],
        "upcomingEvents/0/name": "Riverside SC v Harbour Vikings",
        "upcomingEvents/0/dateInformation/date": "2027-08-14T18:30:00+02:00",
        "upcomingEvents/0/semantics/venueName": "Riverside Arena",
        "upcomingEvents/0/semantics/seats/0/airplaneSeat": "147",
        "upcomingEvents/0/links": [{"key": "merchandiseURL",
                                    "url": "https://arena.example.org/shop"}],
        "upcomingEvents/0/headerImage/sources": [{
            "url": "https://cdn.arena.example.org/match-01@2x.png",
            "sha256": "9f2c1a5e0b7d4c3a8e6f1b2d3c4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6",
            "scale": 2, "size": 180000}],
        "upcomingEvents/0/venueMap": {"reusesExisting": true, "sources": []},
        "upcomingEvents/1/dateInformation/isUnannounced": true,
        "upcomingEvents/1/dateInformation/date": null,
        "links/3": {"key": "parkingInformationURL", "url": "http://arena.example.org/parking"},
        "contactVenuePhoneNumber": "+49 40 555 0100", "transitProviderEmail": null,
        "appLaunchUrl": "riverside-arena://season/RS-0042",
        "auxiliaryStoreIdentifiers": [6441234567, 987654321],
        "userInfo": {"memberTier": "gold"}, "isSharingProhibited": true,
        "beacons/0/majorNumber": 4, "hasNfc": true, "nfcRequiresAuthentication": true,
        "eventLogoText": "Riverside SC", "footerBackgroundColor": "#005a3cff",
        "suppressesHeaderDarkening": true, "usesAutomaticColors": false,
        "featuredActions/0/type": "viewSchedule"
    })");
    // Here the amount has its two decimals already, 21.75, and the currency is USD, which shows
    // that the code printed before the number follows the field.
    QTest::newRow("storecard") << QStringLiteral("storecard.pkpass") << QByteArray(R"({
        "type": "StoreCard", "logoText": "The Beanery", "auxiliaryFields": [],
        "headerFields/0/changeMessage": "You now have 7 stamps.",
        "primaryFields/0/value": 21.75, "primaryFields/0/currencyCode": "USD",
        "primaryFields/0/valueDisplayString": "USD21.75",
        "barcodes/0/alternativeText": "Card 5521",
        "pictures/strip/0": {"density": 1, "width": 375, "height": 123}
    })");
}

void InspectTest::jsonOutput()
{
    QFETCH(QString, package);
    QFETCH(QByteArray, expected);

    const Run run = inspect(english + QStringList {QStringLiteral("--json"), package});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // A newline inside a document would raise the count, so together the two conditions hold the
    // report to one compact line, which scripts can read line by line.
    QVERIFY2(run.out.endsWith('\n') && run.out.count('\n') == 1, "one line per pass");
    const QList<QJsonObject> parsed = documents(run.out);
    QCOMPARE(parsed.size(), 1);
    const QJsonObject &document = parsed.first();

    // Compares the whole set, for every sample: keys without a value have to be present as null,
    // and a key not in the list fails.
    QCOMPARE(document.keys(), sortedKeys(passKeys));
    // Paths to arrays whose items all have the same shape. A sample without such an array, or with
    // an empty one, passes the loop below without a comparison, because toArray() of an undefined
    // value is empty.
    const QList<QPair<const char *, QStringList>> listShapes = {
        {"headerFields", sortedKeys(fieldKeys)},
        {"primaryFields", sortedKeys(fieldKeys)},
        {"secondaryFields", sortedKeys(fieldKeys)},
        {"auxiliaryFields", sortedKeys(fieldKeys)},
        {"backFields", sortedKeys(fieldKeys)},
        {"barcodes", sortedKeys(barcodeKeys)},
        {"locations", sortedKeys(locationKeys)},
        {"seats", sortedKeys(seatKeys)},
        {"relevantDates", sortedKeys(intervalKeys)},
        {"additionalInfoFields", sortedKeys(fieldKeys)},
        {"footerFields", sortedKeys(fieldKeys)},
        {"upcomingEvents", sortedKeys(eventKeys)},
        {"upcomingEvents/0/additionalInfoFields", sortedKeys(fieldKeys)},
        {"upcomingEvents/0/backFields", sortedKeys(fieldKeys)},
        {"upcomingEvents/0/links", sortedKeys(linkKeys)},
        {"upcomingEvents/0/headerImage/sources", sortedKeys(remoteImageKeys)},
        {"links", sortedKeys(linkKeys)},
        {"beacons", sortedKeys(beaconKeys)},
        {"featuredActions", sortedKeys(actionKeys)},
    };
    for (const auto &[list, keys] : listShapes) {
        for (const QJsonValue &item : at(document, QLatin1String(list)).toArray())
            QCOMPARE(item.toObject().keys(), keys);
    }
    // Members of an event that are single objects. Each event must have them as objects: null
    // would give an empty list of keys and fail, so an event without an image still needs the full
    // shape.
    const QList<QPair<const char *, QStringList>> eventShapes = {
        {"dateInformation", sortedKeys(dateInformationKeys)},
        {"headerImage", sortedKeys(eventImageKeys)},
        {"venueMap", sortedKeys(eventImageKeys)},
    };
    for (const QJsonValue &event : document.value(QLatin1String("upcomingEvents")).toArray()) {
        for (const auto &[member, keys] : eventShapes)
            QCOMPARE(event.toObject().value(QLatin1String(member)).toObject().keys(), keys);
    }
    // Two levels, as the first is keyed by base name: "icon" leads to an array with one object per
    // density.
    const QJsonObject pictures = document.value(QLatin1String("pictures")).toObject();
    for (const QJsonValue &densities : pictures) {
        for (const QJsonValue &picture : densities.toArray())
            QCOMPARE(picture.toObject().keys(), sortedKeys(pictureKeys));
    }

    const QJsonObject checks = QJsonDocument::fromJson(expected).object();
    // A slip in an expected text makes the parser return an empty document. The loop would then
    // check nothing and the row would pass, so an empty object counts as a failure.
    QVERIFY(!checks.isEmpty());
    for (auto it = checks.begin(); it != checks.end(); ++it) {
        const QJsonValue actual = at(document, it.key());
        // jsonText() writes an undefined value as null. Without this line a misspelt or vanished
        // path would match an expected null.
        QVERIFY2(!actual.isUndefined(), qPrintable(it.key()));
        QCOMPARE(jsonText(actual), jsonText(it.value()));
    }
}

void InspectTest::bundle_data()
{
    QTest::addColumn<QStringList>("options");

    QTest::newRow("as read") << QStringList();
    // Checking the bundle's bytes instead would find no pass.json at all.
    QTest::newRow("verified, each member on its own bytes")
        << QStringList {QStringLiteral("--verify")};
}

void InspectTest::bundle()
{
    QFETCH(QStringList, options);
    const QStringList arguments = english + options;
    // Has to name the members of samples.pkpasses in the order in which the bundle reports them,
    // because both comparisons below go by position.
    const QStringList members = {QStringLiteral("boarding.pkpass"),
        QStringLiteral("generic.pkpass"), QStringLiteral("storecard.pkpass")};
    const QString bundle = QStringLiteral("samples.pkpasses");

    // The bundle reads exactly like its members, one after the other, each named after both.
    const Run textRun = inspect(arguments + QStringList {bundle});
    const Run separate = inspect(arguments + members);
    QCOMPARE(textRun.exitStatus, QProcess::NormalExit);
    QCOMPARE(textRun.err, QByteArray());
    QCOMPARE(textRun.exitCode, 0);
    QStringList expected = lines(separate.out);
    // Only a line that consists of a member's name and nothing else is a title and gets the
    // prefix: "boarding.pkpass" becomes "samples.pkpasses:boarding.pkpass". A name that appears
    // within a longer line stays as it is.
    for (QString &line : expected) {
        if (members.contains(line))
            line = bundle + u':' + line;
    }
    QCOMPARE(lines(textRun.out), expected);

    const Run jsonRun = inspect(arguments + QStringList {QStringLiteral("--json"), bundle});
    QCOMPARE(jsonRun.exitStatus, QProcess::NormalExit);
    QCOMPARE(jsonRun.err, QByteArray());
    QCOMPARE(jsonRun.exitCode, 0);
    const QList<QJsonObject> fromBundle = documents(jsonRun.out);
    const QList<QJsonObject> fromMembers
        = documents(inspect(arguments + QStringList {QStringLiteral("--json")} + members).out);
    // Both counts are settled before the loop indexes the lists; a run whose output did not parse
    // gives 0 here.
    QCOMPARE(fromBundle.size(), members.size());
    QCOMPARE(fromMembers.size(), members.size());
    // take() removes the three members in which the reports are meant to differ, checking each on
    // the way. What is left has to be identical. For the package on its own, isNull() also demands
    // that "bundle" and "member" exist, as a missing key would be undefined and not null.
    for (qsizetype i = 0; i < members.size(); ++i) {
        QJsonObject member = fromBundle.at(i);
        QCOMPARE(member.take(QLatin1String("file")).toString(), bundle + u':' + members.at(i));
        QCOMPARE(member.take(QLatin1String("bundle")).toString(), bundle);
        QCOMPARE(member.take(QLatin1String("member")).toString(), members.at(i));
        QJsonObject alone = fromMembers.at(i);
        QCOMPARE(alone.take(QLatin1String("file")).toString(), members.at(i));
        QVERIFY(alone.take(QLatin1String("bundle")).isNull());
        QVERIFY(alone.take(QLatin1String("member")).isNull());
        QCOMPARE(QJsonDocument(member).toJson(), QJsonDocument(alone).toJson());
    }
}

void InspectTest::verification_data()
{
    // A row gives one verdict twice, as text and as JSON, so that both reports are held to the
    // same findings in the same order. All rows expect exit code 0, including those with a bad
    // verdict: the verdict is part of the report and not a failure of the tool.
    QTest::addColumn<QString>("package");
    // --trust options, given with --verify.
    QTest::addColumn<QStringList>("anchors");
    // The lines that --verify adds at the end of the text report.
    QTest::addColumn<QByteArray>("text");
    // The document's "verification" object.
    QTest::addColumn<QByteArray>("json");

    // The expected documents keep the layout of JSON.
    // clang-format off
    // A package signed through the test CA, once --trust names it.
    const QByteArray validText
        = "  signature:         Valid, signed by Example Tickets (team TEAM123456, "
          "pass.org.example.ticket) at 2020-06-01T12:00:00Z; chain valid today\n"
          "  findings:          (none)\n";
    // The claim of the signing time and the state of the chain are separate: signingTime is the
    // fixed moment of the test signature, while isChainValidNow is judged at the time of the run
    // and appears in the text as "chain valid today".
    const QByteArray validJson
        = R"({"status": "Valid", "passTypeIdentifier": "pass.org.example.ticket",
              "teamIdentifier": "TEAM123456", "organizationName": "Example Tickets",
              "signingTime": "2020-06-01T12:00:00Z", "isChainValidNow": true,
              "findings": []})";
    // The sample has neither a signature nor a manifest, so two findings are expected, the
    // signature first. In the text, findings take a line each, indented by four spaces, whereas an
    // empty list is written as (none) beside the label.
    QTest::newRow("unsigned sample")
        << QStringLiteral("boarding.pkpass")
        << QStringList()
        << QByteArray("  signature:         Unsigned\n"
                      "  findings:\n"
                      "    the package has no signature\n"
                      "    manifest.json is missing\n")
        << QByteArray(R"({"status": "Unsigned", "passTypeIdentifier": null,
                          "teamIdentifier": null, "organizationName": null, "signingTime": null,
                          "isChainValidNow": false,
                          "findings": ["the package has no signature",
                                       "manifest.json is missing"]})");
    // Even without a signature the hashes are compared with the files: the manifest holds the hash
    // of "{}" while the package holds the shared minimal pass. This package has a manifest, so the
    // finding about a missing one must not appear.
    QTest::newRow("stale hash in the manifest of an unsigned package")
        << QStringLiteral("stale-hash.pkpass")
        << QStringList()
        << QByteArray("  signature:         Unsigned\n"
                      "  findings:\n"
                      "    the package has no signature\n"
                      "    pass.json changed since signing\n")
        << QByteArray(R"({"status": "Unsigned", "passTypeIdentifier": null,
                          "teamIdentifier": null, "organizationName": null, "signingTime": null,
                          "isChainValidNow": false,
                          "findings": ["the package has no signature",
                                       "pass.json changed since signing"]})");
    // The manifest matches pass.json in this package, so the unreadable signature is the only
    // finding, and nothing about a signer may be filled in.
    QTest::newRow("signature that is no CMS structure")
        << QStringLiteral("bad-signature.pkpass")
        << QStringList()
        << QByteArray("  signature:         InvalidSignature\n"
                      "  findings:\n"
                      "    signature is not a CMS signed-data structure\n")
        << QByteArray(R"({"status": "InvalidSignature", "passTypeIdentifier": null,
                          "teamIdentifier": null, "organizationName": null, "signingTime": null,
                          "isChainValidNow": false,
                          "findings": ["signature is not a CMS signed-data structure"]})");
    QTest::newRow("terminal escape in a file name: escaped in text, kept in JSON")
        << QStringLiteral("escape-in-name.pkpass")
        << QStringList()
        << QByteArray("  signature:         Unsigned\n"
                      "  findings:\n"
                      "    the package has no signature\n"
                      "    \\u001b[2J.txt is not in the manifest\n")
        << QByteArray(R"({"status": "Unsigned", "passTypeIdentifier": null,
                          "teamIdentifier": null, "organizationName": null, "signingTime": null,
                          "isChainValidNow": false,
                          "findings": ["the package has no signature",
                                       "\u001b[2J.txt is not in the manifest"]})");
    // The same difference between the two columns for a character that is no control code but
    // changes how a line is displayed: six printable characters in the text, U+202E itself after
    // parsing the JSON.
    QTest::newRow("right-to-left override in a file name: escaped in text")
        << QStringLiteral("bidi-in-name.pkpass")
        << QStringList()
        << QByteArray("  signature:         Unsigned\n"
                      "  findings:\n"
                      "    the package has no signature\n"
                      "    invoice-\\u202efdp.exe is not in the manifest\n")
        << QByteArray(R"({"status": "Unsigned", "passTypeIdentifier": null,
                          "teamIdentifier": null, "organizationName": null, "signingTime": null,
                          "isChainValidNow": false,
                          "findings": ["the package has no signature",
                                       "invoice-\u202efdp.exe is not in the manifest"]})");
    // The signer's details are shown, but worded as a claim, because the chain ends at a root that
    // this run has not been told to trust. The finding names the link at which the chain breaks.
    QTest::newRow("signed through a test CA, not trusted")
        << QStringLiteral("test-signed.pkpass")
        << QStringList()
        << QByteArray("  signature:         UntrustedSigner, claims to be signed by Example Tickets "
                      "(team TEAM123456, pass.org.example.ticket) at 2020-06-01T12:00:00Z; chain "
                      "not valid today\n"
                      "  findings:\n"
                      "    the signer's certificate chain is not valid at signing time: \"Test "
                      "Intermediate\" was issued by \"Test Root\", which is neither trusted nor "
                      "known\n")
        << QByteArray(R"({"status": "UntrustedSigner", "passTypeIdentifier": "pass.org.example.ticket",
                          "teamIdentifier": "TEAM123456", "organizationName": "Example Tickets",
                          "signingTime": "2020-06-01T12:00:00Z", "isChainValidNow": false,
                          "findings": ["the signer's certificate chain is not valid at signing time: \"Test Intermediate\" was issued by \"Test Root\", which is neither trusted nor known"]})");
    // The package is the one from the row before and only the option differs, so the change from
    // UntrustedSigner to Valid is due to --trust alone. The file name is relative, which works
    // because the run starts in the fixtures directory.
    QTest::newRow("signed through a test CA that --trust names")
        << QStringLiteral("test-signed.pkpass")
        << QStringList {QStringLiteral("--trust"), QStringLiteral("test-root.pem")}
        << validText
        << validJson;
    // Covers the option given twice, in both spellings, with a space and with an equals sign. The
    // anchor that matters comes second, so a tool that kept only the first would report the signer
    // as untrusted.
    QTest::newRow("signed through a test CA, trusted in DER beside another CA")
        << QStringLiteral("test-signed.pkpass")
        << QStringList {QStringLiteral("--trust"), QStringLiteral("other-root.pem"),
                        QStringLiteral("--trust=test-root.der")}
        << validText
        << validJson;
    // clang-format on
}

void InspectTest::verification()
{
    QFETCH(QString, package);
    QFETCH(QStringList, anchors);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, json);

    // The report of the pass itself stays as it was, with the result after it.
    const Run plain = inspect(english + QStringList {package}, fixtures.path());
    const Run verified = inspect(
        english + QStringList {QStringLiteral("--verify")} + anchors + QStringList {package},
        fixtures.path());
    QCOMPARE(verified.exitStatus, QProcess::NormalExit);
    QCOMPARE(verified.err, QByteArray());
    QCOMPARE(verified.exitCode, 0);
    QCOMPARE(lines(verified.out), lines(plain.out + text));

    const Run jsonRun
        = inspect(english + QStringList {QStringLiteral("--verify"), QStringLiteral("--json")}
                + anchors + QStringList {package},
            fixtures.path());
    QCOMPARE(jsonRun.exitStatus, QProcess::NormalExit);
    QCOMPARE(jsonRun.err, QByteArray());
    QCOMPARE(jsonRun.exitCode, 0);
    const QList<QJsonObject> parsed = documents(jsonRun.out);
    QCOMPARE(parsed.size(), 1);
    const QJsonValue result = parsed.first().value(QLatin1String("verification"));
    // Without --verify this member is null, so an object here shows that the option took effect
    // together with --json. The comparison that follows is not affected by the order of the keys.
    QVERIFY(result.isObject());
    QCOMPARE(jsonText(result), jsonText(QJsonDocument::fromJson(json).object()));
}

void InspectTest::secretsHidden_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the report says in their place.
    QTest::addColumn<QString>("shown");
    // What it must not show anywhere.
    QTest::addColumn<QByteArrayList>("secrets");

    const QString json = QStringLiteral("--json");
    const QString verify = QStringLiteral("--verify");
    const QString boarding = QStringLiteral("boarding.pkpass");
    // The newlines around the text tie it to a whole line, so nothing can follow (set) on it.
    const QString tokenText = QStringLiteral("\n  auth token:        (set)\n");
    // The commas on both sides pin the value as a plain true between two other members, in compact
    // JSON without spaces. A change of the layout, or moving the key to the start or end of the
    // document, would fail the row.
    const QString tokenJson = QStringLiteral(R"(,"hasAuthenticationToken":true,)");
    const QByteArrayList token = {sampleToken};
    QTest::newRow("token, text") << QStringList {boarding} << tokenText << token;
    QTest::newRow("token, JSON") << QStringList {json, boarding} << tokenJson << token;
    QTest::newRow("token, text, verified") << QStringList {verify, boarding} << tokenText << token;
    QTest::newRow("token, JSON, verified")
        << QStringList {verify, json, boarding} << tokenJson << token;
    // A member of a bundle is reached by another route than a package named on the command line,
    // so its token gets a row too.
    QTest::newRow("token of a bundle member, verified")
        << QStringList {verify, QStringLiteral("samples.pkpasses")} << tokenText << token;

    const QString poster = QStringLiteral("poster.pkpass");
    const QString nfcText
        = QStringLiteral("\n  NFC:               (set), authentication required\n");
    // Expects the two keys side by side. This is the order in which the report writes them; sorted
    // by name, other keys such as hasPosterGenericStyle would stand between them.
    const QString nfcJson = QStringLiteral(R"(,"hasNfc":true,"nfcRequiresAuthentication":true,)");
    QTest::newRow("NFC, text") << QStringList {poster} << nfcText << nfcSecrets;
    QTest::newRow("NFC, JSON") << QStringList {json, poster} << nfcJson << nfcSecrets;
    QTest::newRow("NFC, text, verified") << QStringList {verify, poster} << nfcText << nfcSecrets;
    QTest::newRow("NFC, JSON, verified")
        << QStringList {verify, json, poster} << nfcJson << nfcSecrets;

    // Nested deep in the semantic tags rather than at the top of the pass. The text has to show
    // that a password exists, next to the name of the network, and the JSON says so with a flag.
    const QByteArrayList wifiPassword = {QByteArrayLiteral("sample-wifi-password-not-a-secret")};
    QTest::newRow("Wi-Fi password, text")
        << QStringList {poster} << QStringLiteral("Arena Guest (password (set))") << wifiPassword;
    QTest::newRow("Wi-Fi password, JSON") << QStringList {json, poster}
                                          << QStringLiteral(R"("hasPassword":true)") << wifiPassword;
}

void InspectTest::secretsHidden()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);
    QFETCH(QByteArrayList, secrets);

    const Run run = inspect(english + arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    // The placeholder must be found before the absence of the secret means anything: a report that
    // left out the field or the whole pass would contain no secret either.
    QVERIFY2(QString::fromUtf8(run.out).contains(shown), qPrintable(shown));
    // Standard error is searched as well, since a warning that quotes the input would reveal the
    // value just as the report would.
    for (const QByteArray &secret : secrets) {
        QVERIFY2(!run.out.contains(secret), secret.constData());
        QVERIFY2(!run.err.contains(secret), secret.constData());
    }
}

void InspectTest::pictures_data()
{
    // An entry of files is a file name, optionally followed by a space and a size or a minus sign,
    // which pictures() turns into content. The second column is the complete "pictures" object, so
    // a picture too many fails the row.
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QByteArray>("expected");

    // The expected documents keep the layout of JSON.
    // clang-format off
    QTest::newRow("two densities")
        << QByteArrayList {"icon.png", "icon@2x.png 4"}
        << QByteArray(R"({"icon": [{"density": 1, "width": 2, "height": 2},
                                   {"density": 2, "width": 4, "height": 4}]})");
    // The entry for density 2 stays in the list with null for both sides. Falling back to the
    // lower file would report 2 by 2 there and hide the damage.
    QTest::newRow("denser file that does not decode, not the lower one in its place")
        << QByteArrayList {"icon.png", "icon@2x.png -"}
        << QByteArray(R"({"icon": [{"density": 1, "width": 2, "height": 2},
                                   {"density": 2, "width": null, "height": null}]})");
    // Nothing is made up for density 1 when only the @3x file exists: the list has one entry, and
    // it says 3.
    QTest::newRow("only a denser file")
        << QByteArrayList {"logo@3x.png 6"}
        << QByteArray(R"({"logo": [{"density": 3, "width": 6, "height": 6}]})");
    QTest::newRow("any base name, in name order")
        << QByteArrayList {"thumbnail.png", "custom.png"}
        << QByteArray(R"({"custom": [{"density": 1, "width": 2, "height": 2}],
                          "thumbnail": [{"density": 1, "width": 2, "height": 2}]})");
    // Only a number from 2 up, written without a leading zero, is taken as a density. The names
    // icon@1x and icon@02x therefore stay whole, as pictures of their own with density 1, and are
    // not merged with an icon.
    QTest::newRow("no density @1x or with a leading zero: part of the base name")
        << QByteArrayList {"icon@1x.png", "icon@02x.png"}
        << QByteArray(R"({"icon@02x": [{"density": 1, "width": 2, "height": 2}],
                          "icon@1x": [{"density": 1, "width": 2, "height": 2}]})");
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number can hold; cut to
    // 32 bits it would become 0. The name has to be kept whole instead.
    QTest::newRow("density beyond 32 bits: part of the base name")
        << QByteArrayList {"icon@4294967296x.png"}
        << QByteArray(R"({"icon@4294967296x": [{"density": 1, "width": 2, "height": 2}]})");
    // All three files hold a valid PNG of 2 by 2 pixels, so it is their names that rule them out:
    // one lies in a subfolder, one ends in capitals, one has another extension.
    QTest::newRow("no pictures outside the root or without .png")
        << QByteArrayList {"de.lproj/logo.png", "logo.PNG", "strip.jpg"}
        << QByteArray("{}");
    // clang-format on
}

void InspectTest::pictures()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QByteArray, expected);

    // "name" holds a 2 x 2 picture, "name N" one of N x N pixels, "name -" bytes that
    // do not decode.
    ZipWriter package;
    package.add("pass.json", R"({"formatVersion": 1, "generic": {}})");
    for (const QByteArray &file : files) {
        const QByteArrayList parts = file.split(' ');
        const QByteArray size = parts.value(1, "2");
        package.add(parts[0],
            size == "-" ? QByteArray("garbage") : Packages::png(size.toUInt(), size.toUInt()));
    }
    // Every row writes to the same path, and opening for writing empties the file first, so
    // nothing of the row before remains.
    QFile file(fixtures.filePath(QStringLiteral("pictures.pkpass")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(package.bytes());
    // The inspector is another process and sees only what has been written out; closing flushes
    // the buffer before it starts.
    file.close();

    const Run run = inspect({QStringLiteral("--json"), file.fileName()});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> parsed = documents(run.out);
    QCOMPARE(parsed.size(), 1);
    QCOMPARE(jsonText(parsed.first().value(QLatin1String("pictures"))),
        jsonText(QJsonDocument::fromJson(expected).object()));
}

void InspectTest::barcodes()
{
    // One barcode that draws and two that cannot, the reason printed in their place; the
    // inspector asks the library, which logs nothing when asked.
    QFile file(fixtures.filePath(QStringLiteral("barcodes.pkpass")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ZipWriter::archive({{"pass.json", R"({"formatVersion": 1, "generic": {},
        "barcodes": [{"format": "PKBarcodeFormatQR", "message": "M-1"},
                     {"format": "PKBarcodeFormatCode128", "message": "Caf\u00e9",
                      "messageEncoding": "iso-8859-1"},
                     {"format": "PKBarcodeFormatEAN13", "message": ""}]})"}}));
    file.close();

    // The path is absolute, because this run starts in the sample directory. Barcodes that cannot
    // be drawn are no failure: the exit code stays 0.
    const Run text = inspect({file.fileName()});
    QCOMPARE(text.exitStatus, QProcess::NormalExit);
    QCOMPARE(text.err, QByteArray());
    QCOMPARE(text.exitCode, 0);
    // The first barcode names no encoding and so shows none, while the second shows iso-8859-1 in
    // front of the reason. An empty message is spelled out as (no message) in the text and is null
    // in the JSON below.
    const QStringList expected = {QStringLiteral("  barcodes:"),
        QStringLiteral("    QR: M-1 (29x29 modules)"),
        QStringLiteral("    Code128: Café (iso-8859-1, cannot be drawn: Code 128 carries only "
                       "ASCII characters, not U+00E9 (é).)"),
        QStringLiteral("    EAN13: (no message) (cannot be drawn: The barcode has no message.)")};
    const QStringList output = lines(text.out);
    // Only this block of consecutive lines is compared, so other parts of the report may change
    // freely. mid() returns fewer lines if the output ends early, and the comparison then fails
    // without reading past the end.
    const qsizetype start = output.indexOf(expected.first());
    QVERIFY2(start >= 0, text.out.constData());
    QCOMPARE(output.mid(start, expected.size()), expected);

    const Run json = inspect({QStringLiteral("--json"), file.fileName()});
    QCOMPARE(json.err, QByteArray());
    const QList<QJsonObject> parsed = documents(json.out);
    // The same three barcodes with the size and the reason as separate members, of which one is
    // null in each entry: a symbol either has a size or an error.
    QCOMPARE(parsed.size(), 1);
    // clang-format off
    QCOMPARE(jsonText(parsed.first().value(QLatin1String("barcodes"))),
        jsonText(QJsonDocument::fromJson(R"([
            {"format": "QR", "message": "M-1", "messageEncoding": null, "alternativeText": null,
             "symbolSize": {"width": 29, "height": 29}, "symbolError": null},
            {"format": "Code128", "message": "Caf\u00e9", "messageEncoding": "iso-8859-1",
             "alternativeText": null, "symbolSize": null,
             "symbolError": "Code 128 carries only ASCII characters, not U+00E9 (\u00e9)."},
            {"format": "EAN13", "message": null, "messageEncoding": null, "alternativeText": null,
             "symbolSize": null, "symbolError": "The barcode has no message."}])").array()));
    // clang-format on
}

void InspectTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The passes still reported, by their titles.
    QTest::addColumn<QStringList>("reported");
    // Texts that standard error must hold: the library's warning and the input it is about.
    QTest::addColumn<QStringList>("errors");

    const QString boarding = QStringLiteral("boarding.pkpass");
    const QString coupon = QStringLiteral("coupon.pkpass");
    // The inspector's own message, which follows the name of the input. Expecting it joined to the
    // name ties the error to the right file when several are given.
    const QString notLoaded = QStringLiteral(": not a usable pass package");
    const QString notZip = QStringLiteral("Failed to open ZIP file");

    // The broken file stands in the middle so that the row shows both halves: what came before is
    // still reported, and the run goes on to what comes after.
    QTest::newRow("corrupt file between two good ones")
        << QStringList {boarding, QStringLiteral("corrupt.pkpass"), coupon}
        << QStringList {boarding, coupon}
        << QStringList {notZip, QLatin1String("corrupt.pkpass") + notLoaded};
    QTest::newRow("corrupt file between two good ones, as JSON")
        << QStringList {QStringLiteral("--json"), boarding, QStringLiteral("corrupt.pkpass"),
               coupon}
        << QStringList {boarding, coupon}
        << QStringList {notZip, QLatin1String("corrupt.pkpass") + notLoaded};
    const QString missing = QStringLiteral("missing.pkpass");
    // The second half is the system's own text for the error, which runTool() keeps in English by
    // fixing LANG and removing LC_ALL and LANGUAGE.
    const QString noSuchFile = missing + QLatin1String(": No such file or directory");
    QTest::newRow("missing file") << QStringList {missing, boarding} << QStringList {boarding}
                                  << QStringList {noSuchFile};
    QTest::newRow("empty file") << QStringList {QStringLiteral("empty.pkpass")} << QStringList()
                                << QStringList {QLatin1String("empty.pkpass") + notLoaded};
    // Only the name and the colon are expected; the reason given after it is left open.
    QTest::newRow("folder") << QStringList {QStringLiteral("folder.pkpass")} << QStringList()
                            << QStringList {QStringLiteral("folder.pkpass: ")};
    QTest::newRow("archive without pass.json is a broken package, not a bundle")
        << QStringList {QStringLiteral("no-pass-json.pkpass")} << QStringList()
        << QStringList {QStringLiteral("Cannot find pass.json file"),
               QLatin1String("no-pass-json.pkpass") + notLoaded};
    // The title of the good member and the error about the broken one both carry the bundle's
    // name, so a reader can tell which file inside which bundle is meant.
    QTest::newRow("bundle with a damaged member")
        << QStringList {QStringLiteral("damaged.pkpasses")}
        << QStringList {QStringLiteral("damaged.pkpasses:good.pkpass")}
        << QStringList {notZip, QLatin1String("damaged.pkpasses:broken.pkpass") + notLoaded};
    // The doubled backslashes ask for the printed form of the escapes in the message. failures()
    // makes sure in addition that the raw bytes do not appear.
    QTest::newRow("bundle member named with a terminal escape")
        << QStringList {QStringLiteral("escape-in-member.pkpasses")} << QStringList()
        << QStringList {QLatin1String("escape-in-member.pkpasses:\\u001b]0;owned\\u0007.pkpass")
               + notLoaded};
}

void InspectTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, reported);
    QFETCH(QStringList, errors);

    const Run run = inspect(english + arguments, fixtures.path());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    // Exit code 1 stands for an input that could not be reported, even when others could. It is
    // distinct from 2, which usageErrors() expects for a wrong command line.
    QCOMPARE(run.exitCode, 1);
    // Compares the complete list in order, so a broken input that still produced a title would
    // fail, as would a good one that is missing.
    QCOMPARE(titles(run, arguments.contains(QLatin1String("--json"))), reported);
    const QString err = QString::fromUtf8(run.err);
    for (const QString &error : errors)
        QVERIFY2(err.contains(error), qPrintable(err));
    // An escape or bell byte on standard error would act on the terminal of whoever runs the tool,
    // so for all rows the two must not occur there in raw form.
    QVERIFY2(!run.err.contains('\x1b') && !run.err.contains('\x07'), run.err.constData());
}

void InspectTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");

    const QString boarding = QStringLiteral("boarding.pkpass");
    const QString language = QStringLiteral("--language");
    QTest::newRow("no package") << QStringList();
    QTest::newRow("only options") << QStringList {QStringLiteral("--json")};
    QTest::newRow("unknown option") << QStringList {QStringLiteral("--frobnicate"), boarding};
    // The option is the last argument here, so there is nothing left that could be its value; put
    // before the package it would take the file name as the tag.
    QTest::newRow("language without a tag") << QStringList {boarding, language};
    QTest::newRow("unknown language tag")
        << QStringList {language, QStringLiteral("xx-Nowhere"), boarding};
    // The empty QString is passed on as an argument of its own, so the option does have a value,
    // an empty one, unlike in the row above.
    QTest::newRow("empty language tag") << QStringList {language, QString(), boarding};
    QTest::newRow("value given to --json") << QStringList {QStringLiteral("--json=yes"), boarding};
    // The file exists and is named by its full path, since the run starts in the sample directory.
    // The missing --verify is therefore the only thing wrong.
    QTest::newRow("--trust without --verify") << QStringList {
        QStringLiteral("--trust"), fixtures.filePath(QStringLiteral("test-root.pem")), boarding};
    QTest::newRow("--trust naming a missing file") << QStringList {QStringLiteral("--verify"),
        QStringLiteral("--trust"), QStringLiteral("missing.pem"), boarding};
}

void InspectTest::usageErrors()
{
    QFETCH(QStringList, arguments);

    // The arguments go in exactly as the row has them, without the usual language option, which
    // would collide with the rows on --language and with the one that has no arguments at all.
    const Run run = inspect(arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 2);
    // Several rows name a perfectly good package. Empty output shows that the command line is
    // judged as a whole before the first report is written.
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.err.isEmpty());
}

void InspectTest::reportBudget_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QStringList>("options");
    // 100 fields showing two translated texts of 1 Mi characters each: a 6 KB package whose
    // report would hold 200 Mi characters, twice over in JSON, and a gigabyte of memory.
    const QString fields = QStringLiteral("long-values.pkpass");
    // One semantic tag listing 200 names that translate to 1 Mi characters each.
    const QString list = QStringLiteral("long-list.pkpass");
    QTest::newRow("fields, text") << fields << QStringList();
    QTest::newRow("fields, JSON") << fields << QStringList {QStringLiteral("--json")};
    QTest::newRow("list, text") << list << QStringList();
    QTest::newRow("list, JSON") << list << QStringList {QStringLiteral("--json")};
}

void InspectTest::reportBudget()
{
    QFETCH(QString, package);
    QFETCH(QStringList, options);
    const Run run = inspect(english + options + QStringList {package}, fixtures.path());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    // The budget is 16 Mi characters, and 20 Mi bytes leave room for labels, punctuation and the
    // notes about omitted values. Without a budget the list alone would come to 200 Mi.
    QVERIFY2(run.out.size() < 20 * 1024 * 1024, QByteArray::number(run.out.size()).constData());
    // The notice has to be in the output, as a value that is silently cut would look complete. The
    // exit code above is 0: a shortened report is still a success.
    QVERIFY(run.out.contains("(not shown: this pass's report reached 16 Mi characters)"));
}

// Creates a QCoreApplication, which the tests need because runTool() waits in the event loop, but
// no connection to a display, so they also run on machines without one.
QTEST_GUILESS_MAIN(InspectTest)
#include "tst_cli.moc"
