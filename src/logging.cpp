#include "logging_p.h"

namespace Ostrel {
// Debug output stays off unless QT_LOGGING_RULES asks for it.
Q_LOGGING_CATEGORY(Log, "org.orvex.pkpass", QtInfoMsg)
} // namespace Ostrel
