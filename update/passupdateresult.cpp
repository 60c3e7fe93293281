/*
 * Hands out the values of one finished update request from an immutable block that copies share by
 * reference count, so copying a result never duplicates the package bytes.
 */
#include "passupdateresult.h"

#include "passupdateresult_p.h"

#include <pass.h>

namespace Ostrel {

PassUpdateResult::PassUpdateResult()
    : d(std::make_shared<const PassUpdateResultPrivate>())
{ }

// The data must not be null, as the getters dereference it unchecked.
PassUpdateResult::PassUpdateResult(std::shared_ptr<const PassUpdateResultPrivate> data)
    : d(std::move(data))
{ }

PassUpdateResult::PassUpdateResult(const PassUpdateResult &other) = default;
// Moving leaves the source's d null, so call no getter on it until it is assigned again.
PassUpdateResult::PassUpdateResult(PassUpdateResult &&other) noexcept = default;
PassUpdateResult &PassUpdateResult::operator=(const PassUpdateResult &other) = default;
PassUpdateResult &PassUpdateResult::operator=(PassUpdateResult &&other) noexcept = default;
PassUpdateResult::~PassUpdateResult() = default;

PassUpdateResult::Outcome PassUpdateResult::outcome() const
{
    return d->outcome;
}

QString PassUpdateResult::errorString() const
{
    return d->errorString;
}

int PassUpdateResult::httpStatus() const
{
    return d->httpStatus;
}

QString PassUpdateResult::lastModified() const
{
    return d->lastModified;
}

QByteArray PassUpdateResult::packageData() const
{
    return d->packageData;
}

Pass *PassUpdateResult::createPass(QObject *parent) const
{
    // For instance, a NotModified result returns null here without trying to load a package.
    if (d->outcome != Updated)
        return nullptr;
    return Pass::fromData(d->packageData, parent);
}

QList<PassChange> PassUpdateResult::changes() const
{
    return d->changes;
}

} // namespace Ostrel
