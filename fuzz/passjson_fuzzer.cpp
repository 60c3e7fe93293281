// Loads a pass whose pass.json is the input: the JSON repair, the style detection and
// every accessor then meet arbitrary JSON that no CRC check turns away.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Harness::loadWithMember("pass.json", data, size);
    return 0;
}
