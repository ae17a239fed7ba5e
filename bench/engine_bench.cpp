// ComputeProfile per shape on a mild channel (16 stations) and a steep one
// with an upstream control at critical depth (31 stations).
#include "engine/profile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

using sluvara::ChannelShape;
using sluvara::ProfileInputs;
using sluvara::ProfileTable;

struct BenchCase {
    ChannelShape shape;
    ProfileInputs inputs;
    int stations;
};

// units, length, diameterOrWidth, manningsN, invertSlope, discharge, controlDepth, side. Long channels, so the plans run out
// before the channel does.
const BenchCase kCases[] = {
    {ChannelShape::Trapezoidal, {sluvara::UnitSystem::English, 1e6f, 10, 0.013f, 0.001f, 100, 5, 2}, 16},
    {ChannelShape::Trapezoidal, {sluvara::UnitSystem::English, 1e6f, 10, 0.013f, 0.02f, 100, 0, 2}, 31},
    {ChannelShape::Circular, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.001f, 20, 2.8f, 0}, 16},
    {ChannelShape::Circular, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.02f, 20, 0, 0}, 31},
    {ChannelShape::UShaped, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.001f, 20, 4, 0}, 16},
    {ChannelShape::UShaped, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.02f, 20, 0, 0}, 31},
    {ChannelShape::ElongatedCircular, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.001f, 20, 3.5f, 1}, 16},
    {ChannelShape::ElongatedCircular, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.02f, 20, 0, 1}, 31},
};

void ComputeProfileBench(benchmark::State &state)
{
    const BenchCase &c = kCases[state.range(0)];
    ProfileTable table;
    table.InitProfileTable();
    {
        ProfileInputs inputs = c.inputs;
        const auto run = sluvara::ComputeProfile(c.shape, inputs, table);
        if (run.failure || table.stationCount() != c.stations)
            throw std::logic_error("benchmark case does not give the profile it is named for");
    }
    for (auto _ : state) {
        ProfileInputs inputs = c.inputs;
        auto run = sluvara::ComputeProfile(c.shape, inputs, table);
        benchmark::DoNotOptimize(run);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(c.stations) + " stations");
}

const char *const kNames[] = {"Trapezoidal/mild16", "Trapezoidal/steep31", "Circular/mild16",
                              "Circular/steep31",   "UShaped/mild16",      "UShaped/steep31",
                              "Elongated/mild16",   "Elongated/steep31"};

const bool kRegistered = [] {
    for (int i = 0; i < 8; ++i)
        benchmark::RegisterBenchmark(kNames[i], ComputeProfileBench)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond)
            // On a shared machine the fastest repetition is the steadiest figure.
            ->ComputeStatistics("min", [](const std::vector<double> &v) {
                return *std::min_element(v.begin(), v.end());
            });
    return true;
}();

}  // namespace
