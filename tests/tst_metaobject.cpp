/*
 * Holds the library's meta-object data to written tables, so that a change in what QML or other
 * introspecting code sees fails a test. The tables at the top give the expected properties,
 * methods and enumerations of a class, and the surfaces array gathers them. The first four _data
 * slots turn that array into rows, and their partners compare the rows with the live QMetaObject
 * by position. The remaining tests cover registered type names, debug output of enumerators, and
 * reading properties or calling methods through a QVariant, as a caller without the C++ type
 * would.
 */
#include "barcode.h"
#include "beacon.h"
#include "boardingpass.h"
#include "currencyamount.h"
#include "dateinterval.h"
#include "eventdateinfo.h"
#include "eventimage.h"
#include "featuredaction.h"
#include "field.h"
#include "link.h"
#include "location.h"
#include "nfcpayload.h"
#include "packages.h"
#include "pass.h"
#include "personname.h"
#include "remoteimage.h"
#include "seat.h"
#include "semantictags.h"
#include "upcomingevent.h"
#include "wifinetwork.h"
#include "zipwriter.h"

#include <QColor>
#include <QDebug>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QTest>

#include <memory>
#include <numeric>

using namespace Ostrel;

namespace {

// The surface QML sees, one table per class in declaration order, so that a
// moved, renamed or retyped entry shows as a single differing line.

struct PropertyEntry
{
    // The name must stand at this position in the class, and looking it up by name must lead back
    // to the same position.
    const char *name;
    // The name that the meta-type system reports, which can differ from the spelling in the class
    // declaration where an alias or a flags type is used.
    const char *type;
    // A registered enumeration or flags type, whose keys the meta-object knows.
    bool enumType = false;
};

// A method with a default argument takes two entries, since moc lists it once in full and once
// more without that argument. The shorter form follows directly and is marked as cloned.
struct MethodEntry
{
    // In normalized form, without spaces or a const reference: a parameter declared as const
    // QString & is written QString. Lookup by signature needs this form too.
    const char *signature;
    const char *returnType;
    // One name for each parameter in the signature. The length of this list also serves as the
    // expected parameter count.
    QByteArrayList parameterNames;
    // True for the additional entry that leaves out a default argument, such as icon() beside
    // icon(uint).
    bool cloned;
};

struct EnumEntry
{
    // The name under which the meta-object lists the entry. For flags this is the flags type, such
    // as DataDetectors, not the enumeration behind it.
    const char *name;
    QByteArrayList keys; // valued 0, 1, 2, ... in this order, unless values says otherwise
    // For flags: the enumeration the flags type is made of, and the keys' values.
    const char *enumName = nullptr;
    // Needed where the values do not simply count up from 0, as with flags. When given, it must
    // have one value per key in the same order; when empty, enumerations_data() fills in the
    // numbers.
    QList<int> values = {};
};

// Holds what a class declares itself. Inherited entries are left out, which is why the positions
// in the three lists count from the class's own offsets and not from 0.
struct ClassSurface
{
    const QMetaObject *metaObject;
    const char *className;
    // Null for the value types, which are gadgets without a base that has a meta-object.
    const QMetaObject *superClass;
    // Applies to all properties of the class at once, so a class that mixed constant and other
    // properties could not be described by this table.
    bool constantProperties;
    QList<PropertyEntry> properties; // from propertyOffset()
    QList<MethodEntry> methods; // from methodOffset()
    QList<EnumEntry> enums; // from enumeratorOffset()
};

// Shared by the image methods of Pass. It has to stay above passSurface, which copies it during
// static initialization: objects in one source file are initialized in the order of their
// definitions, so from further down an unconstructed list would be copied.
const QByteArrayList devicePixelRatio = {"devicePixelRatio"};

// Position matters in all three lists. An entry put in the middle moves those after it, and each
// moved row then fails, so a property added at the end of the class belongs at the end here too.
const ClassSurface passSurface {
    &Pass::staticMetaObject,
    "Ostrel::Pass",
    &QObject::staticMetaObject,
    true,
    {
        {"type", "Ostrel::Pass::Type", true},
        {"description", "QString"},
        {"organizationName", "QString"},
        {"passTypeIdentifier", "QString"},
        {"serialNumber", "QString"},
        {"expirationDate", "QDateTime"},
        {"isVoided", "bool"},
        {"relevantDate", "QDateTime"},
        {"hasBackgroundColor", "bool"},
        {"hasForegroundColor", "bool"},
        {"hasLabelColor", "bool"},
        {"backgroundColor", "QColor"},
        {"foregroundColor", "QColor"},
        {"groupingIdentifier", "QString"},
        {"labelColor", "QColor"},
        {"logoText", "QString"},
        {"hasIcon", "bool"},
        {"hasLogo", "bool"},
        {"hasPrimaryLogo", "bool"},
        {"hasSecondaryLogo", "bool"},
        {"hasStrip", "bool"},
        {"hasBackground", "bool"},
        {"hasArtwork", "bool"},
        {"hasFooter", "bool"},
        {"hasThumbnail", "bool"},
        {"preferredStyleSchemes", "QStringList"},
        {"hasBarcode", "bool"},
        {"barcodes", "QList<Ostrel::Barcode>"},
        {"auxiliaryFieldsRowCount", "int"},
        {"auxiliaryFields", "QList<Ostrel::Field>"},
        {"backFields", "QList<Ostrel::Field>"},
        {"headerFields", "QList<Ostrel::Field>"},
        {"primaryFields", "QList<Ostrel::Field>"},
        {"secondaryFields", "QList<Ostrel::Field>"},
        {"locations", "QList<Ostrel::Location>"},
        {"field", "QVariantMap"},
        {"seats", "QList<Ostrel::Seat>"},
        {"semanticTags", "QJsonObject"},
        // The current format, after the first version's properties.
        {"relevantDates", "QList<Ostrel::DateInterval>"},
        {"additionalInfoFields", "QList<Ostrel::Field>"},
        {"footerFields", "QList<Ostrel::Field>"},
        {"hasPosterGenericStyle", "bool"},
        {"semantics", "Ostrel::SemanticTags"},
        {"upcomingEvents", "QList<Ostrel::UpcomingEvent>"},
        {"links", "QList<Ostrel::Link>"},
        {"contactVenueEmail", "QString"},
        {"contactVenuePhoneNumber", "QString"},
        {"transitProviderEmail", "QString"},
        {"transitProviderPhoneNumber", "QString"},
        {"appLaunchUrl", "QUrl"},
        // Declared as QList<qint64>; the meta-type system names the type behind the alias.
        {"associatedStoreIdentifiers", "QList<qlonglong>"},
        {"auxiliaryStoreIdentifiers", "QList<qlonglong>"},
        {"userInfo", "QJsonValue"},
        {"isSharingProhibited", "bool"},
        {"beacons", "QList<Ostrel::Beacon>"},
        {"hasNfc", "bool"},
        {"nfc", "Ostrel::NfcPayload"},
        {"eventLogoText", "QString"},
        {"hasFooterBackgroundColor", "bool"},
        {"footerBackgroundColor", "QColor"},
        {"suppressesHeaderDarkening", "bool"},
        {"usesAutomaticColors", "bool"},
        {"featuredActions", "QList<Ostrel::FeaturedAction>"},
    },
    {
        {"icon(uint)", "QImage", devicePixelRatio, false},
        {"icon()", "QImage", {}, true},
        {"logo(uint)", "QImage", devicePixelRatio, false},
        {"logo()", "QImage", {}, true},
        {"primaryLogo(uint)", "QImage", devicePixelRatio, false},
        {"primaryLogo()", "QImage", {}, true},
        {"secondaryLogo(uint)", "QImage", devicePixelRatio, false},
        {"secondaryLogo()", "QImage", {}, true},
        {"strip(uint)", "QImage", devicePixelRatio, false},
        {"strip()", "QImage", {}, true},
        {"background(uint)", "QImage", devicePixelRatio, false},
        {"background()", "QImage", {}, true},
        {"artwork(uint)", "QImage", devicePixelRatio, false},
        {"artwork()", "QImage", {}, true},
        {"footer(uint)", "QImage", devicePixelRatio, false},
        {"footer()", "QImage", {}, true},
        {"thumbnail(uint)", "QImage", devicePixelRatio, false},
        {"thumbnail()", "QImage", {}, true},
        {"auxiliaryFieldsInRow(int)", "QList<Ostrel::Field>", {"row"}, false},
        {"lookupMessage(QString)", "QString", {"msg"}, false},
        {"rawValue(QString)", "QJsonValue", {"key"}, false},
    },
    {
        {"Type", {"BoardingPass", "Coupon", "EventTicket", "Generic", "StoreCard"}},
    },
};

// Pass is the superclass, so its properties and methods are not repeated here. The empty method
// list states that BoardingPass adds no invokable method of its own.
const ClassSurface boardingPassSurface {
    &BoardingPass::staticMetaObject,
    "Ostrel::BoardingPass",
    &Pass::staticMetaObject,
    true,
    {
        {"transitType", "Ostrel::BoardingPass::TransitType", true},
    },
    {},
    {
        {"TransitType", {"Air", "Boat", "Bus", "Train", "Generic"}},
    },
};

// DataDetectors is the one flags type in these tables, so it gives both names and its values. The
// values are separate bits: DetectPhoneNumbers with DetectAddresses is 1 | 4 = 5, which could not
// be told from a single key if they counted 0, 1, 2, 3.
const ClassSurface fieldSurface {
    &Field::staticMetaObject,
    "Ostrel::Field",
    nullptr,
    true,
    {
        {"key", "QString"},
        {"label", "QString"},
        {"value", "QVariant"},
        {"valueDisplayString", "QString"},
        {"changeMessage", "QString"},
        // Declared as Qt::Alignment; the meta-type system names flags by their template.
        {"textAlignment", "QFlags<Qt::AlignmentFlag>", true},
        {"currencyCode", "QString"},
        {"row", "int"},
        {"isRichText", "bool"},
        // The current format, after the first version's properties.
        {"semantics", "Ostrel::SemanticTags"},
        {"dataDetectorTypes", "QFlags<Ostrel::Field::DataDetector>", true},
        {"attributedValue", "QString"},
        {"attributedValuePlainText", "QString"},
    },
    {},
    {
        {"DataDetectors",
            {"DetectPhoneNumbers", "DetectLinks", "DetectAddresses", "DetectCalendarEvents"},
            "DataDetector", {1, 2, 4, 8}},
    },
};

// The Format keys take the values 0 to 8, with Invalid as 0 and I2of5 as 8. The debug output test
// relies on 12 having no key, so it needs another number if the list grows that far.
const ClassSurface barcodeSurface {
    &Barcode::staticMetaObject,
    "Ostrel::Barcode",
    nullptr,
    true,
    {
        {"alternativeText", "QString"},
        {"format", "Ostrel::Barcode::Format", true},
        {"message", "QString"},
        {"messageEncoding", "QString"},
        {"encodedMessage", "QByteArray"},
        {"symbolError", "QString"},
    },
    {
        {"symbolSize()", "QSize", {}, false},
        {"toImage(int)", "QImage", {"moduleSize"}, false},
        {"toImage()", "QImage", {}, true},
    },
    {
        {"Format",
            {"Invalid", "QR", "PDF417", "Aztec", "Code128", "Code39", "Codabar", "EAN13", "I2of5"}},
    },
};

// The coordinates are plain doubles with no separate "has" properties, unlike the seat texts. A
// missing one has to be recognised by its value.
const ClassSurface locationSurface {
    &Location::staticMetaObject,
    "Ostrel::Location",
    nullptr,
    true,
    {
        {"altitude", "double"},
        {"latitude", "double"},
        {"longitude", "double"},
        {"relevantText", "QString"},
    },
    {},
    {},
};

// The only class whose properties are not constant.
const ClassSurface seatSurface {
    &Seat::staticMetaObject,
    "Ostrel::Seat",
    nullptr,
    false,
    {
        {"hasSeatAisle", "bool"},
        {"hasSeatLevel", "bool"},
        {"hasSeatNumber", "bool"},
        {"hasSeatRow", "bool"},
        {"hasSeatSection", "bool"},
        {"seatAisle", "QString"},
        {"seatLevel", "QString"},
        {"seatNumber", "QString"},
        {"seatRow", "QString"},
        {"seatSection", "QString"},
        // The current format, after the first version's properties.
        {"hasSeatDescription", "bool"},
        {"hasSeatIdentifier", "bool"},
        {"hasSeatType", "bool"},
        {"seatDescription", "QString"},
        {"seatIdentifier", "QString"},
        {"seatSectionColor", "QColor"},
        {"seatType", "QString"},
    },
    {
        {"asAirplaneSeat()", "QString", {}, false},
    },
    {},
};

// The value types of the current format; every property is constant.

// One property for each tag of the format, in the order of the format's reference.
const ClassSurface semanticTagsSurface {
    &SemanticTags::staticMetaObject,
    "Ostrel::SemanticTags",
    nullptr,
    true,
    {
        {"airlineCode", "QString"},
        {"flightCode", "QString"},
        {"flightNumber", "int"},
        {"boardingGroup", "QString"},
        {"boardingSequenceNumber", "QString"},
        {"boardingZone", "QString"},
        {"carNumber", "QString"},
        {"confirmationNumber", "QString"},
        {"originalBoardingDate", "QDateTime"},
        {"originalDepartureDate", "QDateTime"},
        {"originalArrivalDate", "QDateTime"},
        {"currentBoardingDate", "QDateTime"},
        {"currentDepartureDate", "QDateTime"},
        {"currentArrivalDate", "QDateTime"},
        {"departureAirportCode", "QString"},
        {"destinationAirportCode", "QString"},
        {"departureAirportName", "QString"},
        {"destinationAirportName", "QString"},
        {"departureCityName", "QString"},
        {"destinationCityName", "QString"},
        {"departureGate", "QString"},
        {"destinationGate", "QString"},
        {"departureTerminal", "QString"},
        {"destinationTerminal", "QString"},
        {"departurePlatform", "QString"},
        {"destinationPlatform", "QString"},
        {"departureStationName", "QString"},
        {"destinationStationName", "QString"},
        {"departureLocation", "Ostrel::Location"},
        {"destinationLocation", "Ostrel::Location"},
        {"departureLocationDescription", "QString"},
        {"destinationLocationDescription", "QString"},
        {"departureLocationTimeZone", "QString"},
        {"destinationLocationTimeZone", "QString"},
        {"departureLocationSecurityPrograms", "QStringList"},
        {"destinationLocationSecurityPrograms", "QStringList"},
        {"passengerEligibleSecurityPrograms", "QStringList"},
        {"passengerName", "Ostrel::PersonName"},
        {"passengerCapabilities", "QStringList"},
        {"passengerAirlineSSRs", "QStringList"},
        {"passengerInformationSSRs", "QStringList"},
        {"passengerServiceSSRs", "QStringList"},
        {"internationalDocumentsAreVerified", "bool"},
        {"internationalDocumentsVerifiedDeclarationName", "QString"},
        {"loungePlaceIDs", "QStringList"},
        {"ticketFareClass", "QString"},
        {"membershipProgramName", "QString"},
        {"membershipProgramNumber", "QString"},
        {"membershipProgramStatus", "QString"},
        {"priorityStatus", "QString"},
        {"securityScreening", "QString"},
        {"transitProvider", "QString"},
        {"transitStatus", "QString"},
        {"transitStatusReason", "QString"},
        {"vehicleName", "QString"},
        {"vehicleNumber", "QString"},
        {"vehicleType", "QString"},
        {"duration", "int"},
        {"seats", "QList<Ostrel::Seat>"},
        {"silenceRequested", "bool"},
        {"eventType", "QString"},
        {"eventName", "QString"},
        {"genre", "QString"},
        {"eventStartDate", "QDateTime"},
        {"eventEndDate", "QDateTime"},
        {"eventStartDateInfo", "Ostrel::EventDateInfo"},
        {"venueName", "QString"},
        {"venueRoom", "QString"},
        {"venueEntrance", "QString"},
        {"venuePhoneNumber", "QString"},
        {"venueLocation", "Ostrel::Location"},
        {"venueRegionName", "QString"},
        {"venueEntranceDoor", "QString"},
        {"venueEntranceGate", "QString"},
        {"venueEntrancePortal", "QString"},
        {"entranceDescription", "QString"},
        {"venueOpenDate", "QDateTime"},
        {"venueDoorsOpenDate", "QDateTime"},
        {"venueGatesOpenDate", "QDateTime"},
        {"venueBoxOfficeOpenDate", "QDateTime"},
        {"venueFanZoneOpenDate", "QDateTime"},
        {"venueParkingLotsOpenDate", "QDateTime"},
        {"venueCloseDate", "QDateTime"},
        {"performerNames", "QStringList"},
        {"artistIDs", "QStringList"},
        {"albumIDs", "QStringList"},
        {"playlistIDs", "QStringList"},
        {"homeTeamName", "QString"},
        {"homeTeamLocation", "QString"},
        {"homeTeamAbbreviation", "QString"},
        {"awayTeamName", "QString"},
        {"awayTeamLocation", "QString"},
        {"awayTeamAbbreviation", "QString"},
        {"leagueName", "QString"},
        {"leagueAbbreviation", "QString"},
        {"sportName", "QString"},
        {"admissionLevel", "QString"},
        {"admissionLevelAbbreviation", "QString"},
        {"attendeeName", "QString"},
        {"additionalTicketAttributes", "QString"},
        {"tailgatingAllowed", "bool"},
        {"balance", "Ostrel::CurrencyAmount"},
        {"totalPrice", "Ostrel::CurrencyAmount"},
        {"wifiAccess", "QList<Ostrel::WifiNetwork>"},
    },
    {
        {"tagNames()", "QStringList", {}, false},
        {"value(QString)", "QVariant", {"name"}, false},
        {"toJsonObject()", "QJsonObject", {}, false},
    },
    {},
};

// An event carries its own fields, links and semantics with the same types as the pass uses. The
// value types nested here have tables of their own, so this one checks nothing but the type names.
const ClassSurface upcomingEventSurface {
    &UpcomingEvent::staticMetaObject,
    "Ostrel::UpcomingEvent",
    nullptr,
    true,
    {
        {"identifier", "QString"},
        {"name", "QString"},
        {"type", "QString"},
        {"isActive", "bool"},
        {"dateInformation", "Ostrel::EventDateInfo"},
        {"semantics", "Ostrel::SemanticTags"},
        {"additionalInfoFields", "QList<Ostrel::Field>"},
        {"backFields", "QList<Ostrel::Field>"},
        {"links", "QList<Ostrel::Link>"},
        {"contactVenueEmail", "QString"},
        {"contactVenuePhoneNumber", "QString"},
        {"headerImage", "Ostrel::EventImage"},
        {"venueMap", "Ostrel::EventImage"},
        {"auxiliaryStoreIdentifiers", "QList<qlonglong>"},
    },
    {},
    {},
};

// The four flags are separate properties beside the date, so code that shows the date has to read
// them as well.
const ClassSurface eventDateInfoSurface {
    &EventDateInfo::staticMetaObject,
    "Ostrel::EventDateInfo",
    nullptr,
    true,
    {
        {"date", "QDateTime"},
        {"timeZone", "QString"},
        {"ignoresTimeComponents", "bool"},
        {"isAllDay", "bool"},
        {"isUnannounced", "bool"},
        {"isUndetermined", "bool"},
    },
    {},
    {},
};

// The images are a list of RemoteImage, whose own properties are checked by the next table.
const ClassSurface eventImageSurface {
    &EventImage::staticMetaObject,
    "Ostrel::EventImage",
    nullptr,
    true,
    {
        {"reusesExisting", "bool"},
        {"sources", "QList<Ostrel::RemoteImage>"},
    },
    {},
    {},
};

// The meta-type system calls a long long "qlonglong", whichever alias the declaration uses, so the
// size has to be written that way here.
const ClassSurface remoteImageSurface {
    &RemoteImage::staticMetaObject,
    "Ostrel::RemoteImage",
    nullptr,
    true,
    {
        {"url", "QUrl"},
        {"sha256", "QString"},
        {"scale", "double"},
        {"size", "qlonglong"},
    },
    {},
    {},
};

// The amount is a string and not a number, so a reader in QML receives text and has to convert it
// before calculating.
const ClassSurface currencyAmountSurface {
    &CurrencyAmount::staticMetaObject,
    "Ostrel::CurrencyAmount",
    nullptr,
    true,
    {
        {"amount", "QString"},
        {"currencyCode", "QString"},
        {"displayString", "QString"},
    },
    {},
    {},
};

// displayName stands beside the separate parts as a property of its own, so QML need not join
// them.
const ClassSurface personNameSurface {
    &PersonName::staticMetaObject,
    "Ostrel::PersonName",
    nullptr,
    true,
    {
        {"givenName", "QString"},
        {"middleName", "QString"},
        {"familyName", "QString"},
        {"namePrefix", "QString"},
        {"nameSuffix", "QString"},
        {"nickname", "QString"},
        {"phoneticRepresentation", "QString"},
        {"displayName", "QString"},
    },
    {},
    {},
};

const ClassSurface wifiNetworkSurface {
    &WifiNetwork::staticMetaObject,
    "Ostrel::WifiNetwork",
    nullptr,
    true,
    {
        {"ssid", "QString"},
        {"password", "QString"},
        {"captiveToken", "QString"},
        {"captiveTokenAuthUrl", "QUrl"},
    },
    {},
    {},
};

// Both ends are QDateTime, whose null value can stand for an end that is not given; there are no
// "has" properties here.
const ClassSurface dateIntervalSurface {
    &DateInterval::staticMetaObject,
    "Ostrel::DateInterval",
    nullptr,
    true,
    {
        {"startDate", "QDateTime"},
        {"endDate", "QDateTime"},
    },
    {},
    {},
};

const ClassSurface linkSurface {
    &Link::staticMetaObject,
    "Ostrel::Link",
    nullptr,
    true,
    {
        {"key", "QString"},
        {"url", "QUrl"},
    },
    {},
    {},
};

// Both numbers are exposed as int, so the type itself leaves room for negative values.
const ClassSurface beaconSurface {
    &Beacon::staticMetaObject,
    "Ostrel::Beacon",
    nullptr,
    true,
    {
        {"proximityUuid", "QString"},
        {"majorNumber", "int"},
        {"minorNumber", "int"},
        {"relevantText", "QString"},
    },
    {},
    {},
};

// Pass has a separate hasNfc property, since this value type has nothing here that tells whether a
// payload is present.
const ClassSurface nfcPayloadSurface {
    &NfcPayload::staticMetaObject,
    "Ostrel::NfcPayload",
    nullptr,
    true,
    {
        {"message", "QString"},
        {"encryptionPublicKey", "QString"},
        {"requiresAuthentication", "bool"},
    },
    {},
    {},
};

const ClassSurface featuredActionSurface {
    &FeaturedAction::staticMetaObject,
    "Ostrel::FeaturedAction",
    nullptr,
    true,
    {
        {"identifier", "QString"},
        {"type", "QString"},
        {"url", "QUrl"},
    },
    {},
    {},
};

// The rows of the class, property, method and enumeration tests come from this array. A new table
// has no effect until it is added here.
const ClassSurface *const surfaces[] = {
    &passSurface,
    &boardingPassSurface,
    &fieldSurface,
    &barcodeSurface,
    &locationSurface,
    &seatSurface,
    &semanticTagsSurface,
    &upcomingEventSurface,
    &eventDateInfoSurface,
    &eventImageSurface,
    &remoteImageSurface,
    &currencyAmountSurface,
    &personNameSurface,
    &wifiNetworkSurface,
    &dateIntervalSurface,
    &linkSurface,
    &beaconSurface,
    &nfcPayloadSurface,
    &featuredActionSurface,
};

// Gives what qDebug() would print, without the spaces that QDebug otherwise puts after each item.
// The QDebug object lives for one statement, so the text is complete when it is converted.
template<typename T>
QByteArray debugText(const T &value)
{
    QString text;
    QDebug(&text).nospace() << value;
    return text.toUtf8();
}

} // namespace

