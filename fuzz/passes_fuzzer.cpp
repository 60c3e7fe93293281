// Opens the input as a bundle of passes, then loads and reads every member.
#include "harness.h"
#include "passwalker.h"

#include <passes.h>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Not copied, so that a read past the input's end reaches the sanitizer.
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    std::unique_ptr<Ostrel::Passes> passes(Ostrel::Passes::fromData(bytes));
    if (!passes)
        return 0;
    PassWalker::walk(*passes);
    // A moved-to bundle must read the same archive.
    const Ostrel::Passes moved(std::move(*passes));
    passes.reset();
    static_cast<void>(moved.entries());
    return 0;
}
