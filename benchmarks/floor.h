// The least work that any reader of a package must do, and the timing of a load against it.
#pragma once

#include "fixtures.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <type_traits>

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
// The least a reader that takes in the whole file at once must do: one read of all of it
// (as fromFile reads it), then floorFromData's work on those bytes.
FloorResult floorReadingWholeFile(const QString &fileName, const Package &package);

// Runs floor, load and, when given, the libzip baseline and a second floor on every
// iteration, each of them first in turn: whichever runs after another finds the package in
// the caches, and none should always be the one that does. The load's time is the
// benchmark's (manual) time; the counters give the floor's time and the load's ratio to it,
// libzip's time and how many times longer it takes than the load, and the second floor's
// time and the load's ratio to that. Each includes destroying what it made.
template<typename Floor, typename Load, typename Libzip = std::nullptr_t,
    typename SecondFloor = std::nullptr_t>
void measureAgainstFloor(benchmark::State &state, Floor floor, Load load, Libzip libzip = nullptr,
    SecondFloor secondFloor = nullptr)
{
    constexpr bool withLibzip = !std::is_null_pointer_v<Libzip>;
    constexpr bool withSecondFloor = !std::is_null_pointer_v<SecondFloor>;
    constexpr int pieces = 2 + int(withLibzip) + int(withSecondFloor);
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::duration<double>;
    const auto timed = [](auto &work, Duration &total) {
        const auto start = Clock::now();
        work();
        const Duration elapsed = Clock::now() - start;
        total += elapsed;
        return elapsed;
    };
    Duration floorTime {};
    Duration loadTime {};
    Duration libzipTime {};
    Duration secondFloorTime {};
    int first = 0;
    for (auto _ : state) {
        Duration loadElapsed {};
        for (int step = 0; step < pieces; ++step) {
            const int which = (first + step) % pieces;
            if (which == 0)
                timed(floor, floorTime);
            else if (which == 1)
                loadElapsed = timed(load, loadTime);
            else if constexpr (withLibzip) {
                if (which == 2)
                    timed(libzip, libzipTime);
                else if constexpr (withSecondFloor)
                    timed(secondFloor, secondFloorTime);
            } else if constexpr (withSecondFloor) {
                timed(secondFloor, secondFloorTime);
            }
        }
        first = (first + 1) % pieces;
        state.SetIterationTime(loadElapsed.count());
    }
    const double iterations = double(state.iterations());
    state.counters["floor_us"] = floorTime.count() * 1e6 / iterations;
    state.counters["ratio"] = loadTime.count() / floorTime.count();
    if constexpr (withLibzip) {
        state.counters["libzip_us"] = libzipTime.count() * 1e6 / iterations;
        state.counters["libzip_x"] = libzipTime.count() / loadTime.count();
    }
    if constexpr (withSecondFloor) {
        state.counters["floor2_us"] = secondFloorTime.count() * 1e6 / iterations;
        state.counters["ratio2"] = loadTime.count() / secondFloorTime.count();
    }
}
