#pragma once

#include "ostrel_export.h"

#include <QDateTime>
#include <QMetaType>

#include <memory>

namespace Ostrel {

class DateIntervalPrivate;
struct ValueFactory;

/*!
 * One entry of a pass's "relevantDates": an interval in which the pass is relevant.
 *
 * An entry that gives a single moment ("date", or "relevantDate" as earlier generators
 * write it) is an interval that starts and ends at that moment. Dates are in the zone their
 * text states. Copies share their data; a default-constructed or moved-from interval has
 * invalid dates.
 */
class OSTREL_EXPORT DateInterval
{
    Q_GADGET
    Q_PROPERTY(QDateTime startDate READ startDate CONSTANT)
    Q_PROPERTY(QDateTime endDate READ endDate CONSTANT)

public:
    DateInterval();
    DateInterval(const DateInterval &other);
    //! Leaves other an empty interval, as if default-constructed.
    DateInterval(DateInterval &&other) noexcept;
    ~DateInterval();
    DateInterval &operator=(const DateInterval &other);
    //! Leaves other an empty interval, as if default-constructed.
    DateInterval &operator=(DateInterval &&other) noexcept;

    //! "startDate", else the single moment ("date", else "relevantDate"); invalid when
    //! none of them is an ISO 8601 date.
    QDateTime startDate() const;
    //! "endDate", else startDate().
    QDateTime endDate() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const DateIntervalPrivate> d;
};

} // namespace Ostrel
