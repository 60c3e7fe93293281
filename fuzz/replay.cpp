// Runs a harness without libFuzzer: feeds it each file named on the command line
// and each file in the directories named there, so that CTest replays the seed
// corpus and the kept findings with any compiler.
#include "harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo info(QFile::decodeName(argv[i]));
        if (info.isDir()) {
            const QFileInfoList files
                = QDir(info.filePath()).entryInfoList(QDir::Files, QDir::Name);
            for (const QFileInfo &file : files)
                inputs.append(file.filePath());
        } else if (info.isFile()) {
            inputs.append(info.filePath());
        } else {
            std::fprintf(stderr, "No such file or directory: %s\n", argv[i]);
            return 2;
        }
    }
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "No inputs to replay\n");
        return 2;
    }
    for (const QString &input : std::as_const(inputs)) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(input));
            return 2;
        }
        const QByteArray content = file.readAll();
        std::fprintf(stderr, "Replaying %s\n", qPrintable(input));
        // A buffer of exactly the input's size, as libFuzzer gives, so that the
        // sanitizer sees a read past its end.
        const auto size = size_t(content.size());
        const std::unique_ptr<uint8_t[]> data(new uint8_t[size]);
        if (size > 0)
            std::memcpy(data.get(), content.constData(), size);
        LLVMFuzzerTestOneInput(data.get(), size);
    }
    std::printf("Replayed %lld inputs\n", static_cast<long long>(inputs.size()));
    return 0;
}
