#pragma once

#include "ostrel_export.h"

#include <QColor>
#include <QMetaType>
#include <QString>

#include <memory>

class QJsonObject;

namespace Ostrel {

class Pass;
class SeatPrivate;
struct ValueFactory;

/*!
 * One seat assignment from a pass's semantic tags, every text translated
 * through the pass's message catalogue.
 *
 * Copies share their data; moving leaves the source an empty seat. A seat shares
 * its pass's message catalogue, so it still reads after the pass is destroyed.
 * Without a pass every text is empty and every probe false; the section colour,
 * which is no text, reads all the same.
 */
class OSTREL_EXPORT Seat
{
    Q_GADGET
    Q_PROPERTY(bool hasSeatAisle READ hasSeatAisle)
    Q_PROPERTY(bool hasSeatLevel READ hasSeatLevel)
    Q_PROPERTY(bool hasSeatNumber READ hasSeatNumber)
    Q_PROPERTY(bool hasSeatRow READ hasSeatRow)
    Q_PROPERTY(bool hasSeatSection READ hasSeatSection)
    Q_PROPERTY(QString seatAisle READ seatAisle)
    Q_PROPERTY(QString seatLevel READ seatLevel)
    Q_PROPERTY(QString seatNumber READ seatNumber)
    Q_PROPERTY(QString seatRow READ seatRow)
    Q_PROPERTY(QString seatSection READ seatSection)
    Q_PROPERTY(bool hasSeatDescription READ hasSeatDescription)
    Q_PROPERTY(bool hasSeatIdentifier READ hasSeatIdentifier)
    Q_PROPERTY(bool hasSeatType READ hasSeatType)
    Q_PROPERTY(QString seatDescription READ seatDescription)
    Q_PROPERTY(QString seatIdentifier READ seatIdentifier)
    Q_PROPERTY(QColor seatSectionColor READ seatSectionColor)
    Q_PROPERTY(QString seatType READ seatType)

public:
    //! A seat with no pass and no content.
    Seat();
    //! Wraps a copy of obj; pass translates the texts.
    Seat(const QJsonObject &obj, const Pass *pass);
    Seat(const Seat &other);
    Seat(Seat &&other) noexcept;
    Seat &operator=(const Seat &other);
    Seat &operator=(Seat &&other) noexcept;
    ~Seat();

    //! The translated "seatSection"; empty when missing or not a string.
    QString seatSection() const;
    //! The translated "seatRow"; empty when missing or not a string.
    QString seatRow() const;
    //! The translated "seatNumber"; empty when missing or not a string.
    QString seatNumber() const;
    //! The translated "seatAisle"; empty when missing or not a string.
    QString seatAisle() const;
    //! The translated "seatLevel"; empty when missing or not a string.
    QString seatLevel() const;

    // The probes test the translated text, so an entry translating to "" reads as absent.
    bool hasSeatSection() const;
    bool hasSeatRow() const;
    bool hasSeatNumber() const;
    bool hasSeatAisle() const;
    bool hasSeatLevel() const;

    //! Row and number run together, as airlines write seats ("12A"); either alone
    //! when the other is empty.
    Q_INVOKABLE QString asAirplaneSeat() const;

    //! The translated "seatIdentifier"; empty when missing or not a string.
    QString seatIdentifier() const;
    //! The translated "seatType"; empty when missing or not a string.
    QString seatType() const;
    //! The translated "seatDescription"; empty when missing or not a string.
    QString seatDescription() const;

    // Like the probes above, true only for a text that translates to something.
    bool hasSeatIdentifier() const;
    bool hasSeatType() const;
    bool hasSeatDescription() const;

    //! "seatSectionColor", which poster event tickets show in place of the footer strip,
    //! read as the pass's own colours are; invalid when missing or unreadable.
    QColor seatSectionColor() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const SeatPrivate> d;
};

} // namespace Ostrel
