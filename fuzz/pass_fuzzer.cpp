// Loads the input as a pass package and reads everything a user can read from it.
#include "harness.h"
#include "passwalker.h"

#include <pass.h>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Not copied, so that a read past the input's end reaches the sanitizer.
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::unique_ptr<Ostrel::Pass> pass(Ostrel::Pass::fromData(bytes));
    if (pass)
        PassWalker::walk(*pass);
    return 0;
}
