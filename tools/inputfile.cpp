#include "inputfile.h"

#include <QFile>

#include <algorithm>

namespace Ostrel::Tools {

std::optional<QByteArray> readInputFile(
    const QString &fileName, qint64 maximumSize, QString &reason)
{
    QFile input(fileName);
    if (!input.open(QIODevice::ReadOnly)) {
        reason = input.errorString();
        return std::nullopt;
    }
    // read() allocates what it is asked for, so a file of known size is asked for no more
    // than it holds; a pipe, for up to one byte over the limit.
    const qint64 wanted = input.isSequential() ? maximumSize + 1
                                               : std::min(input.size(), maximumSize + 1);
    QByteArray data = input.read(wanted);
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
