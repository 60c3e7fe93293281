// Internal to ostrel-inspect, not API: one pass as both reports see it, and their shared wording.
#pragma once

#include <semantictags.h>
#include <verification.h>

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMetaEnum>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

class QColor;
class QDateTime;

namespace Ostrel {

class Pass;

namespace Inspect {

struct Picture
{
    unsigned int density;
    QSize size; // invalid when the file at this density does not decode
};

// Pictures by base name ("logo"), each with its densities in ascending order.
using Pictures = QMap<QString, QList<Picture>>;

// One pass to report: a package named on the command line or a member of a bundle.
struct Subject
{
    QString file; // as named on the command line
    QString member; // the name inside the bundle; empty for a plain package
    const Pass *pass;
    Pictures pictures;
    std::optional<Verification> verification; // only when asked for

    // "file", or "file:member" for a bundle member.
    QString title() const;
};

// Decodes every picture file that rootEntries, the package's root entries, name: "logo.png"
// at density 1, "logo@2x.png" at density 2 and so on, as the pass itself finds them.
Pictures readPictures(const Pass &pass, const QStringList &rootEntries);

// The enumerator's name ("BoardingPass", "QR"); null for a value the enumeration lacks.
template<typename Enum>
QString keyName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

// The names of the flags set ("DetectLinks"), in the order of their values.
template<typename Flags>
QStringList flagNames(Flags flags)
{
    const QMetaEnum metaEnum = QMetaEnum::fromType<Flags>();
    QStringList names;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (flags.testFlag(typename Flags::enum_type(metaEnum.value(i))))
            names.append(QString::fromLatin1(metaEnum.key(i)));
    }
    return names;
}

// A package can make its texts far larger than itself (one long translated value shown by
// thousands of fields), so one pass's report shows at most this many characters of them.
constexpr qsizetype MaximumReportedText = 16 * 1024 * 1024;

// Starts a pass's report: the texts after it count towards a budget of its own.
void startReport();
// text, charged to the report's budget while it lasts; after that, a short note in its
// place. Texts from the package pass through here as they are taken into the report, so
// that no line is ever put together from more than the budget.
QString reportedText(const QString &text);
// texts joined by separator, each charged as reportedText() does; a list may hold
// thousands of long texts.
QString reportedTexts(const QStringList &texts, QLatin1String separator);

// value as compact JSON text; QJsonDocument writes only objects and arrays on their own.
QByteArray valueJson(const QJsonValue &value);

// ISO 8601 in the date's own zone, with milliseconds only when it has them; null when invalid.
QString dateText(const QDateTime &date);
// "#rrggbbaa"; null when invalid.
QString colorText(const QColor &color);
// "left", "right" or "center".
QString alignmentText(Qt::Alignment alignment);

// Lambdas joined into one overloaded visitor.
template<typename... Visitors>
struct Overloaded : Visitors...
{
    using Visitors::operator()...;
};
template<typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// Hands a value of SemanticTags::value() to visit as the type it holds: QString, QDateTime,
// int, bool, QStringList, Location, PersonName, CurrencyAmount, EventDateInfo, QList<Seat>,
// QList<WifiNetwork>, or, for a tag the library does not know, the QJsonValue it was read as.
template<typename Visitor>
auto visitTagValue(const QVariant &value, Visitor &&visit)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>())
        return visit(value.toString());
    if (type == QMetaType::fromType<QDateTime>())
        return visit(value.toDateTime());
    if (type == QMetaType::fromType<int>())
        return visit(value.toInt());
    if (type == QMetaType::fromType<bool>())
        return visit(value.toBool());
    if (type == QMetaType::fromType<QStringList>())
        return visit(value.toStringList());
    if (type == QMetaType::fromType<Location>())
        return visit(value.value<Location>());
    if (type == QMetaType::fromType<PersonName>())
        return visit(value.value<PersonName>());
    if (type == QMetaType::fromType<CurrencyAmount>())
        return visit(value.value<CurrencyAmount>());
    if (type == QMetaType::fromType<EventDateInfo>())
        return visit(value.value<EventDateInfo>());
    if (type == QMetaType::fromType<QList<Seat>>())
        return visit(value.value<QList<Seat>>());
    if (type == QMetaType::fromType<QList<WifiNetwork>>())
        return visit(value.value<QList<WifiNetwork>>());
    return visit(QJsonValue::fromVariant(value));
}

} // namespace Inspect
} // namespace Ostrel
