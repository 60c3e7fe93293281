#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

namespace Ostrel {

class LinkPrivate;

/*!
 * A link that a pass or an upcoming event offers, such as its bag policy or a way to change
 * seats: the pass.json key that holds it and the URL.
 *
 * Only links a user may follow are kept: https, http, tel: and mailto: URLs. Copies share
 * their data; a default-constructed or moved-from link has an empty key and URL.
 */
class OSTREL_EXPORT Link
{
    Q_GADGET
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QUrl url READ url CONSTANT)

public:
    Link();
    //! The link that key ("bagPolicyURL") holds.
    Link(const QString &key, const QUrl &url);
    Link(const Link &other);
    //! Leaves other an empty link, as if default-constructed.
    Link(Link &&other) noexcept;
    ~Link();
    Link &operator=(const Link &other);
    //! Leaves other an empty link, as if default-constructed.
    Link &operator=(Link &&other) noexcept;

    //! The key of pass.json that names what the link is for ("transferURL").
    QString key() const;
    QUrl url() const;

private:
    std::shared_ptr<const LinkPrivate> d;
};

} // namespace Ostrel
