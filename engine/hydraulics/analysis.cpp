#include "engine/hydraulics/analysis.h"
#include "engine/constants.h"

#include "engine/hydraulics/quadrature.h"
#include "engine/hydraulics/rootfinding.h"
#include "engine/profile/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sluvara {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Each integral to this relative accuracy, comfortably inside 1e-7 for a
// distance summed from many of them.
constexpr double kRelativeAccuracy = 1e-10;

// ---- The gradually-varied-flow equation in double precision.

class Equation {
public:
    Equation(const SectionGeometry &geometry, const SectionFlow &flow)
        : m_geometry(geometry), m_flow(flow), m_g(gravity(flow.units)),
          m_k2(std::pow(flow.n / manningFactor(flow.units), 2)), m_normals(normalDepths(geometry, flow)),
          m_yc(criticalDepth(geometry, flow.Q, flow.units)), m_full(fullDepth(geometry)),
          m_breaks(sectionBreaks(geometry)),
          m_areaExponent(geometry.model == HydraulicsModel::Profile ? constants::kProfileAreaExponent
                                                                    : constants::kAreaExponent),
          m_perimeterExponent(geometry.model == HydraulicsModel::Profile
                                  ? constants::kProfilePerimeterExponent
                                  : constants::kPerimeterExponent)
    {
        // A conduit's top half circle: from its last break to the crown.
        m_crownZone = isClosedConduit(geometry) && !m_breaks.empty() ? m_breaks.back() : kInfinity;
    }

    const SectionGeometry &geometry() const { return m_geometry; }
    const SectionFlow &flow() const { return m_flow; }
    const std::vector<double> &normals() const { return m_normals; }
    std::optional<double> yc() const { return m_yc; }

    // dx/dy = (1 - Fr^2) / (So - Sf): with the profile's constants, its StepRatio.
    double ratio(double y) const
    {
        const SectionAt section = sectionAt(m_geometry, y);
        const double A = section.area, T = section.topWidth, P = section.wettedPerimeter;
        const double Q2 = m_flow.Q * m_flow.Q;
        const double froudeTerm = 1.0 - Q2 * T / (m_g * A * A * A);
        const double Sf = m_k2 * Q2 * std::pow(P, m_perimeterExponent) / std::pow(A, m_areaExponent);
        return froudeTerm / (m_flow.So - Sf);
    }

    // The integral of dx/dy from depth ya to yb: the distance between them
    // along a profile. None when a normal depth lies between them (the
    // profile cannot pass it) or the section gives out.
    std::optional<double> distance(double ya, double yb) const
    {
        if (ya == yb)
            return 0.0;
        const double lo = std::min(ya, yb), hi = std::max(ya, yb);
        std::optional<double> pole;
        for (const double yn : m_normals) {
            if (yn >= lo && yn <= hi)
                return std::nullopt;
            if (!pole || std::fabs(yn - ya) < std::fabs(*pole - ya))
                pole = yn;
        }
        // Piece by piece between the section's breaks, where the width has a kink.
        double value = 0;
        double from = ya;
        const double direction = yb > ya ? 1.0 : -1.0;
        for (std::size_t i = 0; i <= m_breaks.size() && std::isfinite(value); ++i) {
            double to = yb;
            for (const double b : m_breaks)
                if ((b - from) * direction > 0 && (b - yb) * direction < 0 &&
                    std::fabs(b - from) < std::fabs(to - from))
                    to = b;
            value += piece(from, to, pole);
            if (to == yb)
                break;
            from = to;
        }
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    }

private:
    // The integral between two depths with no break and no normal depth between them.
    double piece(double ya, double yb, std::optional<double> pole) const
    {
        if (pole) {
            // y = yn + side e^t: dx/dy grows as 1 / (y - yn) near yn, and
            // dx/dt stays smooth.
            const double p = *pole;
            const double side = ya > p ? 1.0 : -1.0;
            const auto integrand = [&](double t) {
                const double d = std::exp(t);
                return ratio(p + side * d) * side * d;
            };
            return numerics::integrate(integrand, std::log(std::fabs(ya - p)), std::log(std::fabs(yb - p)),
                                       kRelativeAccuracy);
        }
        if (std::min(ya, yb) >= m_crownZone) {
            // Toward a conduit's crown the top width closes as the root of
            // the height left: y = crown - u^2 keeps dx/du smooth.
            const auto integrand = [&](double u) { return -2.0 * u * ratio(m_full - u * u); };
            return numerics::integrate(integrand, std::sqrt(m_full - ya), std::sqrt(m_full - yb),
                                       kRelativeAccuracy);
        }
        return numerics::integrate([&](double y) { return ratio(y); }, ya, yb, kRelativeAccuracy);
    }

