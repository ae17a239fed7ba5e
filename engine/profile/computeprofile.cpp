// The one profile computation shared by the four shapes. A shape brings its
// geometry record, whose module's section functions are found by argument-
// dependent lookup, its Station class, and from the shape table the ceiling
// of both depth searches, the depth cap while stepping, and its message.
#include "engine/profile/computeprofile.h"
#include "engine/constants.h"
#include "engine/profile/profile.h"

#include "engine/numberformat.h"
#include "engine/profile/checkedmath.h"
#include "engine/profile/mathcalls.h"
#include "engine/profile/modCircular.h"
#include "engine/profile/modElongated.h"
#include "engine/profile/modTrapezoid.h"
#include "engine/profile/modUShaped.h"
#include "engine/profile/shapes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace sluvara {

namespace {

using checked::Div;
using checked::Single;

constexpr int kHalvings = 50;
// The most stations a profile plans: 60 steps of the depth and the control.
constexpr int kMaxStations = 61;

struct ShapeSettings {
    float ceiling;
    bool capped;
    float cap;
};

float Radius(const ProfileInputs &in)
{
    return Single(0.5 * in.diameterOrWidth);
}

// Every number written is finite by construction; this keeps it so.
std::string Text(double value)
{
    if (!std::isfinite(value))
        checked::Fail();
    return FormatFixed2(value);
}

// Writes one station into the current row, and into `kept` as numbers in
// single precision (the cells' numbers are floats; only a round section's
// F+M arrives unrounded), and moves the current row down. A failure
// part-way leaves the cells before it written. `station` holds the section
// at the station's depth y (and may already have been asked for dx/dy there).
template <class Station>
void WriteProfileRow(StationCells &cells, ProfileValues &kept, int &row, Station &station, float Q, float x,
                     float y)
{
    if (row >= ProfileTable::kRows)
        throw std::out_of_range("more stations than the table holds");
    std::array<double, ProfileTable::kColumns> values;
    std::size_t done = 0;
    // Every number written is finite by construction; this keeps it so.
    // The plan's x and y are tested (a length or control depth handed in
    // may be infinite), and the F+M; the rest come from Single, finite.
    auto put = [&](double value) {
        if (!std::isfinite(value))
            checked::Fail();
        values[done++] = value;
    };
    auto putSingle = [&](float value) { values[done++] = value; };
    ProfileValues::Station &numbers = kept.stations[static_cast<std::size_t>(row - 1)];
    kept.stationCount = row;
    try {
        put(x);
        put(y);
        putSingle(station.SpecificEnergy());
        const float area = station.FlowArea();
        putSingle(area);
        putSingle(Single(Q / static_cast<double>(area)));  // a hydraulic quantity: single
        putSingle(station.TopWidth());
        put(station.SpecificForce());
    } catch (...) {
        numbers.values = {};
        for (std::size_t column = 0; column < done; ++column)
            numbers.values[column] = static_cast<float>(values[column]);
        numbers.cells = static_cast<int>(done);
        cells.writeRow(row, std::span<const double>(values.data(), done));
        throw;
    }
    for (std::size_t column = 0; column < values.size(); ++column)
        numbers.values[column] = static_cast<float>(values[column]);
    numbers.cells = ProfileTable::kColumns;
    cells.writeRow(row, values);
    cells.rowWritten(row);
    ++row;
}

// Bisection between 0 and the ceiling on a term that is negative below the
// depth sought and positive above it. No convergence test: 50 halvings.
// Once the trial depth repeats an end of the bracket whose sign is known,
// the remaining halvings cannot change anything (the term is a pure
// function), so they are skipped; the depth found is the same.
class Bisection {
public:
    explicit Bisection(float ceiling) : m_hi(Broadcast(ceiling)), m_y(Broadcast(Single(ceiling / 2.0))) {}

