// Internal to Ostrel, not API: the core library's types as QML names them.
#pragma once

#include <barcode.h>
#include <boardingpass.h>
#include <cardelement.h>
#include <cardlayout.h>
#include <pass.h>
#include <verification.h>

#include <QObject>
#include <QQmlEngine>

namespace Ostrel {

// The pass types for property types and their enumerations (Pass.EventTicket,
// BoardingPass.Train); passes come from a PassDocument or from C++.
struct PassForeign
{
    Q_GADGET
    QML_FOREIGN(Ostrel::Pass)
    QML_NAMED_ELEMENT(Pass)
    QML_UNCREATABLE("Passes come from a PassDocument or from C++.")
};

struct BoardingPassForeign
{
    Q_GADGET
    QML_FOREIGN(Ostrel::BoardingPass)
    QML_NAMED_ELEMENT(BoardingPass)
    QML_UNCREATABLE("Passes come from a PassDocument or from C++.")
};

// The enumerations of the value types, such as Barcode.QR, CardLayout.Back and
// Verification.Valid.
namespace BarcodeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Ostrel::Barcode)
QML_NAMED_ELEMENT(Barcode)
} // namespace BarcodeForeign

namespace CardLayoutForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Ostrel::CardLayout)
QML_NAMED_ELEMENT(CardLayout)
} // namespace CardLayoutForeign

namespace CardElementForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Ostrel::CardElement)
QML_NAMED_ELEMENT(CardElement)
} // namespace CardElementForeign

namespace VerificationForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Ostrel::Verification)
QML_NAMED_ELEMENT(Verification)
} // namespace VerificationForeign

} // namespace Ostrel
