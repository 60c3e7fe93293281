// Internal to Ostrel, not API: the library's one logging category.
#pragma once

#include <QLoggingCategory>

namespace Ostrel {
Q_DECLARE_LOGGING_CATEGORY(Log)
}
