/*
 * Loads QML text into a QQuickView and keeps it on show for a test to search and grab. The
 * constructor routes the engine's warnings into errors; load() adds component errors to the same
 * list, sizes the window to the root item and waits for exposure. Until a load has produced an
 * item, find() gives null.
 */
#include "quickscene.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QTest>
#include <QtMath>

namespace {

// What the suite's CTest environment sets, for runs by hand too.
void useOffscreenSoftwareRendering()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}
// Runs during static initialisation, before main creates the application, which picks its platform
// plugin as it starts.
Q_CONSTRUCTOR_FUNCTION(useOffscreenSoftwareRendering)

} // namespace

QuickScene::QuickScene()
{
    m_view.engine()->addImportPath(QStringLiteral(OSTREL_QML_IMPORT_DIR));
    m_view.engine()->setOutputWarningsToStandardError(false);
    // errors is declared before m_view and so destroyed after it: a warning during the view's
    // teardown still finds the list alive.
    QObject::connect(m_view.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
        for (const QQmlError &warning : list)
            errors.append(warning.toString());
    });
    m_view.setColor(Qt::white);
}

bool QuickScene::load(const QByteArray &qml, const QUrl &url)
{
    QQmlComponent component(m_view.engine());
    component.setData(qml, url);
    const QList<QQmlError> componentErrors = component.errors();
    for (const QQmlError &error : componentErrors)
        errors.append(error.toString());
    if (!component.isReady())
        return false;
    QObject *object = component.create();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        errors.append(QStringLiteral("the document's root is no Item"));
        delete object;
        return false;
    }
    // Owned by the view from here on.
    item->setParent(m_view.contentItem());
    // setParent settles ownership only; without a parent item the root would not be drawn.
    item->setParentItem(m_view.contentItem());
    m_root = item;
    m_view.resize(qMax(1, qCeil(item->width())), qMax(1, qCeil(item->height())));
    m_view.show();
    return QTest::qWaitForWindowExposed(&m_view) && errors.isEmpty();
}

QObject *QuickScene::find(const QString &objectName) const
{
    if (!root())
        return nullptr;
    // findChild looks at descendants only, so the root is checked by itself.
    if (root()->objectName() == objectName)
        return root();
    return root()->findChild<QObject *>(objectName);
}

QImage QuickScene::grab()
{
    return m_view.grabWindow();
}
