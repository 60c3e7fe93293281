// Internal to ostrel-inspect, not API: one pass as both reports see it, and their shared wording.
#pragma once

#include <verification.h>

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

// ISO 8601 in the date's own zone, with milliseconds only when it has them; null when invalid.
QString dateText(const QDateTime &date);
// "#rrggbbaa"; null when invalid.
QString colorText(const QColor &color);
// "left", "right" or "center".
QString alignmentText(Qt::Alignment alignment);

} // namespace Inspect
} // namespace Ostrel
