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
    Q_PROPERTY(Ostrel::BoardingPass::TransitType transitType READ transitType CONSTANT)

public:
    enum TransitType {
        Air,
        Boat,
        Bus,
        Train,
        Generic,
    };
    Q_ENUM(TransitType)

    //! An empty boarding pass that holds no package.
    explicit BoardingPass(QObject *parent = nullptr);
    ~BoardingPass() override;

    //! The kind of transport; Generic when "transitType" is missing or not a known keyword.
    TransitType transitType() const;
};

} // namespace Ostrel