    SectionGeometry m_geometry;
    SectionFlow m_flow;
    double m_g, m_k2;
    std::vector<double> m_normals;
    std::optional<double> m_yc;
    double m_full;  // infinity for the open shapes
    std::vector<double> m_breaks;
    double m_areaExponent, m_perimeterExponent;
    double m_crownZone;
};

// ---- Classification.

const char *kNotes[5][4] = {
    // Mild
    {"The control depth is the normal depth: the flow is uniform and its depth does not change along the "
     "channel.",
     "M1, a backwater curve above normal depth: the depth rises downstream toward the control (a dam, a "
     "gate, a "
     "high water level downstream) and falls to normal depth far upstream.",
     "M2, a drawdown curve between normal and critical depth: the depth falls downstream toward the control "
     "(a free "
     "overfall, a drop, a steeper reach) and rises to normal depth far upstream.",
     "M3, supercritical flow below critical depth, as downstream of a sluice gate: the depth rises "
     "downstream toward "
     "critical depth, which it cannot pass, so a hydraulic jump or another control must occur before it."},
    // Steep
    {"The control depth is the normal depth: the flow is uniform and its depth does not change along the "
     "channel.",
     "S1, subcritical flow above critical depth on a steep slope, as behind an obstruction downstream: the "
     "depth "
     "rises downstream, and upstream the flow must come through a hydraulic jump or another control.",
     "S2, a drawdown curve between critical and normal depth, as just downstream of a change to steep slope: "
     "the "
     "depth falls downstream toward normal depth.",
     "S3, supercritical flow below normal depth, as downstream of a sluice gate on a steep slope: the depth "
     "rises "
     "downstream toward normal depth."},
    // Critical
    {"The control depth is the critical depth on a critical slope: the flow is uniform at critical depth, "
     "which is "
     "unstable, with waves on its surface.",
     "C1, subcritical flow above critical depth on a critical slope: the water surface is nearly level and, "
     "close "
     "to critical depth, unstable and wavy.",
     "",
     "C3, supercritical flow below critical depth on a critical slope: the depth rises downstream toward "
     "critical "
     "depth; close to it the flow is unstable and wavy."},
    // Horizontal
    {"", "",
     "H2, a drawdown curve above critical depth on a horizontal bed: the depth falls downstream toward the "
     "control "
     "(a free overfall, a drop).",
     "H3, supercritical flow below critical depth on a horizontal bed: the depth rises downstream toward "
     "critical "
     "depth, so a hydraulic jump or another control must occur before it."},
    // Adverse
    {"", "",
     "A2, a drawdown curve above critical depth on an adverse slope: the depth falls downstream toward the "
     "control "
     "(a free overfall, a drop).",
     "A3, supercritical flow below critical depth on an adverse slope: the depth rises downstream toward "
     "critical "
     "depth, so a hydraulic jump or another control must occur before it."},
};

// ---- The conduit.

ConduitAnalysis analyzeConduit(const Equation &eq)
{
    ConduitAnalysis conduit;
    const SectionFlow &flow = eq.flow();
    conduit.normalDepths = eq.normals();
    conduit.capacity = conduitCapacity(eq.geometry(), flow.n, flow.So, flow.units);
    if (!conduit.capacity) {
        conduit.note =
            "Uniform flow needs a falling invert: on this slope the conduit has no capacity and no normal "
            "depth.";
        return conduit;
    }
    conduit.dischargeRatio = std::fabs(flow.Q) / conduit.capacity->fullDischarge;
    switch (conduit.normalDepths.size()) {
    case 0:
        conduit.status = "exceeds capacity";
        conduit.note =
            "The discharge is more than the conduit can carry flowing part full at this slope: it will "
            "run full under pressure or back up upstream. The profile's normal depth is the crown, not a "
            "depth of uniform flow.";
        break;
    case 1:
        conduit.status = "one depth";
        conduit.note = "The discharge is below the full-flow discharge: uniform flow has one depth.";
        break;
    default:
        conduit.status = "two depths";
        conduit.note =
            "The discharge lies between the full-flow discharge and the most the conduit carries part "
            "full (just below the crown): uniform flow is possible at two depths. The profile uses the "
            "lower; near the upper one the flow may seal the conduit and run full.";
        break;
    }
    return conduit;
}

