// Loads a pass whose icon.png is the input, so that the PNG chunk filter and the decoder
// behind it see the bytes as they would in a real package, then reads every picture.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Harness::loadWithMember("icon.png", data, size);
    return 0;
}
