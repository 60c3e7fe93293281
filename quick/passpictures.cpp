/*
 * Hands out image URLs for a pass's pictures. The first request for a pass registers its package
 * bytes under a key, and later ones reuse it; the provider shares the registry and finds the bytes
 * by that key.
 */
#include "passpictures.h"

#include "passpictures_p.h"
#include "pictureprovider_p.h"

#include <pass.h>

#include <QQmlEngine>

#include <algorithm>

namespace Ostrel {

PassPictures::PassPictures(QQmlEngine *engine)
    : d(std::make_unique<PassPicturesPrivate>())
{
    // The engine owns the provider; one per engine, as there is one singleton per engine.
    if (engine)
        engine->addImageProvider(PictureProvider::id(), new PictureProvider(d->registry));
}

PassPictures::~PassPictures() = default;

PassPictures *PassPictures::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return new PassPictures(qmlEngine);
}

QUrl PassPictures::source(Pass *pass, const QString &name, int density)
{
    if (!pass)
        return QUrl();
    auto key = d->keys.constFind(pass);
    if (key == d->keys.cend()) {
        key = d->keys.insert(pass, d->registry->add(pass->rawData()));
        // The pointer serves only as a hash key here, as the pass is already being destroyed.
        connect(pass, &QObject::destroyed, this,
            [this, pass] { d->registry->remove(d->keys.take(pass)); });
    }
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(PictureProvider::id());
    // Key 7, density 0 and "logo" give "/7/1/logo". Encoding keeps a slash in the name from adding
    // a part; StrictMode keeps its percent signs from being encoded again.
    url.setPath(u'/' + QString::number(*key) + u'/' + QString::number(std::max(density, 1)) + u'/'
            + QString::fromLatin1(QUrl::toPercentEncoding(name)),
        QUrl::StrictMode);
    return url;
}

} // namespace Ostrel
