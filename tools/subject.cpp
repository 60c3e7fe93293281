#include "subject.h"

#include <pass.h>

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <set>

namespace Ostrel::Inspect {

QString Subject::title() const
{
    return member.isEmpty() ? file : file + u':' + member;
}

namespace {

// What is left of the current report's budget; the inspector writes one report at a time.
qsizetype reportBudget = MaximumReportedText;

QString notShown()
{
    return QStringLiteral("(not shown: this pass's report reached %1 Mi characters)")
        .arg(MaximumReportedText >> 20);
}

} // namespace

void startReport()
{
    reportBudget = MaximumReportedText;
}

QString reportedText(const QString &text)
{
    if (text.size() > reportBudget) {
        reportBudget = 0;
        return notShown();
    }
    reportBudget -= text.size();
    return text;
}

QString reportedTexts(const QStringList &texts, QLatin1String separator)
{
    QString joined;
    for (const QString &text : texts) {
        if (!joined.isEmpty())
            joined += separator;
        joined += reportedText(text);
        if (reportBudget == 0)
            break;
    }
    return joined;
}

Pictures readPictures(const Pass &pass, const QStringList &rootEntries)
{
    // The pass's own file naming: no "@1x", no leading zeros, ASCII digits only.
    static const QRegularExpression fileName(QRegularExpression::anchoredPattern(
        QStringLiteral("(.+?)(?:@([2-9]|[1-9][0-9]+)x)?\\.png")));

    QMap<QString, std::set<unsigned int>> densities;
    for (const QString &entry : rootEntries) {
        const QRegularExpressionMatch match = fileName.match(entry);
        if (!match.hasMatch())
            continue;
        QString base = match.captured(1);
        unsigned int density = 1;
        if (match.hasCaptured(2)) {
            bool ok = false;
            density = match.captured(2).toUInt(&ok);
            // Too dense to be a density: the pass finds this file only by its whole stem.
            if (!ok) {
                base = entry.chopped(4);
                density = 1;
            }
        }
        densities[base].insert(density);
    }

    Pictures pictures;
    for (auto it = densities.cbegin(); it != densities.cend(); ++it) {
        QList<Picture> &list = pictures[it.key()];
        for (const unsigned int density : it.value()) {
            // A file that does not decode makes the pass fall back to a lower density.
            const QImage image = pass.image(it.key(), density);
            const bool decoded = !image.isNull() && image.devicePixelRatio() == density;
            list.append({density, decoded ? image.size() : QSize()});
        }
    }
    return pictures;
}

QByteArray valueJson(const QJsonValue &value)
{
    // A lone value goes out inside an array, which is then taken off.
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QString dateText(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    return date.toString(date.time().msec() != 0 ? Qt::ISODateWithMs : Qt::ISODate);
}

QString colorText(const QColor &color)
{
    if (!color.isValid())
        return QString();
    const QRgb rgba = color.rgba();
    const quint32 value = quint32(qRed(rgba)) << 24 | quint32(qGreen(rgba)) << 16
        | quint32(qBlue(rgba)) << 8 | quint32(qAlpha(rgba));
    return u'#' + QString::number(value, 16).rightJustified(8, u'0');
}

QString alignmentText(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

} // namespace Ostrel::Inspect
