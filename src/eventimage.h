#pragma once

#include "ostrel_export.h"
#include "remoteimage.h"

#include <QList>
#include <QMetaType>

#include <memory>

namespace Ostrel {

class EventImagePrivate;
struct ValueFactory;

/*!
 * A picture of an upcoming event, such as its header image or venue map: references to
 * copies on the web at several densities, or the request to show the pass's own picture of
 * that kind.
 *
 * Copies share their data; a default-constructed or moved-from image has no sources and
 * reuses nothing.
 */
class OSTREL_EXPORT EventImage
{
    Q_GADGET
    Q_PROPERTY(bool reusesExisting READ reusesExisting CONSTANT)
    Q_PROPERTY(QList<Ostrel::RemoteImage> sources READ sources CONSTANT)

public:
    EventImage();
    EventImage(const EventImage &other);
    //! Leaves other an empty image, as if default-constructed.
    EventImage(EventImage &&other) noexcept;
    ~EventImage();
    EventImage &operator=(const EventImage &other);
    //! Leaves other an empty image, as if default-constructed.
    EventImage &operator=(EventImage &&other) noexcept;

    //! Whether the pass's own picture of this kind ("venueMap" for venueMap.png) stands for
    //! it; false unless "reuseExisting" is true.
    bool reusesExisting() const;
    //! The entries of "URLs" whose URL is https, in their order; none when missing.
    QList<RemoteImage> sources() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const EventImagePrivate> d;
};

} // namespace Ostrel
