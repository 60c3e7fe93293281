// Test helper: reads everything that a user of a pass or a bundle can read.
#pragma once

namespace Ostrel {
class Pass;
class Passes;
} // namespace Ostrel

namespace PassWalker {

// Reads every property and calls every invokable of the pass's meta-object, and
// of each value it hands out: pictures at densities 0 to 4 and a huge one, rows
// -1 to 2 and the extremes (and barcode images with modules that size), every text it
// reads as a key or message, every semantic tag by name. Then the accessors the
// meta-object leaves out: fields(), field() for each key, rawData().
void walk(Ostrel::Pass &pass);

// Lists the bundle, loads every member as a pass and walks it.
void walk(const Ostrel::Passes &passes);

} // namespace PassWalker
