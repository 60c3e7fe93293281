#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>

#include <memory>

class QJsonObject;

namespace Ostrel {

class LocationPrivate;

/*!
 * A place near which a pass becomes relevant, with the text to show there.
 *
 * Copies share their data. A location keeps nothing of its pass, so it stays
 * readable after the pass is destroyed; its text is therefore never translated.
 * A missing coordinate reads as NaN.
 */
class OSTREL_EXPORT Location
{
    Q_GADGET
    Q_PROPERTY(double altitude READ altitude CONSTANT)
    Q_PROPERTY(double latitude READ latitude CONSTANT)
    Q_PROPERTY(double longitude READ longitude CONSTANT)
    Q_PROPERTY(QString relevantText READ relevantText CONSTANT)

public:
    //! A location with no content: every coordinate NaN.
    Location();
    //! Wraps a copy of obj.
    explicit Location(const QJsonObject &obj);
    ~Location();

    //! NaN unless "latitude" is a JSON number (a number written as a string does not count).
    double latitude() const;
    //! NaN unless "longitude" is a JSON number.
    double longitude() const;
    //! NaN unless "altitude" is a JSON number.
    double altitude() const;
    //! "relevantText" as stored, untranslated; empty when missing.
    QString relevantText() const;

private:
    std::shared_ptr<const LocationPrivate> d;
};

} // namespace Ostrel
