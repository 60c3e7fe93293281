#pragma once

#include "barcode.h"
#include "beacon.h"
#include "dateinterval.h"
#include "featuredaction.h"
#include "field.h"
#include "link.h"
#include "location.h"
#include "nfcpayload.h"
#include "ostrel_export.h"
#include "seat.h"
#include "semantictags.h"
#include "upcomingevent.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QByteArray;

namespace Ostrel {

class PassPrivate;

/*!
 * A wallet pass loaded from a package (a ".pkpass" ZIP archive).
 *
 * Passes come from fromFile() or fromData(); a boarding pass comes back as a
 * BoardingPass. Every accessor reads the package's pass.json afresh, never
 * fails and gives an empty or default value for content the package lacks.
 * A pass is used from one thread at a time.
 */
class OSTREL_EXPORT Pass : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Ostrel::Pass::Type type READ type CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString organizationName READ organizationName CONSTANT)
    Q_PROPERTY(QString passTypeIdentifier READ passTypeIdentifier CONSTANT)
    Q_PROPERTY(QString serialNumber READ serialNumber CONSTANT)
    Q_PROPERTY(QDateTime expirationDate READ expirationDate CONSTANT)
    Q_PROPERTY(bool isVoided READ isVoided CONSTANT)
    Q_PROPERTY(QDateTime relevantDate READ relevantDate CONSTANT)
    Q_PROPERTY(bool hasBackgroundColor READ hasBackgroundColor CONSTANT)
    Q_PROPERTY(bool hasForegroundColor READ hasForegroundColor CONSTANT)
    Q_PROPERTY(bool hasLabelColor READ hasLabelColor CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor CONSTANT)
    Q_PROPERTY(QString groupingIdentifier READ groupingIdentifier CONSTANT)
    Q_PROPERTY(QColor labelColor READ labelColor CONSTANT)
    Q_PROPERTY(QString logoText READ logoText CONSTANT)
    Q_PROPERTY(bool hasIcon READ hasIcon CONSTANT)
    Q_PROPERTY(bool hasLogo READ hasLogo CONSTANT)
    Q_PROPERTY(bool hasPrimaryLogo READ hasPrimaryLogo CONSTANT)
    Q_PROPERTY(bool hasSecondaryLogo READ hasSecondaryLogo CONSTANT)
    Q_PROPERTY(bool hasStrip READ hasStrip CONSTANT)
    Q_PROPERTY(bool hasBackground READ hasBackground CONSTANT)
    Q_PROPERTY(bool hasArtwork READ hasArtwork CONSTANT)
    Q_PROPERTY(bool hasFooter READ hasFooter CONSTANT)
    Q_PROPERTY(bool hasThumbnail READ hasThumbnail CONSTANT)
    Q_PROPERTY(QStringList preferredStyleSchemes READ preferredStyleSchemes CONSTANT)
    Q_PROPERTY(bool hasBarcode READ hasBarcode CONSTANT)
    Q_PROPERTY(QList<Ostrel::Barcode> barcodes READ barcodes CONSTANT)
    Q_PROPERTY(int auxiliaryFieldsRowCount READ auxiliaryFieldsRowCount CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> auxiliaryFields READ auxiliaryFields CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> backFields READ backFields CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> headerFields READ headerFields CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> primaryFields READ primaryFields CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> secondaryFields READ secondaryFields CONSTANT)
    Q_PROPERTY(QList<Ostrel::Location> locations READ locations CONSTANT)
    Q_PROPERTY(QVariantMap field READ fieldsVariantMap CONSTANT)
    Q_PROPERTY(QList<Ostrel::Seat> seats READ seats CONSTANT)
    Q_PROPERTY(QJsonObject semanticTags READ semanticTags CONSTANT)
    Q_PROPERTY(QList<Ostrel::DateInterval> relevantDates READ relevantDates CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> additionalInfoFields READ additionalInfoFields CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> footerFields READ footerFields CONSTANT)
    Q_PROPERTY(bool hasPosterGenericStyle READ hasPosterGenericStyle CONSTANT)
    Q_PROPERTY(Ostrel::SemanticTags semantics READ semantics CONSTANT)
    Q_PROPERTY(QList<Ostrel::UpcomingEvent> upcomingEvents READ upcomingEvents CONSTANT)
    Q_PROPERTY(QList<Ostrel::Link> links READ links CONSTANT)
    Q_PROPERTY(QString contactVenueEmail READ contactVenueEmail CONSTANT)
    Q_PROPERTY(QString contactVenuePhoneNumber READ contactVenuePhoneNumber CONSTANT)
    Q_PROPERTY(QString transitProviderEmail READ transitProviderEmail CONSTANT)
    Q_PROPERTY(QString transitProviderPhoneNumber READ transitProviderPhoneNumber CONSTANT)
    Q_PROPERTY(QUrl appLaunchUrl READ appLaunchUrl CONSTANT)
    Q_PROPERTY(QList<qint64> associatedStoreIdentifiers READ associatedStoreIdentifiers CONSTANT)
    Q_PROPERTY(QList<qint64> auxiliaryStoreIdentifiers READ auxiliaryStoreIdentifiers CONSTANT)
    Q_PROPERTY(QJsonValue userInfo READ userInfo CONSTANT)
    Q_PROPERTY(bool isSharingProhibited READ isSharingProhibited CONSTANT)
    Q_PROPERTY(QList<Ostrel::Beacon> beacons READ beacons CONSTANT)
    Q_PROPERTY(bool hasNfc READ hasNfc CONSTANT)
    Q_PROPERTY(Ostrel::NfcPayload nfc READ nfc CONSTANT)
    Q_PROPERTY(QString eventLogoText READ eventLogoText CONSTANT)
    Q_PROPERTY(bool hasFooterBackgroundColor READ hasFooterBackgroundColor CONSTANT)
    Q_PROPERTY(QColor footerBackgroundColor READ footerBackgroundColor CONSTANT)
    Q_PROPERTY(bool suppressesHeaderDarkening READ suppressesHeaderDarkening CONSTANT)
    Q_PROPERTY(bool usesAutomaticColors READ usesAutomaticColors CONSTANT)
    Q_PROPERTY(QList<Ostrel::FeaturedAction> featuredActions READ featuredActions CONSTANT)

