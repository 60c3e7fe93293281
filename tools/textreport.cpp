/*
 * Turns a loaded pass into a readable report on a QTextStream. printText goes through the pass
 * once, top to bottom, and hands each property to a Printer, which writes either a label with its
 * value or a heading with indented items. The functions before it each describe one value as text
 * without indentation: several lines are joined by line feeds, and Printer passes the whole text
 * through printable with the indent that its place in the report calls for. Parts that may be
 * missing become empty strings, which joinPresent drops, while a property with a line of its own
 * gets a placeholder such as "(none)".
 */
#include "textreport.h"

#include "printable.h"
#include "subject.h"

#include <boardingpass.h>

#include <QJsonObject>
#include <QTextStream>

#include <cmath>
#include <utility>

namespace Ostrel::Inspect {

namespace {

// Counts the colon and at least one space. The longest label, "automatic colours", takes 18
// characters with its colon, so one space is left before the value. The width pads but does not
// cut: a longer label would push its value out of the column.
constexpr int labelWidth = 19;
// Items start at column 4, and their further lines at column 6.
constexpr int itemIndent = 4;

// Pass texts come from strangers: escaped, each line break indented under the first line.
using Tools::printable;

// For texts taken from the pass. The test is for emptiness alone, so a text of blanks is reported
// as it is.
QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : reportedText(text);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Tells three cases apart: a colour the pass lacks, one it gives that could not be read, and one
// that is shown. The presence flag is tested first, because an invalid QColor alone could mean
// either of the first two.
QString colorLine(bool present, const QColor &color)
{
    if (!present)
        return QStringLiteral("(none)");
    return color.isValid() ? colorText(color) : QStringLiteral("(unreadable)");
}

// The shortest digits that read back as the same double, so 0.1 stays "0.1" instead of showing its
// binary rounding error.
QString numberText(double number)
{
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// NaN stands for a number that was not given. The "?" keeps its place, so a missing longitude
// reads "52.5, ?" and the latitude cannot be mistaken for it.
QString coordinate(double value)
{
    return std::isnan(value) ? QStringLiteral("?") : numberText(value);
}

// The non-empty parts, comma separated.
QString joinPresent(QStringList parts)
{
    // Null and empty strings compare equal in Qt, so this removes both kinds.
    parts.removeAll(QString());
    return parts.join(QLatin1String(", "));
}

// The prefix goes away together with an empty text. Otherwise joinPresent would keep a bare "row "
// for a seat without a row.
QString prefixed(const char *prefix, const QString &text)
{
    return text.isEmpty() ? QString() : QLatin1String(prefix) + text;
}

// Declared early because fieldItem lists a field's tags, while the definition needs tagText and
// the describing functions that tagText calls.
QStringList semanticsItems(const SemanticTags &tags);

// The names of the flags set, without the enumeration's prefix ("Links, PhoneNumbers").
QString detectorsText(Field::DataDetectors detectors)
{
    QStringList names = flagNames(detectors);
    // Cuts six characters without looking at them, so "DetectLinks" becomes "Links". This relies
    // on each name from flagNames starting with "Detect"; a flag named otherwise would lose the
    // start of its name.
    for (QString &name : names)
        name.remove(0, qstrlen("Detect"));
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1String(", "));
}

// Gives "label: value" and then one line for each extra, joined by line feeds that the Printer
// later indents. showRow adds the row, as in "Gate: 12 (row 1)".
QString fieldItem(const Field &field, bool showRow)
{
    // A field without a label is shown by its key in brackets, so the key "gate" gives "[gate]"
    // and is not taken for a label.
    const QString label
        = reportedText(field.label().isEmpty() ? u'[' + field.key() + u']' : field.label());
    const QString value = reportedText(field.valueDisplayString());
    QString item = label + QLatin1String(": ")
        + (value.isEmpty() ? QStringLiteral("(empty)") : value)
        + (showRow ? QStringLiteral(" (row %1)").arg(field.row()) : QString());
    // What the current format adds to a field, on lines of their own, only where present.
    if (!field.attributedValue().isEmpty())
        item += QLatin1String("\nplain text: ") + reportedText(field.attributedValuePlainText());
    // The full set counts as the ordinary case and is not reported. Any other set gets a "detects"
    // line, including the empty one, which reads "detects: none". A detector added to the
    // enumeration has to be added here too, or fields that have it would all get the line.
    const Field::DataDetectors allDetectors = Field::DetectPhoneNumbers | Field::DetectLinks
        | Field::DetectAddresses | Field::DetectCalendarEvents;
    if (field.dataDetectorTypes() != allDetectors)
        item += QLatin1String("\ndetects: ") + detectorsText(field.dataDetectorTypes());
    // One line per tag, so a field with two tags grows by two lines.
    const QStringList tags = semanticsItems(field.semantics());
    for (const QString &tag : tags)
        item += QLatin1String("\nsemantics ") + tag;
    return item;
}

// The format, the message, and in brackets the encoding, the alternative text and the size of the
// symbol, as far as they are present.
QString barcodeItem(const Barcode &barcode)
{
    const QString message = barcode.message().isEmpty() ? QStringLiteral("(no message)")
                                                        : reportedText(barcode.message());
    // isEmpty() holds as soon as either side is zero or less, so the reason from symbolError()
    // takes the place of a size that could not be worked out. A square symbol of 25 modules reads
    // "25x25 modules".
    const QSize modules = barcode.symbolSize();
    const QString symbol = modules.isEmpty()
        ? QLatin1String("cannot be drawn: ") + barcode.symbolError()
        : QStringLiteral("%1x%2 modules").arg(modules.width()).arg(modules.height());
    const QString details = joinPresent({barcode.messageEncoding(),
        prefixed("alt text: ", reportedText(barcode.alternativeText())), symbol});
    return keyName(barcode.format()) + QLatin1String(": ") + message
        + (details.isEmpty() ? QString() : QLatin1String(" (") + details + u')');
}

// Latitude comes first, then longitude, then altitude, then the text that belongs to the place.
QString locationItem(const Location &location)
{
    QString place
        = coordinate(location.latitude()) + QLatin1String(", ") + coordinate(location.longitude());
    // A missing altitude is left out, unlike the other two numbers: 52.5, 13.4 and 34 give "52.5,
    // 13.4, 34 m", and without the altitude "52.5, 13.4".
    if (!std::isnan(location.altitude()))
        place += QLatin1String(", ") + coordinate(location.altitude()) + QLatin1String(" m");
    return location.relevantText().isEmpty()
        ? place
        : place + QLatin1String(": ") + location.relevantText();
}

// Each part names itself because others may be missing: "row 12, number 4" stays clear without a
// section. The order here is the order in the report.
QString seatItem(const Seat &seat)
{
    const QString parts = joinPresent({prefixed("section ", reportedText(seat.seatSection())),
        prefixed("row ", reportedText(seat.seatRow())),
        prefixed("number ", reportedText(seat.seatNumber())),
        prefixed("aisle ", reportedText(seat.seatAisle())),
        prefixed("level ", reportedText(seat.seatLevel())),
        prefixed("identifier ", reportedText(seat.seatIdentifier())),
        prefixed("type ", reportedText(seat.seatType())),
        prefixed("description ", reportedText(seat.seatDescription())),
        prefixed("section colour ", colorText(seat.seatSectionColor()))});
    return parts.isEmpty() ? QStringLiteral("(no details)") : parts;
}

QString jsonText(const QJsonValue &value)
{
    return QString::fromUtf8(valueJson(value));
}

// An empty list joins to an empty string, which orNone turns into "(none)".
QString identifiersText(const QList<qint64> &identifiers)
{
    QStringList texts;
    for (const qint64 identifier : identifiers)
        texts.append(QString::number(identifier));
    return orNone(texts.join(QLatin1String(", ")));
}

// The flags follow the date instead of replacing it. An event without a date that is still to be
// announced reads "(none) (to be announced)", so both facts remain visible.
QString eventDateText(const EventDateInfo &info)
{
    const QString details = joinPresent({prefixed("zone ", info.timeZone()),
        info.isAllDay() ? QStringLiteral("all day") : QString(),
        info.ignoresTimeComponents() ? QStringLiteral("day only") : QString(),
        info.isUnannounced() ? QStringLiteral("to be announced") : QString(),
        info.isUndetermined() ? QStringLiteral("to be determined") : QString()});
    const QString date = orNone(dateText(info.date()));
    return details.isEmpty() ? date : date + QLatin1String(" (") + details + u')';
}

// For the password and the captive token only their presence is reported. Anything added here from
// the network's secrets has to be reduced to "(set)" in the same way.
QString wifiNetworkText(const WifiNetwork &network)
{
    // Like the authentication token, these would travel with every report pasted.
    const QString details = joinPresent(
        {network.password().isEmpty() ? QString() : QStringLiteral("password (set)"),
            network.captiveToken().isEmpty() ? QString() : QStringLiteral("captive token (set)"),
        network.captiveTokenAuthUrl().toString(QUrl::FullyEncoded)});
    return orNone(network.ssid())
        + (details.isEmpty() ? QString() : QLatin1String(" (") + details + u')');
}

// Joins with semicolons because the described values contain commas themselves: two seats read
// "row 1, number 2; row 1, number 3".
template<typename T, typename Describe>
QString joinedText(const QList<T> &values, Describe describe)
{
    QStringList texts;
    for (const T &value : values)
        texts.append(describe(value));
    // Each text is charged as it was put together.
    return texts.isEmpty() ? QStringLiteral("(none)") : texts.join(QLatin1String("; "));
}

// visitTagValue hands the stored value to the lambda for its type. A bool finds an exact match in
// its own lambda, so it reads "yes" or "no" and not 1 or 0. A new tag type needs a lambda here
// and, if it has parts, a describing function.
QString tagText(const QVariant &value)
{
    return visitTagValue(value,
        Overloaded {
            [](const QString &text) { return orNone(text); },
            [](const QDateTime &date) { return orNone(dateText(date)); },
            [](int number) { return QString::number(number); },
            [](bool flag) { return yesNo(flag); },
            [](const QStringList &texts) {
                // Handled apart from reportedTexts so that a list without entries gets the same
                // placeholder as the other lists.
                return texts.isEmpty() ? QStringLiteral("(none)")
                                       : reportedTexts(texts, QLatin1String(", "));
            },
            [](const Location &location) { return locationItem(location); },
            [](const PersonName &name) { return orNone(name.displayName()); },
            [](const CurrencyAmount &amount) { return orNone(amount.displayString()); },
            [](const EventDateInfo &info) { return eventDateText(info); },
            [](const QList<Seat> &seats) { return joinedText(seats, seatItem); },
            [](const QList<WifiNetwork> &networks) {
                return joinedText(networks, wifiNetworkText);
            },
            [](const QJsonValue &stored) { return jsonText(stored); },
        });
}

// "name: value" for every tag present, in the order of their names.
QStringList semanticsItems(const SemanticTags &tags)
{
    QStringList items;
    const QStringList names = tags.tagNames();
    for (const QString &name : names)
        items.append(name + QLatin1String(": ") + tagText(tags.value(name)));
    return items;
}

using Contacts = QList<std::pair<const char *, QString>>;

// "key: text" for each contact that is given.
QStringList contactItems(const Contacts &contacts)
{
    // Keeps the order in which the caller wrote the contacts. The keys are plain pointers, which
    // suits the string literals passed in, as those live as long as the program.
    QStringList items;
    for (const auto &[key, text] : contacts) {
        if (!text.isEmpty())
            items.append(QLatin1String(key) + QLatin1String(": ") + reportedText(text));
    }
    return items;
}

// Compares the printed texts, not the dates. Ends that look alike in the report are therefore
// written once, and an interval without either end reads "(none)" instead of "(none) to (none)".
QString intervalItem(const DateInterval &interval)
{
    const QString start = orNone(dateText(interval.startDate()));
    const QString end = orNone(dateText(interval.endDate()));
    return start == end ? start : start + QLatin1String(" to ") + end;
}

// The fully encoded form keeps non-ASCII characters as percent escapes, so the address shows
// exactly what is requested.
QString linkItem(const Link &link)
{
    return link.key() + QLatin1String(": ") + link.url().toString(QUrl::FullyEncoded);
}

// The scale is present for each image, so the brackets are never empty and need no test. A size of
// zero or less counts as not given: scale 2 with 1000 bytes reads "(scale 2, 1000 bytes)", and
// without a size "(scale 2)".
QString remoteImageText(const RemoteImage &image)
{
    const QString details = joinPresent({QLatin1String("scale ") + numberText(image.scale()),
        image.size() > 0 ? QString::number(image.size()) + QLatin1String(" bytes") : QString(),
        prefixed("SHA-256 ", image.sha256())});
    return image.url().toString(QUrl::FullyEncoded) + QLatin1String(" (") + details + u')';
}

// An event may reuse a picture of the pass, name images to download, or both; the reused one is
// listed first. With neither, the result is "(none)".
QString eventImageText(const EventImage &image)
{
    QStringList parts;
    if (image.reusesExisting())
        parts.append(QStringLiteral("the pass's own picture"));
    const QList<RemoteImage> sources = image.sources();
    for (const RemoteImage &source : sources)
        parts.append(remoteImageText(source));
    return orNone(parts.join(QLatin1String("; ")));
}

// The event's name and kind, then one line for each detail it gives.
QString upcomingEventItem(const UpcomingEvent &event)
{
    // Inactive events get no mark, so the brackets vanish when there is neither an identifier nor
    // a type.
    const QString details = joinPresent({event.identifier(), event.type(),
        event.isActive() ? QStringLiteral("active") : QString()});
    QStringList lines = {orNone(event.name())
        + (details.isEmpty() ? QString() : QLatin1String(" (") + details + u')')};
    // Date, header image and venue map get a line even when they are missing. The other details
    // appear only when the event has them.
    lines.append(QLatin1String("date: ") + eventDateText(event.dateInformation()));
    const QStringList tags = semanticsItems(event.semantics());
    for (const QString &tag : tags)
        lines.append(QLatin1String("semantics ") + tag);
    const QList<Field> additionalInfo = event.additionalInfoFields();
    // fieldItem may return several lines. They end up at the same depth as the event's own lines,
    // because the Printer indents the joined text as one item. The row is left out, as it is asked
    // for only with the pass's auxiliary fields.
    for (const Field &field : additionalInfo)
        lines.append(QLatin1String("additional info ") + fieldItem(field, false));
    const QList<Field> backFields = event.backFields();
    for (const Field &field : backFields)
        lines.append(QLatin1String("back field ") + fieldItem(field, false));
    const QList<Link> links = event.links();
    for (const Link &link : links)
        lines.append(QLatin1String("link ") + linkItem(link));
    lines += contactItems({{"contactVenueEmail", event.contactVenueEmail()},
        {"contactVenuePhoneNumber", event.contactVenuePhoneNumber()}});
    lines.append(QLatin1String("header image: ") + eventImageText(event.headerImage()));
    lines.append(QLatin1String("venue map: ") + eventImageText(event.venueMap()));
    if (!event.auxiliaryStoreIdentifiers().isEmpty())
        lines.append(QLatin1String("apps: ") + identifiersText(event.auxiliaryStoreIdentifiers()));
    return lines.join(u'\n');
}

// A negative number means that the beacon does not narrow the match by it. Zero is a real value
// and is shown: major 0 with minor -1 gives " (major 0)" after the UUID.
QString beaconItem(const Beacon &beacon)
{
    const QString numbers = joinPresent({
        beacon.majorNumber() < 0 ? QString() : QStringLiteral("major %1").arg(beacon.majorNumber()),
        beacon.minorNumber() < 0 ? QString() : QStringLiteral("minor %1").arg(beacon.minorNumber()),
    });
    QString item = orNone(beacon.proximityUuid());
    if (!numbers.isEmpty())
        item += QLatin1String(" (") + numbers + u')';
    return beacon.relevantText().isEmpty() ? item
                                           : item + QLatin1String(": ") + beacon.relevantText();
}

// The identifier keeps its place as "(none)" when missing, so the first part is not mistaken for
// the type. The type and the address are dropped when empty.
QString featuredActionItem(const FeaturedAction &action)
{
    return joinPresent(
        {orNone(action.identifier()), action.type(), action.url().toString(QUrl::FullyEncoded)});
}

// One picture name with each of its densities, such as "icon: @1 29x29, @2 58x58".
QString pictureItem(const QString &name, const QList<Picture> &densities)
{
    QStringList sizes;
    for (const Picture &picture : densities) {
        // An invalid size marks a file whose picture could not be read. It stays in the list, so
        // the report shows that the density exists.
        sizes.append(u'@' + QString::number(picture.density) + u' '
            + (picture.size.isValid()
                    ? QStringLiteral("%1x%2").arg(picture.size.width()).arg(picture.size.height())
                    : QStringLiteral("unreadable")));
    }
    return name + QLatin1String(": ") + sizes.join(QLatin1String(", "));
}

// The verdict, then whom the signature names; only a valid signature vouches for the name.
QString signatureText(const Verification &verification)
{
    QString text = keyName(verification.status());
    // Collected before the name is known to exist: with an organization they follow it in
    // brackets, without one they stand in for it.
    const QString details = joinPresent(
        {prefixed("team ", verification.teamIdentifier()), verification.passTypeIdentifier()});
    QString signer = verification.organizationName();
    if (!details.isEmpty())
        signer = signer.isEmpty() ? details : signer + QLatin1String(" (") + details + u')';
    if (!signer.isEmpty()) {
        // Under any other status the name is just what the signature says of itself, so the
        // wording must not present it as established. Keep the test on Valid when statuses are
        // added.
        text += (verification.status() == Verification::Valid
                        ? QLatin1String(", signed by ")
                        : QLatin1String(", claims to be signed by "))
            + signer;
    }
    // With a signer the time continues that phrase (" at ..."). Without one it needs words of its
    // own.
    const QDateTime signingTime = verification.signingTime();
    if (signingTime.isValid())
        text += (signer.isEmpty() ? QLatin1String(", signing time ") : QLatin1String(" at "))
            + dateText(signingTime);
    // The status and today's chain are separate statements, so a signature can be Valid while its
    // chain is reported as not valid today. Without a signer there is nobody to whom the chain
    // could refer, and the remark is left out.
    if (!signer.isEmpty()) {
        text += verification.isChainValidNow() ? QLatin1String("; chain valid today")
                                               : QLatin1String("; chain not valid today");
    }
    return text;
}

// Holds the layout of the report, so that the describing functions need not know their column. It
// keeps a reference to the stream, which must outlive it.
class Printer
{
public:
    explicit Printer(QTextStream &out)
        : out(out)
    { }

