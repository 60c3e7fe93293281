/*
 * Assembles pass packages in memory: full ones with many kinds of fields, and ones altered in a
 * chosen way, such as cut short, given another checksum or made to expand to a great size. Many
 * builders start from baseMembers() and either change a copy of that list or hand write() a
 * callback that edits the ZipWriter's entries before the bytes are made. memberIndex() links the
 * two, as positions in that list serve as entry indexes. Pictures are made here too, with
 * pngFile() joining the pieces that pngChunk() frames.
 */
#include "packages.h"

#include "zipwriter.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QString>
#include <QStringEncoder>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <functional>

namespace Packages {

namespace {

// The sizes of the ZIP end record without a comment and of a local header before its name and
// extra field. Taking the last 22 bytes as the end record works only while the archive has no
// comment at its end.
constexpr int EndRecordSize = 22;
constexpr int LocalHeaderSize = 30;

// Base names only: richMembers() and largePictures() append the density suffix and ".png".
const char *const standardPictures[] = {"icon", "logo", "strip", "thumbnail", "background",
    "footer", "primaryLogo", "secondaryLogo", "artwork"};

// PNG stores its integers with the high byte first, unlike ZIP, whose fields read32() and read16()
// take low byte first.
void putBigEndian32(QByteArray &out, uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

// The length counts data alone, while the checksum covers type and data. An empty IEND chunk thus
// has length 0, a checksum over four bytes and 12 bytes in all. type must have at least four
// characters.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    putBigEndian32(chunk, uint32_t(data.size()));
    QByteArray body(type, 4);
    body += data;
    chunk += body;
    putBigEndian32(chunk,
        uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
    return chunk;
}

namespace {

QByteArray zlibCompressed(const QByteArray &data)
{
    // compressBound() gives the worst case to allocate; compress() then writes the real length
    // back into size, which the truncation uses. A failure gives an empty array.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress(reinterpret_cast<Bytef *>(out.data()), &size,
            reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()))
        != Z_OK)
        return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

// A PNG file of an 8-bit RGB picture with the given header size and scanlines.
QByteArray pngFile(uint32_t width, uint32_t height, const QByteArray &scanlines)
{
    // The header must come to 13 bytes, two sizes of four and the five below; pngWithTextChunks()
    // counts on that. Nothing checks scanlines against width and height, which pngClaiming() makes
    // use of.
    QByteArray header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    // Depth 8, RGB, deflate, no filter, no interlace.
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", zlibCompressed(scanlines)) + pngChunk("IEND", QByteArray());
}

// A row takes 1 + 3 * width bytes, so a width of 2 gives 7. PNG wants the filter byte at the start
// of each row.
QByteArray scanline(uint32_t width)
{
    QByteArray row(1, '\0'); // filter type "none"
    for (uint32_t x = 0; x < width; ++x)
        row += QByteArray("\x20\x60\xC0", 3);
    return row;
}

// Every member deflated except pass.json, which is stored.
QByteArray write(const QList<QPair<QByteArray, QByteArray>> &members,
    const std::function<void(ZipWriter &)> &tweak = {})
{
    ZipWriter writer;
    for (const auto &member : members)
        writer.add(member.first, member.second,
            member.first == "pass.json" ? ZipWriter::Stored : ZipWriter::Deflated);
    // The callback runs after the members are added, so entry indexes equal list positions, and
    // before bytes(), so its edits reach the archive. An empty std::function must not be called:
    // it would throw.
    if (tweak)
        tweak(writer);
    return writer.bytes();
}

// Gives 0 for "pass.json", 1 for "en.lproj/pass.strings" and 2 for "icon.png". Callers use the
// result as an index without checking for -1, so they must pass one of these names. It fits a
// writer only when that writer was filled from baseMembers() in the same order.
int memberIndex(const QByteArray &name)
{
    const auto members = baseMembers();
    const auto found = std::find_if(members.cbegin(), members.cend(),
        [&name](const QPair<QByteArray, QByteArray> &member) { return member.first == name; });
    return found == members.cend() ? -1 : int(found - members.cbegin());
}

// There is no bounds check: offset and the three bytes after it must lie inside bytes.
uint32_t read32(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

uint16_t read16(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<uint16_t>(bytes.constData() + offset);
}

QByteArray utf16WithMark(const QByteArray &utf8)
{
    // The byte order mark, FF FE, lets a reader tell this table from one in UTF-8.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

} // namespace

// The same seed and size give the same bytes, so a failing case can be run again.
QByteArray randomBytes(quint32 seed, qsizetype size)
{
    QRandomGenerator generator(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &byte : out)
        byte = char(generator.bounded(256));
    return out;
}

QJsonObject jsonObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Both conditions are needed: an array at the top level parses without error but is no object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("Broken fixture %s: %s", json.constData(), qPrintable(error.errorString()));
    return document.object();
}

QByteArray png(uint32_t width, uint32_t height)
{
    QByteArray scanlines;
    const QByteArray row = scanline(width);
    for (uint32_t y = 0; y < height; ++y)
        scanlines += row;
    return pngFile(width, height, scanlines);
}

// The header states the given size, but the compressed data holds just eight bytes of scanlines. A
// picture of 1000 by 1000 would need 1000 * 3001 = 3,001,000. The chunk checksums still match, so
// only reading the pixels shows the gap.
QByteArray pngClaiming(uint32_t width, uint32_t height)
{
    return pngFile(width, height, QByteArray(8, '\0'));
}

QByteArray richPassJson(const QByteArray &style)
{
    // Plain values stand beside ones of another type or at a limit: voided and one latitude are
    // texts, locations contains a bare number, 1e19 is beyond a signed 64-bit integer, row
    // 2147483647 is the largest 32-bit one, and the key "seat" occurs twice. Texts such as "gate"
    // and "organization" are also keys of the tables in richMembers().
    QByteArray json = R"json({
  "formatVersion": 1,
  "passTypeIdentifier": "pass.org.example.fixture",
  "serialNumber": "S 1/2",
  "teamIdentifier": "TEAM",
  "organizationName": "organization",
  "description": "description",
  "logoText": "logo_text",
  "groupingIdentifier": "group",
  "authenticationToken": "token",
  "webServiceURL": "https://passes.example.org/base/",
  "relevantDate": "2027-04-17T08:10:00+02:00",
  "expirationDate": "2027-04-18T00:00:00Z",
  "voided": "true",
  "backgroundColor": "rgb(23, 64, 128)",
  "foregroundColor": "#ffffff",
  "labelColor": "rgba(200, 220, 255, 0.5)",
  "preferredStyleSchemes": ["posterEventTicket", 7, "eventTicket"],
  "maxDistance": 250,
  "locations": [
    {"latitude": 52.3667, "longitude": 13.5033, "altitude": 34.5, "relevantText": "gate_opens"},
    {"latitude": "52", "longitude": -0.4543},
    17
  ],
  "barcode": {"format": "PKBarcodeFormatQR", "message": "single", "messageEncoding": "iso-8859-1"},
  "barcodes": [
    {"format": "PKBarcodeFormatAztec", "message": "M1DOE/JANE", "messageEncoding": "utf-8", "altText": "alt"},
    {"format": "PKBarcodeFormatPDF417", "message": "x"},
    {"format": "PKBarcodeFormatCode128"},
    {"format": "PKBarcodeFormatUnknown", "message": 3},
    []
  ],
  "semantics": {
    "seats": [
      {"seatSection": "section", "seatRow": "12", "seatNumber": "A", "seatAisle": "aisle", "seatLevel": "2",
       "seatIdentifier": "S-12A", "seatType": "window", "seatDescription": "legroom", "seatSectionColor": "rgb(0, 90, 60)"},
      {"seatNumber": "B"},
      "seat"
    ]
  },
  "STYLE": {
    "transitType": "PKTransitTypeTrain",
    "headerFields": [
      {"key": "gate", "label": "gate", "value": "B12", "changeMessage": "gate_changed %@ (%@)"}
    ],
    "primaryFields": [
      {"key": "origin", "label": "origin", "value": "BER", "textAlignment": "PKTextAlignmentCenter"},
      {"key": "when", "label": "when", "value": "2027-04-17T07:40:00+02:00", "dateStyle": "PKDateStyleFull", "timeStyle": "PKDateStyleShort"}
    ],
    "secondaryFields": [
      {"key": "day", "value": "2027-04-17", "dateStyle": "PKDateStyleMedium", "timeStyle": "PKDateStyleNone"},
      {"key": "time", "value": "2027-04-17T07:40:00Z", "dateStyle": "PKDateStyleNone"},
      {"key": "price", "label": "price", "value": 1234.5, "currencyCode": "EUR"},
      {"key": "count", "value": 1e19},
      {"key": "fraction", "value": -0.125, "textAlignment": "PKTextAlignmentRight"}
    ],
    "auxiliaryFields": [
      {"key": "seat", "label": "seat", "value": "12A", "row": 0},
      {"key": "class", "label": "class", "value": "economy", "row": 1, "textAlignment": "PKTextAlignmentNatural"},
      {"key": "late", "row": 2147483647, "value": true},
      {"key": "seat", "label": "duplicate key", "value": null, "row": -4}
    ],
    "backFields": [
      {"key": "terms", "label": "terms", "attributedValue": "<a href='https://example.org'>terms</a> &amp; more", "value": "terms"},
      "not an object"
    ]
  }
})json";
    // "STYLE" in capitals occurs once, as the key of the field groups. style goes in as it is, so
    // it must need no JSON escaping.
    return json.replace("STYLE", style);
}

