// Internal to the fuzz harnesses: the entry points that libFuzzer, or the replay main,
// calls, and what several harnesses share.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Harness {

// Loads a generic pass that uses every key, with its English string table and two icons,
// in which the member called name ("pass.json" or "en.lproj/pass.strings") holds the
// input, and reads everything a user can read from it. Entries are stored, not
// compressed, so that the input reaches the parser as it is.
void loadWithMember(const QByteArray &name, const uint8_t *data, size_t size);

} // namespace Harness
