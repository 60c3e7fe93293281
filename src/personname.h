#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>

#include <memory>

namespace Ostrel {

class PersonNamePrivate;
struct ValueFactory;

/*!
 * A person's name in parts, such as a boarding pass's passenger.
 *
 * The parts are shown as stored, untranslated. Copies share their data; a
 * default-constructed or moved-from name is empty.
 */
class OSTREL_EXPORT PersonName
{
    Q_GADGET
    Q_PROPERTY(QString givenName READ givenName CONSTANT)
    Q_PROPERTY(QString middleName READ middleName CONSTANT)
    Q_PROPERTY(QString familyName READ familyName CONSTANT)
    Q_PROPERTY(QString namePrefix READ namePrefix CONSTANT)
    Q_PROPERTY(QString nameSuffix READ nameSuffix CONSTANT)
    Q_PROPERTY(QString nickname READ nickname CONSTANT)
    Q_PROPERTY(QString phoneticRepresentation READ phoneticRepresentation CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)

public:
    PersonName();
    PersonName(const PersonName &other);
    //! Leaves other an empty name, as if default-constructed.
    PersonName(PersonName &&other) noexcept;
    ~PersonName();
    PersonName &operator=(const PersonName &other);
    //! Leaves other an empty name, as if default-constructed.
    PersonName &operator=(PersonName &&other) noexcept;

    //! Each part under its key; empty when missing or not a string.
    QString givenName() const;
    QString middleName() const;
    QString familyName() const;
    QString namePrefix() const;
    QString nameSuffix() const;
    QString nickname() const;
    QString phoneticRepresentation() const;

    //! Prefix, given, middle and family name and suffix, those that are not blank, trimmed
    //! and joined by spaces ("Dr. Jane Q. Doe"); the nickname when they are all blank.
    QString displayName() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const PersonNamePrivate> d;
};

} // namespace Ostrel