// Qt Test runs the slots in the order of their declaration, after initTestCase(). Except for that
// one, each test slot directly follows the _data slot that supplies its rows.
class MetaObjectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void classes_data();
    void classes();
    void properties_data();
    void properties();
    void methods_data();
    void methods();
    void enumerations_data();
    void enumerations();
    void metaTypes_data();
    void metaTypes();
    void debugOutput_data();
    void debugOutput();
    void gadgetProperties_data();
    void gadgetProperties();
    void gadgetMethods_data();
    void gadgetMethods();

private:
    // No package, so every text reads as written.
    Pass m_plainPass {Pass::Generic};
    // Translates the seat texts that gadgetProperties() and gadgetMethods() read.
    std::unique_ptr<Pass> m_translatingPass;
};

// Runs once before the other slots, so the pass exists by the time any row is built from it.
void MetaObjectTest::initTestCase()
{
    m_translatingPass.reset(Pass::fromData(ZipWriter::archive({
        {"pass.json", R"({"formatVersion": 1, "eventTicket": {}})"},
        {"en.lproj/pass.strings", R"("Row Twelve" = "12"; "Window" = "Fenster";)"},
    })));
    // When initTestCase() fails, Qt Test runs none of the test functions, so the later slots can
    // use the pointer without checking it again.
    QVERIFY(m_translatingPass);
}

