#pragma once

#include "ostrel_update_export.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

namespace Ostrel {

class Pass;
class PassChangePrivate;

/*!
 * How one field differs between a pass and its newer version, in the words the holder
 * would be shown: a changed gate, an added seat, a removed lounge.
 *
 * A change holds only texts, so it stays valid after both passes are gone. Copies share
 * their data.
 */
class OSTREL_UPDATE_EXPORT PassChange
{
    Q_GADGET
    Q_PROPERTY(Ostrel::PassChange::Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString oldValueDisplayString READ oldValueDisplayString CONSTANT)
    Q_PROPERTY(QString newValueDisplayString READ newValueDisplayString CONSTANT)
    Q_PROPERTY(QString changeMessage READ changeMessage CONSTANT)

public:
    enum Kind {
        //! The field is in both passes with another value.
        Changed,
        //! The field is only in the newer pass.
        Added,
        //! The field is only in the older pass.
        Removed,
    };
    Q_ENUM(Kind)

    //! A change of no field: Changed, with every text empty.
    PassChange();
    PassChange(const PassChange &other);
    PassChange(PassChange &&other) noexcept;
    PassChange &operator=(const PassChange &other);
    PassChange &operator=(PassChange &&other) noexcept;
    ~PassChange();

    //! Every field, by key, whose value or display string differs between the passes, in
    //! the order of newPass.fields(), then those newPass lacks in the order of
    //! oldPass.fields(). Of fields sharing a key, each pass's first counts, as in
    //! Pass::field(). Labels do not count as values; nothing is listed for equal passes.
    static QList<PassChange> compare(const Pass &oldPass, const Pass &newPass);

    Kind kind() const;
    QString key() const;
    //! The newer pass's label for the field; the older pass's when the field was removed.
    QString label() const;
    //! Field::valueDisplayString() in the older pass; empty for an added field.
    QString oldValueDisplayString() const;
    //! Field::valueDisplayString() in the newer pass; empty for a removed field.
    QString newValueDisplayString() const;
    //! The newer field's change message with "%@" replaced by its new value, as the format
    //! means it to be shown; empty when the field gives none, and for a removed field.
    QString changeMessage() const;

private:
    explicit PassChange(std::shared_ptr<const PassChangePrivate> data);

    std::shared_ptr<const PassChangePrivate> d;
};

} // namespace Ostrel
