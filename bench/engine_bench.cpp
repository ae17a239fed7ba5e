// ComputeProfile per shape on a mild channel (16 stations) and a steep one
// with an upstream control at critical depth (31 stations), against the
// floor its library calls set, the chain floor:
//
//   max(critical search, normal search) + rest
//
// where each search is the sum of its calls' latencies (its halvings are a
// chain: each trial depth waits on the term at the last one, and the two
// searches run interleaved, so the longer chain sets the pace), and the
// rest (stations, midpoints, the output labels) is the sum of its calls'
// reciprocal throughputs, since those calls do not wait on each other. The
// arithmetic between the calls is not priced: the floor is what the calls
// alone cost.
//
// The calls are counted per part by a copy of the engine built for the
// benchmark (SLUVARA_COUNT_MATH_CALLS; the counting adds about 1 %). Each
// call's latency and throughput are timed in the same run as the profile,
// in rounds that alternate the two, on one core (the process pins itself:
// SLUVARA_BENCH_CPU chooses the core, the last allowed one otherwise); the
// figures are the medians over the rounds, x_floor the median of the
// rounds' ratios, so that a machine whose speed drifts moves both sides of
// a ratio together.
//
// Each profile runs twice: into the result table as Compute has it, and
// (/values) with the cells kept as numbers, the computation without the
// "0.00" formatting and the table's strings.
#include "engine/profile/computeprofile.h"
#include "engine/profile/mathcalls.h"
#include "engine/profile/profile.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using sluvara::ChannelShape;
using sluvara::ProfileInputs;
using sluvara::ProfileTable;
namespace mathcalls = sluvara::mathcalls;
using Clock = std::chrono::steady_clock;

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
    // The steep cases on a channel that ends inside the first double step:
    // the two searches and little else (the station at the end of the
    // channel and three step ratios), to tell the searches' time from the
    // stepping's.
    {ChannelShape::Trapezoidal, {sluvara::UnitSystem::English, 1e-4f, 10, 0.013f, 0.02f, 100, 0, 2}, 2},
    {ChannelShape::Circular, {sluvara::UnitSystem::English, 1e-4f, 3, 0.013f, 0.02f, 20, 0, 0}, 2},
    {ChannelShape::UShaped, {sluvara::UnitSystem::English, 1e-4f, 3, 0.013f, 0.02f, 20, 0, 0}, 2},
    {ChannelShape::ElongatedCircular, {sluvara::UnitSystem::English, 1e-4f, 3, 0.013f, 0.02f, 20, 0, 1}, 2},
};

// Pinned once, before the first benchmark: every round then runs on the
// same core, with the same caches and clock.
void PinToOneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    int core = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed))
            core = c;
    if (const char *chosen = std::getenv("SLUVARA_BENCH_CPU"))
        core = std::atoi(chosen);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    if (core < 0 || sched_setaffinity(0, sizeof one, &one) != 0)
        std::fprintf(stderr, "engine_bench: could not pin to core %d; figures will move more\n", core);
    else
        std::fprintf(stderr, "engine_bench: pinned to core %d\n", core);
}

// The library calls of the section formulas, on varied arguments like
// theirs (flow areas and perimeters, arctangent ratios, half angles).
enum Call { kPow, kSqrt, kAtan, kSinCos, kLog, kCallKinds };
const char *const kCallNames[kCallKinds] = {"pow", "sqrt", "atan", "sin+cos", "log"};

struct Arguments {
    std::vector<double> sizes, ratios, angles;
};

const Arguments &TheArguments()
{
    static const Arguments arguments = [] {
        constexpr std::size_t kCount = 512;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> size(0.5, 200), ratio(-5, 5), angle(0.01, 3.13);
        Arguments a;
        for (std::size_t i = 0; i < kCount; ++i) {
            a.sizes.push_back(size(random));
            a.ratios.push_back(ratio(random));
            a.angles.push_back(angle(random));
        }
        return a;
    }();
    return arguments;
}

// A zero the compiler cannot see: the latency chains carry each result into
// the next argument through it.
volatile double gZero = 0;

// Nanoseconds per call in a dependent chain: each argument waits on the last
// result (arg[i] + result * 0), less the same chain without the call.
template <class F>
double LatencyNs(const std::vector<double> &args, F call)
{
    const double zero = gZero;
    const auto chain = [&](auto f) {
        double a = args[0];
        const auto start = Clock::now();
        for (std::size_t i = 1; i < args.size(); ++i)
            a = args[i] + f(a) * zero;
        const auto stop = Clock::now();
        benchmark::DoNotOptimize(a);
        return std::chrono::duration<double, std::nano>(stop - start).count() / (args.size() - 1);
    };
    const double withCall = chain(call);
    const double without = chain([](double a) { return a; });
    return withCall - without;
}

// Nanoseconds per call when the calls do not wait on each other.
template <class F>
double ThroughputNs(const std::vector<double> &args, F call)
{
    std::array<double, 4> sums{};
    const auto start = Clock::now();
    for (std::size_t i = 0; i < args.size(); ++i)
        sums[i % 4] += call(args[i]);
    const auto stop = Clock::now();
    benchmark::DoNotOptimize(sums);
    return std::chrono::duration<double, std::nano>(stop - start).count() / args.size();
}

struct CallCosts {
    std::array<double, kCallKinds> latency{}, throughput{};
};

