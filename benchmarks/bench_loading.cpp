#include "fixtures.h"
#include "floor.h"
#include "libzip_baseline.h"
#include "pass.h"
#include "passes.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace Ostrel;

namespace {

void loadAndDestroy(const QByteArray &bytes)
{
    const std::unique_ptr<Pass> pass(Pass::fromData(bytes));
    benchmark::DoNotOptimize(pass.get());
}

// A load that failed, or chose another catalogue, would flatter the library; so would a
// floor or baseline that read nothing.
bool loadsAsExpected(benchmark::State &state, const Package &package)
{
    const std::unique_ptr<Pass> pass(Pass::fromData(package.bytes));
    const FloorResult floor = floorFromData(package);
    const FloorResult libzip = libzipFromData(package);
    if (!pass || pass->lookupMessage(QStringLiteral("Gate")) != QLatin1String("Flugsteig")
        || floor.passObject.isEmpty() || libzip.passObject != floor.passObject
        || libzip.strings != floor.strings) {
        state.SkipWithError("the fixture does not load with the German catalogue");
        return false;
    }
    return true;
}

// The packages that fromFile reads, written once and removed at exit.
QString packageFile(const Package &package, const QString &name)
{
    static QTemporaryDir directory;
    const QString fileName = directory.filePath(name);
    QFile file(fileName);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(package.bytes);
    return fileName;
}

// fromData against the floor, and libzip when asked, once the fixture is known to load as
// it should. The growth benchmarks leave libzip out: on large directories it takes many
// times longer than the rest and would leave the caches cold for whatever follows it.
bool measureFromData(benchmark::State &state, const Package &package, bool withLibzip = false)
{
    if (!loadsAsExpected(state, package))
        return false;
    const auto floor = [&] { benchmark::DoNotOptimize(floorFromData(package)); };
    const auto load = [&] { loadAndDestroy(package.bytes); };
    if (withLibzip)
        measureAgainstFloor(
            state, floor, load, [&] { benchmark::DoNotOptimize(libzipFromData(package)); });
    else
        measureAgainstFloor(state, floor, load);
    return true;
}

void BM_FromData(benchmark::State &state, const Package &(*fixture)())
{
    const Package &package = fixture();
    if (measureFromData(state, package, true))
        state.counters["package_KiB"] = double(package.bytes.size()) / 1024;
}
BENCHMARK_CAPTURE(BM_FromData, typical, &typicalPackage)->UseManualTime();
BENCHMARK_CAPTURE(BM_FromData, large, &largePackage)->UseManualTime();

void BM_FromFile(benchmark::State &state, const Package &(*fixture)(), const char *name)
{
    const Package &package = fixture();
    const QString fileName = packageFile(package, QLatin1String(name));
    if (!loadsAsExpected(state, package))
        return;
    if (!std::unique_ptr<Pass>(Pass::fromFile(fileName))
        || floorFromFile(fileName, package).passObject.isEmpty()) {
        state.SkipWithError("the package file cannot be read");
        return;
    }
    measureAgainstFloor(
        state, [&] { benchmark::DoNotOptimize(floorFromFile(fileName, package)); },
        [&] {
            const std::unique_ptr<Pass> pass(Pass::fromFile(fileName));
            benchmark::DoNotOptimize(pass.get());
        });
}
BENCHMARK_CAPTURE(BM_FromFile, typical, &typicalPackage, "typical.pkpass")->UseManualTime();
BENCHMARK_CAPTURE(BM_FromFile, large, &largePackage, "large.pkpass")->UseManualTime();

// Opens the bundle, then loads and destroys each member in turn.
void BM_BundleMembers(benchmark::State &state)
{
    constexpr int memberCount = 50;
    static const QByteArray bundle = bundleOfTypicalPasses(memberCount);
    if (!std::unique_ptr<Passes>(Passes::fromData(bundle))) {
        state.SkipWithError("the bundle does not open");
        return;
    }
    for (auto _ : state) {
        const std::unique_ptr<Passes> passes(Passes::fromData(bundle));
        const QStringList names = passes->entries();
        for (const QString &name : names)
            loadAndDestroy(passes->passData(name));
    }
    state.SetItemsProcessed(state.iterations() * memberCount);
}
BENCHMARK(BM_BundleMembers)->Unit(benchmark::kMillisecond);

// Without pictures, built once for each shape.
const Package &scalingPackage(int fillerEntries, int extraFields)
{
    static std::map<std::pair<int, int>, Package> packages;
    const auto key = std::make_pair(fillerEntries, extraFields);
    auto found = packages.find(key);
    if (found == packages.end()) {
        PassShape shape;
        shape.pictures = false;
        shape.fillerEntries = fillerEntries;
        shape.extraFields = extraFields;
        found = packages.emplace(key, buildPackage(shape)).first;
    }
    return found->second;
}

void BM_FromDataByEntries(benchmark::State &state)
{
    // Besides the fillers: pass.json, two tables, manifest.json and signature.
    const int entries = int(state.range(0));
    if (measureFromData(state, scalingPackage(entries - 5, 0)))
        state.SetComplexityN(entries);
}
BENCHMARK(BM_FromDataByEntries)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

// Grows pass.json (and with it the chosen table, which translates each new label).
void BM_FromDataByJsonSize(benchmark::State &state)
{
    const Package &package = scalingPackage(0, int(state.range(0)));
    if (measureFromData(state, package)) {
        state.SetComplexityN(package.passJson.size);
        state.counters["json_KiB"] = double(package.passJson.size) / 1024;
    }
}
BENCHMARK(BM_FromDataByJsonSize)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

// 10 000 loads of the typical pass shared out between threads, each working on its
// own copy of the package, one load (and destruction) at a time. The time is the wall
// time from the moment all threads are ready until the last one is done.
template<typename Work>
void runOnThreads(benchmark::State &state, Work work)
{
    constexpr int totalLoads = 10000;
    const int threadCount = int(state.range(0));
    std::vector<Package> copies(std::size_t(threadCount), typicalPackage());
    for (Package &copy : copies)
        copy.bytes = deepCopy(copy.bytes);
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> total {};
    for (auto _ : state) {
        std::atomic<int> ready {0};
        std::atomic<bool> go {false};
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (!go.load(std::memory_order_acquire))
                    std::this_thread::yield();
                for (int i = t; i < totalLoads; i += threadCount)
                    work(copies[std::size_t(t)]);
            });
        }
        while (ready.load() < threadCount)
            std::this_thread::yield();
        const auto start = Clock::now();
        go.store(true, std::memory_order_release);
        for (std::thread &thread : threads)
            thread.join();
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        total += elapsed;
        state.SetIterationTime(elapsed.count());
    }
    state.counters["loads_per_s"] = double(totalLoads) * double(state.iterations()) / total.count();
}

void onThreadCounts(benchmark::internal::Benchmark *run)
{
    run->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_ThreadedLoads(benchmark::State &state)
{
    runOnThreads(state, [](const Package &package) { loadAndDestroy(package.bytes); });
}
BENCHMARK(BM_ThreadedLoads)->Apply(onThreadCounts);

// The same with the floor's work: how far this machine scales at all.
void BM_ThreadedFloor(benchmark::State &state)
{
    runOnThreads(
        state, [](const Package &package) { benchmark::DoNotOptimize(floorFromData(package)); });
}
BENCHMARK(BM_ThreadedFloor)->Apply(onThreadCounts);

} // namespace
