// Internal to ostrel-inspect, not API: the readable summary of a pass.
#pragma once

class QTextStream;

namespace Ostrel::Inspect {

struct Subject;

// The title line, then one aligned "label: value" line per property and an indented
// list per field group, barcodes, locations, seats and pictures.
void printText(QTextStream &out, const Subject &subject);

} // namespace Ostrel::Inspect
