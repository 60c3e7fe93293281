/*
 * Checks how the transit type of a boarding pass is read from JSON and exposed through Qt's
 * property system. For loaded passes, a zip archive with a single pass.json is built in memory and
 * handed to Pass::fromData; the result is then examined as a Pass, as a BoardingPass and as a
 * plain QObject. One table-driven test covers keywords and odd input, and two further tests cover
 * an object made without data and the casts and properties of a loaded one.
 */
#include "boardingpass.h"
#include "zipwriter.h"

#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

std::unique_ptr<Pass> loadPass(const QByteArray &passJson)
{
    // The raw pointer is owned from here on. The tests check the result for null before they
    // dereference it.
    return std::unique_ptr<Pass>(Pass::fromData(ZipWriter::archive({{"pass.json", passJson}})));
}

} // namespace

class BoardingPassTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transitType_data();
    void transitType();
    void directlyConstructed();
    void castsAndProperties();
};

void BoardingPassTest::transitType_data()
{
    QTest::addColumn<QByteArray>("passJson");
    QTest::addColumn<BoardingPass::TransitType>("transitType");

    QTest::newRow("air") << QByteArray(R"({"boardingPass": {"transitType": "PKTransitTypeAir"}})")
                         << BoardingPass::Air;
    QTest::newRow("boat") << QByteArray(R"({"boardingPass": {"transitType": "PKTransitTypeBoat"}})")
                          << BoardingPass::Boat;
    QTest::newRow("bus") << QByteArray(R"({"boardingPass": {"transitType": "PKTransitTypeBus"}})")
                         << BoardingPass::Bus;
    QTest::newRow("train") << QByteArray(
        R"({"boardingPass": {"transitType": "PKTransitTypeTrain"}})")
                           << BoardingPass::Train;
    // From this row on the expected type is Generic: a keyword must match exactly, in case and in
    // blanks, and a value of another JSON type or in another place counts as no keyword.
    QTest::newRow("generic keyword is not special")
        << QByteArray(R"({"boardingPass": {"transitType": "PKTransitTypeGeneric"}})")
        << BoardingPass::Generic;
    QTest::newRow("keyword in lower case")
        << QByteArray(R"({"boardingPass": {"transitType": "pktransittypetrain"}})")
        << BoardingPass::Generic;
    QTest::newRow("keyword with a leading blank")
        << QByteArray(R"({"boardingPass": {"transitType": " PKTransitTypeAir"}})")
        << BoardingPass::Generic;
    QTest::newRow("enumerator name instead of keyword")
        << QByteArray(R"({"boardingPass": {"transitType": "Train"}})") << BoardingPass::Generic;
    QTest::newRow("number equal to Train")
        << QByteArray(R"({"boardingPass": {"transitType": 3}})") << BoardingPass::Generic;
    QTest::newRow("no transitType")
        << QByteArray(R"({"boardingPass": {"primaryFields": []}})") << BoardingPass::Generic;
    QTest::newRow("transitType outside the style object")
        << QByteArray(R"({"transitType": "PKTransitTypeBus", "boardingPass": {}})")
        << BoardingPass::Generic;
    QTest::newRow("style entry not an object")
        << QByteArray(R"({"boardingPass": "PKTransitTypeTrain"})") << BoardingPass::Generic;
}

void BoardingPassTest::transitType()
{
    QFETCH(QByteArray, passJson);
    QFETCH(BoardingPass::TransitType, transitType);

    const auto pass = loadPass(passJson);
    QVERIFY(pass);
    // The cast shows that the style key alone selects the subclass, even in the row where its
    // entry is a string and not an object.
    const auto *boardingPass = qobject_cast<const BoardingPass *>(pass.get());
    QVERIFY(boardingPass);
    QCOMPARE(boardingPass->transitType(), transitType);
    // The same value again through the base pointer, which goes by way of the meta-object and a
    // QVariant instead of the C++ getter.
    QCOMPARE(pass->property("transitType").value<BoardingPass::TransitType>(), transitType);
}

void BoardingPassTest::directlyConstructed()
{
    const BoardingPass pass;
    QCOMPARE(pass.transitType(), BoardingPass::Generic);
    QCOMPARE(pass.type(), Pass::BoardingPass);
}

void BoardingPassTest::castsAndProperties()
{
    const auto loaded = loadPass(R"({"boardingPass": {"transitType": "PKTransitTypeTrain"}})");
    QVERIFY(loaded);
    QObject *object = loaded.get();
    QVERIFY(qobject_cast<BoardingPass *>(object));
    QCOMPARE(qobject_cast<Pass *>(object), loaded.get());
    QVERIFY(object->inherits("Ostrel::Pass"));
    QVERIFY(object->inherits("Ostrel::BoardingPass"));

    // Inherited properties read as on any pass; the enum property reads as its key.
    QCOMPARE(object->property("type").value<Pass::Type>(), Pass::BoardingPass);
    QCOMPARE(object->property("transitType").toString(), QStringLiteral("Train"));
}

// A core application is enough, since nothing here draws or measures text.
QTEST_GUILESS_MAIN(BoardingPassTest)
#include "tst_boardingpass.moc"
