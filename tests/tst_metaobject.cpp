#include "barcode.h"
#include "boardingpass.h"
#include "field.h"
#include "location.h"
#include "packages.h"
#include "pass.h"
#include "seat.h"
#include "zipwriter.h"

#include <QDebug>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QTest>

#include <memory>
#include <numeric>

using namespace Ostrel;

namespace {

// The surface QML sees, one table per class in declaration order, so that a
// moved, renamed or retyped entry shows as a single differing line.

struct PropertyEntry
{
    const char *name;
    const char *type;
    // A registered enumeration or flags type, whose keys the meta-object knows.
    bool enumType = false;
};

struct MethodEntry
{
    const char *signature;
    const char *returnType;
    QByteArrayList parameterNames;
    bool cloned;
};

struct EnumEntry
{
    const char *name;
    QByteArrayList keys; // valued 0, 1, 2, ... in this order
};

struct ClassSurface
{
    const QMetaObject *metaObject;
    const char *className;
    const QMetaObject *superClass;
    bool constantProperties;
    QList<PropertyEntry> properties; // from propertyOffset()
    QList<MethodEntry> methods; // from methodOffset()
    QList<EnumEntry> enums; // from enumeratorOffset()
};

const QByteArrayList devicePixelRatio = {"devicePixelRatio"};

const ClassSurface passSurface {
    &Pass::staticMetaObject,
    "Ostrel::Pass",
    &QObject::staticMetaObject,
    true,
    {
        {"type", "Ostrel::Pass::Type", true},
        {"description", "QString"},
        {"organizationName", "QString"},
        {"passTypeIdentifier", "QString"},
        {"serialNumber", "QString"},
        {"expirationDate", "QDateTime"},
        {"isVoided", "bool"},
        {"relevantDate", "QDateTime"},
        {"hasBackgroundColor", "bool"},
        {"hasForegroundColor", "bool"},
        {"hasLabelColor", "bool"},
        {"backgroundColor", "QColor"},
        {"foregroundColor", "QColor"},
        {"groupingIdentifier", "QString"},
        {"labelColor", "QColor"},
        {"logoText", "QString"},
        {"hasIcon", "bool"},
        {"hasLogo", "bool"},
        {"hasPrimaryLogo", "bool"},
        {"hasSecondaryLogo", "bool"},
        {"hasStrip", "bool"},
        {"hasBackground", "bool"},
        {"hasArtwork", "bool"},
        {"hasFooter", "bool"},
        {"hasThumbnail", "bool"},
        {"preferredStyleSchemes", "QStringList"},
        {"hasBarcode", "bool"},
        {"barcodes", "QList<Ostrel::Barcode>"},
        {"auxiliaryFieldsRowCount", "int"},
        {"auxiliaryFields", "QList<Ostrel::Field>"},
        {"backFields", "QList<Ostrel::Field>"},
        {"headerFields", "QList<Ostrel::Field>"},
        {"primaryFields", "QList<Ostrel::Field>"},
        {"secondaryFields", "QList<Ostrel::Field>"},
        {"locations", "QList<Ostrel::Location>"},
        {"field", "QVariantMap"},
        {"seats", "QList<Ostrel::Seat>"},
        {"semanticTags", "QJsonObject"},
    },
    {
        {"icon(uint)", "QImage", devicePixelRatio, false},
        {"icon()", "QImage", {}, true},
        {"logo(uint)", "QImage", devicePixelRatio, false},
        {"logo()", "QImage", {}, true},
        {"primaryLogo(uint)", "QImage", devicePixelRatio, false},
        {"primaryLogo()", "QImage", {}, true},
        {"secondaryLogo(uint)", "QImage", devicePixelRatio, false},
        {"secondaryLogo()", "QImage", {}, true},
        {"strip(uint)", "QImage", devicePixelRatio, false},
        {"strip()", "QImage", {}, true},
        {"background(uint)", "QImage", devicePixelRatio, false},
        {"background()", "QImage", {}, true},
        {"artwork(uint)", "QImage", devicePixelRatio, false},
        {"artwork()", "QImage", {}, true},
        {"footer(uint)", "QImage", devicePixelRatio, false},
        {"footer()", "QImage", {}, true},
        {"thumbnail(uint)", "QImage", devicePixelRatio, false},
        {"thumbnail()", "QImage", {}, true},
        {"auxiliaryFieldsInRow(int)", "QList<Ostrel::Field>", {"row"}, false},
        {"lookupMessage(QString)", "QString", {"msg"}, false},
        {"rawValue(QString)", "QJsonValue", {"key"}, false},
    },
    {
        {"Type", {"BoardingPass", "Coupon", "EventTicket", "Generic", "StoreCard"}},
    },
};

const ClassSurface boardingPassSurface {
    &BoardingPass::staticMetaObject,
    "Ostrel::BoardingPass",
    &Pass::staticMetaObject,
    true,
    {
        {"transitType", "Ostrel::BoardingPass::TransitType", true},
    },
    {},
    {
        {"TransitType", {"Air", "Boat", "Bus", "Train", "Generic"}},
    },
};

const ClassSurface fieldSurface {
    &Field::staticMetaObject,
    "Ostrel::Field",
    nullptr,
    true,
    {
        {"key", "QString"},
        {"label", "QString"},
        {"value", "QVariant"},
        {"valueDisplayString", "QString"},
        {"changeMessage", "QString"},
        // Declared as Qt::Alignment; the meta-type system names flags by their template.
        {"textAlignment", "QFlags<Qt::AlignmentFlag>", true},
        {"currencyCode", "QString"},
        {"row", "int"},
        {"isRichText", "bool"},
    },
    {},
    {},
};

const ClassSurface barcodeSurface {
    &Barcode::staticMetaObject,
    "Ostrel::Barcode",
    nullptr,
    true,
    {
        {"alternativeText", "QString"},
        {"format", "Ostrel::Barcode::Format", true},
        {"message", "QString"},
        {"messageEncoding", "QString"},
    },
    {},
    {
        {"Format",
            {"Invalid", "QR", "PDF417", "Aztec", "Code128", "Code39", "Codabar", "EAN13", "I2of5"}},
    },
};

const ClassSurface locationSurface {
    &Location::staticMetaObject,
    "Ostrel::Location",
    nullptr,
    true,
    {
        {"altitude", "double"},
        {"latitude", "double"},
        {"longitude", "double"},
        {"relevantText", "QString"},
    },
    {},
    {},
};

// The only class whose properties are not constant.
const ClassSurface seatSurface {
    &Seat::staticMetaObject,
    "Ostrel::Seat",
    nullptr,
    false,
    {
        {"hasSeatAisle", "bool"},
        {"hasSeatLevel", "bool"},
        {"hasSeatNumber", "bool"},
        {"hasSeatRow", "bool"},
        {"hasSeatSection", "bool"},
        {"seatAisle", "QString"},
        {"seatLevel", "QString"},
        {"seatNumber", "QString"},
        {"seatRow", "QString"},
        {"seatSection", "QString"},
    },
    {
        {"asAirplaneSeat()", "QString", {}, false},
    },
    {},
};

const ClassSurface *const surfaces[] = {
    &passSurface,
    &boardingPassSurface,
    &fieldSurface,
    &barcodeSurface,
    &locationSurface,
    &seatSurface,
};

template<typename T>
QByteArray debugText(const T &value)
{
    QString text;
    QDebug(&text).nospace() << value;
    return text.toUtf8();
}

} // namespace

class MetaObjectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void classes_data();
    void classes();
    void properties_data();
    void properties();
    void methods_data();
    void methods();
    void enumerations_data();
    void enumerations();
    void metaTypes_data();
    void metaTypes();
    void debugOutput_data();
    void debugOutput();
    void gadgetProperties_data();
    void gadgetProperties();
    void gadgetMethods_data();
    void gadgetMethods();

private:
    // No package, so every text reads as written.
    Pass m_plainPass {Pass::Generic};
    // Translates the seat texts that gadgetProperties() and gadgetMethods() read.
    std::unique_ptr<Pass> m_translatingPass;
};

void MetaObjectTest::initTestCase()
{
    m_translatingPass.reset(Pass::fromData(ZipWriter::archive({
        {"pass.json", R"({"formatVersion": 1, "eventTicket": {}})"},
        {"en.lproj/pass.strings", R"("Row Twelve" = "12";)"},
    })));
    QVERIFY(m_translatingPass);
}

void MetaObjectTest::classes_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<const QMetaObject *>("superClass");
    QTest::addColumn<int>("propertyCount");
    QTest::addColumn<int>("methodCount");
    QTest::addColumn<int>("enumCount");

    for (const ClassSurface *surface : surfaces) {
        QTest::newRow(surface->className)
            << surface->metaObject << QByteArray(surface->className) << surface->superClass
            << int(surface->properties.size()) << int(surface->methods.size())
            << int(surface->enums.size());
    }
}

