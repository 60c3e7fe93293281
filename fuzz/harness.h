// Internal to the fuzz harnesses: the entry points that libFuzzer, or the replay main,
// calls, and what several harnesses share.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Harness {

// Called once before the first input. A harness that needs lasting state (the card
// harness: a QGuiApplication and its fonts) makes it here, before libFuzzer counts what
// each input allocates; the others have nothing to prepare.
void prepare();

// Loads a generic pass that uses every key, with its English string table and two icons,
// in which the member called name ("pass.json", "en.lproj/pass.strings" or "icon.png")
// holds the input, and reads everything a user can read from it. Entries are stored, not
// compressed, so that the input reaches the parser as it is.
void loadWithMember(const QByteArray &name, const uint8_t *data, size_t size);

} // namespace Harness