// ---- Accuracy of the table's distances.

ProfileAccuracy analyzeAccuracy(const Equation &eq, const ProfileTrace &trace)
{
    ProfileAccuracy accuracy;
    const double direction = trace.upstream ? 1.0 : -1.0;
    std::optional<double> converged = 0.0;
    for (int k = 0; k < trace.stationCount; ++k) {
        const ProfileTrace::Station &station = trace.stations[static_cast<std::size_t>(k)];
        if (k > 0 && converged) {
            const auto piece = eq.distance(trace.stations[static_cast<std::size_t>(k - 1)].y, station.y);
            converged = piece ? std::optional(*converged + direction * *piece) : std::nullopt;
        }
        AccuracyStation row;
        row.distance = station.x;
        row.depth = station.y;
        row.converged = converged;
        if (converged) {
            if (*converged != 0)
                row.error = std::fabs(station.x - *converged) / std::fabs(*converged);
            else if (station.x == 0)
                row.error = 0.0;
        }
        if (row.error && (!accuracy.maxError || *row.error > *accuracy.maxError))
            accuracy.maxError = row.error;
        accuracy.stations.push_back(row);
    }
    return accuracy;
}

// ---- The hydraulic jump.

// One branch of a profile: the depths it passes through, each with its
// distance from the upstream end, tabulated from its control toward the
// depth it tends to until it has covered the channel.
struct Branch {
    struct Sample {
        double y, x;
    };
    std::vector<Sample> samples;
    double target = 0;  // the depth it tends to (infinity: rising without end)
    bool uniform = false;
    bool covered = false;  // reaches past the channel's far end
    bool reachedTarget = false;  // ends at critical depth or the crown inside the channel
};

// Where a branch through y heads: the first of a normal depth (approached,
// never reached), critical depth, the crown or the invert in the direction
// its depth changes. Downstream on a supercritical branch and upstream on a
// subcritical one alike, the depth falls where the friction slope is below
// the invert slope.
struct Heading {
    double direction;  // +1 deeper, -1 shallower, 0 uniform
    double target;
    bool asymptotic;  // a normal depth
};

Heading headingOf(const Equation &eq, double y)
{
    const double excess = eq.flow().So - frictionSlope(eq.geometry(), eq.flow(), y);
    if (!std::isfinite(excess) || excess == 0)
        return {0, y, false};
    const double direction = excess > 0 ? -1.0 : 1.0;
    Heading heading{direction, direction > 0 ? fullDepth(eq.geometry()) : 0.0, false};
    const auto consider = [&](double depth, bool asymptotic) {
        if ((depth - y) * direction > 0 && std::fabs(depth - y) < std::fabs(heading.target - y))
            heading = {direction, depth, asymptotic};
    };
    for (const double yn : eq.normals())
        consider(yn, true);
    if (eq.yc())
        consider(*eq.yc(), false);
    return heading;
}

