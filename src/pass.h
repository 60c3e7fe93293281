#pragma once

#include "ostrel_export.h"

#include <QObject>
#include <QString>

#include <memory>

class QByteArray;
class QIODevice;

namespace Ostrel {

class PassPrivate;

/*!
 * A wallet pass loaded from a package (a ".pkpass" ZIP archive).
 *
 * Passes come from fromFile() or fromData(); a boarding pass comes back as a
 * BoardingPass. Every accessor reads the package's pass.json afresh, never
 * fails and gives an empty or default value for content the package lacks.
 * A pass is used from one thread at a time.
 */
class OSTREL_EXPORT Pass : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Ostrel::Pass::Type type READ type CONSTANT)

public:
    enum Type {
        BoardingPass,
        Coupon,
        EventTicket,
        Generic,
        StoreCard,
    };
    Q_ENUM(Type)

    //! An empty pass of the given style that holds no package.
    explicit Pass(Type type, QObject *parent = nullptr);
    ~Pass() override;

    //! Loads the package in fileName; null, with a warning logged, when it cannot be used.
    static Pass *fromFile(const QString &fileName, QObject *parent = nullptr);
    //! Loads a package held in memory, sharing data without copying it; null, with a warning
    //! logged, when it cannot be used.
    static Pass *fromData(const QByteArray &data, QObject *parent = nullptr);

    Type type() const;

    //! The translation of msg in the catalogue chosen at load time for the
    //! UI languages, or msg itself when the catalogue has no entry for it.
    Q_INVOKABLE QString lookupMessage(const QString &msg) const;

    //! The language whose string table fills the catalogue ("de" for
    //! de.lproj/pass.strings); empty when no table was usable.
    QString localizationLanguage() const;

protected:
    const PassPrivate *d_func() const { return d.get(); }

private:
    static Pass *fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent);

    std::unique_ptr<PassPrivate> d;
};

} // namespace Ostrel
