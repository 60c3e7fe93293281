#include "boardingpass.h"

namespace Ostrel {

BoardingPass::BoardingPass(QObject *parent)
    : Pass(Pass::BoardingPass, parent)
{
}

BoardingPass::~BoardingPass() = default;

} // namespace Ostrel