void MetaObjectTest::classes()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(QByteArray, className);
    QFETCH(const QMetaObject *, superClass);
    QFETCH(int, propertyCount);
    QFETCH(int, methodCount);
    QFETCH(int, enumCount);

    QCOMPARE(metaObject->className(), className);
    QCOMPARE(metaObject->superClass(), superClass);
    // Counts of the class's own entries: extra ones would not show in the entry tables.
    QCOMPARE(metaObject->propertyCount() - metaObject->propertyOffset(), propertyCount);
    QCOMPARE(metaObject->methodCount() - metaObject->methodOffset(), methodCount);
    QCOMPARE(metaObject->enumeratorCount() - metaObject->enumeratorOffset(), enumCount);
    QCOMPARE(metaObject->classInfoCount(), 0);
    QCOMPARE(metaObject->constructorCount(), 0);
}

void MetaObjectTest::properties_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("constant");
    QTest::addColumn<bool>("enumType");

    for (const ClassSurface *surface : surfaces) {
        for (int index = 0; index < surface->properties.size(); ++index) {
            const PropertyEntry &entry = surface->properties.at(index);
            QTest::addRow("%s %d %s", surface->className, index, entry.name)
                << surface->metaObject << index << QByteArray(entry.name) << QByteArray(entry.type)
                << surface->constantProperties << entry.enumType;
        }
    }
}

void MetaObjectTest::properties()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, type);
    QFETCH(bool, constant);
    QFETCH(bool, enumType);

    const int absoluteIndex = metaObject->propertyOffset() + index;
    QVERIFY(absoluteIndex < metaObject->propertyCount());
    const QMetaProperty property = metaObject->property(absoluteIndex);
    QCOMPARE(property.name(), name);
    QCOMPARE(metaObject->indexOfProperty(name), absoluteIndex);
    QCOMPARE(property.typeName(), type);
    QCOMPARE(property.metaType().name(), type);
    QCOMPARE(property.isEnumType(), enumType);

    QVERIFY(property.isReadable());
    QVERIFY(!property.isWritable());
    QVERIFY(!property.isResettable());
    QVERIFY(!property.isBindable());
    QCOMPARE(property.isConstant(), constant);
    QVERIFY(!property.hasNotifySignal());
    QCOMPARE(property.notifySignalIndex(), -1);
    QCOMPARE(property.revision(), 0);
}

void MetaObjectTest::methods_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("returnType");
    QTest::addColumn<QByteArrayList>("parameterNames");
    QTest::addColumn<bool>("cloned");

    for (const ClassSurface *surface : surfaces) {
        for (int index = 0; index < surface->methods.size(); ++index) {
            const MethodEntry &entry = surface->methods.at(index);
            QTest::addRow("%s %d %s", surface->className, index, entry.signature)
                << surface->metaObject << index << QByteArray(entry.signature)
                << QByteArray(entry.returnType) << entry.parameterNames << entry.cloned;
        }
    }
}

void MetaObjectTest::methods()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, returnType);
    QFETCH(QByteArrayList, parameterNames);
    QFETCH(bool, cloned);

    const int absoluteIndex = metaObject->methodOffset() + index;
    QVERIFY(absoluteIndex < metaObject->methodCount());
    const QMetaMethod method = metaObject->method(absoluteIndex);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(metaObject->indexOfMethod(signature), absoluteIndex);
    QCOMPARE(method.typeName(), returnType);
    QCOMPARE(method.returnMetaType().name(), returnType);
    QCOMPARE(method.parameterNames(), parameterNames);
    QCOMPARE(method.parameterCount(), int(parameterNames.size()));
    QCOMPARE(method.methodType(), QMetaMethod::Method);
    QCOMPARE(method.access(), QMetaMethod::Public);
    QCOMPARE(bool(method.attributes() & QMetaMethod::Cloned), cloned);
    QVERIFY(method.isConst());
    QCOMPARE(method.revision(), 0);
}

void MetaObjectTest::enumerations_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArrayList>("keys");

    for (const ClassSurface *surface : surfaces) {
        for (int index = 0; index < surface->enums.size(); ++index) {
            const EnumEntry &entry = surface->enums.at(index);
            QTest::addRow("%s::%s", surface->className, entry.name)
                << surface->metaObject << index << QByteArray(entry.name) << entry.keys;
        }
    }
}

