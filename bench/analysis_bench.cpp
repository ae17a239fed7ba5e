// One analyze: the profile computation and its analysis (type, sections,
// conduit capacity, converged accuracy of every station and the jump), per
// shape, each with a jump that forms; beside it (Compute/) the same
// profile alone, compute's per-call time.
#include "engine/hydraulics/analysis.h"
#include "engine/profile/computeprofile.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

using sluvara::ChannelShape;
using sluvara::ProfileInputs;
using sluvara::UnitSystem;

struct BenchCase {
    const char *name;
    ChannelShape shape;
    ProfileInputs
        inputs;  // units, length, diameterOrWidth, manningsN, invertSlope, discharge, controlDepth, side
    double upstreamDepth;
};

const BenchCase kCases[] = {
    {"Trapezoidal/M1",
     ChannelShape::Trapezoidal,
     {UnitSystem::English, 1000, 10, 0.013f, 0.001f, 100, 2, 2},
     0.5},
    {"Trapezoidal/S1",
     ChannelShape::Trapezoidal,
     {UnitSystem::English, 100, 10, 0.013f, 0.02f, 100, 3, 2},
     0.5},
    {"Trapezoidal/M1long",
     ChannelShape::Trapezoidal,
     {UnitSystem::English, 1e4f, 10, 0.013f, 0.001f, 100, 5, 2},
     0.2},
    {"Circular/twoDepths",
     ChannelShape::Circular,
     {UnitSystem::English, 500, 3, 0.013f, 0.001f, 22, 2.5f, 0},
     0.4},
    {"UShaped/A2", ChannelShape::UShaped, {UnitSystem::SI, 50, 1, 0.013f, -0.001f, 0.5f, 0.8f, 0}, 0.1},
    {"Elongated/M1",
     ChannelShape::ElongatedCircular,
     {UnitSystem::SI, 50, 1, 0.013f, 0.001f, 0.5f, 1.2f, 0.5f},
     0.1},
};

void AnalyzeBench(benchmark::State &state)
{
    const BenchCase &c = kCases[state.range(0)];
    const sluvara::AnalysisOptions options{0.1, c.upstreamDepth};
    for (auto _ : state) {
        ProfileInputs inputs = c.inputs;
        sluvara::ProfileTable table;
        const auto run = sluvara::ComputeProfile(c.shape, inputs, table);
        auto analysis = sluvara::analyzeProfile(c.shape, c.inputs, run.trace, options);
        benchmark::DoNotOptimize(analysis);
        benchmark::ClobberMemory();
        if (!analysis.jump || (!analysis.jump->formed && std::string(c.name) != "Trapezoidal/M1long"))
            throw std::logic_error(std::string(c.name) + ": the benchmark case's jump does not form");
    }
    state.SetLabel(c.name);
}

// The profile alone, as compute has it: what analyze adds is the difference.
void ComputeBench(benchmark::State &state)
{
    const BenchCase &c = kCases[state.range(0)];
    sluvara::ProfileTable table;
    for (auto _ : state) {
        ProfileInputs inputs = c.inputs;
        auto run = sluvara::ComputeProfile(c.shape, inputs, table);
        benchmark::DoNotOptimize(run);
        benchmark::ClobberMemory();
    }
    state.SetLabel(c.name);
}

const bool kRegistered = [] {
    for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) {
        benchmark::RegisterBenchmark((std::string("Compute/") + kCases[i].name).c_str(), ComputeBench)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Analyze/") + kCases[i].name).c_str(), AnalyzeBench)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
