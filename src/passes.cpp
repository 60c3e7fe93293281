/*
 * Opens a ZIP archive held in memory and reads names and bytes from its root on request. The
 * archive is opened once, in fromData(), before a bundle exists, so the accessors use it without
 * checking that it is open.
 */
#include "passes.h"

#include "passes_p.h"

namespace Ostrel {

Passes *Passes::fromData(const QByteArray &data)
{
    auto d = std::make_unique<PassesPrivate>();
    d->archive = std::make_unique<ZipArchive>(data);
    if (!d->archive->open(QIODevice::ReadOnly))
        return nullptr;
    // The caller owns the bundle. std::make_unique cannot be used here, since the constructor is
    // private.
    return new Passes(std::move(d));
}

Passes::Passes(std::unique_ptr<PassesPrivate> &&d)
    : d(std::move(d))
{ }

Passes::Passes(Passes &&other) noexcept = default;
Passes &Passes::operator=(Passes &&other) noexcept = default;
Passes::~Passes() = default;

QStringList Passes::entries() const
{
    return d->archive->rootDirectory()->entries();
}

QByteArray Passes::passData(const QString &name) const
{
    const ZipFile *file = d->archive->rootDirectory()->file(name);
    if (!file)
        return QByteArray();
    QByteArray content;
    file->readContent(content);
    return content;
}

} // namespace Ostrel
