/*
 * Maps the transport keyword in the pass's style object to a TransitType, looking it up anew on
 * each call.
 */
#include "boardingpass.h"

#include "keywordtable_p.h"
#include "pass_p.h"

#include <QJsonObject>

namespace Ostrel {

namespace {

// Generic has no row here because it is the fallback: a missing or non-string "transitType"
// becomes an empty string, which matches no keyword.
constexpr Keyword<BoardingPass::TransitType> transitKeywords[] = {
    {QLatin1String("PKTransitTypeAir"), BoardingPass::Air},
    {QLatin1String("PKTransitTypeBoat"), BoardingPass::Boat},
    {QLatin1String("PKTransitTypeBus"), BoardingPass::Bus},
    {QLatin1String("PKTransitTypeTrain"), BoardingPass::Train},
};

} // namespace

BoardingPass::BoardingPass(QObject *parent)
    : Pass(Pass::BoardingPass, parent)
{ }

BoardingPass::~BoardingPass() = default;

BoardingPass::TransitType BoardingPass::transitType() const
{
    const QString keyword = d_func()->styleObject().value(QLatin1String("transitType")).toString();
    return keywordValue(transitKeywords, keyword, Generic);
}

} // namespace Ostrel
