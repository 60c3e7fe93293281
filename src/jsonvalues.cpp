#include "jsonvalues_p.h"

#include "link.h"
#include "translation_p.h"

#include <QJsonArray>
#include <QLatin1String>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace Ostrel {

namespace {

// The longest text that can be an ISO 8601 date-time ("2024-05-01T18:30:00.123456789+02:00"
// with room to spare); longer values are not handed to the date parser at all.
constexpr qsizetype MaximumDateTimeLength = 64;
// Longer than any IANA zone id ("America/Argentina/ComodRivadavia" has 32 characters).
constexpr qsizetype MaximumZoneIdLength = 64;

const QLatin1String linkKeys[] = {
    QLatin1String("accessibilityURL"),
    QLatin1String("addOnURL"),
    QLatin1String("bagPolicyURL"),
    QLatin1String("contactVenueWebsite"),
    QLatin1String("directionsInformationURL"),
    QLatin1String("merchandiseURL"),
    QLatin1String("orderFoodURL"),
    QLatin1String("parkingInformationURL"),
    QLatin1String("purchaseParkingURL"),
    QLatin1String("sellURL"),
    QLatin1String("transferURL"),
    QLatin1String("transitInformationURL"),
    QLatin1String("changeSeatURL"),
    QLatin1String("entertainmentURL"),
    QLatin1String("managementURL"),
    QLatin1String("purchaseAdditionalBaggageURL"),
    QLatin1String("purchaseLoungeAccessURL"),
    QLatin1String("purchaseWifiURL"),
    QLatin1String("upgradeURL"),
    QLatin1String("registerServiceAnimalURL"),
    QLatin1String("reportLostBagURL"),
    QLatin1String("requestWheelchairURL"),
    QLatin1String("trackBagsURL"),
    QLatin1String("transitProviderWebsiteURL"),
};

// Zone ids are ASCII names such as "America/Port-au-Prince" or "Etc/GMT+5": no dots, so no
// "..", and no leading slash.
bool isPlausibleZoneId(QStringView id)
{
    if (id.isEmpty() || id.size() > MaximumZoneIdLength || id.startsWith(u'/'))
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t code = c.unicode();
        return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z')
            || (code >= u'0' && code <= u'9') || code == u'/' || code == u'_' || code == u'-'
            || code == u'+';
    });
}

QUrl urlOfScheme(const QJsonValue &value, bool httpsOnly)
{
    if (!value.isString())
        return QUrl();
    const QUrl url(value.toString(), QUrl::TolerantMode);
    if (!url.isValid())
        return QUrl();
    const QString scheme = url.scheme();
    const bool web
        = scheme == QLatin1String("https") || (!httpsOnly && scheme == QLatin1String("http"));
    // A name and password before the host can pass for a host the reader trusts
    // ("https://bank.example@evil.example/"), and a password has no place in a pass.
    if (web)
        return url.host().isEmpty() || !url.userInfo().isEmpty() ? QUrl() : url;
    const bool contact
        = !httpsOnly && (scheme == QLatin1String("tel") || scheme == QLatin1String("mailto"));
    return contact && !url.path().isEmpty() ? url : QUrl();
}

// An integer component of the rgb() and rgba() forms; anything unreadable counts as 0.
int colorComponent(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QDateTime dateValue(const QJsonValue &value)
{
    return dateValue(value.toString());
}

QDateTime dateValue(const QString &text)
{
    if (text.size() > MaximumDateTimeLength)
        return QDateTime();
    return QDateTime::fromString(text, Qt::ISODate);
}

QDateTime inTimeZone(const QDateTime &date, const QString &zoneId)
{
    if (!date.isValid() || !isPlausibleZoneId(zoneId))
        return date;
    const QByteArray id = zoneId.toLatin1();
    if (!QTimeZone::isTimeZoneIdAvailable(id))
        return date;
    const QTimeZone zone(id);
    if (!zone.isValid())
        return date;
    // A text without an offset reads as local time, which says nothing of the instant; the
    // zone the value names is where its clock shows that time.
    if (date.timeSpec() == Qt::LocalTime)
        return QDateTime(date.date(), date.time(), zone);
    return date.toTimeZone(zone);
}

QUrl linkUrl(const QJsonValue &value)
{
    return urlOfScheme(value, false);
}

QUrl remoteImageUrl(const QJsonValue &value)
{
    return urlOfScheme(value, true);
}

QList<Link> linksOf(const QJsonObject &obj)
{
    QList<Link> links;
    for (const QLatin1String key : linkKeys) {
        const QUrl url = linkUrl(obj.value(key));
        if (!url.isEmpty())
            links.append(Link(key, url));
    }
    return links;
}

QStringList stringList(const QJsonValue &value, const Catalogue *catalogue)
{
    const QJsonArray elements = value.toArray();
    QStringList strings;
    for (const QJsonValue &element : elements) {
        if (element.isString())
            strings.append(catalogue ? catalogue->lookup(element.toString()) : element.toString());
    }
    return strings;
}

QList<qint64> wholeNumbers(const QJsonValue &value)
{
    // Beyond 2^53 a double no longer holds every whole number.
    constexpr double exactLimit = 9007199254740992.0;
    const QJsonArray elements = value.toArray();
    QList<qint64> numbers;
    for (const QJsonValue &element : elements) {
        const double number = element.toDouble(-1.0);
        if (number >= 0.0 && number <= exactLimit && std::floor(number) == number)
            numbers.append(qint64(number));
    }
    return numbers;
}

QString numberDisplayString(double number, const QString &currencyCode)
{
    if (!currencyCode.isEmpty())
        return QLocale().toCurrencyString(number, currencyCode, -1);
    double whole;
    if (std::modf(number, &whole) != 0.0)
        return QString::number(number, 'f', 6);
    // qint64 holds [-2^63, 2^63); converting a whole number beyond that is undefined.
    constexpr double int64Limit = 9223372036854775808.0;
    if (number >= -int64Limit && number < int64Limit)
        return QString::number(qint64(number));
    return QString::number(number, 'f', 0);
}

QColor parseColor(QStringView text)
{
    text = text.trimmed();
    const bool withAlpha = text.startsWith(QLatin1String("rgba("), Qt::CaseInsensitive);
    if (!withAlpha && !text.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive))
        return QColor::fromString(text);
    QStringView body = text.mid(withAlpha ? 5 : 4);
    if (body.endsWith(u')'))
        body.chop(1);
    const QList<QStringView> parts = body.split(u',');
    if (parts.size() != (withAlpha ? 4 : 3))
        return QColor();
    int alpha = 255;
    if (withAlpha) {
        bool ok = false;
        const double scaled = parts[3].trimmed().toDouble(&ok) * 255.0;
        // Also refuses infinities and NaN, where truncating to int is undefined.
        if (ok && !(scaled > -1.0 && scaled < 256.0))
            return QColor();
        alpha = ok ? int(scaled) : 0;
    }
    return QColor(
        colorComponent(parts[0]), colorComponent(parts[1]), colorComponent(parts[2]), alpha);
}

} // namespace Ostrel
