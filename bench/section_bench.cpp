// Normal and critical depth of a surveyed section of 200 points with left
// overbank, channel and right overbank n: within 50 µs each, the section's
// preparation included.
#include "engine/hydraulics/irregularsection.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace sluvara;

// A natural channel 400 ft wide: floodplains with hummocks, a main channel
// 8 ft deep between stations 150 and 250.
IrregularSection River()
{
    IrregularSection s;
    for (int i = 0; i < 200; ++i) {
        const double x = 2.0 * i;
        const double ground = 10 + 0.01 * std::fabs(x - 200) + 0.4 * std::sin(x / 7.0);
        const double channel = x > 150 && x < 250 ? 8 * std::sin((x - 150) / 100 * 3.141592653589793) : 0;
        s.points.push_back({x, ground - channel + (i == 0 || i == 199 ? 8 : 0)});
    }
    s.roughness.kind = RoughnessKind::Banks;
    s.roughness.left = 0.06;
    s.roughness.channel = 0.035;
    s.roughness.right = 0.08;
    s.roughness.leftBank = 150;
    s.roughness.rightBank = 250;
    return s;
}

void NormalDepth(benchmark::State &state)
{
    const IrregularSection river = River();
    for (auto _ : state) {
        const PreparedSection prepared(river);
        benchmark::DoNotOptimize(prepared.normalDepths(3000, 0.0005));
    }
}
BENCHMARK(NormalDepth)->Unit(benchmark::kMicrosecond);

void CriticalDepth(benchmark::State &state)
{
    const IrregularSection river = River();
    for (auto _ : state) {
        const PreparedSection prepared(river);
        benchmark::DoNotOptimize(prepared.criticalDepths(3000));
    }
}
BENCHMARK(CriticalDepth)->Unit(benchmark::kMicrosecond);

// The whole answer: both depths, the properties and the notes.
void SolveSection200Points(benchmark::State &state)
{
    const SectionRequest request{River(), 0.0005, 3000.0, std::nullopt};
    for (auto _ : state)
        benchmark::DoNotOptimize(SolveSection(request));
}
BENCHMARK(SolveSection200Points)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
void Prepare(benchmark::State &state)
{
    const sluvara::IrregularSection river = River();
    for (auto _ : state)
        benchmark::DoNotOptimize(sluvara::PreparedSection(river));
}
BENCHMARK(Prepare)->Unit(benchmark::kMicrosecond);
}  // namespace