// Tabulates the branch from depth `start` at position `origin`, going
// downstream (positions growing) or upstream, until it leaves [0, L] or
// reaches its target. Distances are integrated piece by piece.
Branch tabulate(const Equation &eq, double start, double origin, bool downstream, double L)
{
    Branch branch;
    branch.samples.push_back({start, origin});
    const Heading heading = headingOf(eq, start);
    branch.target = heading.target;
    // Already where it heads (a conduit full at its control): it stays there.
    if (heading.direction == 0 || std::fabs(heading.target - start) <= 1e-9 * std::fabs(start)) {
        branch.uniform = true;
        return branch;
    }
    constexpr int kSteps = 32;
    for (int i = 1; i <= 200; ++i) {
        double y;
        if (heading.asymptotic) {
            // Nearer its normal depth than this the branch is uniform flow:
            // So - Sf is then only rounding and the distance meaningless.
            const double share = std::pow(0.75, i);
            if (share < 1e-7 || std::fabs(start - heading.target) * share < 1e-6 * std::fabs(heading.target))
                break;
            y = heading.target + (start - heading.target) * share;
        } else if (std::isinf(heading.target)) {
            y = start * std::pow(1.3, i);
        } else {
            if (i > kSteps)
                break;
            // Evenly spread in distance toward critical depth, where the
            // distance changes as the square of the depth.
            y = heading.target - (heading.target - start) * std::sqrt(1.0 - static_cast<double>(i) / kSteps);
            if (i == kSteps) {
                y = heading.target;
                branch.reachedTarget = true;
            }
        }
        const Branch::Sample &previous = branch.samples.back();
        const auto piece = eq.distance(previous.y, y);
        if (!piece) {
            branch.reachedTarget = false;
            break;
        }
        branch.samples.push_back({y, previous.x + *piece});
        const double x = branch.samples.back().x;
        if (downstream ? x > L : x < 0) {
            branch.covered = true;
            break;
        }
    }
    return branch;
}

double sequentOrInfinity(const Equation &eq, double y1)
{
    const auto y2 = sequentDepth(eq.geometry(), eq.flow().Q, eq.flow().units, y1);
    return y2 ? *y2 : kInfinity;
}

// The subcritical branch seen from a depth: the position where it has that
// depth, or which side of the channel the depth lies beyond.
struct SubcriticalBranch {
    Branch branch;
    double direction;  // how its depth changes going upstream

    // Position x less the position where the branch has depth y2; +-kFar
    // where y2 lies beyond either end of the branch, with the sign the
    // difference would have. Times -direction it has the sign of
    // (subcritical depth at x - y2), and is continuous where y2 is on the
    // branch: the jump stands at its root.
    double offset(double x, double y2, const Equation &eq) const
    {
        constexpr double kFar = 1e30;
        const std::vector<Branch::Sample> &s = branch.samples;
        const double start = s.front().y;
        if (branch.uniform)
            return (y2 - start) * direction > 0 ? kFar : -kFar;
        // Beyond the control depth: never reached in the channel (downstream of it).
        if ((y2 - start) * direction < 0)
            return -kFar;
        for (std::size_t j = 1; j < s.size(); ++j) {
            if ((y2 - s[j].y) * direction <= 0) {
                const auto piece = eq.distance(s[j - 1].y, y2);
                if (!piece)
                    return kFar;
                return x - (s[j - 1].x + *piece);
            }
        }
        // Beyond what was tabulated: upstream of the channel, or past the
        // depth the branch ends at.
        return kFar;
    }
};

HydraulicJump notFormed(const char *status, const char *note)
{
    HydraulicJump jump;
    jump.status = status;
    jump.note = note;
    return jump;
}

const char kSweptOutNote[] =
    "The supercritical flow from the upstream control carries more specific force than the subcritical flow "
    "can "
    "balance anywhere in the channel: the jump is swept out past the downstream end.";
const char kDrownedNote[] =
    "The subcritical flow from the downstream control has more specific force than the supercritical flow "
    "even at "
    "the upstream control: the jump is pushed upstream and drowns the control (a submerged jump).";

const char kUndularNote[] =
    "The flow before the jump is barely supercritical (Froude number below 1.02): it rises to the "
    "subcritical "
    "depth through a train of standing waves, an undular jump, with no roller and almost no loss of energy.";

HydraulicJump formedJump(const Equation &eq, double x, double y1)
{
    const SectionGeometry &geo = eq.geometry();
    const SectionFlow &flow = eq.flow();
    HydraulicJump jump;
    jump.formed = true;
    jump.location = x;
    jump.upstreamDepth = y1;
    // Where the root lies at the edge of what the conduit can balance, the
    // sequent depth is its crown: the jump fills it.
    jump.sequentDepth = std::min(sequentOrInfinity(eq, y1), fullDepth(geo));
    jump.froude = froudeNumber(geo, flow.Q, flow.units, y1);
    jump.energyLoss = specificEnergy(geo, flow.Q, flow.units, y1) -
                      specificEnergy(geo, flow.Q, flow.units, jump.sequentDepth);
    jump.length = kJumpLengthRatio * jump.sequentDepth;
    if (jump.froude < kUndularFroude) {
        // Chow, Open-Channel Hydraulics (1959), section 15-2: just above
        // Froude number 1 the surface only undulates.
        jump.formed = false;
        jump.status = "undular";
        jump.note = kUndularNote;
    }
    return jump;
}

