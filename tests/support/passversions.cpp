/*
 * Holds the fixed texts of two pass versions and turns a PassContent into pass.json text. A test
 * picks the version by setting fields to oldFields or newFields and can change any identifier on
 * its own. Nothing here is signed or packed.
 */
#include "passversions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace PassVersions {

const QByteArray token = "token-of-the-pass-0123456789";
const QByteArray lastModified = "Wed, 01 May 2024 10:00:00 GMT";
// In a change message %@ stands for the new value, so going from A1 to B7 gives "Gate changed to
// B7."
const QByteArray oldFields = R"([
    {"key": "gate", "label": "Gate", "value": "A1", "changeMessage": "Gate changed to %@."},
    {"key": "seat", "label": "Seat", "value": "12A"},
    {"key": "lounge", "label": "Lounge", "value": "Lounge A"}])";
const QByteArray newFields = R"([
    {"key": "gate", "label": "Gate", "value": "B7", "changeMessage": "Gate changed to %@."},
    {"key": "seat", "label": "Seat", "value": "12A"},
    {"key": "boarding", "label": "Boarding", "value": "09:40", "changeMessage": "Boarding at %@."}])";
// Ends in the default pass type and the default serial number of PassContent, so change them
// together.
const QByteArray passPath = "/api/v1/passes/pass.org.example.ticket/1";

QByteArray passJson(const PassContent &content)
{
    // Fields that do not parse as a JSON array become an empty array without an error.
    QJsonObject pass {{QLatin1String("formatVersion"), 1},
        {QLatin1String("passTypeIdentifier"), QString::fromLatin1(content.passTypeIdentifier)},
        {QLatin1String("teamIdentifier"), QString::fromLatin1(content.teamIdentifier)},
        {QLatin1String("serialNumber"), QString::fromUtf8(content.serialNumber)},
        {QLatin1String("organizationName"), QLatin1String("Example")},
        {QLatin1String("description"), QLatin1String("Ticket")},
        {QLatin1String("eventTicket"),
            QJsonObject {{QLatin1String("secondaryFields"),
                QJsonDocument::fromJson(content.fields).array()}}}};
    if (!content.webServiceUrl.isEmpty())
        pass.insert(QLatin1String("webServiceURL"), QString::fromLatin1(content.webServiceUrl));
    if (!content.authenticationToken.isEmpty()) {
        pass.insert(
            QLatin1String("authenticationToken"), QString::fromLatin1(content.authenticationToken));
    }
    return QJsonDocument(pass).toJson();
}

} // namespace PassVersions
