// Test helper: reads values nested in gadgets and lists the way QML reads them, through the
// meta-object, so that tables of tests can name a value by its path.
#pragma once

#include <QString>
#include <QVariant>

namespace GadgetPath {

// The value at path below value: steps separated by "/", each a property name of an object
// or a gadget, an index into a list, or "length" for a list's size ("seats/0/seatRow",
// "sources/length").
// Invalid when a step names nothing.
QVariant at(const QVariant &value, const QString &path);

// Compares as tests of dates, numbers and texts need: dates by instant and by the offset they
// are shown in, NaN equal to NaN, anything else by QVariant's equality. Reports a failure
// through QTest, so the caller returns when QTest::currentTestFailed().
void compare(const QVariant &actual, const QVariant &expected, const char *file, int line);

} // namespace GadgetPath

#define COMPARE_VALUE(actual, expected)                                                            \
    do {                                                                                           \
        GadgetPath::compare(actual, expected, __FILE__, __LINE__);                                 \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)