void MetaObjectTest::classes_data()
{
    // Meta-objects are passed as pointers and compared by address, so two classes with the same
    // name would not be confused.
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<const QMetaObject *>("superClass");
    QTest::addColumn<int>("propertyCount");
    QTest::addColumn<int>("methodCount");
    QTest::addColumn<int>("enumCount");

    // The sizes are cast to int because QList counts in qsizetype, while Qt Test requires a value
    // to have the exact type of its column.
    for (const ClassSurface *surface : surfaces) {
        QTest::newRow(surface->className)
            << surface->metaObject << QByteArray(surface->className) << surface->superClass
            << int(surface->properties.size()) << int(surface->methods.size())
            << int(surface->enums.size());
    }
}

// Compares totals and class-level facts; the entries themselves are compared in the next three
// tests. Both are needed, as those tests look only at positions that the tables list.
void MetaObjectTest::classes()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(QByteArray, className);
    QFETCH(const QMetaObject *, superClass);
    QFETCH(int, propertyCount);
    QFETCH(int, methodCount);
    QFETCH(int, enumCount);

    QCOMPARE(metaObject->className(), className);
    QCOMPARE(metaObject->superClass(), superClass);
    // Counts of the class's own entries: extra ones would not show in the entry tables.
    QCOMPARE(metaObject->propertyCount() - metaObject->propertyOffset(), propertyCount);
    // methodCount() includes inherited methods, so the offset is taken off. For BoardingPass the
    // 21 entries of Pass lie below its offset and the result is 0, as its empty table says.
    QCOMPARE(metaObject->methodCount() - metaObject->methodOffset(), methodCount);
    QCOMPARE(metaObject->enumeratorCount() - metaObject->enumeratorOffset(), enumCount);
    // Macros such as Q_CLASSINFO and QML_ELEMENT add class information, so putting one into any of
    // these classes fails here.
    QCOMPARE(metaObject->classInfoCount(), 0);
    // Counts constructors marked Q_INVOKABLE. None of the classes can be created through its
    // meta-object.
    QCOMPARE(metaObject->constructorCount(), 0);
}