QList<QPair<QByteArray, QByteArray>> richMembers(const QByteArray &style)
{
    // This is a raw string, so the backslashes in "economy" reach the table and are left for its
    // reader to resolve.
    const QByteArray english = R"strings(/* English */
"organization" = "Example Rail";
"description" = "Train ticket";
"logo_text" = "Example";
"gate" = "Gate";
"gate_changed %@ (%@)" = "Gate changed to %@ (was %@)";
"origin" = "From";
"when" = "Departure";
"price" = "Price";
"seat" = "Seat";
"class" = "Class";
"economy" = "Economy \"plus\"\n";
"terms" = "Terms";
"section" = "Section";
"aisle" = "Aisle";
"window" = "Window";
"legroom" = "Extra legroom";
"alt" = "Ticket";
"gate_opens" = "The gate opens";
)strings";
    // Some keys of the English table, such as "origin" and "price", are absent here, so the two
    // languages do not cover the same texts.
    const QByteArray german = R"("organization" = "Beispielbahn";
"description" = "Fahrkarte";
"gate" = "Gleis";
"seat" = "Platz";
"economy" = "Zweite Klasse";
"window" = "Fenster";
"legroom" = "Mehr Beinfreiheit";
"empty" = "";
)";
    // The order matters: richPass() addresses the English table as entry 1.
    QList<QPair<QByteArray, QByteArray>> members = {
        {"pass.json", richPassJson(style)},
        {"en.lproj/pass.strings", english},
        {"de.lproj/pass.strings", utf16WithMark(german)},
    };
    for (const char *picture : standardPictures) {
        for (uint32_t density = 1; density <= 3; ++density) {
            const QByteArray suffix
                = density == 1 ? QByteArray(".png") : '@' + QByteArray::number(density) + "x.png";
            members.append({picture + suffix, png(2 * density, density)});
        }
    }
    // These two names fall outside the pattern above. Their square sizes match none of the 2:1
    // pictures, so a test can tell if one of them was used.
    members.append({"logo.dark.png", png(3, 3)});
    members.append({"icon@0x.png", png(1, 1)});
    return members;
}