void MetaObjectTest::enumerations()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    QFETCH(QByteArrayList, keys);

    const int absoluteIndex = metaObject->enumeratorOffset() + index;
    QVERIFY(absoluteIndex < metaObject->enumeratorCount());
    const QMetaEnum metaEnum = metaObject->enumerator(absoluteIndex);
    QCOMPARE(metaEnum.name(), name);
    QCOMPARE(metaEnum.enumName(), name);
    QCOMPARE(metaEnum.scope(), metaObject->className());
    QCOMPARE(metaObject->indexOfEnumerator(name), absoluteIndex);
    QVERIFY(!metaEnum.isFlag());
    QVERIFY(!metaEnum.isScoped());

    QByteArrayList actualKeys;
    QList<int> actualValues;
    for (int key = 0; key < metaEnum.keyCount(); ++key) {
        actualKeys.append(metaEnum.key(key));
        actualValues.append(metaEnum.value(key));
    }
    QList<int> values(keys.size());
    std::iota(values.begin(), values.end(), 0);
    QCOMPARE(actualKeys, keys);
    QCOMPARE(actualValues, values);
}

void MetaObjectTest::metaTypes_data()
{
    // Each type is used here, at the latest, so its name is registered by the time
    // the row runs; the library itself registers nothing up front.
    QTest::addColumn<QMetaType>("metaType");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<uint>("kind"); // a QMetaType::TypeFlag, or 0 for a sequential container

    const auto addRow
        = [](QMetaType metaType, const char *name, const QMetaObject *metaObject, uint kind) {
              metaType.id();
              QTest::newRow(name) << metaType << QByteArray(name) << metaObject << kind;
          };
    const uint gadget = QMetaType::IsGadget;
    const uint enumeration = QMetaType::IsEnumeration;
    const uint object = QMetaType::PointerToQObject;
    addRow(QMetaType::fromType<Field>(), "Ostrel::Field", &Field::staticMetaObject, gadget);
    addRow(QMetaType::fromType<Barcode>(), "Ostrel::Barcode", &Barcode::staticMetaObject, gadget);
    addRow(
        QMetaType::fromType<Location>(), "Ostrel::Location", &Location::staticMetaObject, gadget);
    addRow(QMetaType::fromType<Seat>(), "Ostrel::Seat", &Seat::staticMetaObject, gadget);
    addRow(QMetaType::fromType<Pass::Type>(), "Ostrel::Pass::Type", &Pass::staticMetaObject,
        enumeration);
    addRow(QMetaType::fromType<Barcode::Format>(), "Ostrel::Barcode::Format",
        &Barcode::staticMetaObject, enumeration);
    addRow(QMetaType::fromType<BoardingPass::TransitType>(), "Ostrel::BoardingPass::TransitType",
        &BoardingPass::staticMetaObject, enumeration);
    addRow(QMetaType::fromType<Pass *>(), "Ostrel::Pass*", &Pass::staticMetaObject, object);
    addRow(QMetaType::fromType<BoardingPass *>(), "Ostrel::BoardingPass*",
        &BoardingPass::staticMetaObject, object);
    addRow(QMetaType::fromType<QList<Field>>(), "QList<Ostrel::Field>", nullptr, 0);
    addRow(QMetaType::fromType<QList<Barcode>>(), "QList<Ostrel::Barcode>", nullptr, 0);
    addRow(QMetaType::fromType<QList<Location>>(), "QList<Ostrel::Location>", nullptr, 0);
    addRow(QMetaType::fromType<QList<Seat>>(), "QList<Ostrel::Seat>", nullptr, 0);
}

void MetaObjectTest::metaTypes()
{
    QFETCH(QMetaType, metaType);
    QFETCH(QByteArray, name);
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(uint, kind);

    QCOMPARE(metaType.name(), name);
    QCOMPARE(QMetaType::fromName(name).id(), metaType.id());
    QCOMPARE(metaType.metaObject(), metaObject);
    if (kind)
        QVERIFY(metaType.flags() & QMetaType::TypeFlag(kind));
    else
        QVERIFY(QMetaType::canConvert(metaType, QMetaType::fromType<QSequentialIterable>()));
}