HydraulicJump analyzeJump(const Equation &eq, const ProfileTrace &trace, double L, double yu)
{
    const auto yc = eq.yc();
    if (!yc || !(yu > 0) || !(yu < *yc))
        return notFormed(
            "not supercritical",
            "The upstream depth is not below critical depth: the flow there is not supercritical and no "
            "jump forms.");
    // A control depth at critical depth, as the computation found it, is
    // subcritical's limit.
    if (!trace.planned || trace.upstream || !(trace.y0 >= *yc * (1 - 1e-6)))
        return notFormed("swept out",
                         "The profile computed has no subcritical flow held by a downstream control: the "
                         "supercritical flow from the upstream control runs out of the channel.");
    const double y0 = std::max<double>(trace.y0, *yc);

    // Supercritical from x = 0 downstream; subcritical from x = L upstream.
    Branch super = tabulate(eq, yu, 0, true, L);
    SubcriticalBranch sub{tabulate(eq, y0, L, false, L), headingOf(eq, y0).direction};
    if (sub.direction == 0)
        sub.direction = 1;  // uniform: offset() only compares with its depth

    std::vector<Branch::Sample> &s = super.samples;
    if (super.covered) {
        // The depth where the branch passes L ends the scan.
        const Branch::Sample a = s[s.size() - 2];
        const auto reach = [&](double y) {
            const auto piece = eq.distance(a.y, y);
            return piece ? a.x + *piece - L : std::numeric_limits<double>::quiet_NaN();
        };
        const double yL = numerics::findRoot(reach, a.y, s.back().y, a.x - L, s.back().x - L);
        if (std::isfinite(yL))
            s.back() = {yL, L};
    } else if (!super.reachedTarget) {
        // As near its normal depth as the equation can tell: uniform on to L.
        s.push_back({s.back().y, L});
    }

    // The jump stands where (subcritical depth - sequent depth) turns from
    // negative to positive going downstream. Its sign is -direction x the
    // sign of the offset.
    const auto measure = [&](const Branch::Sample &p) {
        return -sub.direction * sub.offset(p.x, sequentOrInfinity(eq, p.y), eq);
    };
    double previous = measure(s.front());
    if (previous > 0)
        return notFormed("drowned", kDrownedNote);
    if (previous == 0)
        return formedJump(eq, 0, yu);
    for (std::size_t i = 1; i < s.size(); ++i) {
        const double current = measure(s[i]);
        if (current >= 0) {
            const Branch::Sample a = s[i - 1], b = s[i];
            if (a.y == b.y) {
                // Uniform supercritical flow: the jump stands where the
                // subcritical branch has the sequent depth.
                const double offset = sub.offset(a.x, sequentOrInfinity(eq, a.y), eq);
                const double x = std::fabs(offset) < 1e29 ? a.x - offset : a.x;
                return formedJump(eq, std::clamp(x, a.x, b.x), a.y);
            }
            const auto positionOf = [&](double y1) {
                const auto piece = eq.distance(a.y, y1);
                return piece ? a.x + *piece : std::numeric_limits<double>::quiet_NaN();
            };
            const auto f = [&](double y1) {
                return -sub.direction * sub.offset(positionOf(y1), sequentOrInfinity(eq, y1), eq);
            };
            const double y1 = numerics::findRoot(f, a.y, b.y, previous, current);
            if (!std::isfinite(y1))
                break;
            return formedJump(eq, std::clamp(positionOf(y1), 0.0, L), y1);
        }
        previous = current;
    }
    return notFormed("swept out", kSweptOutNote);
}

}  // namespace

