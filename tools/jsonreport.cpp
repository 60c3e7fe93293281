/*
 * Turns one Subject into one JSON object, assembled as bytes rather than through a QJsonObject.
 * jsonDocument() is the entry point: it walks the pass and hands each part to a small function
 * that returns finished JSON, which ObjectWriter and arrayJson() then join without checking or
 * escaping it again. Each of these functions therefore has to return one complete JSON value, and
 * a missing text or number is written as null so that its key stays in the output. Fields, links
 * and semantic tags have one writer each, shared by the pass and its upcoming events.
 */
#include "jsonreport.h"

#include "subject.h"

#include <boardingpass.h>

#include <QByteArrayList>
#include <QJsonArray>

#include <cmath>

namespace Ostrel::Inspect {

namespace {

// The bare JSON token, ready to be joined in as it stands, not a text still to be quoted.
const QByteArray null = QByteArrayLiteral("null");

// QJsonObject sorts its keys; a document in the order of the pass's own layout reads
// more easily, so objects are written member by member.
class ObjectWriter
{
public:
    // Only the key is quoted and escaped here; json has to be a finished value already. Nothing
    // looks for an earlier member of the same name, so adding a key twice writes it twice, where a
    // QJsonObject would replace the first.
    ObjectWriter &add(const QString &key, const QByteArray &json)
    {
        members.append(valueJson(key) + ':' + json);
        return *this;
    }
    // For the literal keys in this code. Latin-1 maps each byte to one character, so a key outside
    // ASCII written in UTF-8 would come out garbled.
    ObjectWriter &add(const char *key, const QByteArray &json)
    {
        return add(QString::fromLatin1(key), json);
    }
    // join() puts commas only between members, so there is no trailing comma, and a writer without
    // members gives "{}".
    QByteArray json() const { return '{' + members.join(',') + '}'; }

private:
    // Each entry is a whole pair such as "row":2, and the order of the add() calls is the order in
    // the output.
    QByteArrayList members;
};

// The library reads a missing text as empty, so an empty text is reported as missing.
QByteArray textJson(const QString &text)
{
    // isEmpty() holds for a null QString as well as for "". Callers that first format a date, a
    // colour or a URL rely on this: if the formatted text is empty, they get null without a check
    // of their own.
    return text.isEmpty() ? null : valueJson(reportedText(text));
}

// JSON has no way to write NaN or infinity, so such a value becomes null; 0 is an ordinary number
// and is kept.
QByteArray numberJson(double value)
{
    return std::isfinite(value) ? valueJson(value) : null;
}

QByteArray boolJson(bool value)
{
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

// Calls toJson once for each value, in list order, and expects a finished JSON value back. An
// empty list gives "[]" and not null, so a reader can loop over the member without testing it
// first. With the values 1 and 2 and a writer for numbers, the items "1" and "2" become "[1,2]".
template<typename T, typename ToJson>
QByteArray arrayJson(const QList<T> &values, ToJson toJson)
{
    QByteArrayList items;
    for (const T &value : values)
        items.append(toJson(value));
    return '[' + items.join(',') + ']';
}

// Keeps the kind of a field's value: a number stays a JSON number, while a date becomes text.
// Types not listed give null, an invalid QVariant among them but also an int, so a further type of
// value needs its own case here.
QByteArray fieldValueJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // Not textJson(), which would turn an empty text into null: a field whose value is the
        // empty text stays distinct from one without a usable value.
        return valueJson(reportedText(value.toString()));
    case QMetaType::QDateTime:
        return textJson(dateText(value.toDateTime()));
    case QMetaType::Double:
        return numberJson(value.toDouble());
    default:
        return null;
    }
}

// Declared ahead because fieldJson() needs it, while its definition needs tagJson() and the
// writers that one calls.
QByteArray semanticsJson(const SemanticTags &tags);

// Without any flag names this gives an empty array, not null.
template<typename Flags>
QByteArray flagsJson(Flags flags)
{
    return valueJson(QJsonArray::fromStringList(flagNames(flags)));
}

// Used for the field lists of the pass and of its upcoming events alike. A field without semantic
// tags still gets "semantics", as an empty object.
QByteArray fieldJson(const Field &field)
{
    // The temporary writer lives until the end of the full expression, so the references add()
    // returns stay valid up to json(), which returns its own bytes. The other chains below depend
    // on the same rule; keeping such a reference beyond the statement would leave it dangling.
    return ObjectWriter()
        .add("key", textJson(field.key()))
        .add("label", textJson(field.label()))
        .add("value", fieldValueJson(field.value()))
        .add("valueDisplayString", textJson(field.valueDisplayString()))
        .add("changeMessage", textJson(field.changeMessage()))
        .add("textAlignment", valueJson(alignmentText(field.textAlignment())))
        .add("currencyCode", textJson(field.currencyCode()))
        .add("row", valueJson(field.row()))
        .add("isRichText", boolJson(field.isRichText()))
        .add("semantics", semanticsJson(field.semantics()))
        .add("dataDetectorTypes", flagsJson(field.dataDetectorTypes()))
        .add("attributedValue", textJson(field.attributedValue()))
        .add("attributedValuePlainText", textJson(field.attributedValuePlainText()))
        .json();
}

// QSize::isEmpty() holds when either side is zero or less, so both a default QSize (-1 by -1) and
// 40 by 0 give null, while 40 by 20 gives an object.
QByteArray sizeJson(const QSize &size)
{
    if (size.isEmpty())
        return null;
    return ObjectWriter()
        .add("width", valueJson(size.width()))
        .add("height", valueJson(size.height()))
        .json();
}

// "symbolSize" and "symbolError" are written independently: neither is left out or changed because
// of the other.
QByteArray barcodeJson(const Barcode &barcode)
{
    return ObjectWriter()
        .add("format", textJson(keyName(barcode.format())))
        .add("message", textJson(barcode.message()))
        .add("messageEncoding", textJson(barcode.messageEncoding()))
        .add("alternativeText", textJson(barcode.alternativeText()))
        .add("symbolSize", sizeJson(barcode.symbolSize()))
        .add("symbolError", textJson(barcode.symbolError()))
        .json();
}

// Each number is judged on its own, so one that is not finite becomes null while the others stay.
// A latitude or longitude of 0 is a real coordinate and is written.
QByteArray locationJson(const Location &location)
{
    return ObjectWriter()
        .add("latitude", numberJson(location.latitude()))
        .add("longitude", numberJson(location.longitude()))
        .add("altitude", numberJson(location.altitude()))
        .add("relevantText", textJson(location.relevantText()))
        .json();
}

// Serves both the seats of the pass and the lists of seats among the semantic tags, so a change
// here shows in both places.
QByteArray seatJson(const Seat &seat)
{
    return ObjectWriter()
        .add("seatSection", textJson(seat.seatSection()))
        .add("seatRow", textJson(seat.seatRow()))
        .add("seatNumber", textJson(seat.seatNumber()))
        .add("seatAisle", textJson(seat.seatAisle()))
        .add("seatLevel", textJson(seat.seatLevel()))
        .add("airplaneSeat", textJson(seat.asAirplaneSeat()))
        .add("seatIdentifier", textJson(seat.seatIdentifier()))
        .add("seatType", textJson(seat.seatType()))
        .add("seatDescription", textJson(seat.seatDescription()))
        .add("seatSectionColor", textJson(colorText(seat.seatSectionColor())))
        .json();
}

// An empty text is not turned into null here as textJson() would do; the array holds one string
// for each text, in the same positions.
QByteArray textsJson(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(reportedText(text));
    return valueJson(array);
}

// Identifiers are written as numbers, not as texts. A reader that holds JSON numbers as doubles
// can rely on them being exact only up to 2^53.
QByteArray identifiersJson(const QList<qint64> &identifiers)
{
    return arrayJson(identifiers, [](qint64 identifier) { return valueJson(identifier); });
}

// FullyEncoded writes the URL in percent-encoded form, a space in the path as %20 for instance. An
// empty URL gives an empty text and so null.
QByteArray urlJson(const QUrl &url)
{
    return textJson(url.toString(QUrl::FullyEncoded));
}

QByteArray personNameJson(const PersonName &name)
{
    return ObjectWriter()
        .add("givenName", textJson(name.givenName()))
        .add("middleName", textJson(name.middleName()))
        .add("familyName", textJson(name.familyName()))
        .add("namePrefix", textJson(name.namePrefix()))
        .add("nameSuffix", textJson(name.nameSuffix()))
        .add("nickname", textJson(name.nickname()))
        .add("phoneticRepresentation", textJson(name.phoneticRepresentation()))
        .add("displayName", textJson(name.displayName()))
        .json();
}

// The amount goes out as text rather than as a JSON number, so no conversion to double can alter
// its decimals.
QByteArray currencyAmountJson(const CurrencyAmount &amount)
{
    return ObjectWriter()
        .add("amount", textJson(amount.amount()))
        .add("currencyCode", textJson(amount.currencyCode()))
        .add("displayString", textJson(amount.displayString()))
        .json();
}

// The flags are written whether or not there is a date, so a reader can tell how far to take the
// date and its time.
QByteArray eventDateInfoJson(const EventDateInfo &info)
{
    return ObjectWriter()
        .add("date", textJson(dateText(info.date())))
        .add("timeZone", textJson(info.timeZone()))
        .add("ignoresTimeComponents", boolJson(info.ignoresTimeComponents()))
        .add("isAllDay", boolJson(info.isAllDay()))
        .add("isUnannounced", boolJson(info.isUnannounced()))
        .add("isUndetermined", boolJson(info.isUndetermined()))
        .json();
}

// The "semantics" object as stored, but for the Wi-Fi networks' passwords and captive
// tokens, which say "(hidden)" instead, as wifiNetworkJson() does not show them either.
QJsonObject withoutWifiSecrets(QJsonObject semantics)
{
    // For a missing key value() gives an undefined value, which is not an array, so the object is
    // returned as it came and gains no "wifiAccess" key. The parameter is a copy, so the caller's
    // object does not change either way.
    const QJsonValue networks = semantics.value(QLatin1String("wifiAccess"));
    if (!networks.isArray())
        return semantics;
    QJsonArray hidden;
    const QJsonArray elements = networks.toArray();
    for (const QJsonValue &element : elements) {
        // toObject() gives an empty object for an element that is not one; the check of isObject()
        // below then keeps the original element instead of replacing it with "{}".
        QJsonObject network = element.toObject();
        for (const QLatin1String key : {QLatin1String("password"), QLatin1String("captiveToken")}) {
            // insert() would add a key that is not there, and the report would then show a
            // password for an open network. So {"ssid": "A", "password": "x"} gets "(hidden)" as
            // its password, while {"ssid": "B"} stays as it is.
            if (network.contains(key))
                network.insert(key, QStringLiteral("(hidden)"));
        }
        hidden.append(element.isObject() ? QJsonValue(network) : element);
    }
    // Replaces the value under the existing key; without this step the edited copies in hidden
    // would be lost and the stored secrets returned.
    semantics.insert(QLatin1String("wifiAccess"), hidden);
    return semantics;
}

// Reports only whether a password and a captive token are there, and an empty one counts as
// absent. The network name and the URL are written in full.
QByteArray wifiNetworkJson(const WifiNetwork &network)
{
    return ObjectWriter()
        .add("ssid", textJson(network.ssid()))
        .add("hasPassword", boolJson(!network.password().isEmpty()))
        .add("hasCaptiveToken", boolJson(!network.captiveToken().isEmpty()))
        .add("captiveTokenAuthUrl", urlJson(network.captiveTokenAuthUrl()))
        .json();
}

// The overload that fits the type held in the value decides the form, and lists go on to
// arrayJson() with the writer for their elements. The int and bool overloads are both needed,
// since each type converts to the other: without the one for int, a 3 would be written as true.
// The last overload writes a value handed over as JSON in its stored form.
QByteArray tagJson(const QVariant &value)
{
    return visitTagValue(value,
        Overloaded {
            [](const QString &text) { return textJson(text); },
            [](const QDateTime &date) { return textJson(dateText(date)); },
            [](int number) { return valueJson(number); },
            [](bool flag) { return boolJson(flag); },
            [](const QStringList &texts) { return textsJson(texts); },
            [](const Location &location) { return locationJson(location); },
            [](const PersonName &name) { return personNameJson(name); },
            [](const CurrencyAmount &amount) { return currencyAmountJson(amount); },
            [](const EventDateInfo &info) { return eventDateInfoJson(info); },
            [](const QList<Seat> &seats) { return arrayJson(seats, seatJson); },
            [](const QList<WifiNetwork> &networks) { return arrayJson(networks, wifiNetworkJson); },
            [](const QJsonValue &stored) { return valueJson(stored); },
        });
}

// Every tag present, typed as the library reads it, in the order of their names.
QByteArray semanticsJson(const SemanticTags &tags)
{
    // The tag names are data, not literals, so they go through the QString overload of add() and
    // are escaped there. No tags give "{}", not null.
    ObjectWriter writer;
    const QStringList names = tags.tagNames();
    for (const QString &name : names)
        writer.add(name, tagJson(tags.value(name)));
    return writer.json();
}

// The two ends are independent: one whose date text is empty becomes null, and the other is still
// written.
QByteArray dateIntervalJson(const DateInterval &interval)
{
    return ObjectWriter()
        .add("startDate", textJson(dateText(interval.startDate())))
        .add("endDate", textJson(dateText(interval.endDate())))
        .json();
}

QByteArray linkJson(const Link &link)
{
    return ObjectWriter().add("key", textJson(link.key())).add("url", urlJson(link.url())).json();
}

// size() is written as it stands, while the URL, the hash and the scale can each become null.
QByteArray remoteImageJson(const RemoteImage &image)
{
    return ObjectWriter()
        .add("url", urlJson(image.url()))
        .add("sha256", textJson(image.sha256()))
        .add("scale", numberJson(image.scale()))
        .add("size", valueJson(image.size()))
        .json();
}

QByteArray eventImageJson(const EventImage &image)
{
    return ObjectWriter()
        .add("reusesExisting", boolJson(image.reusesExisting()))
        .add("sources", arrayJson(image.sources(), remoteImageJson))
        .json();
}

// The event goes through the same writers for fields, links and semantic tags as the pass itself,
// so these members have the same shape at both levels, and a change to one of those writers
// changes both.
QByteArray upcomingEventJson(const UpcomingEvent &event)
{
    return ObjectWriter()
        .add("identifier", textJson(event.identifier()))
        .add("name", textJson(event.name()))
        .add("type", textJson(event.type()))
        .add("isActive", boolJson(event.isActive()))
        .add("dateInformation", eventDateInfoJson(event.dateInformation()))
        .add("semantics", semanticsJson(event.semantics()))
        .add("additionalInfoFields", arrayJson(event.additionalInfoFields(), fieldJson))
        .add("backFields", arrayJson(event.backFields(), fieldJson))
        .add("links", arrayJson(event.links(), linkJson))
        .add("contactVenueEmail", textJson(event.contactVenueEmail()))
        .add("contactVenuePhoneNumber", textJson(event.contactVenuePhoneNumber()))
        .add("headerImage", eventImageJson(event.headerImage()))
        .add("venueMap", eventImageJson(event.venueMap()))
        .add("auxiliaryStoreIdentifiers", identifiersJson(event.auxiliaryStoreIdentifiers()))
        .json();
}

// A negative number stands for one that is not given: -1 becomes null, while 0 is a valid number
// and is written as 0.
QByteArray beaconNumberJson(int number)
{
    return number < 0 ? null : valueJson(number);
}

QByteArray beaconJson(const Beacon &beacon)
{
    return ObjectWriter()
        .add("proximityUuid", textJson(beacon.proximityUuid()))
        .add("majorNumber", beaconNumberJson(beacon.majorNumber()))
        .add("minorNumber", beaconNumberJson(beacon.minorNumber()))
        .add("relevantText", textJson(beacon.relevantText()))
        .json();
}

QByteArray featuredActionJson(const FeaturedAction &action)
{
    return ObjectWriter()
        .add("identifier", textJson(action.identifier()))
        .add("type", textJson(action.type()))
        .add("url", urlJson(action.url()))
        .json();
}

// Both keys are written even for a picture without a valid size, with null as their value.
// QSize::isValid() asks only that neither side is negative, so unlike in sizeJson() a size of 0 by
// 0 would be reported as such.
QByteArray pictureJson(const Picture &picture)
{
    const bool decoded = picture.size.isValid();
    // The cast settles which number type valueJson() is given, whatever the type of density.
    return ObjectWriter()
        .add("density", valueJson(qint64(picture.density)))
        .add("width", decoded ? valueJson(picture.size.width()) : null)
        .add("height", decoded ? valueJson(picture.size.height()) : null)
        .json();
}

// Each key of the container becomes a member holding an array, as several pictures can share one
// key. Explicit iterators are used because a range-based loop over a Qt map or hash yields the
// values alone.
QByteArray picturesJson(const Pictures &pictures)
{
    ObjectWriter writer;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        writer.add(it.key(), arrayJson(it.value(), pictureJson));
    return writer.json();
}

// The cast gives a null pointer for a pass of another kind, so "transitType" is present in the
// report of each pass but is null unless the pass is a BoardingPass.
QByteArray transitTypeJson(const Pass &pass)
{
    const auto *boardingPass = qobject_cast<const BoardingPass *>(&pass);
    return boardingPass ? textJson(keyName(boardingPass->transitType())) : null;
}

// null says that the subject holds no verification at all. One that ended badly is still an
// object, with its status and findings, so a reader must not take null for a failure.
QByteArray verificationJson(const std::optional<Verification> &verification)
{
    if (!verification)
        return null;
    return ObjectWriter()
        .add("status", textJson(keyName(verification->status())))
        .add("passTypeIdentifier", textJson(verification->passTypeIdentifier()))
        .add("teamIdentifier", textJson(verification->teamIdentifier()))
        .add("organizationName", textJson(verification->organizationName()))
        .add("signingTime", textJson(dateText(verification->signingTime())))
        .add("isChainValidNow", boolJson(verification->isChainValidNow()))
        .add("findings", valueJson(QJsonArray::fromStringList(verification->findings())))
        .json();
}

} // namespace

