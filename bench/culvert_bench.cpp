// One culvert answer, and a 100-point performance curve (goals: under 1 ms
// and under 20 ms). The cases take each path of the outlet: a part-full
// barrel whose water surface reaches the crown, a backwater profile, and an
// overtopped road, whose split searches the headwater again and again.
#include "engine/hydraulics/culvert.h"

#include <benchmark/benchmark.h>

using namespace sluvara;

namespace {

CulvertInputs pipe(double slope, double tailwater)
{
    CulvertInputs in;
    in.diameter = 3;
    in.length = 300;
    in.slope = slope;
    in.n = 0.013;
    in.inlet = "concrete-square-headwall";
    in.discharge = 40;
    in.tailwater = tailwater;
    return in;
}

CulvertInputs overtopped()
{
    CulvertInputs in = pipe(0.001, 2.0);
    in.discharge = 80;
    in.crestHeight = 4;
    in.crestLength = 30;
    return in;
}

void BM_CulvertCrown(benchmark::State &state)
{
    const CulvertInputs in = pipe(0.001, 1.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCulvert(in));
}
BENCHMARK(BM_CulvertCrown)->Unit(benchmark::kMicrosecond);

void BM_CulvertBackwater(benchmark::State &state)
{
    const CulvertInputs in = pipe(0.002, 2.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCulvert(in));
}
BENCHMARK(BM_CulvertBackwater)->Unit(benchmark::kMicrosecond);

void BM_CulvertOvertopped(benchmark::State &state)
{
    const CulvertInputs in = overtopped();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCulvert(in));
}
BENCHMARK(BM_CulvertOvertopped)->Unit(benchmark::kMicrosecond);

void BM_CulvertCurve100(benchmark::State &state)
{
    const CulvertInputs in = overtopped();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCulvertCurve(in, 1, 160, 100));
}
BENCHMARK(BM_CulvertCurve100)->Unit(benchmark::kMillisecond);

}  // namespace
