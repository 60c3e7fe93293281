#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>

#include <memory>

namespace Ostrel {

class BeaconPrivate;
struct ValueFactory;

/*!
 * A Bluetooth beacon near which a pass becomes relevant, with the text to show there.
 *
 * Copies share their data; a default-constructed or moved-from beacon has no content. Like a
 * Location's, its text is shown as stored, untranslated.
 */
class OSTREL_EXPORT Beacon
{
    Q_GADGET
    Q_PROPERTY(QString proximityUuid READ proximityUuid CONSTANT)
    Q_PROPERTY(int majorNumber READ majorNumber CONSTANT)
    Q_PROPERTY(int minorNumber READ minorNumber CONSTANT)
    Q_PROPERTY(QString relevantText READ relevantText CONSTANT)

public:
    Beacon();
    Beacon(const Beacon &other);
    //! Leaves other an empty beacon, as if default-constructed.
    Beacon(Beacon &&other) noexcept;
    ~Beacon();
    Beacon &operator=(const Beacon &other);
    //! Leaves other an empty beacon, as if default-constructed.
    Beacon &operator=(Beacon &&other) noexcept;

    //! "proximityUUID" as stored; empty when missing.
    QString proximityUuid() const;
    //! "major"; -1, which matches any beacon of the UUID, when missing or not a whole number
    //! from 0 to 65535. (Named so because C libraries define a macro major().)
    int majorNumber() const;
    //! "minor"; -1 when missing or not a whole number from 0 to 65535.
    int minorNumber() const;
    //! "relevantText" as stored; empty when missing.
    QString relevantText() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const BeaconPrivate> d;
};

} // namespace Ostrel
