#include "fixtures.h"
#include "pass.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace Ostrel;

namespace {

// Every reading benchmark needs the pass, so one that does not load ends the run.
// Loaded once and kept: reading never changes a pass except for its picture cache.
const Pass &typicalPass()
{
    static const std::unique_ptr<Pass> pass(loadOrAbort(typicalPackage()));
    return *pass;
}

const Pass &largePass()
{
    static const std::unique_ptr<Pass> pass(loadOrAbort(largePackage()));
    return *pass;
}

void BM_Fields(benchmark::State &state, const Pass &(*fixture)())
{
    const Pass &pass = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.fields());
    state.counters["fields"] = double(pass.fields().size());
}
BENCHMARK_CAPTURE(BM_Fields, typical, &typicalPass);
BENCHMARK_CAPTURE(BM_Fields, large, &largePass);

// "seat" is in the last group that field() walks.
void BM_FieldByKey(benchmark::State &state)
{
    const Pass &pass = typicalPass();
    const QString key = QStringLiteral("seat");
    if (pass.field(key).key() != key) {
        state.SkipWithError("no field with that key");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.field(key));
}
BENCHMARK(BM_FieldByKey);

void BM_ValueDisplayString(benchmark::State &state, const char *key)
{
    const Field field = typicalPass().field(QLatin1String(key));
    if (field.valueDisplayString().isEmpty()) {
        state.SkipWithError("the field shows nothing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(field.valueDisplayString());
}
BENCHMARK_CAPTURE(BM_ValueDisplayString, date, "departs");
BENCHMARK_CAPTURE(BM_ValueDisplayString, currency, "fare");
// A string that the catalogue translates.
BENCHMARK_CAPTURE(BM_ValueDisplayString, string, "class");

void BM_LookupMessage(benchmark::State &state)
{
    const Pass &pass = typicalPass();
    const QString text = QStringLiteral("Booking reference");
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.lookupMessage(text));
}
BENCHMARK(BM_LookupMessage);

void BM_Barcodes(benchmark::State &state)
{
    const Pass &pass = typicalPass();
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.barcodes());
}
BENCHMARK(BM_Barcodes);

// Each call on a freshly loaded pass, so that it reads and decodes logo@2x.png.
void BM_LogoFirstCall(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const std::unique_ptr<Pass> pass(Pass::fromData(typicalPackage().bytes));
        const auto start = Clock::now();
        const QImage logo = pass->logo(2);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(logo);
    }
}
BENCHMARK(BM_LogoFirstCall)->UseManualTime();

void BM_LogoCached(benchmark::State &state)
{
    const Pass &pass = typicalPass();
    if (pass.logo(2).isNull()) {
        state.SkipWithError("the logo does not decode");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.logo(2));
}
BENCHMARK(BM_LogoCached);

void BM_HasImage(benchmark::State &state, const char *base)
{
    const Pass &pass = typicalPass();
    const QString name = QLatin1String(base);
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.hasImage(name));
}
BENCHMARK_CAPTURE(BM_HasImage, present, "logo");
// Absent: every root entry is looked at.
BENCHMARK_CAPTURE(BM_HasImage, absent, "artwork");

} // namespace