// Makes one row per table entry. The index in the row is relative to the class, and properties()
// adds the offset.
void MetaObjectTest::properties_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("constant");
    QTest::addColumn<bool>("enumType");

    for (const ClassSurface *surface : surfaces) {
        for (int index = 0; index < surface->properties.size(); ++index) {
            const PropertyEntry &entry = surface->properties.at(index);
            // The row name holds the class, the position and the property, such as "Ostrel::Pass 0
            // type". With the position in it, a failure shows where in the table to look.
            QTest::addRow("%s %d %s", surface->className, index, entry.name)
                << surface->metaObject << index << QByteArray(entry.name) << QByteArray(entry.type)
                << surface->constantProperties << entry.enumType;
        }
    }
}

void MetaObjectTest::properties()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, type);
    QFETCH(bool, constant);
    QFETCH(bool, enumType);

    // Absolute indexes start with the inherited properties. QObject has one, objectName, so type,
    // at 0 in the table of Pass, is 1 here; Pass adds 63 of its own, so transitType of
    // BoardingPass is 64.
    const int absoluteIndex = metaObject->propertyOffset() + index;
    // Stops a row that lies beyond the last property. property() would return an invalid object
    // there, and the comparisons after it would fail with less telling messages.
    QVERIFY(absoluteIndex < metaObject->propertyCount());
    const QMetaProperty property = metaObject->property(absoluteIndex);
    QCOMPARE(property.name(), name);
    // The lookup returns the first match in the class, so a name declared twice would lead to the
    // earlier position and fail the later row.
    QCOMPARE(metaObject->indexOfProperty(name), absoluteIndex);
    QCOMPARE(property.typeName(), type);
    QCOMPARE(property.metaType().name(), type);
    // True for flags as well as plain enumerations, also when the type comes from elsewhere, as
    // with the Qt alignment of a field.
    QCOMPARE(property.isEnumType(), enumType);

    // From here on the values are the same for all properties: they can be read but not set, reset
    // or bound. The constant flag is the one exception and comes from the table, because Seat
    // differs.
    QVERIFY(property.isReadable());
    QVERIFY(!property.isWritable());
    QVERIFY(!property.isResettable());
    QVERIFY(!property.isBindable());
    QCOMPARE(property.isConstant(), constant);
    QVERIFY(!property.hasNotifySignal());
    // -1 is what Qt returns for a property without a notify signal, so this agrees with the line
    // above.
    QCOMPARE(property.notifySignalIndex(), -1);
    // 0 means that no revision was declared for the property.
    QCOMPARE(property.revision(), 0);
}

