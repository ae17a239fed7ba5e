// The json writer on one case's profile, as a batch writes it (from the
// computation's station texts, with and without the "values" member) and as
// compute and show write it (from a table of texts), for two of
// bench/batch-cases.awk's cases.
#include "engine/profile/computecommand.h"
#include "files/profileformats.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

using namespace sluvara;

struct Computed {
    ProfileRecord record;  // its rows the stations' texts
    StationTexts stations;
    ProfileValues values;
};

Computed Compute(ChannelShape shape, UnitSystem units, FieldTexts fields)
{
    Computed c;
    const ComputeCommandResult result = RunComputeCommand(fields, shape, units, c.stations);
    if (result.message || c.stations.rowCount() < 10)
        throw std::runtime_error("the benchmark's case does not compute");
    c.record.shape = shape;
    c.record.units = units;
    c.record.channelName = "Culvert 7";
    c.record.inputs = result.fields;
    c.record.outputs = result.outputs;
    c.values = result.values;
    for (std::size_t r = 0; r < c.stations.rowCount(); ++r) {
        StationRow &row = c.record.rows.emplace_back();
        for (std::size_t column = 0; column < ProfileTable::kColumns; ++column)
            row[column] = c.stations.cell(r, column);
    }
    return c;
}

// A steep trapezoid in SI units (31 stations) and a U-shaped channel (12).
const Computed &Case(int which)
{
    static const Computed steep =
        Compute(ChannelShape::Trapezoidal, UnitSystem::SI, {"300", "10", "3", "0.013", "0.02", "0", "1.5"});
    static const Computed mild =
        Compute(ChannelShape::UShaped, UnitSystem::English, {"1000", "10", "3", "0.013", "0.001", "2.5", ""});
    return which == 0 ? steep : mild;
}

template <class Write>
void Run(benchmark::State &state, Write write)
{
    const Computed &c = Case(static_cast<int>(state.range(0)));
    std::string out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        write(out, c);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["stations"] = static_cast<double>(c.stations.rowCount());
}

void BatchCase(benchmark::State &state)
{
    Run(state, [](std::string &out, const Computed &c) {
        AppendProfileJson(out, c.record, c.stations, std::nullopt, 12345, &c.values);
    });
}

void BatchCaseWithoutValues(benchmark::State &state)
{
    Run(state, [](std::string &out, const Computed &c) {
        AppendProfileJson(out, c.record, c.stations, std::nullopt, 12345);
    });
}

void TableOfTexts(benchmark::State &state)
{
    Run(state, [](std::string &out, const Computed &c) {
        AppendProfileJson(out, c.record, std::nullopt, std::nullopt, &c.values);
    });
}

void TableOfTextsWithoutValues(benchmark::State &state)
{
    Run(state, [](std::string &out, const Computed &c) { AppendProfileJson(out, c.record, std::nullopt); });
}

}  // namespace

BENCHMARK(BatchCase)->Arg(0)->Arg(1);
BENCHMARK(BatchCaseWithoutValues)->Arg(0)->Arg(1);
BENCHMARK(TableOfTexts)->Arg(0)->Arg(1);
BENCHMARK(TableOfTextsWithoutValues)->Arg(0)->Arg(1);
