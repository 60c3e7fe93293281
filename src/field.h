#pragma once

#include "ostrel_export.h"
#include "semantictags.h"

#include <QString>
#include <QVariant>
#include <Qt>

#include <memory>

class QJsonObject;

namespace Ostrel {

class FieldPrivate;
class Pass;
struct ValueFactory;

/*!
 * One labelled value of a pass's field groups, such as a gate, a seat or a
 * departure time.
 *
 * Fields come from the field accessors of Pass and are cheap to copy: copies
 * share their data, which never changes. A field shares its pass's message
 * catalogue, so it still reads, translated, after the pass is destroyed. A
 * default-constructed or moved-from field has no pass and reads as empty.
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
    Q_PROPERTY(Ostrel::SemanticTags semantics READ semantics CONSTANT)
    Q_PROPERTY(Ostrel::Field::DataDetectors dataDetectorTypes READ dataDetectorTypes CONSTANT)
    Q_PROPERTY(QString attributedValue READ attributedValue CONSTANT)
    Q_PROPERTY(QString attributedValuePlainText READ attributedValuePlainText CONSTANT)

public:
    //! What a viewer may turn into links in a back field's value.
    enum DataDetector {
        DetectPhoneNumbers = 0x1,
        DetectLinks = 0x2,
        DetectAddresses = 0x4,
        DetectCalendarEvents = 0x8,
    };
    Q_DECLARE_FLAGS(DataDetectors, DataDetector)
    Q_FLAG(DataDetectors)

    Field();
    //! A field reading obj, translating its texts through pass (none when pass is null).
    Field(const QJsonObject &obj, const Pass *pass);
    Field(const Field &other);
    //! Leaves other an empty field, as if default-constructed.
    Field(Field &&other) noexcept;
    ~Field();
    Field &operator=(const Field &other);
    //! Leaves other an empty field, as if default-constructed.
    Field &operator=(Field &&other) noexcept;

    QString key() const;
    //! The translated label; a null string without a pass.
    QString label() const;
    //! "attributedValue" when present, else "value": the translated string, a
    //! QDateTime when that string is an ISO 8601 date-time, or a double; invalid
    //! without a pass or for any other JSON type.
    QVariant value() const;
    //! value() as text: dates and amounts formatted for the default locale, other numbers
    //! in the C locale's notation ("1234.5"), strings trimmed; empty when the value is invalid.
    QString valueDisplayString() const;
    //! The translated change notification with every "%@" replaced by
    //! valueDisplayString(); a null string without a pass, or when the template or
    //! the result is longer than 4 096 characters.
    QString changeMessage() const;
    //! The horizontal alignment; the natural one for the application's layout
    //! direction when the pass names none.
    Qt::Alignment textAlignment() const;
    QString currencyCode() const;
    //! The auxiliary row; 0 when missing or not an integer in int range.
    int row() const;
    //! Whether the value is a string that looks like markup.
    bool isRichText() const;

    //! The field's own semantic tags; none when "semantics" is missing.
    SemanticTags semantics() const;
    //! The detectors that "dataDetectorTypes" names: all four when the key is missing or not
    //! an array, none for an empty array; unknown names are ignored.
    DataDetectors dataDetectorTypes() const;
    //! The translated "attributedValue", markup included; empty when missing or not a string.
    QString attributedValue() const;
    //! attributedValue() without its markup, for display: tags removed, <br> a line break,
    //! entities ("&amp;") replaced by their characters.
    QString attributedValuePlainText() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const FieldPrivate> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Field::DataDetectors)

} // namespace Ostrel