CallCosts TimeCalls()
{
    const Arguments &a = TheArguments();
    CallCosts c;
    const auto time = [&](Call kind, const std::vector<double> &args, auto call) {
        c.latency[kind] = LatencyNs(args, call);
        c.throughput[kind] = ThroughputNs(args, call);
    };
    time(kPow, a.sizes, [](double x) { return std::pow(x, 3.333); });
    time(kSqrt, a.sizes, [](double x) { return std::sqrt(x); });
    time(kAtan, a.ratios, [](double x) { return std::atan(x); });
    time(kSinCos, a.angles, [](double x) { return std::sin(x) + std::cos(x); });
    time(kLog, a.sizes, [](double x) { return std::log(x); });
    return c;
}

std::array<double, kCallKinds> AsArray(const mathcalls::Counts &c)
{
    return {static_cast<double>(c.pow), static_cast<double>(c.sqrt), static_cast<double>(c.atan),
            static_cast<double>(c.sincos), static_cast<double>(c.log)};
}

double Priced(const std::array<double, kCallKinds> &counts, const std::array<double, kCallKinds> &ns)
{
    double sum = 0;
    for (int k = 0; k < kCallKinds; ++k)
        sum += counts[k] * ns[k];
    return sum;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
    // A row at once, as the table and a batch's texts take it, rather than
    // a call per cell.
    void writeRow(int row, std::span<const double> values) override
    {
        std::copy(values.begin(), values.end(), m_values[static_cast<std::size_t>(row)].begin());
    }

private:
    std::array<std::array<double, ProfileTable::kColumns>, ProfileTable::kRows> m_values{};
};

constexpr int kRounds = 301;
constexpr int kProfilesPerRound = 8;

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
    mathcalls::PartCounts &counted = mathcalls::ThreadPartCounts();
    const mathcalls::PartCounts before = counted;
    {
        ProfileInputs inputs = c.inputs;
        sluvara::ComputeProfile(c.shape, inputs, cells);
    }
    std::array<std::array<double, kCallKinds>, mathcalls::kParts> counts{};
    std::array<double, kCallKinds> total{};
    for (int p = 0; p < mathcalls::kParts; ++p) {
        const auto after = AsArray(counted.part[p]), then = AsArray(before.part[p]);
        for (int k = 0; k < kCallKinds; ++k) {
            counts[p][k] = after[k] - then[k];
            total[k] += counts[p][k];
        }
    }
    const auto &critical = counts[static_cast<int>(mathcalls::Part::CriticalSearch)];
    const auto &normal = counts[static_cast<int>(mathcalls::Part::NormalSearch)];
    const auto &rest = counts[static_cast<int>(mathcalls::Part::Rest)];

    std::vector<double> times, floors, chains, rests, ratios;
    std::array<std::vector<double>, kCallKinds> latency, throughput;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const CallCosts cost = TimeCalls();
            const auto start = Clock::now();
            for (int i = 0; i < kProfilesPerRound; ++i) {
                ProfileInputs inputs = c.inputs;
                auto run = sluvara::ComputeProfile(c.shape, inputs, cells);
                benchmark::DoNotOptimize(run);
                benchmark::ClobberMemory();
            }
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kProfilesPerRound;
            const double chain =
                std::max(Priced(critical, cost.latency), Priced(normal, cost.latency)) / 1000;
            const double restUs = Priced(rest, cost.throughput) / 1000;
            times.push_back(us);
            chains.push_back(chain);
            rests.push_back(restUs);
            floors.push_back(chain + restUs);
            ratios.push_back(us / (chain + restUs));
            for (int k = 0; k < kCallKinds; ++k) {
                latency[k].push_back(cost.latency[k]);
                throughput[k].push_back(cost.throughput[k]);
            }
        }
        state.SetIterationTime(Median(times) * 1e-6);
    }
    state.counters["pow"] = total[kPow];
    state.counters["sqrt"] = total[kSqrt];
    state.counters["trig"] = total[kAtan] + total[kSinCos];
    state.counters["log"] = total[kLog];
    state.counters["chain_us"] = Median(chains);
    state.counters["rest_us"] = Median(rests);
    state.counters["floor_us"] = Median(floors);
    state.counters["x_floor"] = Median(ratios);
    state.SetLabel(std::to_string(c.stations) + " stations");

    std::string line;
    for (int k = 0; k < kCallKinds; ++k) {
        char text[80];
        std::snprintf(text, sizeof text, "%s%s %.1f/%.1f", k ? ", " : "", kCallNames[k], Median(latency[k]),
                      Median(throughput[k]));
        line += text;
    }
    std::fprintf(stderr, "  ns latency/throughput: %s\n", line.c_str());
    std::fprintf(stderr,
                 "  calls (pow sqrt atan sincos log): critical %g %g %g %g %g, normal %g %g %g %g %g\n",
                 critical[0], critical[1], critical[2], critical[3], critical[4], normal[0], normal[1],
                 normal[2], normal[3], normal[4]);
}

const char *const kNames[] = {"Trapezoidal/mild16", "Trapezoidal/steep31", "Circular/mild16",
                              "Circular/steep31",   "UShaped/mild16",      "UShaped/steep31",
                              "Elongated/mild16",   "Elongated/steep31",   "Trapezoidal/searches",
                              "Circular/searches",  "UShaped/searches",    "Elongated/searches"};

const bool kRegistered = [] {
    PinToOneCore();
    for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) {
        benchmark::RegisterBenchmark(kNames[i], ComputeProfileBench<ProfileTable>)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(1)
            ->UseManualTime();
        benchmark::RegisterBenchmark((std::string(kNames[i]) + "/values").c_str(),
                                     ComputeProfileBench<ValueCells>)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(1)
            ->UseManualTime();
    }
    return true;
}();

}  // namespace