// Makes one row per method entry. A clone gets its own row, so both forms of a method with a
// default argument are checked.
void MetaObjectTest::methods_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("returnType");
    QTest::addColumn<QByteArrayList>("parameterNames");
    QTest::addColumn<bool>("cloned");

    for (const ClassSurface *surface : surfaces) {
        for (int index = 0; index < surface->methods.size(); ++index) {
            const MethodEntry &entry = surface->methods.at(index);
            QTest::addRow("%s %d %s", surface->className, index, entry.signature)
                << surface->metaObject << index << QByteArray(entry.signature)
                << QByteArray(entry.returnType) << entry.parameterNames << entry.cloned;
        }
    }
}

void MetaObjectTest::methods()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, returnType);
    QFETCH(QByteArrayList, parameterNames);
    QFETCH(bool, cloned);

    // Counted from the class's own offset, as for properties. The inherited signals and slots of
    // QObject come before it.
    const int absoluteIndex = metaObject->methodOffset() + index;
    QVERIFY(absoluteIndex < metaObject->methodCount());
    const QMetaMethod method = metaObject->method(absoluteIndex);
    QCOMPARE(method.methodSignature(), signature);
    // Looking up the normalized signature has to lead back to this very entry. That is how callers
    // find a method, and it tells icon() from icon(uint), which share a name.
    QCOMPARE(metaObject->indexOfMethod(signature), absoluteIndex);
    QCOMPARE(method.typeName(), returnType);
    // The return type must also resolve to a meta-type with the same name, since a call by name
    // needs it to store the result.
    QCOMPARE(method.returnMetaType().name(), returnType);
    // QML tools and error messages can show these names, so renaming a parameter counts as a
    // change. A clone lacks the omitted one: toImage() has an empty list where toImage(int) has
    // moduleSize.
    QCOMPARE(method.parameterNames(), parameterNames);
    QCOMPARE(method.parameterCount(), int(parameterNames.size()));
    // Method means a plain Q_INVOKABLE function. Turning one into a slot or signal would fail here
    // even with the same signature.
    QCOMPARE(method.methodType(), QMetaMethod::Method);
    QCOMPARE(method.access(), QMetaMethod::Public);
    // attributes() is a set of bits, so the Cloned bit is picked out and turned into a bool to
    // match the column.
    QCOMPARE(bool(method.attributes() & QMetaMethod::Cloned), cloned);
    // All listed methods only read, so they can also be called on a const object.
    QVERIFY(method.isConst());
    QCOMPARE(method.revision(), 0);
}

