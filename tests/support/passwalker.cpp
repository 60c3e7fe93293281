/*
 * Drives the library through its meta-objects, so that a property or invokable added to a class is
 * exercised without a change here. walk() fetches values from a pass, and read() takes each one
 * apart by its type, going through readGadget() and call() for gadgets and back into itself for
 * what they return. Nothing is compared or returned: the point is that the getters run and their
 * results are touched.
 */
#include "passwalker.h"

#include <field.h>
#include <pass.h>
#include <passes.h>
#include <semantictags.h>

#include <QImage>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <limits>
#include <memory>

namespace PassWalker {

namespace {

constexpr uint densities[] = {0, 1, 2, 3, 4, std::numeric_limits<uint>::max()};
constexpr int rows[]
    = {-1, 0, 1, 2, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};

// Declared early because read() and readGadget() call each other.
void read(const QVariant &value);

// A default-constructed value of the method's return type, filled by calling it.
QVariant call(const QMetaMethod &method, void *object, bool gadget,
    QGenericArgument argument = QGenericArgument())
{
    // The variant owns storage of the return type and the call writes straight into it. The result
    // of invoke() is not looked at, so a call that Qt refuses leaves the default value.
    QVariant result(method.returnMetaType());
    const QGenericReturnArgument returned(method.typeName(), result.data());
    if (gadget)
        method.invokeOnGadget(object, returned, argument);
    else
        method.invoke(static_cast<QObject *>(object), Qt::DirectConnection, returned, argument);
    // A method that returns nothing gives an invalid variant, which read() passes over.
    return result;
}

void readGadget(const QMetaObject *meta, const void *gadget)
{
    for (int i = 0; i < meta->propertyCount(); ++i)
        read(meta->property(i).readOnGadget(gadget));
    // Properties are read from index 0, inherited ones included, but methods only from the class's
    // own offset. The const_cast below is there because invokeOnGadget() takes a plain pointer;
    // the gadget lies inside a QVariant, so its invokables should not modify it.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.parameterCount() == 0) {
            read(call(method, const_cast<void *>(gadget), true));
        } else if (method.parameterCount() == 1 && method.parameterType(0) == QMetaType::Int) {
            // A barcode's image: module sizes of nothing, a few pixels and the extremes.
            const QByteArray type = method.parameterTypeName(0);
            for (int value : rows) {
                read(call(method, const_cast<void *>(gadget), true,
                    QGenericArgument(type.constData(), &value)));
            }
        }
    }
}

// Every tag by name, known or not, and names no pass holds.
void readTagsByName(const Ostrel::SemanticTags &tags)
{
    QStringList names = tags.tagNames();
    names += {QString(), QStringLiteral("seats"), QStringLiteral("venuePlaceID"),
        QStringLiteral("tagNames")};
    for (const QString &name : std::as_const(names))
        read(tags.value(name));
}

// Types without a branch, such as strings and numbers, end the recursion: fetching them was the
// read. A gadget that returned its own type by value would make it endless.
void read(const QVariant &value)
{
    const QMetaType type = value.metaType();
    // No else after this: tags that are also a gadget go on to have their properties read.
    if (type == QMetaType::fromType<Ostrel::SemanticTags>())
        readTagsByName(value.value<Ostrel::SemanticTags>());
    if (type.flags() & QMetaType::IsGadget) {
        readGadget(type.metaObject(), value.constData());
    } else if (type == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = value.toMap();
        for (const QVariant &element : map)
            read(element);
    } else if (QByteArrayView(type.name()).startsWith("QList<Ostrel::")) {
        // Matching the type's name covers lists of every Ostrel type without naming each; the
        // iterable then hands out the elements as variants.
        const QSequentialIterable elements = value.value<QSequentialIterable>();
        for (const QVariant &element : elements)
            read(element);
    } else if (type == QMetaType::fromType<QImage>()) {
        const QImage image = value.value<QImage>();
        // Touches the last pixel, (1, 1) in a 2 x 2 picture, to reach the end of the data. A null
        // picture would give (-1, -1).
        if (!image.isNull())
            static_cast<void>(image.pixel(image.width() - 1, image.height() - 1));
    }
}

// Calls the invokable with every argument of interest for its one parameter.
void callAll(Ostrel::Pass &pass, const QMetaMethod &method, const QStringList &texts)
{
    if (method.parameterCount() == 0) {
        read(call(method, &pass, false));
        return;
    }
    if (method.parameterCount() != 1)
        return;
    // Qt compares parameter types by name, so the argument is passed under the name that the
    // method itself reports.
    const QByteArray type = method.parameterTypeName(0);
    switch (method.parameterType(0)) {
    case QMetaType::UInt:
        for (uint density : densities)
            read(call(method, &pass, false, QGenericArgument(type.constData(), &density)));
        break;
    case QMetaType::Int:
        for (int row : rows)
            read(call(method, &pass, false, QGenericArgument(type.constData(), &row)));
        break;
    case QMetaType::QString:
        for (const QString &text : texts)
            read(call(method, &pass, false, QGenericArgument(type.constData(), &text)));
        break;
    default:
        break;
    }
}

} // namespace

void walk(Ostrel::Pass &pass)
{
    const QMetaObject *meta = pass.metaObject();
    // Starting after QObject's own properties leaves out objectName.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        read(meta->property(i).read(&pass));

    QStringList texts = {QString(), QStringLiteral("description"), QStringLiteral("formatVersion"),
        QStringLiteral("generic"), QStringLiteral("semantics"), QStringLiteral("%@")};
    // A set, since several fields may share a key and one lookup for each key is enough.
    QSet<QString> keys;
    const QList<Ostrel::Field> fields = pass.fields();
    for (const Ostrel::Field &field : fields) {
        read(QVariant::fromValue(field));
        keys.insert(field.key());
        texts.append(field.label());
    }
    for (const QString &key : std::as_const(keys))
        read(QVariant::fromValue(pass.field(key)));
    texts += keys.values();

    // This range holds signals and slots too, so they are called as well. QObject's own methods
    // must stay out: deleteLater() among them would schedule the pass for deletion. The texts have
    // to be complete by now, as they are the string arguments.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
        callAll(pass, meta->method(i), texts);

    static_cast<void>(pass.authenticationToken());
    static_cast<void>(pass.webServiceUrl());
    static_cast<void>(pass.passUpdateUrl());
    static_cast<void>(pass.maximumDistance());
    static_cast<void>(pass.localizationLanguage());
    static_cast<void>(pass.rawData());
    // A null name, one with a density suffix and one with a further dot, in place of plain picture
    // names.
    for (const QString &name :
        {QString(), QStringLiteral("icon@2x"), QStringLiteral("logo.dark")}) {
        static_cast<void>(pass.hasImage(name));
        read(pass.image(name, 2));
    }
}

void walk(const Ostrel::Passes &passes)
{
    const QStringList entries = passes.entries();
    for (const QString &entry : entries) {
        // fromData() hands over ownership, and gives null for an entry that does not load, which
        // is then skipped.
        const std::unique_ptr<Ostrel::Pass> pass(Ostrel::Pass::fromData(passes.passData(entry)));
        if (pass)
            walk(*pass);
    }
    static_cast<void>(passes.passData(QString()));
}

} // namespace PassWalker
