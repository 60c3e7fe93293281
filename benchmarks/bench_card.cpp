#include "fixtures.h"

#include <cardlayout.h>
#include <pass.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Ostrel;

namespace {

constexpr qreal devicePixelRatio = 2;

// Fonts need a QGuiApplication, which no other benchmark does; made at the first card
// benchmark, without a display.
void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "ostrel-benchmarks";
    static char *argv[] = {name, nullptr};
    if (qGuiApp)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
}

// The pass with its pictures decoded and its barcode's symbol drawn: one layout and
// drawing of each side fills the caches that every later one finds.
const Pass &warmPass(const Package &package)
{
    ensureGuiApplication();
    const Pass *pass = loadOrAbort(package).release();
    for (const CardLayout::Side side : {CardLayout::Front, CardLayout::Back})
        CardLayout(*pass, side, devicePixelRatio).toImage();
    return *pass;
}

const Pass &typicalPass()
{
    static const Pass &pass = warmPass(typicalPackage());
    return pass;
}

// The typical pass with 988 more back fields: 1 000 fields in all.
const Pass &thousandFieldPass()
{
    static const Pass &pass = []() -> const Pass & {
        PassShape shape;
        shape.extraFields = 988;
        static const Package package = buildPackage(shape);
        return warmPass(package);
    }();
    return pass;
}

void addCounters(benchmark::State &state, const CardLayout &layout)
{
    state.counters["elements"] = double(layout.elements().size());
    state.counters["height_pt"] = layout.size().height();
}

void BM_CardLayout(benchmark::State &state, const Pass &(*fixture)(), CardLayout::Side side)
{
    const Pass &pass = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(CardLayout(pass, side, devicePixelRatio));
    addCounters(state, CardLayout(pass, side, devicePixelRatio));
}
BENCHMARK_CAPTURE(BM_CardLayout, typical_front, &typicalPass, CardLayout::Front)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardLayout, typical_back, &typicalPass, CardLayout::Back)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardLayout, thousand_fields_back, &thousandFieldPass, CardLayout::Back)
    ->Unit(benchmark::kMicrosecond);

// What laying out the front reads of the pass, and nothing else: the texts of its fields,
// colours, pictures and barcodes, through the library's accessors.
void BM_CardFrontReading(benchmark::State &state)
{
    const Pass &pass = typicalPass();
    for (auto _ : state) {
        qsizetype characters = pass.logoText().size();
        for (const auto group : {&Pass::headerFields, &Pass::primaryFields, &Pass::secondaryFields,
                 &Pass::auxiliaryFields}) {
            const QList<Field> fields = (pass.*group)();
            for (const Field &field : fields) {
                characters += field.key().size() + field.label().size()
                    + field.valueDisplayString().size() + int(field.textAlignment()) + field.row();
            }
        }
        benchmark::DoNotOptimize(characters);
        benchmark::DoNotOptimize(pass.backgroundColor());
        benchmark::DoNotOptimize(pass.foregroundColor());
        benchmark::DoNotOptimize(pass.labelColor());
        benchmark::DoNotOptimize(pass.barcodes());
        benchmark::DoNotOptimize(pass.isVoided());
        for (const char *picture : {"logo", "strip", "thumbnail", "footer"})
            benchmark::DoNotOptimize(pass.image(QLatin1String(picture), 2));
    }
}
BENCHMARK(BM_CardFrontReading)->Unit(benchmark::kMicrosecond);

// Drawing a layout made beforehand into an image made beforehand.
void BM_CardDraw(benchmark::State &state)
{
    const CardLayout layout(typicalPass(), CardLayout::Front, devicePixelRatio);
    QImage image = layout.toImage();
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layout.draw(&painter);
    }
    addCounters(state, layout);
}
BENCHMARK(BM_CardDraw)->Unit(benchmark::kMicrosecond);

// What a caller does for a picture of the card: lay it out, make the image, draw.
void BM_CardImage(benchmark::State &state, const Pass &(*fixture)(), CardLayout::Side side)
{
    const Pass &pass = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(CardLayout(pass, side, devicePixelRatio).toImage());
    addCounters(state, CardLayout(pass, side, devicePixelRatio));
}
BENCHMARK_CAPTURE(BM_CardImage, typical_front, &typicalPass, CardLayout::Front)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardImage, typical_back, &typicalPass, CardLayout::Back)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardImage, thousand_fields_front, &thousandFieldPass, CardLayout::Front)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardImage, thousand_fields_back, &thousandFieldPass, CardLayout::Back)
    ->Unit(benchmark::kMicrosecond);

} // namespace
