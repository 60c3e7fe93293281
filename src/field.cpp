/*
 * Turns a field's JSON object into typed and displayable values, worked out anew on each call.
 * value() picks, translates and types the raw value; valueDisplayString() formats that result, and
 * changeMessage() puts the formatted text into its template. isRichText() starts from value() too,
 * so a string that reads as a date never counts as markup. Without a catalogue value() is invalid,
 * and what builds on it comes out empty or false.
 */
#include "field.h"

#include "field_p.h"
#include "jsonvalues_p.h"
#include "keywordtable_p.h"
#include "markup_p.h"
#include "pass_p.h"
#include "semantictags_p.h"
#include "valuedata_p.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>

#include <optional>

namespace Ostrel {

namespace {

// A change message is a sentence. Bounding the template and what its placeholders can
// multiply a value into keeps a pass of many fields from asking for gigabytes in all.
constexpr qsizetype MaximumMessageLength = 4096;

constexpr Keyword<Qt::AlignmentFlag> alignmentKeywords[] = {
    {QLatin1String("PKTextAlignmentLeft"), Qt::AlignLeft},
    {QLatin1String("PKTextAlignmentRight"), Qt::AlignRight},
    {QLatin1String("PKTextAlignmentCenter"), Qt::AlignHCenter},
};

constexpr Keyword<Field::DataDetector> dataDetectorKeywords[] = {
    {QLatin1String("PKDataDetectorTypePhoneNumber"), Field::DetectPhoneNumbers},
    {QLatin1String("PKDataDetectorTypeLink"), Field::DetectLinks},
    {QLatin1String("PKDataDetectorTypeAddress"), Field::DetectAddresses},
    {QLatin1String("PKDataDetectorTypeCalendarEvent"), Field::DetectCalendarEvents},
};

// A style that is missing while the other is given counts as none: "PKDateStyleLong" as the only
// style shows the long date without a time. With neither given, date and time both show in the
// short format. When both are "PKDateStyleNone" the first test wins and the date still shows.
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

} // namespace

OSTREL_DEFINE_VALUE_MEMBERS(Field)

Field::Field(const QJsonObject &obj, const Pass *pass)
    : d(std::make_shared<const FieldPrivate>(FieldPrivate {{PassPrivate::catalogueOf(pass), obj}}))
{ }

QString Field::key() const
{
    return d->obj.value(QLatin1String("key")).toString();
}

QString Field::label() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("label"));
}

QVariant Field::value() const
{
    if (!d->catalogue)
        return QVariant();
    // Only an absent "attributedValue" gives way to "value": a JSON null there is kept and makes
    // the result invalid.
    QJsonValue value = d->obj.value(QLatin1String("attributedValue"));
    if (value.isUndefined())
        value = d->obj.value(QLatin1String("value"));
    switch (value.type()) {
    case QJsonValue::String: {
        // Translation comes before the date check, so a catalogue entry can supply the date
        // itself.
        const QString text = d->catalogue->lookup(value.toString());
        const QDateTime dateTime = dateValue(text);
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
    // value() yields only a date, a double, a string or an invalid QVariant; the last turns into
    // an empty string in the default branch.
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
    if (!d->catalogue)
        return QString();
    QString message = translatedText(d->catalogue.get(), d->obj, QLatin1String("changeMessage"));
    if (message.size() > MaximumMessageLength)
        return QString();
    const QString value = valueDisplayString();
    const qsizetype placeholders = message.count(QLatin1String("%@"));
    const qsizetype room = MaximumMessageLength - message.size();
    // Each placeholder gives up its own 2 characters, so a value adds its size less 2 per
    // placeholder. Dividing the room avoids a product that could overflow, and the first test
    // keeps the divisor from being 0. A template of 96 characters with 4 placeholders leaves room
    // for 4000, or 1000 each: a value of 1002 characters just fits, one of 1003 is refused.
    if (placeholders > 0 && value.size() > 2 && value.size() - 2 > room / placeholders)
        return QString();
    return message.replace(QLatin1String("%@"), value);
}

Qt::Alignment Field::textAlignment() const
{
    // Also the result for an alignment name that the table lacks.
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
    // A string from value() implies a catalogue, so the pointer needs no check below.
    const QString text = value.toString();
    // Thousands of fields may show one long translation: it was judged once, at load time.
    const std::optional<bool> known = d->catalogue->isMarkup(text);
    return known ? *known : looksLikeMarkup(text);
}

SemanticTags Field::semantics() const
{
    return ValueFactory::make<SemanticTags>(
        d->catalogue, d->obj.value(QLatin1String("semantics")).toObject());
}

Field::DataDetectors Field::dataDetectorTypes() const
{
    const QJsonValue names = d->obj.value(QLatin1String("dataDetectorTypes"));
    // A missing key must not look like an empty array, which turns all detection off.
    if (!names.isArray())
        return DetectPhoneNumbers | DetectLinks | DetectAddresses | DetectCalendarEvents;
    DataDetectors detectors;
    const QJsonArray elements = names.toArray();
    for (const QJsonValue &name : elements)
        detectors |= keywordValue(dataDetectorKeywords, name.toString(), DataDetector(0));
    return detectors;
}

QString Field::attributedValue() const
{
    // Unlike value(), this neither falls back on "value" nor parses dates: a date stays the text
    // it was.
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("attributedValue"));
}

QString Field::attributedValuePlainText() const
{
    const QString value = attributedValue();
    return d->catalogue ? d->catalogue->plainText(value) : plainTextFromMarkup(value);
}

} // namespace Ostrel
