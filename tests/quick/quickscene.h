// Test helper: a QQuickView showing an inline QML document that imports Ostrel from the
// build tree, on the offscreen platform with Qt Quick's software scene graph, so that no
// display or GPU is needed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickView>
#include <QStringList>
#include <QUrl>

class QQuickItem;

class QuickScene
{
public:
    QuickScene();

    // Shows the document qml, read as if from url (which relative URLs in it resolve
    // against); false, with the reasons in errors, when it does not load.
    bool load(const QByteArray &qml, const QUrl &url = QUrl(QStringLiteral("file:///scene.qml")));

    QQuickView &view() { return m_view; }
    QQuickItem *root() const { return m_root; }
    // The object of root() with this objectName; null when there is none.
    QObject *find(const QString &objectName) const;
    // The window as drawn now, in device pixels.
    QImage grab();

    // Everything the engine reported: load errors and warnings from bindings.
    QStringList errors;

private:
    QQuickView m_view;
    QQuickItem *m_root = nullptr;
};
