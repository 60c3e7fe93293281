// Internal to Ostrel's tools, not API: reading the files named on a command line.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Ostrel::Tools {

// The sizes readers give readInputFile: far above any real package or bundle, and any
// certificate file.
constexpr qint64 maximumInputSize = qint64(256) << 20;
constexpr qint64 maximumCertificateFileSize = qint64(1) << 20;

// The content of fileName, of at most maximumSize bytes, so that a device or an endless
// pipe named by mistake cannot fill the memory; none, with reason set, when it cannot be
// read or is larger.
std::optional<QByteArray> readInputFile(
    const QString &fileName, qint64 maximumSize, QString &reason);

} // namespace Ostrel::Tools