// Needs a subject whose pass is set, since the pointer is dereferenced without a test.
QByteArray jsonDocument(const Subject &subject)
{
    const Pass &pass = *subject.pass;
    // A non-empty member marks a pass taken from a bundle. For member "a.pkpass" in file
    // "trip.pkpasses", "bundle" names the file and "member" the entry; for a package read on its
    // own, both are null.
    const bool inBundle = !subject.member.isEmpty();
    // The order of these calls is the order of the report. Semantic tags appear twice:
    // "semanticTags" is the stored JSON and so has to pass through withoutWifiSecrets(), while
    // "semantics" holds the typed values, whose networks wifiNetworkJson() writes. An undefined
    // "userInfo" is replaced by null, because undefined is not a JSON value.
    // "nfcRequiresAuthentication" is written even when "hasNfc" is false, so it means something
    // only together with that flag.
    return ObjectWriter()
        .add("file", textJson(subject.title()))
        .add("bundle", inBundle ? textJson(subject.file) : null)
        .add("member", textJson(subject.member))
        .add("type", textJson(keyName(pass.type())))
        .add("transitType", transitTypeJson(pass))
        .add("localizationLanguage", textJson(pass.localizationLanguage()))
        .add("description", textJson(pass.description()))
        .add("organizationName", textJson(pass.organizationName()))
        .add("logoText", textJson(pass.logoText()))
        .add("passTypeIdentifier", textJson(pass.passTypeIdentifier()))
        .add("serialNumber", textJson(pass.serialNumber()))
        .add("groupingIdentifier", textJson(pass.groupingIdentifier()))
        .add("relevantDate", textJson(dateText(pass.relevantDate())))
        .add("expirationDate", textJson(dateText(pass.expirationDate())))
        .add("isVoided", boolJson(pass.isVoided()))
        .add("hasBackgroundColor", boolJson(pass.hasBackgroundColor()))
        .add("backgroundColor", textJson(colorText(pass.backgroundColor())))
        .add("hasForegroundColor", boolJson(pass.hasForegroundColor()))
        .add("foregroundColor", textJson(colorText(pass.foregroundColor())))
        .add("hasLabelColor", boolJson(pass.hasLabelColor()))
        .add("labelColor", textJson(colorText(pass.labelColor())))
        .add("preferredStyleSchemes",
            valueJson(QJsonArray::fromStringList(pass.preferredStyleSchemes())))
        .add("semanticTags", valueJson(withoutWifiSecrets(pass.semanticTags())))
        .add("webServiceUrl", urlJson(pass.webServiceUrl()))
        .add("passUpdateUrl", urlJson(pass.passUpdateUrl()))
        // Never the token itself: the text report says why.
        .add("hasAuthenticationToken", boolJson(!pass.authenticationToken().isEmpty()))
        .add("maximumDistance", valueJson(pass.maximumDistance()))
        .add("headerFields", arrayJson(pass.headerFields(), fieldJson))
        .add("primaryFields", arrayJson(pass.primaryFields(), fieldJson))
        .add("secondaryFields", arrayJson(pass.secondaryFields(), fieldJson))
        .add("auxiliaryFields", arrayJson(pass.auxiliaryFields(), fieldJson))
        .add("auxiliaryFieldsRowCount", valueJson(pass.auxiliaryFieldsRowCount()))
        .add("backFields", arrayJson(pass.backFields(), fieldJson))
        .add("barcodes", arrayJson(pass.barcodes(), barcodeJson))
        .add("locations", arrayJson(pass.locations(), locationJson))
        .add("seats", arrayJson(pass.seats(), seatJson))
        .add("pictures", picturesJson(subject.pictures))
        .add("verification", verificationJson(subject.verification))
        .add("relevantDates", arrayJson(pass.relevantDates(), dateIntervalJson))
        .add("additionalInfoFields", arrayJson(pass.additionalInfoFields(), fieldJson))
        .add("footerFields", arrayJson(pass.footerFields(), fieldJson))
        .add("hasPosterGenericStyle", boolJson(pass.hasPosterGenericStyle()))
        .add("semantics", semanticsJson(pass.semantics()))
        .add("upcomingEvents", arrayJson(pass.upcomingEvents(), upcomingEventJson))
        .add("links", arrayJson(pass.links(), linkJson))
        .add("contactVenueEmail", textJson(pass.contactVenueEmail()))
        .add("contactVenuePhoneNumber", textJson(pass.contactVenuePhoneNumber()))
        .add("transitProviderEmail", textJson(pass.transitProviderEmail()))
        .add("transitProviderPhoneNumber", textJson(pass.transitProviderPhoneNumber()))
        .add("appLaunchUrl", urlJson(pass.appLaunchUrl()))
        .add("associatedStoreIdentifiers", identifiersJson(pass.associatedStoreIdentifiers()))
        .add("auxiliaryStoreIdentifiers", identifiersJson(pass.auxiliaryStoreIdentifiers()))
        .add("userInfo", pass.userInfo().isUndefined() ? null : valueJson(pass.userInfo()))
        .add("isSharingProhibited", boolJson(pass.isSharingProhibited()))
        .add("beacons", arrayJson(pass.beacons(), beaconJson))
        // Never the NFC message or key, which may admit whoever replays them.
        .add("hasNfc", boolJson(pass.hasNfc()))
        .add("nfcRequiresAuthentication", boolJson(pass.nfc().requiresAuthentication()))
        .add("eventLogoText", textJson(pass.eventLogoText()))
        .add("hasFooterBackgroundColor", boolJson(pass.hasFooterBackgroundColor()))
        .add("footerBackgroundColor", textJson(colorText(pass.footerBackgroundColor())))
        .add("suppressesHeaderDarkening", boolJson(pass.suppressesHeaderDarkening()))
        .add("usesAutomaticColors", boolJson(pass.usesAutomaticColors()))
        .add("featuredActions", arrayJson(pass.featuredActions(), featuredActionJson))
        .json();
}

} // namespace Ostrel::Inspect
