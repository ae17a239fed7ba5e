// The one profile computation shared by the four shapes. A shape brings its
// section functions (bound to its geometry) and three settings: the ceiling
// of both depth searches, the depth cap while stepping, and its message.
#include "engine/profile.h"

#include "engine/checkedmath.h"
#include "engine/modCircular.h"
#include "engine/modElongated.h"
#include "engine/modTrapezoid.h"
#include "engine/modUShaped.h"
#include "engine/numberformat.h"

#include <cmath>
#include <utility>

namespace sluvara {

namespace {

using checked::Div;
using checked::Single;

constexpr int kHalvings = 50;
constexpr float kPi = 3.141593f;

// The constants every shape sees: g, K and the inputs the functions take.
struct Flow {
    float Q, g, K, So;
};

Flow MakeFlow(const ProfileInputs &in)
{
    Flow flow{};
    flow.Q = in.Q;
    flow.So = in.So;
    if (in.units) {
        flow.g = 9.806001f;
        flow.K = Single(Div(static_cast<double>(in.n) * in.n, in.So));
    } else {
        flow.g = 32.2f;
        const double manning = in.n / 1.486;
        flow.K = Single(Div(manning * manning, in.So));
    }
    return flow;
}

struct ShapeSettings {
    float ceiling;
    bool capped;
    float cap;
};

struct Trapezoid {
    float b, m;
    Flow f;

    float TopWidth(float y) const { return modTrapezoid::TopWidth(y, b, m); }
    float FlowArea(float y) const { return modTrapezoid::FlowArea(y, b, m); }
    float SpecificEnergy(float y) const { return modTrapezoid::SpecificEnergy(y, b, m, f.Q, f.g); }
    float FroudeTerm(float y) const { return modTrapezoid::FroudeTerm(y, b, m, f.Q, f.g); }
    float FrictionTerm(float y) const { return modTrapezoid::FrictionTerm(y, b, m, f.Q, f.K); }
    double StepRatio(float y) const { return modTrapezoid::StepRatio(y, b, m, f.Q, f.g, f.K, f.So); }
    double SpecificForce(float y) const { return modTrapezoid::SpecificForce(y, b, m, f.Q, f.g); }

    // A station's values; the trapezoid has nothing to share between them.
    struct Station {
        const Trapezoid &s;
        float y;
        float SpecificEnergy() const { return s.SpecificEnergy(y); }
        float FlowArea() const { return s.FlowArea(y); }
        float TopWidth() const { return s.TopWidth(y); }
        double SpecificForce() const { return s.SpecificForce(y); }
        double StepRatio(float, float) const { return s.StepRatio(y); }
    };
    Station StationAt(float y) const { return {*this, y}; }
};

struct Circular {
    float r, pi;
    Flow f;

    float TopWidth(float y) const { return modCircular::TopWidth(y, r); }
    float FlowArea(float y) const { return modCircular::FlowArea(y, r, pi); }
    float SpecificEnergy(float y) const { return modCircular::SpecificEnergy(y, r, f.Q, pi, f.g); }
    float FroudeTerm(float y) const { return modCircular::FroudeTerm(y, r, f.Q, pi, f.g); }
    float FrictionTerm(float y) const { return modCircular::FrictionTerm(y, r, f.Q, pi, f.K); }
    double StepRatio(float y) const { return modCircular::StepRatio(y, r, f.Q, pi, f.g, f.K, f.So); }
    double SpecificForce(float y) const { return modCircular::SpecificForce(y, r, pi, f.Q, f.g); }
    modCircular::Station StationAt(float y) const { return {y, r, pi, f.Q, f.g}; }
};

struct UShaped {
    float r, pi;
    Flow f;

    float TopWidth(float y) const { return modUShaped::TopWidth(y, r); }
    float FlowArea(float y) const { return modUShaped::FlowArea(y, r, pi); }
    float SpecificEnergy(float y) const { return modUShaped::SpecificEnergy(y, r, f.Q, pi, f.g); }
    float FroudeTerm(float y) const { return modUShaped::FroudeTerm(y, r, f.Q, pi, f.g); }
    float FrictionTerm(float y) const { return modUShaped::FrictionTerm(y, r, f.Q, pi, f.K); }
    double StepRatio(float y) const { return modUShaped::StepRatio(y, r, f.Q, pi, f.g, f.K, f.So); }
    double SpecificForce(float y) const { return modUShaped::SpecificForce(y, r, pi, f.Q, f.g); }
    modUShaped::Station StationAt(float y) const { return {y, r, pi, f.Q, f.g}; }
};

struct Elongated {
    float r, pi, h;
    Flow f;