void MetaObjectTest::debugOutput_data()
{
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("pass type") << debugText(Pass::Coupon) << QByteArray("Ostrel::Pass::Coupon");
    QTest::newRow("pass type named like a class")
        << debugText(Pass::BoardingPass) << QByteArray("Ostrel::Pass::BoardingPass");
    QTest::newRow("barcode format") << debugText(Barcode::QR) << QByteArray("Ostrel::Barcode::QR");
    QTest::newRow("last barcode format")
        << debugText(Barcode::I2of5) << QByteArray("Ostrel::Barcode::I2of5");
    QTest::newRow("transit type") << debugText(BoardingPass::Train)
                                  << QByteArray("Ostrel::BoardingPass::Train");
    // Both enumerations have a Generic; each keeps its own scope.
    QTest::newRow("Generic transit type")
        << debugText(BoardingPass::Generic) << QByteArray("Ostrel::BoardingPass::Generic");
    QTest::newRow("Generic pass type")
        << debugText(Pass::Generic) << QByteArray("Ostrel::Pass::Generic");
    // 12 has no key yet lies within the values Format can hold (0 to 15); 42 would not.
    QTest::newRow("value without a key")
        << debugText(Barcode::Format(12)) << QByteArray("Ostrel::Barcode::Format(12)");
    QTest::newRow("enumerator in a variant")
        << debugText(QVariant::fromValue(Pass::StoreCard))
        << QByteArray("QVariant(Ostrel::Pass::Type, Ostrel::Pass::StoreCard)");
}

void MetaObjectTest::debugOutput()
{
    QFETCH(QByteArray, printed);
    QFETCH(QByteArray, expected);

    QCOMPARE(printed, expected);
}

void MetaObjectTest::gadgetProperties_data()
{
    QTest::addColumn<QVariant>("gadget");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    const Barcode barcode(Packages::jsonObject(R"({"format": "PKBarcodeFormatI2of5"})"), nullptr);
    QTest::newRow("barcode format, the last enumerator") << QVariant::fromValue(
        barcode) << QByteArray("format") << QVariant::fromValue(Barcode::I2of5);

    const Location location(Packages::jsonObject(R"({"latitude": 52.52})"));
    QTest::newRow("location latitude")
        << QVariant::fromValue(location) << QByteArray("latitude") << QVariant(52.52);

    const Seat seat(Packages::jsonObject(R"({"seatRow": "Row Twelve", "seatNumber": "B"})"),
        m_translatingPass.get());
    QTest::newRow("seat row, translated")
        << QVariant::fromValue(seat) << QByteArray("seatRow") << QVariant(QStringLiteral("12"));

    // Every property of a field reads as its accessor does.
    const Field field(Packages::jsonObject(R"({"key": "gate", "label": "Gate", "value": "B7",
        "changeMessage": "Now %@", "textAlignment": "PKTextAlignmentCenter",
        "currencyCode": "EUR", "row": 1})"),
        &m_plainPass);
    const std::pair<const char *, QVariant> fieldProperties[] = {
        {"key", field.key()},
        {"label", field.label()},
        {"value", field.value()},
        {"valueDisplayString", field.valueDisplayString()},
        {"changeMessage", field.changeMessage()},
        {"textAlignment", QVariant::fromValue(field.textAlignment())},
        {"currencyCode", field.currencyCode()},
        {"row", field.row()},
        {"isRichText", field.isRichText()},
    };
    for (const auto &[name, expected] : fieldProperties) {
        QTest::addRow("field %s", name)
            << QVariant::fromValue(field) << QByteArray(name) << expected;
    }
}

void MetaObjectTest::gadgetProperties()
{
    QFETCH(QVariant, gadget);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    const QMetaObject *metaObject = gadget.metaType().metaObject();
    QVERIFY(metaObject);
    const QMetaProperty metaProperty = metaObject->property(metaObject->indexOfProperty(property));
    QVERIFY(metaProperty.isValid());
    QCOMPARE(metaProperty.readOnGadget(gadget.constData()), expected);
}

void MetaObjectTest::gadgetMethods_data()
{
    QTest::addColumn<QVariant>("gadget");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("expected");

    const Seat seat(Packages::jsonObject(R"({"seatRow": "Row Twelve", "seatNumber": "B"})"),
        m_translatingPass.get());
    QTest::newRow("seat label from the translated row")
        << QVariant::fromValue(seat) << QByteArray("asAirplaneSeat()") << QStringLiteral("12B");
}

void MetaObjectTest::gadgetMethods()
{
    QFETCH(QVariant, gadget);
    QFETCH(QByteArray, signature);
    QFETCH(QString, expected);

    const QMetaObject *metaObject = gadget.metaType().metaObject();
    QVERIFY(metaObject);
    const QMetaMethod method = metaObject->method(metaObject->indexOfMethod(signature));
    QVERIFY(method.isValid());
    QString result;
    QVERIFY(method.invokeOnGadget(gadget.data(), Q_RETURN_ARG(QString, result)));
    QCOMPARE(result, expected);
}

QTEST_GUILESS_MAIN(MetaObjectTest)
#include "tst_metaobject.moc"
