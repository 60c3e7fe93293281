#pragma once

#include "ostrelquick_export.h"

#include <pass.h>
#include <verification.h>

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Ostrel {

class PassDocumentPrivate;

/*!
 * Opens a pass package (".pkpass") or a bundle of them (".pkpasses") from a URL, for QML.
 *
 * Setting source starts loading it: a local file, a "qrc:" resource, or a path relative
 * to the QML document. The file is read, its passes loaded and their signatures checked
 * on a worker thread, so that a large file never blocks the user interface; status()
 * goes from Loading to Ready or Error. The document owns the passes it exposes: they
 * are deleted when source changes or the document is destroyed, and QML must neither
 * destroy them nor keep them past that.
 */
class OSTRELQUICK_EXPORT PassDocument : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Ostrel::PassDocument::Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
    Q_PROPERTY(bool isBundle READ isBundle NOTIFY passesChanged)
    Q_PROPERTY(Ostrel::Pass *pass READ pass NOTIFY passesChanged)
    Q_PROPERTY(QQmlListProperty<Ostrel::Pass> passes READ qmlPasses NOTIFY passesChanged)
    Q_PROPERTY(QList<Ostrel::Verification> verifications READ verifications NOTIFY passesChanged)

public:
    enum Status {
        //! No source.
        Null,
        //! Reading and loading on the worker thread.
        Loading,
        //! At least one pass loaded.
        Ready,
        //! Nothing could be loaded; errorString() says why.
        Error,
    };
    Q_ENUM(Status)

    explicit PassDocument(QObject *parent = nullptr);
    ~PassDocument() override;

    QUrl source() const;
    void setSource(const QUrl &source);

    Status status() const;
    //! Why nothing could be loaded, in plain words; empty unless status() is Error.
    QString errorString() const;

    //! Whether the source is a bundle; false for a package and while nothing is loaded.
    bool isBundle() const;
    //! The package's pass, or a bundle's first loadable one; null unless status() is Ready.
    Pass *pass() const;
    //! Every pass loaded, in the bundle's order; the members of a bundle that cannot be
    //! loaded are left out. Owned by the document.
    QList<Pass *> passes() const;
    //! The signature check of each of passes(), at the same index.
    QList<Verification> verifications() const;

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void sourceChanged();
    void statusChanged();
    void passesChanged();

private:
    QQmlListProperty<Pass> qmlPasses();

    std::unique_ptr<PassDocumentPrivate> d;
};

} // namespace Ostrel