QByteArray richPass(const QByteArray &style)
{
    return write(richMembers(style), [](ZipWriter &writer) {
        // The directory is added after the files, so entry 1 is still the English table. A data
        // descriptor is the ZIP record that puts checksum and sizes behind an entry's data.
        writer.addDirectory("de.lproj");
        writer.entry(1).dataDescriptor = true;
    });
}

// Like richPassJson(), this mixes usual values with odd ones: orderFoodURL is a number, a beacon's
// major of 70000 does not fit in 16 bits, the URLs use several schemes, and the first of
// relevantDates is later than the second. Reordering or tidying these entries changes what the
// fixture covers.
QByteArray posterEventTicketJson()
{
    return R"json({
  "formatVersion": 1,
  "passTypeIdentifier": "pass.org.example.riverside",
  "serialNumber": "RS-77",
  "organizationName": "Riverside Arena",
  "description": "season_description",
  "eventLogoText": "event_logo",
  "footerBackgroundColor": "rgb(0, 90, 60)",
  "suppressHeaderDarkening": true,
  "useAutomaticColors": true,
  "sharingProhibited": true,
  "preferredStyleSchemes": ["posterEventTicket", "eventTicket"],
  "relevantDates": [
    {"startDate": "2027-08-15T13:00:00+02:00", "endDate": "2027-08-15T18:00:00+02:00"},
    {"startDate": "2027-08-14T15:00:00Z", "endDate": "2027-08-14T20:30:00Z"},
    {"date": "2027-08-21T18:30:00+02:00"}
  ],
  "appLaunchURL": "riverside-arena://season/77",
  "associatedStoreIdentifiers": [1234567890, "55", 6446123456],
  "auxiliaryStoreIdentifiers": [987654321],
  "userInfo": {"tier": "gold", "visits": [1, 2]},
  "accessibilityURL": "tel:+49-40-5550199",
  "addOnURL": "mailto:addons@arena.example.org",
  "bagPolicyURL": "https://arena.example.org/bags",
  "contactVenueWebsite": "https://arena.example.org",
  "merchandiseURL": "ftp://arena.example.org/shop",
  "orderFoodURL": 12,
  "parkingInformationURL": "http://arena.example.org/parking",
  "transferURL": "javascript:alert('transfer')",
  "upgradeURL": "https://arena.example.org/upgrade",
  "contactVenueEmail": "boxoffice@arena.example.org",
  "contactVenuePhoneNumber": "+49 40 555 0100",
  "transitProviderEmail": "desk@transit.example.org",
  "transitProviderPhoneNumber": "+49 40 555 0200",
  "beacons": [
    {"proximityUUID": "3F2504E0-4F89-41D3-9A0C-0305E82C3301", "major": 4, "minor": 12, "relevantText": "Welcome"},
    {"proximityUUID": "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "major": 70000, "minor": -1}
  ],
  "nfc": {"message": "nfc-message", "encryptionPublicKey": "a2V5", "requiresAuthentication": true},
  "featuredActions": [
    {"identifier": "schedule", "type": "viewSchedule", "url": "https://arena.example.org/schedule"},
    {"identifier": "trailer", "type": "watchTrailer", "url": "javascript:void(0)"}
  ],
  "semantics": {
    "eventType": "PKEventTypeSports",
    "eventName": "season_event",
    "venueName": "venue_name",
    "venueRegionName": "Hamburg",
    "venueRoom": "North Stand",
    "eventStartDate": "2027-08-14T18:30:00+02:00",
    "performerNames": ["Riverside SC", "Harbour Vikings"],
    "venuePlaceID": "I52A0B1C2D3E4F5A6"
  },
  "eventTicket": {
    "primaryFields": [{"key": "season", "label": "season_label", "value": "2027/28"}],
    "secondaryFields": [{"key": "seat", "label": "Seat", "value": "N2 14/7"}],
    "additionalInfoFields": [
      {"key": "doors", "label": "doors_label", "value": "90 minutes before kick-off"},
      {"key": "hotline", "label": "Hotline", "value": "+49 40 555 0100", "dataDetectorTypes": ["PKDataDetectorTypePhoneNumber"]},
      {"key": "rules", "label": "Rules", "value": "see site", "attributedValue": "rules_markup", "dataDetectorTypes": []},
      {"key": "gate", "label": "Gate", "value": "North", "semantics": {"venueEntranceGate": "gate_north"}}
    ],
    "footerFields": [{"key": "footer", "value": "Enjoy the match"}]
  },
  "upcomingPassInformation": [
    {
      "identifier": "match-01",
      "name": "match_one",
      "type": "event",
      "isActive": true,
      "dateInformation": {"date": "2027-08-14T16:30:00Z", "timeZone": "Europe/Berlin", "ignoreTimeComponents": false, "isAllDay": false, "isUnannounced": false, "isUndetermined": false},
      "semantics": {
        "venueName": "venue_name",
        "awayTeamName": "Harbour Vikings",
        "venueLocation": {"latitude": 53.5461, "longitude": 9.9661},
        "seats": [{"seatSection": "N2", "seatRow": "row_label", "seatNumber": "7"}]
      },
      "additionalInfoFields": [{"key": "kickoff", "label": "kickoff_label", "value": "18:30"}],
      "backFields": [{"key": "terms", "label": "Terms", "value": "Valid for this match only."}],
      "URLs": {
        "transferURL": "javascript:alert(2)",
        "merchandiseURL": "https://arena.example.org/shop/match-01",
        "bagPolicyURL": "https://arena.example.org/bags",
        "contactVenueEmail": "match@arena.example.org",
        "contactVenuePhoneNumber": "+49 40 555 0101"
      },
      "images": {
        "headerImage": {
          "URLs": [
            {"URL": "https://cdn.arena.example.org/match-01@2x.png", "SHA256": "9f2c1a5e", "scale": 2, "size": 180000},
            {"URL": "http://cdn.arena.example.org/match-01.png", "SHA256": "00"},
            {"URL": "file:///etc/passwd", "SHA256": "01"},
            {"URL": "https://cdn.arena.example.org/match-01.png", "SHA256": "7a"}
          ]
        },
        "venueMap": {"reuseExisting": true}
      },
      "auxiliaryStoreIdentifiers": [6441234567]
    },
    {
      "identifier": "match-02",
      "name": "Cup round two",
      "type": "event",
      "dateInformation": {"isAllDay": true, "ignoreTimeComponents": true, "isUnannounced": true, "isUndetermined": true, "timeZone": "Europe/Berlin"},
      "semantics": {"venueName": "Elbe Park", "eventStartDateInfo": {"undetermined": true}},
      "additionalInfoFields": [{"key": "note", "value": "Date to follow"}],
      "backFields": [{"key": "info", "label": "Info", "value": 2}],
      "URLs": {"directionsInformationURL": "https://elbepark.example.org/directions", "sellURL": "data:text/html,sell"},
      "images": {"headerImage": {"reuseExisting": true}, "venueMap": {"URLs": [{"URL": "https://elbepark.example.org/map.png", "SHA256": "cafe", "scale": "2", "size": 1.5}]}},
      "auxiliaryStoreIdentifiers": "6441234567"
    }
  ]
})json";
}

