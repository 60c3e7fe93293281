// The least work that any reader of a package must do, and the timing of a load against it.
#pragma once

#include "fixtures.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>

struct FloorResult
{
    QJsonObject passObject;
    QByteArray strings;
};

// Inflates pass.json and the chosen pass.strings straight from their known offsets,
// without reading any of the archive's structure, and parses the JSON.
FloorResult floorFromData(const Package &package);
// The same for the package stored in fileName: two positioned reads, then as above.
FloorResult floorFromFile(const QString &fileName, const Package &package);

// Runs floor and load in turn on every iteration. The load's time is the benchmark's
// (manual) time; the counters give the floor's time and the ratio of the two. Both
// include destroying what they made.
template<typename Floor, typename Load>
void measureAgainstFloor(benchmark::State &state, Floor floor, Load load)
{
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> floorTime {};
    std::chrono::duration<double> loadTime {};
    for (auto _ : state) {
        const auto start = Clock::now();
        floor();
        const auto floorEnd = Clock::now();
        load();
        const auto loadEnd = Clock::now();
        floorTime += floorEnd - start;
        loadTime += loadEnd - floorEnd;
        state.SetIterationTime(std::chrono::duration<double>(loadEnd - floorEnd).count());
    }
    const double iterations = double(state.iterations());
    state.counters["floor_us"] = floorTime.count() * 1e6 / iterations;
    state.counters["ratio"] = loadTime.count() / floorTime.count();
}
