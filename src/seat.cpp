#include "seat.h"

#include "seat_p.h"
#include "translation_p.h"

#include <QJsonObject>
#include <QLatin1String>

namespace Ostrel {

Seat::Seat()
    : d(std::make_shared<const SeatPrivate>())
{ }

Seat::Seat(const QJsonObject &obj, const Pass *pass)
    : d(std::make_shared<const SeatPrivate>(SeatPrivate {pass, obj}))
{ }

Seat::Seat(const Seat &other) = default;
Seat::Seat(Seat &&other) noexcept = default;
Seat &Seat::operator=(const Seat &other) = default;
Seat &Seat::operator=(Seat &&other) noexcept = default;
Seat::~Seat() = default;

QString Seat::seatSection() const
{
    return translatedText(d->pass, d->obj, QLatin1String("seatSection"));
}

QString Seat::seatRow() const
{
    return translatedText(d->pass, d->obj, QLatin1String("seatRow"));
}

QString Seat::seatNumber() const
{
    return translatedText(d->pass, d->obj, QLatin1String("seatNumber"));
}

QString Seat::seatAisle() const
{
    return translatedText(d->pass, d->obj, QLatin1String("seatAisle"));
}

QString Seat::seatLevel() const
{
    return translatedText(d->pass, d->obj, QLatin1String("seatLevel"));
}

bool Seat::hasSeatSection() const
{
    return !seatSection().isEmpty();
}

bool Seat::hasSeatRow() const
{
    return !seatRow().isEmpty();
}

bool Seat::hasSeatNumber() const
{
    return !seatNumber().isEmpty();
}

bool Seat::hasSeatAisle() const
{
    return !seatAisle().isEmpty();
}

bool Seat::hasSeatLevel() const
{
    return !seatLevel().isEmpty();
}

QString Seat::asAirplaneSeat() const
{
    return seatRow() + seatNumber();
}

} // namespace Ostrel