// Each key here stands as a value in posterEventTicketJson(), so the two must be changed together.
// Texts without a key, such as "Hotline", have no translation to find.
QByteArray posterEventTicketStrings()
{
    return R"strings(/* English texts of the poster event ticket. */
"season_description" = "Season ticket";
"event_logo" = "Riverside SC";
"season_event" = "Home season";
"venue_name" = "Riverside Arena";
"season_label" = "Season";
"doors_label" = "Doors open";
"rules_markup" = "<a href='https://arena.example.org/rules'>Stadium rules</a> &amp; more";
"gate_north" = "North gate";
"match_one" = "Riverside SC v Harbour Vikings";
"row_label" = "Row 14";
"kickoff_label" = "Kick-off";
)strings";
}

QByteArray posterEventTicket()
{
    return write({{"pass.json", posterEventTicketJson()},
        {"en.lproj/pass.strings", posterEventTicketStrings()}, {"icon.png", png(2, 2)}});
}

// Other builders rely on this order: truncatedIn() measures the first entry, sharedLocalHeader()
// expects pass.json at the archive's start, and dataIntoCentralDirectory() needs the picture last.
// "greeting" serves as both description and label, and the table turns it into "Hello".
QList<QPair<QByteArray, QByteArray>> baseMembers()
{
    return {
        {"pass.json",
            R"({"formatVersion": 1, "description": "greeting", "generic": {"primaryFields": [{"key": "k", "label": "greeting", "value": "v", "changeMessage": "%@"}]}})"},
        {"en.lproj/pass.strings", R"("greeting" = "Hello";)"},
        {"icon.png", png(2, 2)},
    };
}