public:
    enum Type {
        BoardingPass,
        Coupon,
        EventTicket,
        Generic,
        StoreCard,
    };
    Q_ENUM(Type)

    //! An empty pass of the given style that holds no package.
    explicit Pass(Type type, QObject *parent = nullptr);
    ~Pass() override;

    //! Loads the package in fileName; null, with a warning logged, when it cannot be used
    //! (no archive, no readable pass.json of at most 4 MiB, no pass style, a file over
    //! 1 GiB). String tables over 4 MiB are passed over. The file is read once, here:
    //! changing it afterwards changes nothing the pass reads.
    static Pass *fromFile(const QString &fileName, QObject *parent = nullptr);
    //! Loads a package held in memory, sharing data without copying it; null, with a warning
    //! logged, when it cannot be used. Bytes that data does not own
    //! (QByteArray::fromRawData()) are copied, so the caller may free them at once.
    static Pass *fromData(const QByteArray &data, QObject *parent = nullptr);

    Type type() const;

    //! Texts of pass.json; the description, organization name and logo text come
    //! back translated. Empty when the key is missing or holds no string.
    QString description() const;
    QString organizationName() const;
    QString passTypeIdentifier() const;
    QString serialNumber() const;
    QString groupingIdentifier() const;
    QString logoText() const;
    QString authenticationToken() const;

    //! Dates in the zone their text states; invalid when missing or not ISO 8601.
    QDateTime expirationDate() const;
    //! "relevantDate"; when that is missing or not ISO 8601, the earliest start of
    //! relevantDates(), since passes of the current format list their moments there instead.
    QDateTime relevantDate() const;

    //! True when "voided" is true or the string "true".
    bool isVoided() const;
    QStringList preferredStyleSchemes() const;
    //! The "semantics" object; empty when missing.
    QJsonObject semanticTags() const;

    //! The web service's base URL, as written; empty when missing.
    QUrl webServiceUrl() const;
    //! Where the web service serves this pass's latest version. Empty when the base
    //! URL is not valid, or when an identifier is "." or "..", which no URL can
    //! carry as a plain segment (QUrl always decodes "%2E").
    QUrl passUpdateUrl() const;

    //! Whether a colour text is present; it may still not parse.
    bool hasBackgroundColor() const;
    bool hasForegroundColor() const;
    //! Also true when only the foreground colour, the fallback, is present.
    bool hasLabelColor() const;
    //! Invalid when missing or unreadable.
    QColor backgroundColor() const;
    QColor foregroundColor() const;
    //! The label colour, or the foreground colour when it is missing or unreadable.
    QColor labelColor() const;

    //! Whether the package root holds a picture of this base name ("logo" for
    //! logo.png, logo@2x.png, ...).
    bool hasImage(const QString &name) const;
    //! The picture for the density devicePixelRatio, or the densest one below it,
    //! decoded once and cached; its devicePixelRatio() is the density of the file
    //! it came from. Null when no picture of that name decodes as a PNG file of at
    //! most 8 megapixels; that answer is cached too. Once a pass holds 64 MiB of
    //! decoded pictures, further ones are not kept.
    QImage image(const QString &name, unsigned int devicePixelRatio) const;

    bool hasIcon() const;
    bool hasLogo() const;
    bool hasPrimaryLogo() const;
    bool hasSecondaryLogo() const;
    bool hasStrip() const;
    bool hasBackground() const;
    bool hasArtwork() const;
    bool hasFooter() const;
    bool hasThumbnail() const;

    Q_INVOKABLE QImage icon(uint devicePixelRatio = 1) const;
    Q_INVOKABLE QImage logo(uint devicePixelRatio = 1) const;
    Q_INVOKABLE QImage primaryLogo(uint devicePixelRatio = 1) const;
    Q_INVOKABLE QImage secondaryLogo(uint devicePixelRatio = 1) const;
    Q_INVOKABLE QImage strip(uint devicePixelRatio = 1) const;
    Q_INVOKABLE QImage background(uint devicePixelRatio = 1) const;
    Q_INVOKABLE QImage artwork(uint devicePixelRatio = 1) const;
    Q_INVOKABLE QImage footer(uint devicePixelRatio = 1) const;
    Q_INVOKABLE QImage thumbnail(uint devicePixelRatio = 1) const;

    //! Whether barcodes() has at least one barcode.
    bool hasBarcode() const;
    //! The "barcodes" array, or the single "barcode" object when the array gives none.
    QList<Barcode> barcodes() const;
    //! The places where the pass becomes relevant, in the order pass.json gives them.
    QList<Location> locations() const;
    //! "maxDistance" in metres; 500 when missing or not a whole number in int range.
    int maximumDistance() const;
    //! The seats of the semantic tags, in their order.
    QList<Seat> seats() const;

    //! The fields of each group of the pass's style, in the order pass.json lists them.
    QList<Field> auxiliaryFields() const;
    QList<Field> backFields() const;
    QList<Field> headerFields() const;
    QList<Field> primaryFields() const;
    QList<Field> secondaryFields() const;
    //! The highest auxiliary row plus one, at least 1; rows need not all be used.
    int auxiliaryFieldsRowCount() const;
    //! The auxiliary fields of one row; all of them for a negative row.
    Q_INVOKABLE QList<Ostrel::Field> auxiliaryFieldsInRow(int row) const;
    //! Every field: auxiliary, back, header, primary, secondary, additional info, then
    //! footer fields.
    QList<Field> fields() const;
    //! The first field with this key, in the order of fields(); a default-constructed
    //! Field when none has it.
    Field field(const QString &key) const;
    //! Every field by its key; of fields sharing a key, the last one.
    QVariantMap fieldsVariantMap() const;

    //! The translation of msg in the catalogue chosen at load time for the
    //! UI languages, or msg itself when the catalogue has no entry for it.
    Q_INVOKABLE QString lookupMessage(const QString &msg) const;

    //! The raw value of any top-level key of pass.json; undefined when missing.
    Q_INVOKABLE QJsonValue rawValue(const QString &key) const;
    QJsonValue rawValue(QStringView key) const;
    QJsonValue rawValue(QLatin1String key) const;
    //! The whole package as loaded, shared; empty for a pass that holds no package.
    QByteArray rawData() const;

    //! The language whose string table fills the catalogue ("de" for
    //! de.lproj/pass.strings); empty when no table was usable.
    QString localizationLanguage() const;

    // The keys of the current format. Each is read from pass.json when asked, like those above.

    //! The intervals of "relevantDates", in the order pass.json gives them.
    QList<DateInterval> relevantDates() const;
    //! The "additionalInfoFields" and "footerFields" groups of the style object, in array
    //! order, read as the other groups are.
    QList<Field> additionalInfoFields() const;
    QList<Field> footerFields() const;
    //! Whether pass.json has the poster-generic style ("posterGeneric"). A pass with only that
    //! style loads as a Generic pass and reads its field groups from it; a pass with a classic
    //! style as well keeps that style and its groups.
    bool hasPosterGenericStyle() const;
    //! The "semantics" object as typed values; semanticTags() gives it as stored.
    SemanticTags semantics() const;
    //! The entries of "upcomingPassInformation", in their order.
    QList<UpcomingEvent> upcomingEvents() const;
    //! The links of the event guide and of the airline services ("bagPolicyURL",
    //! "changeSeatURL", ...) as (key, URL), in the order of the format's reference. Only
    //! https, http, tel: and mailto: URLs are kept: a "javascript:" link is left out.
    QList<Link> links() const;
    //! The venue's and the transit provider's e-mail address and phone number, as stored;
    //! empty when missing.
    QString contactVenueEmail() const;
    QString contactVenuePhoneNumber() const;
    QString transitProviderEmail() const;
    QString transitProviderPhoneNumber() const;
    //! "appLaunchURL" as written, for the pass's own app to open; empty when missing.
    QUrl appLaunchUrl() const;
    //! The App Store identifiers of "associatedStoreIdentifiers" and
    //! "auxiliaryStoreIdentifiers"; elements that are not whole numbers are left out.
    QList<qint64> associatedStoreIdentifiers() const;
    QList<qint64> auxiliaryStoreIdentifiers() const;
    //! "userInfo" as stored, data for the issuer's own apps; undefined when missing.
    QJsonValue userInfo() const;
    //! Whether the issuer asks that the pass not be shared; false unless "sharingProhibited"
    //! is true.
    bool isSharingProhibited() const;
    //! The beacons near which the pass becomes relevant, in the order pass.json gives them.
    QList<Beacon> beacons() const;
    //! Whether "nfc" is a non-empty object.
    bool hasNfc() const;
    //! The "nfc" payload; empty when missing.
    NfcPayload nfc() const;
    //! The translated "eventLogoText" of poster event tickets; empty when missing.
    QString eventLogoText() const;
    //! Whether "footerBackgroundColor" is present; it may still not parse.
    bool hasFooterBackgroundColor() const;
    //! Read as the other colours; invalid when missing or unreadable.
    QColor footerBackgroundColor() const;
    //! True when "suppressHeaderDarkening" is true.
    bool suppressesHeaderDarkening() const;
    //! True when "useAutomaticColors" is true.
    bool usesAutomaticColors() const;
    //! The actions of "featuredActions", in their order.
    QList<FeaturedAction> featuredActions() const;

protected:
    const PassPrivate *d_func() const { return d.get(); }

private:
    friend class PassPrivate;

    std::unique_ptr<PassPrivate> d;
};

} // namespace Ostrel
