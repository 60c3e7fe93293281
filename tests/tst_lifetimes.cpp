/*
 * Checks that fields, barcodes, seats and upcoming events stay readable after their pass is
 * destroyed, and that loaded passes do not depend on the bytes or file they came from. The
 * lifetime tests record texts while the pass exists, let an inner block destroy it, then read the
 * same values again and compare. Other tests move values away and expect the source to read as
 * empty, free lent buffers, or replace a file after loading. The init slot sets a German locale
 * first, because translated texts are expected.
 */
#include "packages.h"

#include <barcode.h>
#include <field.h>
#include <pass.h>
#include <passes.h>
#include <seat.h>
#include <semantictags.h>
#include <upcomingevent.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace Ostrel;

namespace {

// Every text a value of the rich pass reads, in a fixed order.
QStringList valueTexts(
    const QList<Field> &fields, const QList<Barcode> &barcodes, const QList<Seat> &seats)
{
    QStringList texts;
    for (const Field &field : fields)
        texts << field.key() << field.label() << field.valueDisplayString()
              << field.changeMessage();
    for (const Barcode &barcode : barcodes)
        texts << barcode.message() << barcode.alternativeText();
    // The colour goes in by name, so one list of strings can be compared for every kind of value.
    for (const Seat &seat : seats)
        texts << seat.seatSection() << seat.seatRow() << seat.seatNumber() << seat.seatAisle()
              << seat.seatLevel() << seat.seatIdentifier() << seat.seatType()
              << seat.seatDescription() << seat.seatSectionColor().name();
    return texts;
}

// The translated texts of the poster event ticket's upcoming events, down to their nested values.
QStringList eventTexts(const QList<UpcomingEvent> &events)
{
    QStringList texts;
    for (const UpcomingEvent &event : events) {
        const SemanticTags tags = event.semantics();
        texts << event.name() << tags.venueName();
        for (const Seat &seat : tags.seats())
            texts << seat.seatRow();
        for (const Field &field : event.additionalInfoFields())
            texts << field.label();
    }
    return texts;
}

// Selects which move operation a row of movedFromValuesAreEmpty exercises.
enum class Transfer { Construction, Assignment };

} // namespace

class LifetimesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void valuesOutliveTheirPass();
    void eventsOutliveTheirPass();
    void movedFromValuesAreEmpty_data();
    void movedFromValuesAreEmpty();
    void borrowedBytesMayBeFreed();
    void fileIsReadOnce();
};

void LifetimesTest::init()
{
    // Qt Test calls this before every test function and data row. The locale must be set before a
    // pass is loaded, since valuesOutliveTheirPass expects the "de" catalogue to be chosen.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
}

void LifetimesTest::valuesOutliveTheirPass()
{
    // Declared outside the block below, so these outlive the pass that fills them.
    std::optional<QList<Field>> fields;
    std::optional<QList<Barcode>> barcodes;
    std::optional<QList<Seat>> seats;
    QStringList whilePassLives;
    {
        const std::unique_ptr<Pass> pass(Pass::fromData(Packages::richPass("boardingPass")));
        QVERIFY(pass);
        QCOMPARE(pass->localizationLanguage(), QStringLiteral("de"));
        fields = pass->fields();
        barcodes = pass->barcodes();
        seats = pass->seats();
        // With empty lists the comparison after the block would hold without reading anything.
        QVERIFY(!fields->isEmpty() && !barcodes->isEmpty() && !seats->isEmpty());
        whilePassLives = valueTexts(*fields, *barcodes, *seats);
    }
    // The values share the catalogue, so they still translate; under AddressSanitizer
    // this also shows that nothing reads the destroyed pass.
    QCOMPARE(valueTexts(*fields, *barcodes, *seats), whilePassLives);
}

void LifetimesTest::eventsOutliveTheirPass()
{
    std::optional<QList<UpcomingEvent>> events;
    std::optional<SemanticTags> tags;
    QStringList whilePassLives;
    {
        const std::unique_ptr<Pass> pass(Pass::fromData(Packages::posterEventTicket()));
        QVERIFY(pass);
        events = pass->upcomingEvents();
        tags = pass->semantics();
        // The event name of the pass's own tags is appended last; the comparison after the block
        // must build its list in the same order.
        whilePassLives = eventTexts(*events) << tags->eventName();
        // Translated, so the catalogue was in use.
        QVERIFY(whilePassLives.contains(QStringLiteral("Row 14")));
    }
    QCOMPARE(eventTexts(*events) << tags->eventName(), whilePassLives);

    // A non-const copy is needed here: std::move on the const reference from constFirst() would
    // copy instead and leave the source full.
    UpcomingEvent event = events->constFirst();
    const UpcomingEvent target = std::move(event);
    QCOMPARE(target.identifier(), QStringLiteral("match-01"));
    // Reading the source again is deliberate: it must answer with empty values, also through its
    // nested tags and date information.
    QCOMPARE(event.identifier(), QString());
    QVERIFY(event.semantics().tagNames().isEmpty());
    QVERIFY(!event.dateInformation().date().isValid());
}