    bool done() const { return m_done; }
    // The depth to try, and once done the depth found.
    float depth() const { return m_y[0]; }
    // The term's value at depth().
    //
    // The new bracket and trial are picked by masks, not by a branch on the
    // term's sign: the processor would guess that branch wrong about half
    // the time, and each wrong guess throws away the work it had begun on
    // the other search. Both possible next trials are formed from the
    // bracket before the term is known, so that the term's sign only picks
    // one. A term of 0 ends the search at the trial depth.
    void take(float value)
    {
        ++m_halvings;
        // The bracket's ends and the trial are finite (the first trial's
        // Single refused a ceiling that is not), so the halves between them
        // are too: they need no Single.
        const float y = m_y[0];
        const Lanes ifBelow = Broadcast(static_cast<float>((static_cast<double>(y) + m_hi[0]) / 2.0));
        const Lanes ifAbove = Broadcast(static_cast<float>((static_cast<double>(m_lo[0]) + y) / 2.0));
        const Lanes term = Broadcast(value);
        const Lanes zero = Broadcast(0.0f);
        const Mask below = term < zero;
        const Mask above = ~(term <= zero);
        m_lo = Choose(below, m_y, m_lo);
        m_hi = Choose(above, m_y, m_hi);
        m_loTried |= below;
        m_hiTried |= above;
        m_y = Choose(below, ifBelow, Choose(above, ifAbove, m_y));
        // Done after 50 halvings, on a term of 0, or once the trial repeats
        // an end whose sign is known; formed here, once per halving, with
        // no branch.
        const Mask repeats = (m_loTried & (m_y == m_lo)) | (m_hiTried & (m_y == m_hi)) | (term == zero);
        m_done = (m_halvings >= kHalvings) | (repeats[0] != 0);
    }

private:
    // The floats of the search in a vector register (every lane the same;
    // GCC's vector types), where its comparisons give masks that pick
    // between them: no branch, and no move between the float and the
    // integer registers on the search's chain of dependent steps.
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
    static Lanes Broadcast(float x) { return Lanes{x, x, x, x}; }
    static Lanes Choose(Mask choose, Lanes chosen, Lanes otherwise)
    {
        return std::bit_cast<Lanes>((choose & std::bit_cast<Mask>(chosen)) |
                                    (~choose & std::bit_cast<Mask>(otherwise)));
    }

    Lanes m_lo = Broadcast(0.0f);
    Lanes m_hi;
    Lanes m_y;
    Mask m_loTried{}, m_hiTried{};
    int m_halvings = 0;
    bool m_done = false;
};

// The stations of a profile's plan after the first, each with its section
// and dx/dy taken ahead of the double step that needs it. The depths,
// sections and dx/dy do not depend on the distance walked, so a block of
// stations is taken at once, each phase for the whole block before the
// next: the library calls of many stations then sit side by side, where the
// processor works on them at once, instead of behind each double step's
// chain of divisions. A failure ahead is only noted; the double step that
// needs the station meets it, as if it had been taken there.
template <class Station, class Geometry>
class StationsAhead {
    static_assert(std::is_trivially_destructible_v<Station>);

public:
    StationsAhead(const Geometry &geo, const Flow &flow) : m_geo(geo), m_flow(flow) {}

