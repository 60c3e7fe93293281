#include "jsonreport.h"

#include "subject.h"

#include <boardingpass.h>

#include <QByteArrayList>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace Ostrel::Inspect {

namespace {

const QByteArray null = QByteArrayLiteral("null");

QByteArray valueJson(const QJsonValue &value)
{
    // QJsonDocument writes only objects and arrays, so a lone value goes out inside an array.
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// QJsonObject sorts its keys; a document in the order of the pass's own layout reads
// more easily, so objects are written member by member.
class ObjectWriter
{
public:
    ObjectWriter &add(const QString &key, const QByteArray &json)
    {
        members.append(valueJson(key) + ':' + json);
        return *this;
    }
    ObjectWriter &add(const char *key, const QByteArray &json)
    {
        return add(QString::fromLatin1(key), json);
    }
    QByteArray json() const { return '{' + members.join(',') + '}'; }

private:
    QByteArrayList members;
};

// The library reads a missing text as empty, so an empty text is reported as missing.
QByteArray textJson(const QString &text)
{
    return text.isEmpty() ? null : valueJson(text);
}

QByteArray numberJson(double value)
{
    return std::isfinite(value) ? valueJson(value) : null;
}

QByteArray boolJson(bool value)
{
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

template<typename T, typename ToJson>
QByteArray arrayJson(const QList<T> &values, ToJson toJson)
{
    QByteArrayList items;
    for (const T &value : values)
        items.append(toJson(value));
    return '[' + items.join(',') + ']';
}

QByteArray fieldValueJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return valueJson(value.toString());
    case QMetaType::QDateTime:
        return textJson(dateText(value.toDateTime()));
    case QMetaType::Double:
        return numberJson(value.toDouble());
    default:
        return null;
    }
}

QByteArray fieldJson(const Field &field)
{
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
        .json();
}

QByteArray barcodeJson(const Barcode &barcode)
{
    return ObjectWriter()
        .add("format", textJson(keyName(barcode.format())))
        .add("message", textJson(barcode.message()))
        .add("messageEncoding", textJson(barcode.messageEncoding()))
        .add("alternativeText", textJson(barcode.alternativeText()))
        .json();
}

QByteArray locationJson(const Location &location)
{
    return ObjectWriter()
        .add("latitude", numberJson(location.latitude()))
        .add("longitude", numberJson(location.longitude()))
        .add("altitude", numberJson(location.altitude()))
        .add("relevantText", textJson(location.relevantText()))
        .json();
}

QByteArray seatJson(const Seat &seat)
{
    return ObjectWriter()
        .add("seatSection", textJson(seat.seatSection()))
        .add("seatRow", textJson(seat.seatRow()))
        .add("seatNumber", textJson(seat.seatNumber()))
        .add("seatAisle", textJson(seat.seatAisle()))
        .add("seatLevel", textJson(seat.seatLevel()))
        .add("airplaneSeat", textJson(seat.asAirplaneSeat()))
        .json();
}

QByteArray pictureJson(const Picture &picture)
{
    const bool decoded = picture.size.isValid();
    return ObjectWriter()
        .add("density", valueJson(qint64(picture.density)))
        .add("width", decoded ? valueJson(picture.size.width()) : null)
        .add("height", decoded ? valueJson(picture.size.height()) : null)
        .json();
}

QByteArray picturesJson(const Pictures &pictures)
{
    ObjectWriter writer;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        writer.add(it.key(), arrayJson(it.value(), pictureJson));
    return writer.json();
}

QByteArray transitTypeJson(const Pass &pass)
{
    const auto *boardingPass = qobject_cast<const BoardingPass *>(&pass);
    return boardingPass ? textJson(keyName(boardingPass->transitType())) : null;
}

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

QByteArray jsonDocument(const Subject &subject)
{
    const Pass &pass = *subject.pass;
    const bool inBundle = !subject.member.isEmpty();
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
        .add("semanticTags", valueJson(pass.semanticTags()))
        .add("webServiceUrl", textJson(pass.webServiceUrl().toString(QUrl::FullyEncoded)))
        .add("passUpdateUrl", textJson(pass.passUpdateUrl().toString(QUrl::FullyEncoded)))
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
        .json();
}

} // namespace Ostrel::Inspect