QByteArray basePackage()
{
    return write(baseMembers());
}

QByteArray truncatedIn(Region region, bool keepEndRecord)
{
    const QByteArray whole = basePackage();
    const QByteArray endRecord = whole.right(EndRecordSize);
    // Offset 16 of the end record holds where the central directory starts. Offsets 26 and 28 of a
    // local header hold the lengths of its name and extra field; the archive begins with such a
    // header, so whole can be read directly.
    const qsizetype centralDirectory = qsizetype(read32(endRecord, 16));
    const qsizetype firstData
        = LocalHeaderSize + read16(whole, 26) + read16(whole, 28); // name and extra field
    qsizetype cut = 0;
    // Each cut falls inside its region, not on a border: 15 of the 30 header bytes, 5 bytes into
    // the first entry's data, 20 bytes into a directory record that takes at least 46, or 11 of
    // the 22 end record bytes.
    switch (region) {
    case Region::LocalHeader:
        cut = LocalHeaderSize / 2;
        break;
    case Region::Data:
        cut = firstData + 5;
        break;
    case Region::CentralDirectory:
        cut = centralDirectory + 20;
        break;
    case Region::EndRecord:
        cut = whole.size() - EndRecordSize / 2;
        break;
    }
    // A kept end record is appended unchanged, so it still gives the offset of the central
    // directory in the whole archive, though the bytes before it have been cut.
    return whole.left(cut) + (keepEndRecord ? endRecord : QByteArray());
}

