#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

namespace Ostrel {

class WifiNetworkPrivate;
struct ValueFactory;

/*!
 * A Wi-Fi network that a pass gives access to, from its semantic tags.
 *
 * Copies share their data; a default-constructed or moved-from network has no content.
 */
class OSTREL_EXPORT WifiNetwork
{
    Q_GADGET
    Q_PROPERTY(QString ssid READ ssid CONSTANT)
    Q_PROPERTY(QString password READ password CONSTANT)
    Q_PROPERTY(QString captiveToken READ captiveToken CONSTANT)
    Q_PROPERTY(QUrl captiveTokenAuthUrl READ captiveTokenAuthUrl CONSTANT)

public:
    WifiNetwork();
    WifiNetwork(const WifiNetwork &other);
    //! Leaves other an empty network, as if default-constructed.
    WifiNetwork(WifiNetwork &&other) noexcept;
    ~WifiNetwork();
    WifiNetwork &operator=(const WifiNetwork &other);
    //! Leaves other an empty network, as if default-constructed.
    WifiNetwork &operator=(WifiNetwork &&other) noexcept;

    //! "ssid" as stored; empty when missing.
    QString ssid() const;
    //! "password" as stored; empty when missing.
    QString password() const;
    //! "captiveToken" as stored, for the network's sign-in page; empty when missing.
    QString captiveToken() const;
    //! "captiveTokenAuthURL" when it is an https, http, tel: or mailto: URL; empty otherwise.
    QUrl captiveTokenAuthUrl() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const WifiNetworkPrivate> d;
};

} // namespace Ostrel
