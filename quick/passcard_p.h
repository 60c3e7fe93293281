// Internal to Ostrel, not API: the private data of a PassCard.
#pragma once

#include "passcard.h"

#include <cardlayout.h>
#include <pass.h>

#include <QPointF>
#include <QPointer>

namespace Ostrel {

class PassCardPrivate
{
public:
    explicit PassCardPrivate(PassCard *q)
        : q(q)
    { }

    // Lays the card out for the item's size and device pixel ratio, on the user interface
    // thread; paint() only draws the result.
    void layOut();

    PassCard *const q;
    QPointer<Pass> pass;
    QMetaObject::Connection passDestroyed;
    CardLayout::Side side = CardLayout::Front;
    CardLayout layout;
    // While layOut() sets the implicit size, whose geometry change needs no layout of its own.
    bool settingImplicitSize = false;
    // How many item units a card point takes, and where the card's corner is.
    qreal scale = 1;
    QPointF position;
};

} // namespace Ostrel