QByteArray wrongCrc(const QByteArray &member)
{
    // The checksum is replaced after the member was added, so its content stays as it was. member
    // must be a name that memberIndex() finds.
    return write(baseMembers(),
        [&member](ZipWriter &writer) { writer.entry(memberIndex(member)).crc = 0x12345678; });
}

QByteArray bomb(const QByteArray &member, uint64_t declaredSize, uint64_t inflatedSize)
{
    // A full flush leaves no reference to earlier data, so one compressed chunk of
    // zeros, repeated, continues any stream; a last chunk finishes it.
    constexpr qsizetype chunkSize = 1 << 20;
    const QByteArray zeros(chunkSize, '\0');
    const QByteArray chunk = ZipWriter::deflated(zeros, ZipWriter::Ending::Flushed);
    // The checksum of one chunk is computed once; crc32_combine() then extends the total by it, so
    // the zeros need not be hashed again for each repetition.
    const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), chunkSize);
    QByteArray out;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t left = inflatedSize;
    // An inflatedSize of 2.5 MiB appends the chunk twice and leaves 524,288 bytes for the rest.
    // Only compressed bytes pile up in out, so a great inflated size costs little memory here.
    for (; left >= uint64_t(chunkSize); left -= chunkSize) {
        out += chunk;
        crc = crc32_combine(crc, chunkCrc, chunkSize);
    }
    const QByteArray rest = zeros.left(qsizetype(left));
    // This runs even when nothing is left, because the flushed chunks alone do not end the deflate
    // stream.
    out += ZipWriter::deflated(rest);
    crc = crc32_combine(crc,
        crc32(0, reinterpret_cast<const Bytef *>(rest.constData()), uInt(rest.size())),
        rest.size());
    // The payload is already compressed, so method, checksum and size are set by hand to go with
    // it. The declared size is separate from what the payload expands to, and is cut to its low 32
    // bits.
    return write(baseMembers(), [&](ZipWriter &writer) {
        ZipWriter::Entry &entry = writer.entry(memberIndex(member));
        entry.method = ZipWriter::Deflated;
        entry.payload = out;
        entry.crc = uint32_t(crc);
        entry.uncompressedSize = uint32_t(declaredSize);
    });
}

QByteArray entryCount(uint16_t count)
{
    // The count is set apart from the entries, which remain the three of baseMembers().
    return write(baseMembers(), [count](ZipWriter &writer) { writer.entryCount = count; });
}

QByteArray sharedLocalHeader()
{
    return write(baseMembers(), [](ZipWriter &writer) {
        // Offset 0 is where the first entry, pass.json, has its local header, so two directory
        // records now lead to the same one.
        writer.entry(memberIndex("en.lproj/pass.strings")).localHeaderOffset = 0;
    });
}

QByteArray dataIntoCentralDirectory()
{
    return write(baseMembers(), [](ZipWriter &writer) {
        ZipWriter::Entry &last = writer.entry(int(baseMembers().size()) - 1);
        // The stated size is 40 bytes more than the compressed picture takes. As no entry follows
        // the picture, the range runs on into the central directory.
        last.compressedSize = uint32_t(ZipWriter::deflated(last.data).size() + 40);
    });
}

QByteArray entryInsideEntry()
{
    const QByteArray passJson = baseMembers().constFirst().second;
    ZipWriter inner;
    inner.add("pass.json", passJson, ZipWriter::Stored);
    const QByteArray innerBytes = inner.bytes();
    // Everything before the inner central directory is one local header with its data, which is
    // the part to embed.
    const QByteArray localEntry
        = innerBytes.left(qsizetype(read32(innerBytes.right(EndRecordSize), 16)));

    // PNG readers stop at IEND, so the icon still decodes with the entry behind it.
    const QByteArray icon = png(2, 2);
    ZipWriter writer;
    // The entry has to be stored: deflating it would change the bytes of the local header inside.
    writer.add("icon.png", icon + localEntry, ZipWriter::Stored);
    const int passIndex = writer.add("pass.json", passJson, ZipWriter::Stored);
    // The inner header lies behind the outer local header, the eight characters of "icon.png" and
    // the picture itself. This holds because icon.png is the first entry. Both copies carry the
    // same passJson, so the sizes and checksum recorded for the outer one also fit the inner one.
    writer.entry(passIndex).localHeaderOffset
        = uint32_t(LocalHeaderSize + qsizetype(qstrlen("icon.png")) + icon.size());
    return writer.bytes();
}