// Completes the short form of the tables, so that the test receives a full list of values and both
// names in every row.
void MetaObjectTest::enumerations_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArrayList>("keys");
    QTest::addColumn<QByteArray>("enumName");
    QTest::addColumn<QList<int>>("values");

    for (const ClassSurface *surface : surfaces) {
        for (int index = 0; index < surface->enums.size(); ++index) {
            const EnumEntry &entry = surface->enums.at(index);
            // A copy, because the tables are const and the numbers may have to be filled in.
            QList<int> values = entry.values;
            if (values.isEmpty()) {
                values.resize(entry.keys.size());
                // Writes 0, 1, 2 and so on. The five keys of Pass::Type become 0 to 4, whereas
                // DataDetectors skips this branch and keeps 1, 2, 4, 8.
                std::iota(values.begin(), values.end(), 0);
            }
            // A plain enumeration has no enumName in its table, so its own name is used for both
            // columns. enumerations() depends on this: equal names mean "not flags" there.
            QTest::addRow("%s::%s", surface->className, entry.name)
                << surface->metaObject << index << QByteArray(entry.name) << entry.keys
                << QByteArray(entry.enumName ? entry.enumName : entry.name) << values;
        }
    }
}

void MetaObjectTest::enumerations()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    QFETCH(QByteArrayList, keys);
    QFETCH(QByteArray, enumName);
    QFETCH(QList<int>, values);

    const int absoluteIndex = metaObject->enumeratorOffset() + index;
    QVERIFY(absoluteIndex < metaObject->enumeratorCount());
    const QMetaEnum metaEnum = metaObject->enumerator(absoluteIndex);
    QCOMPARE(metaEnum.name(), name);
    QCOMPARE(metaEnum.enumName(), enumName);
    // The scope is the qualified class name, such as Ostrel::Pass. Debug output and QML-facing
    // messages build on it, so the namespace must be part of it.
    QCOMPARE(metaEnum.scope(), metaObject->className());
    QCOMPARE(metaObject->indexOfEnumerator(name), absoluteIndex);
    // Only an enumeration declared as flags is named apart from its enumerators' type.
    QCOMPARE(metaEnum.isFlag(), enumName != name);
    // The enumerations are not enum classes, so the enumerators are reached directly through the
    // class, as in Pass::Coupon.
    QVERIFY(!metaEnum.isScoped());

    // The actual keys and values are gathered into lists before comparing. A missing, additional
    // or swapped key then shows up in one comparison that also covers the length.
    QByteArrayList actualKeys;
    QList<int> actualValues;
    for (int key = 0; key < metaEnum.keyCount(); ++key) {
        actualKeys.append(metaEnum.key(key));
        actualValues.append(metaEnum.value(key));
    }
    QCOMPARE(actualKeys, keys);
    QCOMPARE(actualValues, values);
}

