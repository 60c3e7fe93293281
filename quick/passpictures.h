#pragma once

#include "ostrelquick_export.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace Ostrel {

class Pass;
class PassPicturesPrivate;

/*!
 * The URLs through which an Image shows a pass's pictures, as a QML singleton:
 *
 *     Image { source: PassPictures.source(document.pass, "logo", 2) }
 *
 * The picture comes from an image provider ("image://ostrel/...") that the singleton
 * installs in its engine; it decodes on whichever thread the Image loads on, from its
 * own copy of the pass, so that an asynchronous Image never touches a pass the user
 * interface reads. The Image's implicit size is the picture's size in pixels; with a
 * sourceSize, the picture is scaled to fit it.
 */
class OSTRELQUICK_EXPORT PassPictures : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PassPictures(QQmlEngine *engine);
    ~PassPictures() override;

    static PassPictures *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    //! The URL of the picture name ("logo", "strip", ...) of pass for the density (1, 2
    //! or 3, below 1 counting as 1), which shows the densest picture of that name at or
    //! below it as Pass::image() chooses. Empty for a null pass. The URL stays valid while
    //! pass lives; a pass at the same address later gets URLs of its own.
    Q_INVOKABLE QUrl source(Ostrel::Pass *pass, const QString &name, int density = 1);

private:
    std::unique_ptr<PassPicturesPrivate> d;
};

} // namespace Ostrel
