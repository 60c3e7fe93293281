/*
 * Walks a path into a QVariant one step at a time, and compares a value so reached with an
 * expected one. at() replaces its current value at each step and gives an invalid QVariant as soon
 * as a step fails. compare() reports with the file and line it is given, so a failure points at
 * the calling test.
 */
#include "gadgetpath.h"

#include <QDateTime>
#include <QMetaProperty>
#include <QObject>
#include <QSequentialIterable>
#include <QStringList>
#include <QTest>
#include <QtNumeric>

namespace GadgetPath {

QVariant at(const QVariant &value, const QString &path)
{
    QVariant current = value;
    // Empty parts are dropped: an empty path returns value itself, and "seats//0" equals
    // "seats/0".
    const QStringList steps = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        const QMetaType type = current.metaType();
        if (type.flags() & QMetaType::PointerToQObject) {
            const QObject *object = current.value<QObject *>();
            if (!object || object->metaObject()->indexOfProperty(step.toLatin1().constData()) < 0)
                return QVariant();
            current = object->property(step.toLatin1().constData());
        } else if (type.flags() & QMetaType::IsGadget) {
            const QMetaObject *meta = type.metaObject();
            const int index = meta->indexOfProperty(step.toLatin1().constData());
            if (index < 0)
                return QVariant();
            // The property comes back as a value of its own, so current may be overwritten
            // although it held the gadget.
            current = meta->property(index).readOnGadget(current.constData());
        } else if (current.canConvert<QSequentialIterable>()) {
            const QSequentialIterable list = current.value<QSequentialIterable>();
            if (step == QLatin1String("length")) {
                current = int(list.size());
                continue;
            }
            bool ok = false;
            const int index = step.toInt(&ok);
            // toInt() gives 0 for text that is no number, so without ok the step "first" would
            // read element 0.
            if (!ok || index < 0 || index >= list.size())
                return QVariant();
            current = list.at(index);
        } else {
            return QVariant();
        }
    }
    return current;
}

void compare(const QVariant &actual, const QVariant &expected, const char *file, int line)
{
    if (expected.metaType() == QMetaType::fromType<QDateTime>()) {
        const QDateTime date = actual.toDateTime();
        const QDateTime expectedDate = expected.toDateTime();
        // Types are compared first, since toDateTime() would also accept a text that holds a date.
        if (!QTest::qCompare(actual.metaType().name(), expected.metaType().name(), "type",
                "expected type", file, line))
            return;
        if (!QTest::qCompare(date, expectedDate, "actual", "expected", file, line))
            return;
        // QDateTime's equality looks at the instant alone: 08:10+02:00 equals 06:10Z. The offset
        // therefore needs its own comparison.
        if (expectedDate.isValid())
            QTest::qCompare(date.offsetFromUtc(), expectedDate.offsetFromUtc(), "offset",
                "expected offset", file, line);
        return;
    }
    // NaN differs from itself, so the general comparison below would fail here.
    if (expected.metaType() == QMetaType::fromType<double>() && qIsNaN(expected.toDouble())) {
        QTest::qVerify(
            actual.metaType() == QMetaType::fromType<double>() && qIsNaN(actual.toDouble()),
            "actual is NaN", "", file, line);
        return;
    }
    QTest::qCompare(actual, expected, "actual", "expected", file, line);
}

} // namespace GadgetPath