    void line(const char *label, const QString &value)
    {
        // A field width stays set on a QTextStream until it is changed. It is set after the two
        // leading spaces and put back to 0 before the value, or both would be padded as well.
        // Label and colon are joined first so that they are padded as one text. Further lines of
        // the value start at column 2 + 19 = 21, under its first line.
        out << "  " << qSetFieldWidth(labelWidth) << Qt::left << (QLatin1String(label) + u':')
            << qSetFieldWidth(0) << printable(value, 2 + labelWidth) << '\n';
    }

    // A heading and one indented line per item, or "(none)" beside the heading.
    void list(const char *label, const QStringList &items)
    {
        // Ready-made texts take the same path as described values, so both kinds of list look
        // alike.
        list(label, items, [](const QString &item) { return item; });
    }

    // Each item is printed as soon as it is described, so that it is charged to the
    // report's budget before the next one is put together.
    template<typename T, typename Describe>
    void list(const char *label, const QList<T> &values, Describe describe)
    {
        // An empty list becomes an ordinary line, so its "(none)" stands in the same column as the
        // other values.
        if (values.isEmpty()) {
            line(label, QStringLiteral("(none)"));
            return;
        }
        out << "  " << label << ":\n";
        for (const T &value : values)
            out << QString(itemIndent, u' ') << printable(describe(value), itemIndent + 2) << '\n';
    }

private:
    QTextStream &out;
};

} // namespace

// subject.pass must not be null, as it is dereferenced at once. The order of the calls is the
// order of the report.
void printText(QTextStream &out, const Subject &subject)
{
    const Pass &pass = *subject.pass;
    Printer print(out);
    out << printable(subject.title(), 2) << '\n';
    print.line("style", keyName(pass.type()));
    // The cast gives null for other kinds of pass, so the line appears for boarding passes alone.
    if (const auto *boardingPass = qobject_cast<const BoardingPass *>(&pass))
        print.line("transit type", keyName(boardingPass->transitType()));
    print.line("language", orNone(pass.localizationLanguage()));
    print.line("description", orNone(pass.description()));
    print.line("organization", orNone(pass.organizationName()));
    print.line("logo text", orNone(pass.logoText()));
    print.line("pass type", orNone(pass.passTypeIdentifier()));
    print.line("serial number", orNone(pass.serialNumber()));
    print.line("grouping", orNone(pass.groupingIdentifier()));
    print.line("relevant date", orNone(dateText(pass.relevantDate())));
    print.line("expiration date", orNone(dateText(pass.expirationDate())));
    print.line("voided", yesNo(pass.isVoided()));
    print.line("background", colorLine(pass.hasBackgroundColor(), pass.backgroundColor()));
    print.line("foreground", colorLine(pass.hasForegroundColor(), pass.foregroundColor()));
    print.line("label colour", colorLine(pass.hasLabelColor(), pass.labelColor()));
    print.line("style schemes", orNone(pass.preferredStyleSchemes().join(QLatin1String(", "))));
    // Just the names of the tags; their values follow further down under "semantic values".
    print.line("semantic tags", orNone(pass.semanticTags().keys().join(QLatin1String(", "))));
    print.line("web service", orNone(pass.webServiceUrl().toString(QUrl::FullyEncoded)));
    print.line("update URL", orNone(pass.passUpdateUrl().toString(QUrl::FullyEncoded)));
    // The token lets whoever holds it act for the pass at its web service, and reports get
    // pasted into bug trackers and chats.
    print.line("auth token",
        pass.authenticationToken().isEmpty() ? QStringLiteral("(none)") : QStringLiteral("(set)"));
    print.line("maximum distance", QString::number(pass.maximumDistance()) + QLatin1String(" m"));

    // Shared by the field lists that have no rows to tell apart.
    const auto plainField = [](const Field &field) { return fieldItem(field, false); };
    print.list("header fields", pass.headerFields(), plainField);
    print.list("primary fields", pass.primaryFields(), plainField);
    print.list("secondary fields", pass.secondaryFields(), plainField);
    // Rows matter only once a pass spreads its auxiliary fields over more than one.
    const bool showRows = pass.auxiliaryFieldsRowCount() > 1;
    print.list("auxiliary fields", pass.auxiliaryFields(),
        [showRows](const Field &field) { return fieldItem(field, showRows); });
    print.list("back fields", pass.backFields(), plainField);
    print.list("barcodes", pass.barcodes(), barcodeItem);
    print.list("locations", pass.locations(), locationItem);
    print.list("seats", pass.seats(), seatItem);

    print.list("relevant dates", pass.relevantDates(), intervalItem);
    print.list("additional info", pass.additionalInfoFields(), plainField);
    print.list("footer fields", pass.footerFields(), plainField);
    print.line("poster generic", yesNo(pass.hasPosterGenericStyle()));
    print.line("event logo text", orNone(pass.eventLogoText()));
    print.line(
        "footer colour", colorLine(pass.hasFooterBackgroundColor(), pass.footerBackgroundColor()));
    print.line("header darkening",
        pass.suppressesHeaderDarkening() ? QStringLiteral("suppressed") : QStringLiteral("shown"));
    print.line("automatic colours", yesNo(pass.usesAutomaticColors()));
    print.line("sharing",
        pass.isSharingProhibited() ? QStringLiteral("prohibited") : QStringLiteral("allowed"));
    print.list("semantic values", semanticsItems(pass.semantics()));
    print.list("upcoming events", pass.upcomingEvents(), upcomingEventItem);
    print.list("links", pass.links(), linkItem);
    print.list("contacts",
        contactItems({{"contactVenueEmail", pass.contactVenueEmail()},
            {"contactVenuePhoneNumber", pass.contactVenuePhoneNumber()},
            {"transitProviderEmail", pass.transitProviderEmail()},
            {"transitProviderPhoneNumber", pass.transitProviderPhoneNumber()}}));
    print.line("app launch URL", orNone(pass.appLaunchUrl().toString(QUrl::FullyEncoded)));
    print.line("store apps", identifiersText(pass.associatedStoreIdentifiers()));
    print.line("auxiliary apps", identifiersText(pass.auxiliaryStoreIdentifiers()));
    // Undefined means that the pass has no such entry. An explicit JSON null is a value and is
    // printed as JSON.
    print.line("user info",
        pass.userInfo().isUndefined() ? QStringLiteral("(none)") : jsonText(pass.userInfo()));
    print.list("beacons", pass.beacons(), beaconItem);
    // Never the message or the key, which may admit whoever replays them.
    print.line("NFC",
        !pass.hasNfc()                            ? QStringLiteral("(none)")
            : pass.nfc().requiresAuthentication() ? QStringLiteral("(set), authentication required")
                                                  : QStringLiteral("(set)"));
    print.list("featured actions", pass.featuredActions(), featuredActionItem);

    QStringList pictures;
    for (auto it = subject.pictures.cbegin(); it != subject.pictures.cend(); ++it)
        pictures.append(pictureItem(it.key(), it.value()));
    print.list("pictures", pictures);

    // Without a verification both entries are left out altogether, so their absence is not read as
    // a signature without findings.
    if (subject.verification) {
        print.line("signature", signatureText(*subject.verification));
        print.list("findings", subject.verification->findings());
    }
}

} // namespace Ostrel::Inspect
