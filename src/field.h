#pragma once

#include "ostrel_export.h"

#include <QString>
#include <QVariant>
#include <Qt>

#include <memory>

class QJsonObject;

namespace Ostrel {

class FieldPrivate;
class Pass;

/*!
 * One labelled value of a pass's field groups, such as a gate, a seat or a
 * departure time.
 *
 * Fields come from the field accessors of Pass and are cheap to copy: copies
 * share their data, which never changes. A field reaches its pass to translate
 * its texts, so it must not be read after the pass is destroyed. A
 * default-constructed field has no pass and reads as empty.
 */
class OSTREL_EXPORT Field
{
    Q_GADGET
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QVariant value READ value CONSTANT)
    Q_PROPERTY(QString valueDisplayString READ valueDisplayString CONSTANT)
    Q_PROPERTY(QString changeMessage READ changeMessage CONSTANT)
    Q_PROPERTY(Qt::Alignment textAlignment READ textAlignment CONSTANT)
    Q_PROPERTY(QString currencyCode READ currencyCode CONSTANT)
    Q_PROPERTY(int row READ row CONSTANT)
    Q_PROPERTY(bool isRichText READ isRichText CONSTANT)

public:
    Field();
    //! A field reading obj, translating its texts through pass (none when pass is null).
    Field(const QJsonObject &obj, const Pass *pass);
    Field(const Field &other);
    //! Leaves other without data: it may then only be destroyed or assigned to.
    Field(Field &&other) noexcept;
    ~Field();
    Field &operator=(const Field &other);

    QString key() const;
    //! The translated label; a null string without a pass.
    QString label() const;
    //! "attributedValue" when present, else "value": the translated string, a
    //! QDateTime when that string is an ISO 8601 date-time, or a double; invalid
    //! without a pass or for any other JSON type.
    QVariant value() const;
    //! value() formatted for the default locale; empty when the value is invalid.
    QString valueDisplayString() const;
    //! The translated change notification with every "%@" replaced by
    //! valueDisplayString(); a null string without a pass, or when the result would
    //! be longer than 64 Mi characters.
    QString changeMessage() const;
    //! The horizontal alignment; the natural one for the application's layout
    //! direction when the pass names none.
    Qt::Alignment textAlignment() const;
    QString currencyCode() const;
    //! The auxiliary row; 0 when missing or not an integer in int range.
    int row() const;
    //! Whether the value is a string that looks like markup.
    bool isRichText() const;

private:
    std::shared_ptr<const FieldPrivate> d;
};

} // namespace Ostrel
