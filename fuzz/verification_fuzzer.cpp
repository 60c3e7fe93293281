// Checks the input's manifest and signature as a pass package's and reads the whole result.
#include "harness.h"

#include <verification.h>

#include <QMetaProperty>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Ostrel::Verification result = Ostrel::Verification::verify(bytes);
    const QMetaObject &meta = Ostrel::Verification::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        meta.property(i).readOnGadget(&result);
    return 0;
}
