#include "passes.h"

#include "passes_p.h"

#include <QBuffer>

namespace Ostrel {

Passes *Passes::fromData(const QByteArray &data)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    auto d = std::make_unique<PassesPrivate>();
    d->archive = std::make_unique<ZipArchive>(buffer.get());
    d->device = std::move(buffer);
    if (!d->archive->open(QIODevice::ReadOnly))
        return nullptr;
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
    const std::unique_ptr<QIODevice> device = file->createDevice();
    return device ? readToEnd(*device) : QByteArray();
}

} // namespace Ostrel
