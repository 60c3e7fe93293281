/*
 * Compares two passes field by field and hands out each difference as a read-only set of texts.
 * compare() indexes both passes by key, walks the newer one's fields for changed and added ones,
 * then the older one's for those that are gone. Each difference is filled in through a mutable
 * private object, which is const once a PassChange wraps it, so copies can share it without
 * detaching.
 */
#include "passchange.h"

#include "passchange_p.h"

#include <field.h>
#include <pass.h>

#include <QHash>

namespace Ostrel {

namespace {

// Each key's first field, as Pass::field() finds it, in the order of fields().
QList<Field> firstOfEachKey(const Pass &pass, QHash<QString, Field> &byKey)
{
    // The list keeps the order that a QHash loses: keys gate, seat, gate give gate, seat, and
    // byKey holds the first gate.
    QList<Field> result;
    const QList<Field> fields = pass.fields();
    for (const Field &field : fields) {
        if (!byKey.contains(field.key())) {
            byKey.insert(field.key(), field);
            result.append(field);
        }
    }
    return result;
}

} // namespace

// Allocates data even for an empty change, because the getters dereference d without a check.
PassChange::PassChange()
    : d(std::make_shared<const PassChangePrivate>())
{ }

PassChange::PassChange(std::shared_ptr<const PassChangePrivate> data)
    : d(std::move(data))
{ }

PassChange::PassChange(const PassChange &other) = default;
PassChange::PassChange(PassChange &&other) noexcept = default;
PassChange &PassChange::operator=(const PassChange &other) = default;
PassChange &PassChange::operator=(PassChange &&other) noexcept = default;
PassChange::~PassChange() = default;

QList<PassChange> PassChange::compare(const Pass &oldPass, const Pass &newPass)
{
    QHash<QString, Field> oldByKey;
    QHash<QString, Field> newByKey;
    const QList<Field> oldFields = firstOfEachKey(oldPass, oldByKey);
    const QList<Field> newFields = firstOfEachKey(newPass, newByKey);

    // Old A=1, B=1, C=1 against new C=2, D=1, A=1 gives C Changed, D Added, B Removed.
    QList<PassChange> changes;
    for (const Field &field : newFields) {
        auto change = std::make_shared<PassChangePrivate>();
        const auto old = oldByKey.constFind(field.key());
        change->newValueDisplayString = field.valueDisplayString();
        if (old == oldByKey.cend()) {
            change->kind = Added;
        } else {
            // The kind stays at its default, Changed. A field whose label or change message alone
            // differs is skipped below.
            change->oldValueDisplayString = old->valueDisplayString();
            // A date moved to another zone can keep its instant, and so its value, and still
            // read differently: either difference is one the holder should hear of.
            if (old->value() == field.value()
                && change->oldValueDisplayString == change->newValueDisplayString)
                continue;
        }
        change->key = field.key();
        change->label = field.label();
        change->changeMessage = field.changeMessage();
        changes.append(PassChange(std::move(change)));
    }
    for (const Field &field : oldFields) {
        if (newByKey.contains(field.key()))
            continue;
        // The new value and change message stay empty, as no newer field exists to supply them.
        auto change = std::make_shared<PassChangePrivate>();
        change->kind = Removed;
        change->key = field.key();
        change->label = field.label();
        change->oldValueDisplayString = field.valueDisplayString();
        changes.append(PassChange(std::move(change)));
    }
    return changes;
}

PassChange::Kind PassChange::kind() const
{
    return d->kind;
}

QString PassChange::key() const
{
    return d->key;
}

QString PassChange::label() const
{
    return d->label;
}

QString PassChange::oldValueDisplayString() const
{
    return d->oldValueDisplayString;
}

QString PassChange::newValueDisplayString() const
{
    return d->newValueDisplayString;
}

QString PassChange::changeMessage() const
{
    return d->changeMessage;
}

} // namespace Ostrel
