// Loads a pass whose English string table is the input, so that its decoding and
// scanning run as they do for a real package, then reads the translated pass.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // en.lproj is the fallback folder, so it is read whatever the UI languages are.
    Harness::loadWithMember("en.lproj/pass.strings", data, size);
    return 0;
}
