// The design and rating calculations: one design answer per unknown and
// shape, pipe sizing to a depth ratio, and a 100-row rating table (per row
// too). Compute's per-call time is beside analyze's in analysis_bench.
#include "engine/hydraulics/design.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using sluvara::ChannelShape;
using sluvara::DesignQuantity;
using sluvara::DesignRequest;
using sluvara::UnitSystem;

struct Section {
    const char *name;
    ChannelShape shape;
    double size, side, depth;
};

const Section kSections[] = {
    {"trapezoidal", ChannelShape::Trapezoidal, 10, 2, 1.5},
    {"circular", ChannelShape::Circular, 3, 0, 2},
    {"u-shaped", ChannelShape::UShaped, 3, 0, 2.5},
    {"elongated", ChannelShape::ElongatedCircular, 3, 1, 3},
};

const DesignQuantity kUnknowns[] = {DesignQuantity::Discharge, DesignQuantity::Depth, DesignQuantity::Size,
                                    DesignQuantity::ManningsN, DesignQuantity::Slope};

DesignRequest RequestFor(const Section &section, DesignQuantity unknown)
{
    DesignRequest request;
    request.shape = section.shape;
    request.units = UnitSystem::English;
    request.unknown = DesignQuantity::Discharge;
    request.known = {0, section.size, 0.013, 0.001, section.depth, section.side};
    // The discharge that flows uniformly at the section's depth.
    const double Q = *sluvara::SolveDesign(request).value;
    request.unknown = unknown;
    request.known.discharge = Q;
    return request;
}

// range(0): section, range(1): unknown (discharge, depth, size, n, slope).
void Design(benchmark::State &state)
{
    const DesignRequest request = RequestFor(kSections[state.range(0)], kUnknowns[state.range(1)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(sluvara::SolveDesign(request));
    state.SetLabel(kSections[state.range(0)].name);
}
BENCHMARK(Design)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMicrosecond);

// The side slope of the trapezoid, the side height of the elongated conduit.
void DesignSide(benchmark::State &state)
{
    const DesignRequest request = RequestFor(kSections[state.range(0)], DesignQuantity::Side);
    for (auto _ : state)
        benchmark::DoNotOptimize(sluvara::SolveDesign(request));
    state.SetLabel(kSections[state.range(0)].name);
}
BENCHMARK(DesignSide)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// The circular pipe sized for 20 cfs at 0.8 D, and above the greatest
// discharge's depth (ratio 1).
void PipeSizing(benchmark::State &state)
{
    DesignRequest request;
    request.shape = state.range(1) ? ChannelShape::ElongatedCircular : ChannelShape::Circular;
    request.unknown = DesignQuantity::Size;
    request.known = {20, 0, 0.013, 0.002, 0, state.range(1) ? 1.0 : 0.0};
    request.maxDepthRatio = state.range(0) == 0 ? 0.8 : 1.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sluvara::SolveDesign(request));
}
BENCHMARK(PipeSizing)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// 100 discharges; the pipe's run past its full flow and its capacity.
void Rating(benchmark::State &state)
{
    const Section &section = kSections[state.range(0)];
    sluvara::RatingRequest request;
    request.shape = section.shape;
    request.size = section.size;
    request.side = section.side;
    request.manningsN = 0.013;
    request.slope = 0.001;
    for (int i = 1; i <= 100; ++i)
        request.discharges.push_back(0.3 * i);
    for (auto _ : state)
        benchmark::DoNotOptimize(sluvara::ComputeRating(request));
    // items_per_second: rating rows, each a normal and a critical depth
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(request.discharges.size()));
    state.SetLabel(section.name);
}
BENCHMARK(Rating)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
