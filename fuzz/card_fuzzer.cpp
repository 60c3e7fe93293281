// Lays out and draws both sides of a pass whose pass.json is the input, in a package that
// holds every picture a card shows: arbitrary styles, fields, colours and barcodes reach
// the layout and the painting, which no CRC check or JSON error turns them away from.
#include "harness.h"
#include "packages.h"
#include "zipwriter.h"

#include <cardlayout.h>
#include <pass.h>

#include <QGuiApplication>
#include <QList>
#include <QPair>

#include <cstdlib>
#include <memory>

namespace {

QGuiApplication *application = nullptr;

void destroyApplication()
{
    delete application;
    application = nullptr;
}

// Small pictures of the sizes the format asks for, some at two densities.
const QList<QPair<QByteArray, QByteArray>> &pictures()
{
    static const QList<QPair<QByteArray, QByteArray>> files = {
        {"icon.png", Packages::png(29, 29)},
        {"logo.png", Packages::png(160, 50)},
        {"logo@2x.png", Packages::png(320, 100)},
        {"strip.png", Packages::png(375, 123)},
        {"thumbnail.png", Packages::png(90, 90)},
        {"background.png", Packages::png(180, 220)},
        {"footer@2x.png", Packages::png(572, 30)},
    };
    return files;
}

void drawBothSides(const QByteArray &passJson)
{
    ZipWriter writer;
    writer.add("pass.json", passJson, ZipWriter::Stored);
    for (const auto &[name, content] : pictures())
        writer.add(name, content, ZipWriter::Stored);
    const std::unique_ptr<Ostrel::Pass> pass(Ostrel::Pass::fromData(writer.bytes()));
    if (!pass)
        return;
    // Density 2 on the front takes the denser pictures, 1 on the back the others.
    for (const auto side : {Ostrel::CardLayout::Front, Ostrel::CardLayout::Back}) {
        const Ostrel::CardLayout layout(*pass, side, side == Ostrel::CardLayout::Front ? 2 : 1);
        const QList<Ostrel::CardElement> elements = layout.elements();
        for (const Ostrel::CardElement &element : elements)
            (void)element.text().size();
        layout.toImage();
    }
}

} // namespace

// Fonts need a QGuiApplication, made once and destroyed at exit before the globals it made.
// On the minimal platform, which has no font database, every text is drawn in boxes as
// wide as its characters: the layout measures, elides and wraps them as any others, while
// fontconfig, whose caches of fallback fonts libFuzzer would take for leaks, stays out.
void Harness::prepare()
{
    static int argc = 1;
    static char name[] = "card_fuzzer";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "minimal");
    application = new QGuiApplication(argc, argv);
    std::atexit(destroyApplication);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    drawBothSides(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