    // The last station taken (0: none yet).
    int last() const { return m_last; }
    // Takes the stations after last() up to `last`; `depthOf(k)` forms
    // station k's depth (and may fail).
    template <class DepthOf>
    void take(int last, DepthOf depthOf)
    {
        const int first = m_last + 1;
        for (int k = first; k <= last; ++k) {
            m_fails[k] = false;
            try {
                ::new (m_slots[k].bytes) Station(depthOf(k), m_geo, m_flow);
            } catch (const checked::ArithmeticFailure &) {
                m_fails[k] = true;
            }
        }
        for (int k = first; k <= last; ++k)
            if (!m_fails[k])
                station(k).takeHalfAngleAhead();
        for (int k = first; k <= last; ++k)
            if (!m_fails[k])
                station(k).takeSinCosAhead();
        for (int k = first; k <= last; ++k)
            if (!m_fails[k])
                station(k).takePowersAhead();
        for (int k = first; k <= last; ++k) {
            if (m_fails[k])
                continue;
            try {
                m_ratio[k] = station(k).StepRatio();
            } catch (const checked::ArithmeticFailure &) {
                m_fails[k] = true;
            }
        }
        m_last = last;
    }
    // True when forming station k's depth, its section or its dx/dy failed.
    bool fails(int k) const { return m_fails[k]; }
    // Station k and its dx/dy, where it does not fail.
    Station &station(int k) { return *std::launder(reinterpret_cast<Station *>(m_slots[k].bytes)); }
    double ratio(int k) const { return m_ratio[k]; }

private:
    struct Slot {
        alignas(Station) unsigned char bytes[sizeof(Station)];
    };
    const Geometry &m_geo;
    const Flow &m_flow;
    int m_last = 0;
    std::array<Slot, kMaxStations> m_slots;
    std::array<double, kMaxStations> m_ratio;
    std::array<bool, kMaxStations> m_fails;
};

template <class Station, class Geometry>
void RunProfile(const Geometry &geo, const Flow &flow, const ShapeSettings &shape, ProfileInputs &in,
                StationCells &cells, ProfileRun &run)
{
    const float Q = flow.Q;
    const float So = in.invertSlope;
    const float L = in.length;

    // Critical depth, then normal depth: two searches that do not depend on
    // each other, taken a halving of each in turn so that the processor
    // can work on both at once. What either finds, and which failure ends
    // the profile, are as if one ran after the other: a failure of the
    // second counts only once the first has ended without one.
    Bisection critical(shape.ceiling);
    std::optional<Bisection> normal;
    std::optional<FrictionSearch> friction;
    bool normalFailed = false;
    if (So > 0) {
        normal.emplace(shape.ceiling);
        friction.emplace(flow);
    }
    const auto normalGoesOn = [&] { return normal && !normalFailed && !normal->done(); };
    // The two trials' half angles, then their sines and cosines, are taken
    // side by side: one trial's calls after the other's would fill the
    // processor's window with one chain and leave the other waiting.
    std::optional<Station> criticalTrial, normalTrial;
    while (!critical.done() || normalGoesOn()) {
        const bool takeCritical = !critical.done();
        const bool takeNormal = normalGoesOn();
        if (takeCritical)
            criticalTrial.emplace(critical.depth(), geo, flow);
        if (takeNormal)
            normalTrial.emplace(normal->depth(), geo, flow);
        const auto ahead = [&](auto step) {
            if (takeCritical) {
                mathcalls::CountAs(mathcalls::Part::CriticalSearch);
                step(*criticalTrial);
            }
            if (takeNormal) {
                mathcalls::CountAs(mathcalls::Part::NormalSearch);
                step(*normalTrial);
            }
        };
        ahead([](Station &trial) { trial.takeHalfAngleAhead(); });
        ahead([](Station &trial) { trial.takeSinCosAhead(); });
        if (takeCritical) {
            mathcalls::CountAs(mathcalls::Part::CriticalSearch);
            critical.take(criticalTrial->FroudeTerm());
        }
        if (takeNormal) {
            mathcalls::CountAs(mathcalls::Part::NormalSearch);
            try {
                normal->take(normalTrial->FrictionSearchTerm(*friction));
            } catch (const checked::ArithmeticFailure &) {
                normalFailed = true;
            }
        }
    }
    mathcalls::CountAs(mathcalls::Part::Rest);
    const float yc = critical.depth();

    if (in.controlDepth == 0)
        in.controlDepth = yc;
    const float y0 = in.controlDepth;

    float yn;
    float normalArea = 0;
    if (So <= 0) {
        yn = Single(3.0 * yc);
        run.outputs.normalDepth = "----";
        run.outputs.normalArea = "----";
    } else {
        if (normalFailed)
            checked::Fail();
        yn = normal->depth();
        run.outputs.normalDepth = Text(yn);
        normalArea = FlowArea(yn, geo);
        run.outputs.normalArea = Text(normalArea);
        run.values.normalDepth = yn;
        run.values.normalArea = normalArea;
    }
    run.outputs.criticalDepth = Text(yc);
    run.values.criticalDepth = yc;
    const float criticalArea = FlowArea(yc, geo);
    run.outputs.criticalArea = Text(criticalArea);
    run.values.criticalArea = criticalArea;

    // The four plans: which end the control lies at, how far the depth goes.
    const bool steep = yc > yn;
    bool upstream;
    int N = 30;
    float d;
    if (steep && y0 <= yc) {
        upstream = true;
        N = 60;
        d = Single(0.998 * (static_cast<double>(yn) - y0) / 60.0);
    } else if (steep) {
        upstream = false;
        d = Single((static_cast<double>(yc) - y0) / 30.0);
    } else if (y0 < yc) {
        upstream = true;
        d = Single((static_cast<double>(yc) - y0) / 30.0);
    } else {
        upstream = false;
        d = Single(0.998 * (static_cast<double>(yn) - y0) / 30.0);
    }
    const double s = upstream ? 1.0 : -1.0;
    run.outputs.control = upstream ? "upstream" : "downstream";
    run.controlDepthText = Text(y0);
    run.values.controlDepth = y0;
    ProfileTrace &trace = run.trace;
    trace.planned = true;
    trace.yc = yc;
    trace.yn = yn;
    trace.criticalArea = criticalArea;
    trace.normalArea = normalArea;
    trace.y0 = y0;
    trace.upstream = upstream;
    // A station counts once its row is written whole.
    auto traced = [&trace](float xs, float ys) {
        if (trace.stationCount < ProfileTrace::kMaxStations)
            trace.stations[static_cast<std::size_t>(trace.stationCount++)] = {xs, ys};
    };

    auto capped = [&](float y) { return shape.capped && y > shape.cap ? shape.cap : y; };

    // Simpson's rule over double steps of the depth. A double step's end is
    // the next station: both take the section at that depth from one object.
    // The stations are taken ahead in blocks that grow (1, 2, 4, 8, 16 double
    // steps), so a profile that ends at the channel's length early takes few
    // stations it does not use.
    float x = 0;
    float y = y0;
    int row = 1;
    Station first(y, geo, flow);
    WriteProfileRow(cells, run.values, row, first, Q, x, y);
    traced(x, y);
    StationsAhead<Station, Geometry> ahead(geo, flow);
    // An end is capped, a midpoint is not.
    const auto depthOf = [&](int k) {
        const float depth = Single(y0 + static_cast<double>(k) * d);
        return k % 2 == 0 ? capped(depth) : depth;
    };
    int block = 1;
    // dx/dy at the previous station: the end of the previous double step.
    double ratioAtY = first.StepRatio();
    for (int j = 1; j <= N - 1; j += 2) {
        if (j + 1 > ahead.last()) {
            ahead.take(std::min(N, ahead.last() + 2 * block), depthOf);
            block *= 2;
        }
        // The end's depth, the midpoint's, then dx/dy at each: the first of
        // them to fail ends the profile, and none writes a row.
        if (ahead.fails(j + 1) || ahead.fails(j))
            checked::Fail();
        Station &end = ahead.station(j + 1);
        const float yEnd = end.depth();
        const double ratioAtEnd = ahead.ratio(j + 1);
        const double ratios = ratioAtY + ratioAtEnd + 4.0 * ahead.ratio(j);
        ratioAtY = ratioAtEnd;
        const float dx = Single(s * d * ratios / 3.0);
        x = Single(static_cast<double>(x) + dx);
        if (x > L) {
            // Passed the end of the channel: the depth at L, inside this double step.
            const double back = Div(2.0 * d * (static_cast<double>(x) - L), dx);
            const float yL = capped(Single(yEnd - back));
            Station last(yL, geo, flow);
            WriteProfileRow(cells, run.values, row, last, Q, L, yL);
            traced(L, yL);
            return;
        }
        y = yEnd;
        if (j == N - 1 && x < 0)
            x = L;
        WriteProfileRow(cells, run.values, row, end, Q, x, y);
        traced(x, y);
    }
}

// The geometry and settings are formed inside, after the current row is
// set, since forming them can fail too (r, K or D + h beyond single).
template <class Station, class Make>
ProfileRun Compute(const ShapeInfo &info, ProfileInputs &in, StationCells &target, Make makeGeometry)
{
    ProfileRun run;
    StationCells &cells = target;
    mathcalls::CountAs(mathcalls::Part::Rest);
    try {
        cells.startRows();
        const Flow flow = MakeFlow(in);
        ShapeSettings settings{kOpenChannelCeiling, false, 0.0f};
        if (info.searchCeiling == SearchCeiling::FullHeight || info.depthCapped) {
            const float height = FullHeight(info, in);
            if (info.searchCeiling == SearchCeiling::FullHeight)
                settings.ceiling = height;
            settings.capped = info.depthCapped;
            settings.cap = height;
        }
        RunProfile<Station>(makeGeometry(), flow, settings, in, cells, run);
    } catch (const checked::ArithmeticFailure &) {
        run.failure = info.geometryMessage();
    } catch (...) {
        // Nothing else is expected (the table's bounds are never passed);
        // whatever it is, it ends this profile like any other failure.
        run.failure = info.geometryMessage();
    }
    return run;
}

}  // namespace