void MetaObjectTest::metaTypes_data()
{
    // Each type is used here, at the latest, so its name is registered by the time
    // the row runs; the library itself registers nothing up front.
    QTest::addColumn<QMetaType>("metaType");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<uint>("kind"); // a QMetaType::TypeFlag, or 0 for a sequential container

    // Takes the name twice over, as the row name and as expected data, so that a failing row is
    // labelled with the type it is about.
    const auto addRow
        = [](QMetaType metaType, const char *name, const QMetaObject *metaObject, uint kind) {
              // Called for its effect: id() registers the type when it has none yet. Without that,
              // QMetaType::fromName() in the test could not find the type by its name.
              metaType.id();
              QTest::newRow(name) << metaType << QByteArray(name) << metaObject << kind;
          };
    // Copied into uint variables because the flags are enumerators, while the column holds uint
    // and accepts no other type.
    const uint gadget = QMetaType::IsGadget;
    const uint enumeration = QMetaType::IsEnumeration;
    const uint object = QMetaType::PointerToQObject;
    addRow(QMetaType::fromType<Field>(), "Ostrel::Field", &Field::staticMetaObject, gadget);
    addRow(QMetaType::fromType<Barcode>(), "Ostrel::Barcode", &Barcode::staticMetaObject, gadget);
    addRow(
        QMetaType::fromType<Location>(), "Ostrel::Location", &Location::staticMetaObject, gadget);
    addRow(QMetaType::fromType<Seat>(), "Ostrel::Seat", &Seat::staticMetaObject, gadget);
    // An enumeration has no meta-object of its own. Its meta-type gives that of the class that
    // declares it, so Pass is expected here and Barcode or BoardingPass below.
    addRow(QMetaType::fromType<Pass::Type>(), "Ostrel::Pass::Type", &Pass::staticMetaObject,
        enumeration);
    addRow(QMetaType::fromType<Barcode::Format>(), "Ostrel::Barcode::Format",
        &Barcode::staticMetaObject, enumeration);
    addRow(QMetaType::fromType<BoardingPass::TransitType>(), "Ostrel::BoardingPass::TransitType",
        &BoardingPass::staticMetaObject, enumeration);
    // Pass is a QObject and handled by pointer, so the registered name ends in an asterisk, while
    // the meta-object is that of the class itself.
    addRow(QMetaType::fromType<Pass *>(), "Ostrel::Pass*", &Pass::staticMetaObject, object);
    addRow(QMetaType::fromType<BoardingPass *>(), "Ostrel::BoardingPass*",
        &BoardingPass::staticMetaObject, object);
    // A list has no meta-object and none of the three flags, hence nullptr and 0. The 0 makes
    // metaTypes() check for a sequential container instead.
    addRow(QMetaType::fromType<QList<Field>>(), "QList<Ostrel::Field>", nullptr, 0);
    addRow(QMetaType::fromType<QList<Barcode>>(), "QList<Ostrel::Barcode>", nullptr, 0);
    addRow(QMetaType::fromType<QList<Location>>(), "QList<Ostrel::Location>", nullptr, 0);
    addRow(QMetaType::fromType<QList<Seat>>(), "QList<Ostrel::Seat>", nullptr, 0);
    addRow(QMetaType::fromType<SemanticTags>(), "Ostrel::SemanticTags",
        &SemanticTags::staticMetaObject, gadget);
    addRow(QMetaType::fromType<UpcomingEvent>(), "Ostrel::UpcomingEvent",
        &UpcomingEvent::staticMetaObject, gadget);
    addRow(QMetaType::fromType<EventDateInfo>(), "Ostrel::EventDateInfo",
        &EventDateInfo::staticMetaObject, gadget);
    addRow(QMetaType::fromType<EventImage>(), "Ostrel::EventImage", &EventImage::staticMetaObject,
        gadget);
    addRow(QMetaType::fromType<RemoteImage>(), "Ostrel::RemoteImage",
        &RemoteImage::staticMetaObject, gadget);
    addRow(QMetaType::fromType<CurrencyAmount>(), "Ostrel::CurrencyAmount",
        &CurrencyAmount::staticMetaObject, gadget);
    addRow(QMetaType::fromType<PersonName>(), "Ostrel::PersonName", &PersonName::staticMetaObject,
        gadget);
    addRow(QMetaType::fromType<WifiNetwork>(), "Ostrel::WifiNetwork",
        &WifiNetwork::staticMetaObject, gadget);
    addRow(QMetaType::fromType<DateInterval>(), "Ostrel::DateInterval",
        &DateInterval::staticMetaObject, gadget);
    addRow(QMetaType::fromType<Link>(), "Ostrel::Link", &Link::staticMetaObject, gadget);
    addRow(QMetaType::fromType<Beacon>(), "Ostrel::Beacon", &Beacon::staticMetaObject, gadget);
    addRow(QMetaType::fromType<NfcPayload>(), "Ostrel::NfcPayload", &NfcPayload::staticMetaObject,
        gadget);
    addRow(QMetaType::fromType<FeaturedAction>(), "Ostrel::FeaturedAction",
        &FeaturedAction::staticMetaObject, gadget);
    // Registered under the name of the QFlags template, not as DataDetectors, although the
    // meta-object lists it by that shorter name.
    addRow(QMetaType::fromType<Field::DataDetectors>(), "QFlags<Ostrel::Field::DataDetector>",
        &Field::staticMetaObject, enumeration);
    addRow(QMetaType::fromType<QList<UpcomingEvent>>(), "QList<Ostrel::UpcomingEvent>", nullptr, 0);
    addRow(QMetaType::fromType<QList<DateInterval>>(), "QList<Ostrel::DateInterval>", nullptr, 0);
    addRow(QMetaType::fromType<QList<Link>>(), "QList<Ostrel::Link>", nullptr, 0);
    addRow(QMetaType::fromType<QList<Beacon>>(), "QList<Ostrel::Beacon>", nullptr, 0);
    addRow(
        QMetaType::fromType<QList<FeaturedAction>>(), "QList<Ostrel::FeaturedAction>", nullptr, 0);
    addRow(QMetaType::fromType<QList<RemoteImage>>(), "QList<Ostrel::RemoteImage>", nullptr, 0);
    addRow(QMetaType::fromType<QList<WifiNetwork>>(), "QList<Ostrel::WifiNetwork>", nullptr, 0);
}

void MetaObjectTest::metaTypes()
{
    QFETCH(QMetaType, metaType);
    QFETCH(QByteArray, name);
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(uint, kind);

    QCOMPARE(metaType.name(), name);
    // Going from the name back to the type must end at the same id, which string-based lookups
    // depend on.
    QCOMPARE(QMetaType::fromName(name).id(), metaType.id());
    QCOMPARE(metaType.metaObject(), metaObject);
    // A list is recognised by its conversion to QSequentialIterable, through which generic code
    // can walk the elements without knowing their type.
    if (kind)
        QVERIFY(metaType.flags() & QMetaType::TypeFlag(kind));
    else
        QVERIFY(QMetaType::canConvert(metaType, QMetaType::fromType<QSequentialIterable>()));
}

// The text is printed while the rows are built, so the test itself just compares two finished byte
// arrays.
void MetaObjectTest::debugOutput_data()
{
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("pass type") << debugText(Pass::Coupon) << QByteArray("Ostrel::Pass::Coupon");
    // BoardingPass is both an enumerator of Pass::Type and a class in the namespace. The Pass
    // scope in the output keeps the two apart.
    QTest::newRow("pass type named like a class")
        << debugText(Pass::BoardingPass) << QByteArray("Ostrel::Pass::BoardingPass");
    QTest::newRow("barcode format") << debugText(Barcode::QR) << QByteArray("Ostrel::Barcode::QR");
    QTest::newRow("last barcode format")
        << debugText(Barcode::I2of5) << QByteArray("Ostrel::Barcode::I2of5");
    QTest::newRow("transit type") << debugText(BoardingPass::Train)
                                  << QByteArray("Ostrel::BoardingPass::Train");
    // Both enumerations have a Generic; each keeps its own scope.
    QTest::newRow("Generic transit type")
        << debugText(BoardingPass::Generic) << QByteArray("Ostrel::BoardingPass::Generic");
    QTest::newRow("Generic pass type")
        << debugText(Pass::Generic) << QByteArray("Ostrel::Pass::Generic");
    // 12 has no key yet lies within the values Format can hold (0 to 15); 42 would not.
    QTest::newRow("value without a key")
        << debugText(Barcode::Format(12)) << QByteArray("Ostrel::Barcode::Format(12)");
    // A variant prints its type name before the value, so the registered name and the enumerator's
    // own output are both visible here.
    QTest::newRow("enumerator in a variant")
        << debugText(QVariant::fromValue(Pass::StoreCard))
        << QByteArray("QVariant(Ostrel::Pass::Type, Ostrel::Pass::StoreCard)");
}

