#include "field.h"

#include "field_p.h"
#include "keywordtable_p.h"
#include "pass.h"
#include "translation_p.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Ostrel {

namespace {

// A change message is a sentence; this bounds what placeholders can multiply a value into.
constexpr qsizetype MaximumMessageLength = 64 * 1024 * 1024;

constexpr Keyword<Qt::AlignmentFlag> alignmentKeywords[] = {
    {QLatin1String("PKTextAlignmentLeft"), Qt::AlignLeft},
    {QLatin1String("PKTextAlignmentRight"), Qt::AlignRight},
    {QLatin1String("PKTextAlignmentCenter"), Qt::AlignHCenter},
};

QString dateTimeDisplayString(const QDateTime &dateTime, const QJsonObject &obj)
{
    const QJsonValue dateStyle = obj.value(QLatin1String("dateStyle"));
    const QJsonValue timeStyle = obj.value(QLatin1String("timeStyle"));
    const QLatin1String noStyle("PKDateStyleNone");
    const QString dateStyleName = dateStyle.toString();
    const QLocale::FormatType format = dateStyleName == QLatin1String("PKDateStyleLong")
            || dateStyleName == QLatin1String("PKDateStyleFull")
        ? QLocale::LongFormat
        : QLocale::ShortFormat;
    const QLocale locale;
    // The time style only decides whether the time is shown, never how long it is.
    if (timeStyle.toString() == noStyle || (timeStyle.isUndefined() && !dateStyle.isUndefined()))
        return locale.toString(dateTime.date(), format);
    if (dateStyleName == noStyle || (dateStyle.isUndefined() && !timeStyle.isUndefined()))
        return locale.toString(dateTime.time(), QLocale::ShortFormat);
    return locale.toString(dateTime, format);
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

} // namespace

Field::Field()
    : d(std::make_shared<const FieldPrivate>())
{ }

Field::Field(const QJsonObject &obj, const Pass *pass)
    : d(std::make_shared<const FieldPrivate>(FieldPrivate {pass, obj}))
{ }

Field::Field(const Field &other) = default;

Field::Field(Field &&other) noexcept = default;

Field::~Field() = default;

Field &Field::operator=(const Field &other) = default;

QString Field::key() const
{
    return d->obj.value(QLatin1String("key")).toString();
}

QString Field::label() const
{
    return translatedText(d->pass, d->obj, QLatin1String("label"));
}

QVariant Field::value() const
{
    if (!d->pass)
        return QVariant();
    QJsonValue value = d->obj.value(QLatin1String("attributedValue"));
    if (value.isUndefined())
        value = d->obj.value(QLatin1String("value"));
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = d->pass->lookupMessage(value.toString());
        const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
        return dateTime.isValid() ? QVariant(dateTime) : QVariant(text);
    }
    case QJsonValue::Double:
        return value.toDouble();
    default:
        return QVariant();
    }
}

QString Field::valueDisplayString() const
{
    const QVariant value = this->value();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return dateTimeDisplayString(value.toDateTime(), d->obj);
    case QMetaType::Double:
        return numberDisplayString(value.toDouble(), currencyCode());
    default:
        return value.toString().trimmed();
    }
}

QString Field::changeMessage() const
{
    if (!d->pass)
        return QString();
    QString message = translatedText(d->pass, d->obj, QLatin1String("changeMessage"));
    const QString value = valueDisplayString();
    // Thousands of placeholders and a long value, a kilobyte once compressed, would ask
    // for gigabytes: a message that would outgrow MaximumMessageLength reads as empty.
    const qsizetype placeholders = message.count(QLatin1String("%@"));
    const qsizetype room = std::max<qsizetype>(MaximumMessageLength - message.size(), 0);
    if (placeholders > 0 && value.size() > 2 && value.size() - 2 > room / placeholders)
        return QString();
    return message.replace(QLatin1String("%@"), value);
}

Qt::Alignment Field::textAlignment() const
{
    const Qt::AlignmentFlag natural
        = QGuiApplication::layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight;
    return keywordValue(
        alignmentKeywords, d->obj.value(QLatin1String("textAlignment")).toString(), natural);
}

QString Field::currencyCode() const
{
    return d->obj.value(QLatin1String("currencyCode")).toString();
}

int Field::row() const
{
    return d->obj.value(QLatin1String("row")).toInt(0);
}

bool Field::isRichText() const
{
    const QVariant value = this->value();
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    const qsizetype length = text.size();
    if (length == 0)
        return false;
    // A tag needs a name or a "/" after its "<"; only the first "<" is judged.
    const qsizetype tag = text.indexOf(u'<');
    if (tag >= 0 && tag < length - 2) {
        const QChar next = text.at(tag + 1);
        return next.isLetter() || next == u'/';
    }
    // An entity such as "&amp;" or "&#39;" closes within four characters.
    const qsizetype entity = text.indexOf(u'&');
    return entity >= 0 && QStringView(text).mid(entity + 1, 4).contains(u';');
}

} // namespace Ostrel
