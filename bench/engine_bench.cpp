// ComputeProfile per shape on a mild channel (16 stations) and a steep one
// with an upstream control at critical depth (31 stations). Each profile
// also reports how many pow, sqrt, trigonometric (atan, sin and cos of one
// angle) and log calls it makes, and the floor those counts imply: each
// count times what one call costs on this machine, timed first. x_floor is
// the profile's time over its floor. The engine linked here counts its
// calls (a copy built for the benchmark); the counting adds about 1 %.
// Each profile runs twice: into the result table as Compute has it, and
// (/values) with the cells kept as numbers, the computation without the
// "0.00" formatting and the table's strings.
#include "engine/profile/mathcalls.h"
#include "engine/profile/computeprofile.h"
#include "engine/profile/profile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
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

// units, length, diameterOrWidth, manningsN, invertSlope, discharge, controlDepth, side. Long channels, so
// the plans run out before the channel does.
const BenchCase kCases[] = {
    {ChannelShape::Trapezoidal, {sluvara::UnitSystem::English, 1e6f, 10, 0.013f, 0.001f, 100, 5, 2}, 16},
    {ChannelShape::Trapezoidal, {sluvara::UnitSystem::English, 1e6f, 10, 0.013f, 0.02f, 100, 0, 2}, 31},
    {ChannelShape::Circular, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.001f, 20, 2.8f, 0}, 16},
    {ChannelShape::Circular, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.02f, 20, 0, 0}, 31},
    {ChannelShape::UShaped, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.001f, 20, 4, 0}, 16},
    {ChannelShape::UShaped, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.02f, 20, 0, 0}, 31},
    {ChannelShape::ElongatedCircular,
     {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.001f, 20, 3.5f, 1},
     16},
    {ChannelShape::ElongatedCircular, {sluvara::UnitSystem::English, 1e6f, 3, 0.013f, 0.02f, 20, 0, 1}, 31},
};

// What one call costs [ns]: the fastest of several runs over varied
// arguments like the formulas' (flow areas and perimeters, half angles).
struct CallCosts {
    double pow, sqrt, atan, sincos, log;
};

template <class Call>
double NanosecondsPerCall(const std::vector<double> &args, Call call)
{
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
        double sum = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const double a : args)
            sum += call(a);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sum);
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() / args.size());
    }
    return best;
}

const CallCosts &Costs()
{
    static const CallCosts costs = [] {
        std::mt19937 random(7);
        std::vector<double> sizes(1 << 18), angles(1 << 18), ratios(1 << 18);
        std::uniform_real_distribution<double> size(0.5, 200), angle(0.01, 3.13), ratio(-5, 5);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            sizes[i] = size(random);
            angles[i] = angle(random);
            ratios[i] = ratio(random);
        }
        CallCosts c{};
        c.pow = NanosecondsPerCall(sizes, [](double a) { return std::pow(a, 3.333); });
        c.sqrt = NanosecondsPerCall(sizes, [](double a) { return std::sqrt(a); });
        c.atan = NanosecondsPerCall(ratios, [](double a) { return std::atan(a); });
        c.sincos = NanosecondsPerCall(angles, [](double a) { return std::sin(a) + std::cos(a); });
        c.log = NanosecondsPerCall(sizes, [](double a) { return std::log(a); });
        std::fprintf(stderr,
                     "ns per call on this machine: pow %.2f, sqrt %.2f, atan %.2f, sin+cos %.2f, log %.2f\n",
                     c.pow, c.sqrt, c.atan, c.sincos, c.log);
        return c;
    }();
    return costs;
}

// The computation proper: the cells' values kept as numbers, not formatted
// into the table's texts (what formatting and the table add is the
// difference from the benchmark of the same name without /values).
class ValueCells final : public sluvara::StationCells {
public:
    void clearRows() override {}
    void writeCell(int row, int column, double value) override
    {
        m_values[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = value;
    }

private:
    std::array<std::array<double, ProfileTable::kColumns>, ProfileTable::kRows> m_values{};
};

template <class Cells>
void ComputeProfileBench(benchmark::State &state)
{
    const BenchCase &c = kCases[state.range(0)];
    ProfileTable table;
    table.InitProfileTable();
    ValueCells values;
    Cells &cells = [&]() -> Cells & {
        if constexpr (std::is_same_v<Cells, ValueCells>)
            return values;
        else
            return table;
    }();
    {
        ProfileInputs inputs = c.inputs;
        const auto run = sluvara::ComputeProfile(c.shape, inputs, table);
        if (run.failure || table.stationCount() != c.stations)
            throw std::logic_error("benchmark case does not give the profile it is named for");
    }
    namespace mathcalls = sluvara::mathcalls;
    const mathcalls::Counts before = mathcalls::ThreadCounts();
    {
        ProfileInputs inputs = c.inputs;
        sluvara::ComputeProfile(c.shape, inputs, cells);
    }
    const mathcalls::Counts after = mathcalls::ThreadCounts();
    const double pow = static_cast<double>(after.pow - before.pow);
    const double sqrt = static_cast<double>(after.sqrt - before.sqrt);
    const double atan = static_cast<double>(after.atan - before.atan);
    const double sincos = static_cast<double>(after.sincos - before.sincos);
    const double log = static_cast<double>(after.log - before.log);
    const CallCosts &cost = Costs();
    const double floorUs =
        (pow * cost.pow + sqrt * cost.sqrt + atan * cost.atan + sincos * cost.sincos + log * cost.log) / 1000;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ProfileInputs inputs = c.inputs;
        auto run = sluvara::ComputeProfile(c.shape, inputs, cells);
        benchmark::DoNotOptimize(run);
        benchmark::ClobberMemory();
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["pow"] = pow;
    state.counters["sqrt"] = sqrt;
    state.counters["trig"] = atan + sincos;
    state.counters["log"] = log;
    state.counters["floor_us"] = floorUs;
    state.counters["x_floor"] = us / floorUs;
    state.SetLabel(std::to_string(c.stations) + " stations");
}

const char *const kNames[] = {"Trapezoidal/mild16", "Trapezoidal/steep31", "Circular/mild16",
                              "Circular/steep31",   "UShaped/mild16",      "UShaped/steep31",
                              "Elongated/mild16",   "Elongated/steep31"};

const bool kRegistered = [] {
    const auto fastest = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    for (int i = 0; i < 8; ++i) {
        // On a shared machine the fastest repetition is the steadiest figure.
        benchmark::RegisterBenchmark(kNames[i], ComputeProfileBench<ProfileTable>)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark((std::string(kNames[i]) + "/values").c_str(),
                                     ComputeProfileBench<ValueCells>)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
    }
    return true;
}();

}  // namespace
