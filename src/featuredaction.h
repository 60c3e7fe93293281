#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

namespace Ostrel {

class FeaturedActionPrivate;
struct ValueFactory;

/*!
 * An action a pass features below itself ("featuredActions"), such as viewing a schedule or
 * adding to a balance.
 *
 * Copies share their data; a default-constructed or moved-from action has no content.
 */
class OSTREL_EXPORT FeaturedAction
{
    Q_GADGET
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QUrl url READ url CONSTANT)

public:
    FeaturedAction();
    FeaturedAction(const FeaturedAction &other);
    //! Leaves other an empty action, as if default-constructed.
    FeaturedAction(FeaturedAction &&other) noexcept;
    ~FeaturedAction();
    FeaturedAction &operator=(const FeaturedAction &other);
    //! Leaves other an empty action, as if default-constructed.
    FeaturedAction &operator=(FeaturedAction &&other) noexcept;

    //! "identifier" as stored; empty when missing.
    QString identifier() const;
    //! "type" as stored ("viewSchedule", "addToBalance", ...); empty when missing.
    QString type() const;
    //! "url" when it is an https, http, tel: or mailto: URL; empty otherwise.
    QUrl url() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const FeaturedActionPrivate> d;
};

} // namespace Ostrel
