#pragma once

#include "ostrel_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ostrel {

class PassesPrivate;

/*!
 * A bundle of passes (a ".pkpasses" ZIP archive whose root holds complete pass
 * packages). It lists the members and hands out their bytes, which
 * Pass::fromData() loads. Move-only; a moved-from bundle may only be destroyed
 * or assigned to.
 */
class OSTREL_EXPORT Passes
{
public:
    //! Opens a bundle held in memory; null, silently, when the bytes are no readable archive.
    //! Like Pass::fromData(), it shares data and copies bytes that data does not own.
    static Passes *fromData(const QByteArray &data);

    Passes(Passes &&other) noexcept;
    Passes &operator=(Passes &&other) noexcept;
    ~Passes();

    //! The names of every entry in the bundle's root, files and folders alike.
    QStringList entries() const;
    //! The bytes of the root-level file name; empty when there is no such file or
    //! it cannot be read (damaged, or larger than the reader's 64 MiB entry limit).
    QByteArray passData(const QString &name) const;

private:
    explicit Passes(std::unique_ptr<PassesPrivate> &&d);

    std::unique_ptr<PassesPrivate> d;
};

} // namespace Ostrel