void LifetimesTest::movedFromValuesAreEmpty_data()
{
    QTest::addColumn<Transfer>("transfer");
    QTest::newRow("move construction") << Transfer::Construction;
    QTest::newRow("move assignment") << Transfer::Assignment;
}

void LifetimesTest::movedFromValuesAreEmpty()
{
    QFETCH(Transfer, transfer);
    const std::unique_ptr<Pass> pass(Pass::fromData(Packages::richPass("boardingPass")));
    QVERIFY(pass);

    // Copied out as non-const objects, so that the moves below really take their contents.
    Field field = pass->fields().constFirst();
    Seat seat = pass->seats().constFirst();
    const QString key = field.key();
    const QString seatNumber = seat.seatNumber();
    const QString seatType = seat.seatType();
    // The values must be set before the move, or finding them empty afterwards would prove
    // nothing.
    QVERIFY(!key.isEmpty() && !seatNumber.isEmpty() && !seatType.isEmpty());
    QVERIFY(seat.seatSectionColor().isValid());
    std::optional<Field> fieldTarget;
    std::optional<Seat> seatTarget;
    if (transfer == Transfer::Construction) {
        // emplace with an rvalue builds the target in place through the move constructor.
        fieldTarget.emplace(std::move(field));
        seatTarget.emplace(std::move(seat));
    } else {
        // The targets must exist first: assigning through the dereferenced optional then runs the
        // value's own move assignment.
        fieldTarget.emplace();
        seatTarget.emplace();
        *fieldTarget = std::move(field);
        *seatTarget = std::move(seat);
    }
    QCOMPARE(fieldTarget->key(), key);
    QCOMPARE(seatTarget->seatNumber(), seatNumber);
    QCOMPARE(seatTarget->seatType(), seatType);

    // A moved-from value reads as a default-constructed one.
    QCOMPARE(field.key(), QString());
    QCOMPARE(field.label(), QString());
    QVERIFY(!field.value().isValid());
    QCOMPARE(field.changeMessage(), QString());
    QCOMPARE(field.row(), 0);
    QCOMPARE(seat.seatNumber(), QString());
    // Presence is checked beside the text, since an empty string alone would not show that the
    // seat number counts as unset.
    QVERIFY(!seat.hasSeatNumber());
    QCOMPARE(seat.seatType(), QString());
    QVERIFY(!seat.hasSeatType());
    QVERIFY(!seat.seatSectionColor().isValid());
    QCOMPARE(seat.asAirplaneSeat(), QString());
}

void LifetimesTest::borrowedBytesMayBeFreed()
{
    const QByteArray package = Packages::basePackage();
    const QByteArray bundle = Packages::bundle({{"a.pkpass", package}});
    // Heap copies whose storage can be released in the middle of the test, while package and
    // bundle stay intact for the comparisons at the end.
    auto lentPackage = std::make_unique<std::vector<char>>(package.cbegin(), package.cend());
    auto lentBundle = std::make_unique<std::vector<char>>(bundle.cbegin(), bundle.cend());
    // fromRawData makes a QByteArray that points into the vector without copying, so the loader
    // has to make its own copy to survive what follows.
    const std::unique_ptr<Pass> pass(Pass::fromData(
        QByteArray::fromRawData(lentPackage->data(), qsizetype(lentPackage->size()))));
    const std::unique_ptr<Passes> passes(Passes::fromData(
        QByteArray::fromRawData(lentBundle->data(), qsizetype(lentBundle->size()))));
    QVERIFY(pass);
    QVERIFY(passes);

    // The caller reuses and frees what it lent; the pass and the bundle kept copies.
    std::fill(lentPackage->begin(), lentPackage->end(), '\0');
    // Overwriting before freeing makes a kept reference show up as wrong bytes even where freed
    // memory would still hold the old content.
    std::fill(lentBundle->begin(), lentBundle->end(), '\0');
    lentPackage.reset();
    lentBundle.reset();
    // The icon is first requested here, after the lent memory is gone.
    QCOMPARE(pass->icon().size(), QSize(2, 2));
    QCOMPARE(pass->rawData(), package);
    QCOMPARE(passes->passData(QStringLiteral("a.pkpass")), package);
}

void LifetimesTest::fileIsReadOnce()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("ticket.pkpass"));
    const QByteArray original = Packages::basePackage();
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(original), original.size());
    file.close();

    // The file was closed above, so its bytes are flushed before the pass reads them.
    const std::unique_ptr<Pass> pass(Pass::fromFile(fileName));
    QVERIFY(pass);

    // Another package in its place: what the pass reads stays the package it loaded.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The new icon measures 7 by 7 instead of 2 by 2, so a pass that went back to the file would
    // report the wrong size below.
    const QByteArray other = Packages::replaced("icon.png", Packages::png(7, 7));
    QCOMPARE(file.write(other), other.size());
    file.close();
    QCOMPARE(pass->rawData(), original);
    QCOMPARE(pass->icon().size(), QSize(2, 2));
}

QTEST_MAIN(LifetimesTest)
#include "tst_lifetimes.moc"
