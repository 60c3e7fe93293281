#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

namespace Ostrel {

class RemoteImagePrivate;
struct ValueFactory;

/*!
 * A picture that an upcoming event refers to on the web, at one density, with the hash that
 * the downloaded bytes must have.
 *
 * Ostrel never fetches it: an application that does should compare the SHA-256 hash and cap
 * the size (the format allows 2 MB). Copies share their data; a default-constructed or
 * moved-from reference has no content.
 */
class OSTREL_EXPORT RemoteImage
{
    Q_GADGET
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(QString sha256 READ sha256 CONSTANT)
    Q_PROPERTY(double scale READ scale CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)

public:
    RemoteImage();
    RemoteImage(const RemoteImage &other);
    //! Leaves other an empty reference, as if default-constructed.
    RemoteImage(RemoteImage &&other) noexcept;
    ~RemoteImage();
    RemoteImage &operator=(const RemoteImage &other);
    //! Leaves other an empty reference, as if default-constructed.
    RemoteImage &operator=(RemoteImage &&other) noexcept;

    //! "URL" when it is an https URL; empty otherwise.
    QUrl url() const;
    //! "SHA256" as stored, the hex digest of the picture's bytes; empty when missing.
    QString sha256() const;
    //! The density the picture is drawn for; 1 when "scale" is missing or not a number.
    double scale() const;
    //! "size" in bytes; 0 when missing or not a whole number.
    qint64 size() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const RemoteImagePrivate> d;
};

} // namespace Ostrel