QByteArray sharedData(const QList<QPair<QByteArray, QByteArray>> &members,
    const QList<QByteArray> &names, const QByteArray &content)
{
    const QByteArray payload = ZipWriter::deflated(content);
    const auto crc = uint32_t(
        crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
    // Every added entry's extra field is declared long enough to span the local headers behind it,
    // so that the data of all of them starts at the one payload. For the names "a" and "bb" the
    // sum is 31 + 32 = 63; the loop lowers it to 32 for "a", exactly the header of "bb", and to 0
    // for "bb".
    qsizetype headersAfter = 0;
    for (const QByteArray &name : names)
        headersAfter += LocalHeaderSize + name.size();
    return write(members, [&](ZipWriter &writer) {
        for (qsizetype i = 0; i < names.size(); ++i) {
            headersAfter -= LocalHeaderSize + names[i].size();
            // The content itself stays out of the entries, or the writer would hash it for each.
            ZipWriter::Entry &entry = writer.entry(writer.add(names[i], QByteArray()));
            // Only the last entry carries the payload, yet each one states its full sizes and
            // checksum. The entries must stay next to each other, in the order of names, for the
            // distances to be right.
            entry.payload = i + 1 == names.size() ? payload : QByteArray();
            entry.compressedSize = uint32_t(payload.size());
            entry.uncompressedSize = uint32_t(content.size());
            entry.crc = crc;
            // The field has 16 bits, so the headers after the first added entry must come to no
            // more than 65,535 bytes.
            entry.localExtraLength = uint16_t(headersAfter);
        }
    });
}

QByteArray renamed(const QByteArray &name, const QByteArray &storedName)
{
    auto members = baseMembers();
    // Only the name changes. write() picks the method by name, so pass.json under another name is
    // deflated instead of stored.
    members[memberIndex(name)].first = storedName;
    return write(members);
}

QByteArray passJsonDirectory()
{
    auto members = baseMembers();
    // The file goes first, so that the directory is the only entry made under this name.
    members.removeAt(memberIndex("pass.json"));
    return write(members, [](ZipWriter &writer) { writer.addDirectory("pass.json"); });
}

QByteArray replaced(const QByteArray &member, const QByteArray &content)
{
    auto members = baseMembers();
    // content is taken as it is, with no check that it suits the member, so a test can put in
    // malformed data.
    members[memberIndex(member)].second = content;
    return write(members);
}

// A depth of 2 gives "[[]]". The brackets balance at any depth from 1 up; 0 would leave the key
// without a value, which is not JSON.
QByteArray nestedJson(int depth)
{
    return R"({"generic": {"primaryFields": )" + QByteArray(depth, '[') + QByteArray(depth, ']')
        + "}}";
}

QByteArray manyPairs(qsizetype size)
{
    QByteArray table;
    table.reserve(size + 64);
    // size is a lower bound: the first pairs take 13 bytes each, so a size of 30 gives three pairs
    // and 39 bytes. The reserved extra leaves room for the last pair and the greeting.
    for (qsizetype n = 0; table.size() < size; ++n) {
        const QByteArray number = QByteArray::number(n);
        table += "\"k" + number + "\" = \"v" + number + "\";\n";
    }
    // The greeting comes last, so a reader has to get through all the pairs to find it.
    return table + R"("greeting" = "Hello";)";
}

QByteArray longValue(qsizetype size)
{
    // size is the length of the value alone; the key and punctuation come on top.
    return R"("greeting" = ")" + QByteArray(size, 'x') + "\";";
}

