// Internal to Ostrel, not API: typed values of pass.json that several value types read alike.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

namespace Ostrel {

class Catalogue;
class Link;

// A date as every date of a pass reads: ISO 8601 in the zone its text states. Invalid when
// value is no string, is longer than any date-time can be, or does not parse.
QDateTime dateValue(const QJsonValue &value);
// The same for text already taken from its value, such as a translation.
QDateTime dateValue(const QString &text);

// date in the IANA time zone zoneId ("Europe/Berlin"), a date in local time (its text
// stated no offset) as that time of day there; date unchanged when zoneId names no zone of
// the system's zone list. Nothing else reaches the zone database, which opens a
// file named by the id.
QDateTime inTimeZone(const QDateTime &date, const QString &zoneId);

// A link that a user may follow: an https or http URL with a host, or a tel: or mailto: URL
// with a body. Empty for any other scheme (javascript:, file:, an application's own), for text
// that is no URL and for a value that is no string.
QUrl linkUrl(const QJsonValue &value);

// Where a remote picture may be fetched from: an https URL with a host; empty otherwise.
QUrl remoteImageUrl(const QJsonValue &value);

// The links that obj holds under the format's link keys, in the order of the format's
// reference (the event guide's, then the airline services'); a key whose URL linkUrl()
// refuses is left out.
QList<Link> linksOf(const QJsonObject &obj);

// The strings of an array in their order, translated through catalogue when one is given;
// elements that are no strings are left out, and anything but an array gives none.
QStringList stringList(const QJsonValue &value, const Catalogue *catalogue = nullptr);

// The whole numbers from 0 to 2^53 of an array (store identifiers) in their order; other
// elements are left out.
QList<qint64> wholeNumbers(const QJsonValue &value);

// A number as field values show it: an amount in currencyCode formatted for the default
// locale, else in the C locale's notation ("1234.5", whole numbers without a fraction).
QString numberDisplayString(double number, const QString &currencyCode);

// A colour as every colour of a pass reads: "rgb(r, g, b)" or "rgba(r, g, b, alpha)" with alpha
// from 0 to 1 (an unreadable component counts as 0), else one of Qt's colour names and '#'
// notations. Invalid when the text is none of these.
QColor parseColor(QStringView text);

} // namespace Ostrel