void MetaObjectTest::debugOutput()
{
    QFETCH(QByteArray, printed);
    QFETCH(QByteArray, expected);

    QCOMPARE(printed, expected);
}

// Builds gadgets from JSON and stores copies in variants, so the local objects may go when this
// slot returns. The passes given to them are members of the test class and stay alive while the
// rows are used.
void MetaObjectTest::gadgetProperties_data()
{
    QTest::addColumn<QVariant>("gadget");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    // Needs no pass, as nothing is translated here. Using the last enumerator shows that the whole
    // range of Format comes through the property.
    const Barcode barcode(Packages::jsonObject(R"({"format": "PKBarcodeFormatI2of5"})"), nullptr);
    QTest::newRow("barcode format, the last enumerator") << QVariant::fromValue(
        barcode) << QByteArray("format") << QVariant::fromValue(Barcode::I2of5);

    const Location location(Packages::jsonObject(R"({"latitude": 52.52})"));
    QTest::newRow("location latitude")
        << QVariant::fromValue(location) << QByteArray("latitude") << QVariant(52.52);

    // The string table of this pass turns "Row Twelve" into "12" and "Window" into "Fenster". The
    // seat number "B" has no entry in it.
    const Seat seat(Packages::jsonObject(R"({"seatRow": "Row Twelve", "seatNumber": "B",
        "seatType": "Window", "seatSectionColor": "#005a3c"})"),
        m_translatingPass.get());
    QTest::newRow("seat row, translated")
        << QVariant::fromValue(seat) << QByteArray("seatRow") << QVariant(QStringLiteral("12"));
    QTest::newRow("seat type, translated") << QVariant::fromValue(seat) << QByteArray("seatType")
                                           << QVariant(QStringLiteral("Fenster"));
    QTest::newRow("seat type probe")
        << QVariant::fromValue(seat) << QByteArray("hasSeatType") << QVariant(true);
    // The hexadecimal pairs of #005a3c are 00, 5a and 3c, which are 0, 5 * 16 + 10 = 90 and 3 * 16
    // + 12 = 60.
    QTest::newRow("seat section colour")
        << QVariant::fromValue(seat) << QByteArray("seatSectionColor")
        << QVariant(QColor(0, 90, 60));

    // Every property of a field reads as its accessor does.
    const Field field(Packages::jsonObject(R"({"key": "gate", "label": "Gate", "value": "B7",
        "changeMessage": "Now %@", "textAlignment": "PKTextAlignmentCenter",
        "currencyCode": "EUR", "row": 1, "semantics": {"venueName": "Hall"},
        "dataDetectorTypes": ["PKDataDetectorTypeLink"], "attributedValue": "<b>B7</b>"})"),
        &m_plainPass);
    // The expected values come from the accessors and are not written out, so these rows check the
    // link between property and accessor, not how the JSON is read. The flags go through
    // fromValue() to keep their own type in the variant.
    const std::pair<const char *, QVariant> fieldProperties[] = {
        {"key", field.key()},
        {"label", field.label()},
        {"value", field.value()},
        {"valueDisplayString", field.valueDisplayString()},
        {"changeMessage", field.changeMessage()},
        {"textAlignment", QVariant::fromValue(field.textAlignment())},
        {"currencyCode", field.currencyCode()},
        {"row", field.row()},
        {"isRichText", field.isRichText()},
        {"dataDetectorTypes", QVariant::fromValue(field.dataDetectorTypes())},
        {"attributedValue", field.attributedValue()},
        {"attributedValuePlainText", field.attributedValuePlainText()},
    };
    for (const auto &[name, expected] : fieldProperties) {
        QTest::addRow("field %s", name)
            << QVariant::fromValue(field) << QByteArray(name) << expected;
    }
}

// Starts from a variant alone, as generic code would: the meta-type leads to the meta-object, and
// that leads to the property by name.
void MetaObjectTest::gadgetProperties()
{
    QFETCH(QVariant, gadget);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    const QMetaObject *metaObject = gadget.metaType().metaObject();
    QVERIFY(metaObject);
    // An unknown name gives index -1, for which property() returns an invalid object. The
    // isValid() check then fails before anything is read.
    const QMetaProperty metaProperty = metaObject->property(metaObject->indexOfProperty(property));
    QVERIFY(metaProperty.isValid());
    // readOnGadget() takes an untyped pointer, so the meta-object must belong to the very type the
    // variant holds. Taking both from the same variant ensures this.
    QCOMPARE(metaProperty.readOnGadget(gadget.constData()), expected);
}

void MetaObjectTest::gadgetMethods_data()
{
    QTest::addColumn<QVariant>("gadget");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("expected");

    const Seat seat(Packages::jsonObject(R"({"seatRow": "Row Twelve", "seatNumber": "B"})"),
        m_translatingPass.get());
    // The row is translated to "12" before the seat number "B" is added, so the label is "12B" and
    // not built from the raw "Row Twelve".
    QTest::newRow("seat label from the translated row")
        << QVariant::fromValue(seat) << QByteArray("asAirplaneSeat()") << QStringLiteral("12B");
}

void MetaObjectTest::gadgetMethods()
{
    QFETCH(QVariant, gadget);
    QFETCH(QByteArray, signature);
    QFETCH(QString, expected);

    const QMetaObject *metaObject = gadget.metaType().metaObject();
    QVERIFY(metaObject);
    // A signature that is not found gives -1 and so an invalid method, which the next line catches
    // before the call.
    const QMetaMethod method = metaObject->method(metaObject->indexOfMethod(signature));
    QVERIFY(method.isValid());
    QString result;
    // The return argument has to be of the method's declared return type, here QString, or the
    // call is refused and returns false. data() is used instead of constData() because
    // invokeOnGadget() takes a pointer to non-const.
    QVERIFY(method.invokeOnGadget(gadget.data(), Q_RETURN_ARG(QString, result)));
    QCOMPARE(result, expected);
}

// Starts with a QCoreApplication, so no display is needed; QColor and QImage work without a GUI
// application. The .moc file is included afterwards because the class with Q_OBJECT is defined in
// a source file.
QTEST_GUILESS_MAIN(MetaObjectTest)
#include "tst_metaobject.moc"
