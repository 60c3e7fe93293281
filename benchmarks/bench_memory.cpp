#include "fixtures.h"
#include "floor.h"
#include "pass.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Ostrel;

namespace {

// Bytes that malloc has handed out and not had back, chunk overhead included.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// What 1 000 loaded typical passes hold, each loaded from a package of its own that
// only the pass keeps, against the bytes of the packages plus what the same number of
// pass.json documents take once parsed. The peak is sampled after each load.
void BM_MemoryOfLoadedPasses(benchmark::State &state)
{
    constexpr int passCount = 1000;
    const Package &package = typicalPackage();
    for (auto _ : state) {
        std::vector<QJsonObject> documents;
        documents.reserve(passCount);
        const double beforeParsing = heapInUse();
        for (int i = 0; i < passCount; ++i)
            documents.push_back(floorFromData(package).passObject);
        const double parsedJson = heapInUse() - beforeParsing;
        documents.clear();

        std::vector<std::unique_ptr<Pass>> passes;
        passes.reserve(passCount);
        const double beforeLoading = heapInUse();
        double peak = 0;
        for (int i = 0; i < passCount; ++i) {
            passes.emplace_back(Pass::fromData(deepCopy(package.bytes)));
            peak = std::max(peak, heapInUse() - beforeLoading);
        }
        const double held = heapInUse() - beforeLoading;
        passes.clear();
        const double packages = double(package.bytes.size()) * passCount;

        state.counters["package_KiB"] = double(package.bytes.size()) / 1024;
        state.counters["parsed_json_KiB"] = parsedJson / passCount / 1024;
        state.counters["held_KiB"] = held / passCount / 1024;
        state.counters["peak_MiB"] = peak / (1024 * 1024);
        state.counters["ratio"] = held / (packages + parsedJson);
        state.counters["left_after_delete_KiB"] = (heapInUse() - beforeLoading) / 1024;
    }
}
BENCHMARK(BM_MemoryOfLoadedPasses)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
