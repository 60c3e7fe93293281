#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>

#include <memory>

namespace Ostrel {

class CurrencyAmountPrivate;
struct ValueFactory;

/*!
 * An amount of money from a pass's semantic tags, such as a store card's balance.
 *
 * Copies share their data; a default-constructed or moved-from amount has no content.
 */
class OSTREL_EXPORT CurrencyAmount
{
    Q_GADGET
    Q_PROPERTY(QString amount READ amount CONSTANT)
    Q_PROPERTY(QString currencyCode READ currencyCode CONSTANT)
    Q_PROPERTY(QString displayString READ displayString CONSTANT)

public:
    CurrencyAmount();
    CurrencyAmount(const CurrencyAmount &other);
    //! Leaves other an empty amount, as if default-constructed.
    CurrencyAmount(CurrencyAmount &&other) noexcept;
    ~CurrencyAmount();
    CurrencyAmount &operator=(const CurrencyAmount &other);
    //! Leaves other an empty amount, as if default-constructed.
    CurrencyAmount &operator=(CurrencyAmount &&other) noexcept;

    //! "amount" as stored, a decimal number as text ("12.50"); empty when missing or not a
    //! string.
    QString amount() const;
    //! "currencyCode" as stored (ISO 4217, "EUR"); empty when missing.
    QString currencyCode() const;
    //! The amount as a field's amount shows: formatted for the default locale in the
    //! currency; the trimmed text of an amount that is no number; empty without an amount.
    QString displayString() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const CurrencyAmountPrivate> d;
};

} // namespace Ostrel
