#pragma once

#include "pass.h"

namespace Ostrel {

/*!
 * A pass in the boarding-pass style, as Pass::fromFile() and Pass::fromData()
 * return it for such packages.
 */
class OSTREL_EXPORT BoardingPass : public Pass
{
    Q_OBJECT

public:
    //! An empty boarding pass that holds no package.
    explicit BoardingPass(QObject *parent = nullptr);
    ~BoardingPass() override;
};

} // namespace Ostrel
