/*
 * Reads the texts and the colour of one seat from a JSON object. The constructor takes the
 * catalogue out of the pass and keeps no pointer to the pass itself. Each text accessor then looks
 * up its key and translates it anew, and each probe calls its accessor, so the two cannot
 * disagree.
 */
#include "seat.h"

#include "jsonvalues_p.h"
#include "pass_p.h"
#include "seat_p.h"
#include "valuedata_p.h"

#include <QJsonObject>
#include <QLatin1String>

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(Seat)

Seat::Seat(const QJsonObject &obj, const Pass *pass)
    : d(std::make_shared<const SeatPrivate>(SeatPrivate {{PassPrivate::catalogueOf(pass), obj}}))
{ }

QString Seat::seatSection() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("seatSection"));
}

QString Seat::seatRow() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("seatRow"));
}

QString Seat::seatNumber() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("seatNumber"));
}

QString Seat::seatAisle() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("seatAisle"));
}

QString Seat::seatLevel() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("seatLevel"));
}

// A probe does the full lookup and translation; code that needs the text as well can fetch it once
// and test that for emptiness.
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
    // Nothing marks a missing half: row "12" with number "A" gives "12A", and so does an empty row
    // with number "12A".
    return seatRow() + seatNumber();
}

QString Seat::seatIdentifier() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("seatIdentifier"));
}

QString Seat::seatType() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("seatType"));
}

QString Seat::seatDescription() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("seatDescription"));
}

bool Seat::hasSeatIdentifier() const
{
    return !seatIdentifier().isEmpty();
}

bool Seat::hasSeatType() const
{
    return !seatType().isEmpty();
}

bool Seat::hasSeatDescription() const
{
    return !seatDescription().isEmpty();
}

QColor Seat::seatSectionColor() const
{
    // Reads the stored string without the catalogue, so a translation cannot alter the colour.
    return parseColor(d->obj.value(QLatin1String("seatSectionColor")).toString());
}

} // namespace Ostrel
