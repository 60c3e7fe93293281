#pragma once

#include "ostrel_export.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <memory>

namespace Ostrel {

class EventDateInfoPrivate;
struct ValueFactory;

/*!
 * When an event takes place, with what is known about it: the "eventStartDateInfo" semantic
 * tag, or an upcoming event's "dateInformation".
 *
 * Both spellings of the flags are read: "isUnannounced" and "unannounced", "isUndetermined"
 * and "undetermined". Copies share their data; a default-constructed or moved-from value has
 * an invalid date and no flag set, which reads as "to be determined".
 */
class OSTREL_EXPORT EventDateInfo
{
    Q_GADGET
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(QString timeZone READ timeZone CONSTANT)
    Q_PROPERTY(bool ignoresTimeComponents READ ignoresTimeComponents CONSTANT)
    Q_PROPERTY(bool isAllDay READ isAllDay CONSTANT)
    Q_PROPERTY(bool isUnannounced READ isUnannounced CONSTANT)
    Q_PROPERTY(bool isUndetermined READ isUndetermined CONSTANT)

public:
    EventDateInfo();
    EventDateInfo(const EventDateInfo &other);
    //! Leaves other an empty value, as if default-constructed.
    EventDateInfo(EventDateInfo &&other) noexcept;
    ~EventDateInfo();
    EventDateInfo &operator=(const EventDateInfo &other);
    //! Leaves other an empty value, as if default-constructed.
    EventDateInfo &operator=(EventDateInfo &&other) noexcept;

    //! "date" in the zone timeZone() names (a text without an offset as that time of day
    //! there), or in the zone its text states when the system knows no such zone; invalid
    //! when missing or not ISO 8601.
    QDateTime date() const;
    //! "timeZone" as stored, an IANA zone id ("Europe/Berlin"); empty when missing.
    QString timeZone() const;
    //! Whether only the day counts ("ignoreTimeComponents").
    bool ignoresTimeComponents() const;
    //! Whether the event lasts the whole day ("isAllDay").
    bool isAllDay() const;
    //! Whether the date is still to be announced.
    bool isUnannounced() const;
    //! Whether the date is still to be determined.
    bool isUndetermined() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const EventDateInfoPrivate> d;
};

} // namespace Ostrel