const char *slopeClassName(SlopeClass slope)
{
    switch (slope) {
    case SlopeClass::Mild: return "mild";
    case SlopeClass::Steep: return "steep";
    case SlopeClass::Critical: return "critical";
    case SlopeClass::Horizontal: return "horizontal";
    case SlopeClass::Adverse: return "adverse";
    }
    return "";
}

ProfileClassification classifyProfile(double So, std::optional<double> yn, double yc, double y)
{
    ProfileClassification c;
    if (So == 0)
        c.slope = SlopeClass::Horizontal;
    else if (So < 0)
        c.slope = SlopeClass::Adverse;
    else if (!yn || *yn > yc * 1.005)
        c.slope = SlopeClass::Mild;
    else if (*yn >= yc * 0.995)
        c.slope = SlopeClass::Critical;
    else
        c.slope = SlopeClass::Steep;

    const bool atNormal = yn && y == *yn && c.slope != SlopeClass::Critical;
    switch (c.slope) {
    case SlopeClass::Mild:
        if (!atNormal)
            c.zone = yn && y > *yn ? 1 : y >= yc ? 2 : 3;
        break;
    case SlopeClass::Steep:
        if (!atNormal)
            c.zone = y > yc ? 1 : y > *yn ? 2 : 3;
        break;
    case SlopeClass::Critical:
        if (y != yc)
            c.zone = y > yc ? 1 : 3;
        break;
    case SlopeClass::Horizontal:
    case SlopeClass::Adverse: c.zone = y >= yc ? 2 : 3; break;
    }
    static constexpr char kLetters[] = "MSCHA";
    const int row = static_cast<int>(c.slope);
    if (c.zone) {
        c.type = std::string(1, kLetters[row]) + static_cast<char>('0' + *c.zone);
    }
    c.note = kNotes[row][c.zone ? *c.zone : 0];
    return c;
}

SectionGeometry sectionGeometry(ChannelShape shape, const ProfileInputs &inputs)
{
    SectionGeometry geometry;
    geometry.shape = shape;
    geometry.D = inputs.diameterOrWidth;
    // Only a shape with a side field reads it.
    if (HasSideField(shape))
        geometry.side = inputs.side;
    return geometry;
}

SectionFlow sectionFlow(const ProfileInputs &inputs)
{
    return {inputs.units, inputs.discharge, inputs.manningsN, inputs.invertSlope};
}

ProfileAnalysis analyzeProfile(ChannelShape shape, const ProfileInputs &inputs, const ProfileTrace &trace,
                               const AnalysisOptions &options)
{
    ProfileAnalysis analysis;
    analysis.shape = shape;
    analysis.units = inputs.units;
    const SectionGeometry geometry = sectionGeometry(shape, inputs);
    const SectionFlow flow = sectionFlow(inputs);
    const Equation eq(geometry, flow);
    // The table's distances are measured against the equations it stepped.
    SectionGeometry profileGeometry = geometry;
    profileGeometry.model = HydraulicsModel::Profile;

    if (trace.planned) {
        // The profile's own depths, so that the type agrees with its plan.
        const std::optional<double> yn =
            inputs.invertSlope > 0 ? std::optional<double>(trace.yn) : std::nullopt;
        analysis.profile = classifyProfile(inputs.invertSlope, yn, trace.yc, trace.y0);
    }
    if (!eq.normals().empty())
        analysis.normal = sectionProperties(geometry, flow, eq.normals().front());
    if (eq.yc()) {
        analysis.critical = sectionProperties(geometry, flow, *eq.yc());
        analysis.criticalSlope = criticalSlope(geometry, flow.Q, flow.n, flow.units);
    }
    if (options.atDepth)
        analysis.atDepth = sectionProperties(geometry, flow, *options.atDepth);
    if (isClosedConduit(geometry))
        analysis.conduit = analyzeConduit(eq);
    analysis.accuracy = analyzeAccuracy(Equation(profileGeometry, flow), trace);
    if (options.upstreamDepth) {
        analysis.jump = analyzeJump(eq, trace, inputs.length, *options.upstreamDepth);
        // A jump forms only against a downstream control: the table counts from there.
        if (analysis.jump->formed || analysis.jump->status == "undular")
            analysis.jump->fromControl =
                trace.upstream ? analysis.jump->location : inputs.length - analysis.jump->location;
    }
    return analysis;
}

}  // namespace sluvara