    float TopWidth(float y) const { return modElongated::TopWidth(y, r, h); }
    float FlowArea(float y) const { return modElongated::FlowArea(y, r, pi, h); }
    float SpecificEnergy(float y) const { return modElongated::SpecificEnergy(y, r, f.Q, pi, f.g, h); }
    float FroudeTerm(float y) const { return modElongated::FroudeTerm(y, r, f.Q, pi, f.g, h); }
    float FrictionTerm(float y) const { return modElongated::FrictionTerm(y, r, f.Q, pi, f.K, h); }
    double StepRatio(float y) const { return modElongated::StepRatio(y, r, f.Q, pi, f.g, f.K, f.So, h); }
    double SpecificForce(float y) const { return modElongated::SpecificForce(y, r, pi, f.Q, f.g, h); }
    modElongated::Station StationAt(float y) const { return {y, r, pi, f.Q, f.g, h}; }
};

float Radius(const ProfileInputs &in)
{
    return Single(0.5 * in.D);
}

// Every number written is finite by construction; this keeps it so.
std::string Text(double value)
{
    if (!std::isfinite(value))
        checked::Fail();
    return FormatFixed2(value);
}

void WriteCell(ProfileTable &table, int row, int column, double value)
{
    if (!std::isfinite(value))
        checked::Fail();
    Fixed2Buffer buffer;
    table.writeCell(row, column, FormatFixed2(value, buffer));
}

// Writes one station into the table's current row, column by column, and
// moves the current row down. A failure part-way leaves the cells written.
// `station` holds the section at the station's depth y (and may already
// have been asked for dx/dy there).
template <class Station>
void WriteProfileRow(ProfileTable &table, Station &station, float Q, float x, float y)
{
    const int row = table.currentRow();
    WriteCell(table, row, 0, x);
    WriteCell(table, row, 1, y);
    WriteCell(table, row, 2, station.SpecificEnergy());
    const float area = station.FlowArea();
    WriteCell(table, row, 3, area);
    WriteCell(table, row, 4, Single(Div(Q, area)));  // a hydraulic quantity: single
    WriteCell(table, row, 5, station.TopWidth());
    WriteCell(table, row, 6, station.SpecificForce());
    table.setCurrentRow(row + 1);
}

// Bisection between 0 and the ceiling on a term that is negative below the
// depth sought and positive above it. No convergence test: 50 halvings.
// Once the trial depth repeats an end of the bracket whose sign is known,
// the remaining halvings cannot change anything (the term is a pure
// function), so they are skipped; the depth found is the same.
template <class Term>
float Bisect(float ceiling, Term term)
{
    float lo = 0;
    float hi = ceiling;
    bool loTried = false;
    bool hiTried = false;
    float y = Single(ceiling / 2.0);
    for (int i = 0; i < kHalvings; ++i) {
        if ((loTried && y == lo) || (hiTried && y == hi))
            break;
        const float value = term(y);
        if (value == 0)
            break;
        if (value < 0) {
            lo = y;
            loTried = true;
        } else {
            hi = y;
            hiTried = true;
        }
        y = Single((static_cast<double>(lo) + hi) / 2.0);
    }
    return y;
}

template <class Section>
void RunProfile(const Section &section, const ShapeSettings &shape, ProfileInputs &in,
                ProfileTable &table, ProfileRun &run)
{
    const float Q = section.f.Q;
    const float So = in.So;
    const float L = in.XL;

    const float yc = Bisect(shape.ceiling, [&](float y) { return section.FroudeTerm(y); });

    if (in.YCont == 0)
        in.YCont = yc;
    const float y0 = in.YCont;

    float yn;
    if (So <= 0) {
        yn = Single(3.0 * yc);
        run.outputs.normalDepth = "----";
        run.outputs.normalArea = "----";
    } else {
        yn = Bisect(shape.ceiling, [&](float y) { return section.FrictionTerm(y); });
        run.outputs.normalDepth = Text(yn);
        run.outputs.normalArea = Text(section.FlowArea(yn));
    }
    run.outputs.criticalDepth = Text(yc);
    run.outputs.criticalArea = Text(section.FlowArea(yc));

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
    ProfileTrace &trace = run.trace;
    trace.planned = true;
    trace.yc = yc;
    trace.yn = yn;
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
    const float K = section.f.K;
    float x = 0;
    float y = y0;
    auto first = section.StationAt(y);
    WriteProfileRow(table, first, Q, x, y);
    traced(x, y);
    // dx/dy at the previous station: the end of the previous double step.
    double ratioAtY = first.StepRatio(K, So);
    for (int j = 1; j <= N - 1; j += 2) {
        const float yEnd = capped(Single(y0 + static_cast<double>(j + 1) * d));
        const float yMid = Single(y0 + static_cast<double>(j) * d);
        auto end = section.StationAt(yEnd);
        const double ratioAtEnd = end.StepRatio(K, So);
        const double ratios = ratioAtY + ratioAtEnd + 4.0 * section.StepRatio(yMid);
        ratioAtY = ratioAtEnd;
        const float dx = Single(s * d * ratios / 3.0);
        x = Single(static_cast<double>(x) + dx);
        if (x > L) {
            // Passed the end of the channel: the depth at L, inside this double step.
            const double back = Div(2.0 * d * (static_cast<double>(x) - L), dx);
            const float yL = capped(Single(yEnd - back));
            auto last = section.StationAt(yL);
            WriteProfileRow(table, last, Q, L, yL);
            traced(L, yL);
            return;
        }
        y = yEnd;
        if (j == N - 1 && x < 0)
            x = L;
        WriteProfileRow(table, end, Q, x, y);
        traced(x, y);
    }
}

// The shape's section and settings are formed inside, after the current row
// is set, since forming them can fail too (r, K or D + h beyond single).
template <class Make>
ProfileRun Compute(Message (*message)(), ProfileInputs &in, ProfileTable &table, Make make)
{
    ProfileRun run;
    try {
        table.setCurrentRow(1);
        const Flow flow = MakeFlow(in);
        const auto [section, shape] = make(flow);
        RunProfile(section, shape, in, table, run);
    } catch (const checked::ArithmeticFailure &) {
        run.failure = message();
    } catch (...) {
        // Nothing else is expected (the table's bounds are never passed);
        // whatever it is, it ends this profile like any other failure.
        run.failure = message();
    }
    return run;
}

}  // namespace

ProfileRun ComputeProfile(ChannelShape shape, ProfileInputs &inputs, ProfileTable &table)
{
    switch (shape) {
    case ChannelShape::Trapezoidal:
        return Compute(&messages::InvalidGeometryShort, inputs, table, [&](const Flow &f) {
            return std::pair{Trapezoid{inputs.D, inputs.side, f}, ShapeSettings{100.0f, false, 0.0f}};
        });
    case ChannelShape::Circular:
        return Compute(&messages::InvalidGeometryLong, inputs, table, [&](const Flow &f) {
            return std::pair{Circular{Radius(inputs), kPi, f}, ShapeSettings{inputs.D, true, inputs.D}};
        });
    case ChannelShape::UShaped:
        return Compute(&messages::InvalidGeometryShort, inputs, table, [&](const Flow &f) {
            return std::pair{UShaped{Radius(inputs), kPi, f}, ShapeSettings{100.0f, false, 0.0f}};
        });
    case ChannelShape::ElongatedCircular:
        return Compute(&messages::InvalidGeometryLong, inputs, table, [&](const Flow &f) {
            // The conduit's full height: search ceiling and depth cap.
            const float height = Single(static_cast<double>(inputs.D) + inputs.side);
            return std::pair{Elongated{Radius(inputs), kPi, inputs.side, f},
                             ShapeSettings{height, true, height}};
        });
    case ChannelShape::None:
        break;
    }
    return {};
}

std::string DefaultChannelName(ChannelShape shape)
{
    switch (shape) {
    case ChannelShape::Trapezoidal: return "Trapezoidal Channel";
    case ChannelShape::Circular: return "Circular Channel";
    case ChannelShape::UShaped: return "U-shaped Channel";
    case ChannelShape::ElongatedCircular: return "Elongated Circular Channel";
    case ChannelShape::None: break;
    }
    return {};
}

}  // namespace sluvara