QByteArray changeMessageAmplifier(qsizetype valueSize, qsizetype placeholders)
{
    // A reader that puts the value in for each placeholder gets valueSize * placeholders
    // characters: 1000 of each makes a million out of some 3000 bytes in the JSON.
    QByteArray placeholderText;
    for (qsizetype i = 0; i < placeholders; ++i)
        placeholderText += "%@";
    auto members = baseMembers();
    members.first().second = R"({"description": "greeting", "generic": {"primaryFields": [)"
                             R"({"key": "k", "value": ")"
        + QByteArray(valueSize, 'x') + R"(", "changeMessage": ")" + placeholderText + R"("}]}})";
    return ZipWriter::archive(members);
}

QByteArray sharedTranslations(int fieldCount, qsizetype placeholders, qsizetype valueSize)
{
    QByteArray fields;
    for (int i = 0; i < fieldCount; ++i) {
        // Even fields read "v", while odd ones read "h" and have it as attributedValue too. All
        // share the change message "m". These are keys of the table below, so a field takes a few
        // dozen bytes however long its translated texts are.
        fields += QByteArray(i ? "," : "") + R"({"key": "k)" + QByteArray::number(i)
            + R"(", "value": ")" + (i % 2 ? R"(h", "attributedValue": "h)" : "v")
            + R"(", "changeMessage": "m"})";
    }
    const QByteArray letters(valueSize, 'x');
    // Each long text is held once: "m" is the run of placeholders, "v" the plain letters, and "h"
    // the same letters behind a "<b>" tag.
    const QByteArray table = R"("m" = ")" + QByteArray("%@").repeated(placeholders) + "\";\n"
        + R"("v" = ")" + letters + "\";\n" + R"("h" = "<b>)" + letters + "\";\n";
    return write({{"pass.json", R"({"generic": {"primaryFields": [)" + fields + "]}}"},
        {"en.lproj/pass.strings", table}});
}

QByteArray manyFields(qsizetype size)
{
    QByteArray fields;
    fields.reserve(size);
    while (fields.size() < size)
        fields += "{},";
    // The last object has no comma after it, which JSON requires. A size of 9 gives four fields in
    // 11 bytes; size measures this list, not the package.
    fields += "{}";
    return write({{"pass.json", R"({"generic": {"primaryFields": [)" + fields + "]}}"}});
}

QByteArray largePictures(uint32_t width, uint32_t height)
{
    auto members = baseMembers();
    // The picture is built once, and the list entries share its data until one is changed.
    const QByteArray picture = png(width, height);
    for (const char *name : standardPictures)
        members.append({QByteArray(name) + "@2x.png", picture});
    return write(members);
}

QByteArray pngWithTextChunks(uint32_t width, uint32_t height, int count, qsizetype textSize)
{
    // A keyword, its NUL, compression method 0, then the deflated text.
    const QByteArray text = pngChunk(
        "zTXt", QByteArray("Comment\0\0", 9) + zlibCompressed(QByteArray(textSize, 'x')));
    QByteArray file = png(width, height);
    // The signature takes 8 bytes, the framing of a chunk 12 and the IHDR data 13, so the text
    // chunks go in at byte 33. IHDR has to remain the first chunk. A reader that expands every
    // text gets count * textSize characters.
    constexpr qsizetype headerEnd = 8 + 12 + 13;
    file.insert(headerEnd, text.repeated(count));
    return file;
}

QByteArray icoWrappingPng(uint32_t width, uint32_t height)
{
    const QByteArray picture = png(width, height);
    // ICONDIR: reserved, type 1 (icon), one image. ICONDIRENTRY: width and height (0 for
    // 256 or more), no palette, reserved, 1 plane, 32 bits, the data's size and offset.
    QByteArray file("\0\0\1\0\1\0", 6);
    // One byte cannot hold 256, so a picture 300 pixels wide gets 0 here, while the PNG inside
    // still states 300.
    file += char(width >= 256 ? 0 : width);
    file += char(height >= 256 ? 0 : height);
    file += QByteArray("\0\0\1\0\x20\0", 6);
    QByteArray size(4, '\0');
    qToLittleEndian(uint32_t(picture.size()), size.data());
    QByteArray offset(4, '\0');
    // The picture starts right after the 6-byte header and the single 16-byte entry, at byte 22.
    qToLittleEndian(uint32_t(6 + 16), offset.data());
    return file + size + offset + picture;
}

QByteArray bundle(const QList<QPair<QByteArray, QByteArray>> &members)
{
    // Names and contents go in as given, and unlike write() nothing here picks a method by name.
    return ZipWriter::archive(members);
}

} // namespace Packages
