// Internal to ostrel-inspect, not API: the JSON document of a pass.
#pragma once

class QByteArray;

namespace Ostrel::Inspect {

struct Subject;

// One compact JSON object, without a line break, holding every property of the pass
// with its keys always present and always in the same order (README.md lists them).
QByteArray jsonDocument(const Subject &subject);

} // namespace Ostrel::Inspect