Flow MakeFlow(const ProfileInputs &in)
{
    Flow flow{};
    flow.Q = in.discharge;
    flow.So = in.invertSlope;
    if (in.units == UnitSystem::SI) {
        flow.g = constants::kGravitySI;
        flow.K = Single(Div(static_cast<double>(in.manningsN) * in.manningsN, in.invertSlope));
    } else {
        flow.g = constants::kGravityEnglish;
        const double manning = in.manningsN / constants::kManningEnglish;
        flow.K = Single(Div(manning * manning, in.invertSlope));
    }
    return flow;
}

void StationCells::writeRow(int row, std::span<const double> values)
{
    for (std::size_t column = 0; column < values.size(); ++column)
        writeCell(row, static_cast<int>(column), values[column]);
}

void TableCells::writeCell(int row, int column, double value)
{
    Fixed2Buffer buffer;
    m_table.writeCell(row, column, FormatFixed2(value, buffer));
}

// The row's texts by the in-place formatter, whose short way takes the
// single-precision values a station's cells nearly all are.
//
// A short text (nearly every one) is written straight into its cell, made 15
// zero bytes first (which a std::string holds in place) and then cut to the
// text's length: no copy, whose wide reads would have to wait for the
// formatter's narrow writes to the bytes they read.
void TableCells::writeRow(int row, std::span<const double> values)
{
    if (values.empty())
        return;
    constexpr std::size_t kShortCell = 15;
    static_assert(kFixed2ShortLength <= kShortCell);
    std::array<std::string, ProfileTable::kColumns> &cells = m_table.rowCells(row);
    const std::size_t count = std::min(values.size(), cells.size());
    for (std::size_t column = 0; column < count; ++column) {
        std::string &cell = cells[column];
        const double value = values[column];
        if (std::fabs(value) < kFixed2ShortBelow) {
            cell.assign(kShortCell, '\0');
            cell.resize(static_cast<std::size_t>(FormatFixed2To(value, cell.data()) - cell.data()));
        } else {
            std::array<char, kFixed2MaxLength> text;
            const char *end = FormatFixed2To(value, text.data());
            cell.assign(text.data(), static_cast<std::size_t>(end - text.data()));
        }
    }
    if (values.size() > count)
        throw std::out_of_range("ProfileTable: cell outside the table");
}

ProfileRun ComputeProfile(ChannelShape shape, ProfileInputs &inputs, ProfileTable &table)
{
    TableCells cells(table);
    return ComputeProfile(shape, inputs, cells);
}

ProfileRun ComputeProfile(ChannelShape shape, ProfileInputs &inputs, StationCells &cells)
{
    const ShapeInfo &info = ShapeInfoOf(shape);
    switch (shape) {
    case ChannelShape::Trapezoidal:
        return Compute<modTrapezoid::Station>(info, inputs, cells, [&] {
            return modTrapezoid::Geometry{inputs.diameterOrWidth, inputs.side};
        });
    case ChannelShape::Circular:
        return Compute<modCircular::Station>(info, inputs, cells,
                                             [&] { return modCircular::Geometry{Radius(inputs)}; });
    case ChannelShape::UShaped:
        return Compute<modUShaped::Station>(info, inputs, cells,
                                            [&] { return modUShaped::Geometry{Radius(inputs)}; });
    case ChannelShape::ElongatedCircular:
        return Compute<modElongated::Station>(info, inputs, cells, [&] {
            return modElongated::Geometry{Radius(inputs), inputs.side};
        });
    case ChannelShape::None: break;
    }
    return {};
}

}  // namespace sluvara
