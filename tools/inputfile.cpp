#include "inputfile.h"

#include <QFile>

namespace Ostrel::Tools {

std::optional<QByteArray> readInputFile(
    const QString &fileName, qint64 maximumSize, QString &reason)
{
    QFile input(fileName);
    if (!input.open(QIODevice::ReadOnly)) {
        reason = input.errorString();
        return std::nullopt;
    }
    QByteArray data = input.read(maximumSize + 1);
    if (data.size() > maximumSize) {
        reason = maximumSize >= (qint64(1) << 20)
            ? QStringLiteral("larger than %1 MiB").arg(maximumSize >> 20)
            : QStringLiteral("larger than %1 bytes").arg(maximumSize);
        return std::nullopt;
    }
    if (input.error() != QFileDevice::NoError) {
        reason = input.errorString();
        return std::nullopt;
    }
    return data;
}

} // namespace Ostrel::Tools
