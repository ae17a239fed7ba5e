#include "engine/hydraulics/culvert.h"

#include "engine/constants.h"
#include "engine/hydraulics/design.h"
#include "engine/hydraulics/rootfinding.h"
#include "engine/hydraulics/sectionproperties.h"
#include "engine/numerictext.h"
#include "engine/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace sluvara {

namespace {

// HDS-5's own constants, kept here rather than in engine/constants.h: its SI
// gravity is 9.81, not the profile's 9.806001, and nothing else uses them.
struct Hds5Constants {
    double g;  // gravity
    double Ku;  // inlet-control unit factor
    double Kf;  // full-flow friction factor 2g/Cm²
    double Cm;  // Manning's unit factor
    double Cr;  // default weir coefficient of a roadway
};

Hds5Constants constantsOf(UnitSystem units)
{
    if (units == UnitSystem::SI)
        return {9.81, 1.811, 19.63, 1.0, 1.66};
    return {32.2, 1.0, 29.0, constants::kManningEnglish, 3.0};
}

// The unsubmerged equation holds up to this x = Ku·Q/(A·D^0.5), the
// submerged one from kSubmergedFrom; between them the headwater is linear.
constexpr double kUnsubmergedTo = 3.5;
constexpr double kSubmergedFrom = 4.0;

constexpr InletConfiguration kInlets[] = {
    {"concrete-square-headwall", BarrelShape::Circular, 1, 0.0098, 2.0, 0.0398, 0.67, -0.5, 0.5,
     "Concrete pipe, square edge with headwall"},
    {"concrete-groove-headwall", BarrelShape::Circular, 1, 0.0018, 2.0, 0.0292, 0.74, -0.5, 0.2,
     "Concrete pipe, groove end with headwall"},
    {"concrete-groove-projecting", BarrelShape::Circular, 1, 0.0045, 2.0, 0.0317, 0.69, -0.5, 0.2,
     "Concrete pipe, groove end projecting"},
    {"cmp-headwall", BarrelShape::Circular, 1, 0.0078, 2.0, 0.0379, 0.69, -0.5, 0.5,
     "Corrugated metal pipe, headwall"},
    {"cmp-mitered", BarrelShape::Circular, 1, 0.0210, 1.33, 0.0463, 0.75, 0.7, 0.7,
     "Corrugated metal pipe, mitered to slope"},
    {"cmp-projecting", BarrelShape::Circular, 1, 0.0340, 1.50, 0.0553, 0.54, -0.5, 0.9,
     "Corrugated metal pipe, projecting"},
    {"box-wingwall-30-75", BarrelShape::Box, 1, 0.026, 1.0, 0.0347, 0.81, -0.5, 0.4,
     "Concrete box, 30 to 75 degree wingwall flares"},
    {"box-wingwall-90-15", BarrelShape::Box, 1, 0.061, 0.75, 0.0400, 0.80, -0.5, 0.5,
     "Concrete box, 90 and 15 degree wingwall flares"},
    {"box-wingwall-0", BarrelShape::Box, 1, 0.061, 0.75, 0.0423, 0.82, -0.5, 0.7,
     "Concrete box, 0 degree wingwall flares"},
    {"box-headwall-chamfer", BarrelShape::Box, 2, 0.515, 0.667, 0.0375, 0.79, -0.5, 0.5,
     "Concrete box, 90 degree headwall with 3/4 in chamfers"},
    {"box-headwall-bevel-45", BarrelShape::Box, 2, 0.495, 0.667, 0.0314, 0.82, -0.5, 0.2,
     "Concrete box, 90 degree headwall with 45 degree bevels"},
};

Message culvertError(std::string text)
{
    return {kCulvertErrorTitle, std::move(text), MessageIcon::Information};
}

std::string formatted(double value)
{
    return FormatSignificant(value, 4);
}

// ---- One barrel, exact geometry.

class Barrel {
public:
    Barrel(const CulvertInputs &inputs, const Hds5Constants &k)
        : m_shape(inputs.barrel), m_D(inputs.diameter), m_B(inputs.span), m_n(inputs.n), m_So(inputs.slope),
          m_g(k.g), m_Cm(k.Cm)
    {
        // The depth and value of a pipe's greatest uniform discharge do not
        // depend on the flow: found once.
        if (m_shape == BarrelShape::Circular && m_D > 0 && m_So > 0)
            m_peak = numerics::maximize([&](double y) { return uniformDischarge(y); }, m_D * 1e-12, m_D);
    }

    double rise() const { return m_D; }
    double fullArea() const
    {
        return m_shape == BarrelShape::Circular ? constants::kPi * m_D * m_D / 4 : m_B * m_D;
    }
    double fullPerimeter() const
    {
        return m_shape == BarrelShape::Circular ? constants::kPi * m_D : 2 * (m_B + m_D);
    }

    struct At {
        double area, perimeter, top;
    };
    // Part full, 0 < y <= D.
    At at(double y) const
    {
        if (m_shape == BarrelShape::Box)
            return {m_B * y, m_B + 2 * y, m_B};
        const double theta = 2 * std::acos(std::clamp(1 - 2 * y / m_D, -1.0, 1.0));
        return {m_D * m_D * (theta - std::sin(theta)) / 8, m_D * theta / 2, m_D * std::sin(theta / 2)};
    }

    double velocityHead(double q, double y) const
    {
        const double V = q / at(y).area;
        return V * V / (2 * m_g);
    }
    // Manning's friction slope n²q² / (Cm²A²R^(4/3)) of a section.
    double frictionSlope(double q, const At &s) const
    {
        const double k = m_n * q / (m_Cm * s.area), R = s.area / s.perimeter;
        return k * k / (R * std::cbrt(R));
    }
    // The specific energy and the friction slope at one depth, for a step.
    struct Step {
        double energy, frictionSlope;
    };
    Step step(double q, double y) const
    {
        const At s = at(y);
        const double V = q / s.area;
        return {y + V * V / (2 * m_g), frictionSlope(q, s)};
    }
    double frictionSlope(double q, double y) const { return frictionSlope(q, at(y)); }
    double uniformDischarge(double y) const
    {
        const At s = at(y);
        const double cube = std::cbrt(s.area / s.perimeter);
        return m_Cm / m_n * s.area * cube * cube * std::sqrt(m_So);
    }

    // Where q²T = gA³, no higher than the crown.
    double criticalDepth(double q) const
    {
        if (m_shape == BarrelShape::Box)
            return std::min(std::cbrt(q * q / (m_g * m_B * m_B)), m_D);
        const auto excess = [&](double y) {
            const At s = at(y);
            return q * q * s.top - m_g * s.area * s.area * s.area;
        };
        const double lo = m_D * 1e-12, hi = m_D;
        const double fLo = excess(lo);
        if (!(fLo > 0))
            return lo;
        const double y = numerics::findRoot(excess, lo, hi, fLo, excess(hi));
        return std::isfinite(y) ? y : m_D;
    }

    // Every depth of uniform flow below the crown, ascending (a pipe
    // carries most just below it, so it may have two); none on a slope
    // that is not positive.
    std::vector<double> normalDepths(double q) const
    {
        std::vector<double> depths;
        if (!(m_So > 0))
            return depths;
        const auto excess = [&](double y) { return uniformDischarge(y) - q; };
        const double lo = m_D * 1e-12;
        if (m_shape == BarrelShape::Box) {
            const double top = excess(m_D);
            if (top >= 0)
                depths.push_back(numerics::findRoot(excess, lo, m_D, excess(lo), top));
            return depths;
        }
        const double peakDepth = m_peak.first, peak = m_peak.second - q;
        if (!(peak >= 0))
            return depths;
        depths.push_back(numerics::findRoot(excess, lo, peakDepth, excess(lo), peak));
        const double atCrown = excess(m_D);
        if (atCrown < 0 && peak > 0)
            depths.push_back(numerics::findRoot(excess, peakDepth, m_D, peak, atCrown));
        return depths;
    }

private:
    BarrelShape m_shape;
    double m_D, m_B, m_n, m_So, m_g, m_Cm;
    std::pair<double, double> m_peak{0, 0};
};

// ---- The water surface through the barrel by the direct step method:
// depths are chosen and the distance between them follows from the energy
// equation, ΔE = (So - mean Sf)·Δx (Chow, Open-Channel Hydraulics, 10-2).

struct Walk {
    bool reachedTarget = false;  // the target depth was reached within the length
    double distance = 0;  // how far it went (the length when not reached)
    double depth = 0;  // the depth there
};

constexpr int kLinearSteps = 100;
constexpr int kAsymptoticSteps = 200;

// From depth `from` at one end, stepping toward `target`, upstream or
// downstream, over at most `length`. An asymptotic target (a normal depth)
// is approached in geometrically shrinking steps and taken as reached when
// within a ten-millionth of the rise.
Walk walkProfile(const Barrel &barrel, double q, double So, double from, double target, bool asymptotic,
                 bool upstream, double length)
{
    const double gap = target - from;
    const double closest = barrel.rise() * 1e-7;
    if (std::fabs(gap) <= closest)
        return {false, length, from};
    const int steps = asymptotic ? kAsymptoticSteps : kLinearSteps;
    const double ratio = asymptotic ? std::pow(closest / std::fabs(gap), 1.0 / steps) : 0;
    const Barrel::Step start = barrel.step(q, from);
    double x = 0, yPrev = from, ePrev = start.energy, sfPrev = start.frictionSlope;
    for (int i = 1; i <= steps; ++i) {
        // Between two depths the steps crowd toward both ends, where the
        // energy and the friction change fastest (at critical depth, at a
        // pipe's crown).
        const double y = i == steps   ? target
                         : asymptotic ? target - gap * std::pow(ratio, i)
                                      : from + gap * (1 - std::cos(constants::kPi * i / steps)) / 2;
        const auto [e, sf] = barrel.step(q, y);
        const double dE = upstream ? ePrev - e : e - ePrev;
        double dx = dE / (So - (sfPrev + sf) / 2);
        if (!std::isfinite(dx) || dx < 0)
            dx = 0;
        if (x + dx >= length) {
            const double share = dx > 0 ? (length - x) / dx : 0;
            return {false, length, yPrev + (y - yPrev) * share};
        }
        x += dx;
        yPrev = y;
        ePrev = e;
        sfPrev = sf;
    }
    return {true, x, target};
}

// ---- The two controls.

struct Culvert {
    const CulvertInputs &inputs;
    const InletConfiguration &inlet;
    Hds5Constants k;
    Barrel barrel;
    std::optional<PreparedSection> downstream;  // tabulated once for every discharge

    Culvert(const CulvertInputs &in, const InletConfiguration &config)
        : inputs(in), inlet(config), k(constantsOf(in.units)), barrel(in, k)
    {
        if (in.tailwaterSection)
            downstream.emplace(in.tailwaterSection->section);
    }

    double perBarrel(double Q) const { return Q / inputs.barrels; }

    double x(double q) const { return k.Ku * q / (barrel.fullArea() * std::sqrt(inputs.diameter)); }

    // HW/D at x by the unsubmerged equation.
    double unsubmerged(double xValue) const
    {
        const double power = inlet.K * std::pow(xValue, inlet.M);
        if (inlet.form == 2)
            return power;
        const double q = xValue * barrel.fullArea() * std::sqrt(inputs.diameter) / k.Ku;
        const double dc = barrel.criticalDepth(q);
        const double Hc = dc + barrel.velocityHead(q, dc);
        return Hc / inputs.diameter + power + inlet.Ks * inputs.slope;
    }
    double submerged(double xValue) const
    {
        return inlet.c * xValue * xValue + inlet.Y + inlet.Ks * inputs.slope;
    }

    InletControl inletControl(double q) const
    {
        InletControl result;
        result.form = inlet.form;
        const double xValue = x(q);
        double ratio;
        if (xValue <= kUnsubmergedTo) {
            result.condition = InletCondition::Unsubmerged;
            ratio = unsubmerged(xValue);
        } else if (xValue >= kSubmergedFrom) {
            result.condition = InletCondition::Submerged;
            ratio = submerged(xValue);
        } else {
            result.condition = InletCondition::Transition;
            const double low = unsubmerged(kUnsubmergedTo), high = submerged(kSubmergedFrom);
            ratio = low + (high - low) * (xValue - kUnsubmergedTo) / (kSubmergedFrom - kUnsubmergedTo);
        }
        result.headwater = ratio * inputs.diameter;
        return result;
    }

    // The barrel flowing full over `fullLength` upstream of a point where
    // the hydraulic grade is `ho` above the invert.
    double fullFlowHeadwater(double q, double ho, double fullLength) const
    {
        const double A = barrel.fullArea(), R = A / barrel.fullPerimeter();
        const double V = q / A;
        const double H =
            (1 + inlet.ke + k.Kf * inputs.n * inputs.n * fullLength / std::pow(R, 1.33)) * V * V / (2 * k.g);
        return ho + H - fullLength * inputs.slope;
    }

    struct Outlet {
        OutletControl control;
        double outletDepth = 0;
        bool jump = false;  // a jump in the barrel, supercritical upstream of it
    };

    Outlet outletControl(double q, double tailwater) const
    {
        Outlet out;
        OutletControl &oc = out.control;
        const double D = inputs.diameter, L = inputs.length, So = inputs.slope;
        const double dc = barrel.criticalDepth(q);
        oc.tailwater = tailwater;
        const double y0 = std::max(tailwater, dc);
        if (tailwater >= D || y0 >= D * (1 - 1e-9)) {
            oc.barrelFlow = BarrelFlow::Full;
            oc.ho = std::max(tailwater, (dc + D) / 2);
            oc.headwater = fullFlowHeadwater(q, oc.ho, L);
            out.outletDepth = D;
            return out;
        }
        oc.ho = y0;
        out.outletDepth = y0;
        const std::vector<double> normals = barrel.normalDepths(q);
        const bool rising = !(So > 0) || barrel.frictionSlope(q, y0) > So;
        Walk walk;
        bool toCrown = false, toCritical = false;
        if (rising) {
            const auto above = std::find_if(normals.begin(), normals.end(), [&](double y) { return y > y0; });
            toCrown = above == normals.end();
            walk = walkProfile(barrel, q, So, y0, toCrown ? D : *above, !toCrown, true, L);
        } else {
            std::optional<double> below;
            for (const double y : normals)
                if (y < y0 && y > dc)
                    below = y;
            toCritical = !below;
            if (toCritical && y0 <= dc) {
                // Supercritical from the inlet: no subcritical profile to walk.
                walk = {true, 0, dc};
            } else {
                walk = walkProfile(barrel, q, So, y0, below ? *below : dc, !toCritical, true, L);
            }
        }
        if (toCritical && walk.reachedTarget) {
            oc.barrelFlow = BarrelFlow::Supercritical;
            out.jump = y0 > dc;
            // The inlet passes critical depth: its depth and (1 + ke) velocity heads.
            oc.headwater = dc + (1 + inlet.ke) * barrel.velocityHead(q, dc);
            if (!out.jump)
                out.outletDepth = supercriticalOutletDepth(q, dc, normals);
            return out;
        }
        oc.barrelFlow = BarrelFlow::PartFull;
        if (toCrown && walk.reachedTarget) {
            oc.crownDistance = walk.distance;
            oc.headwater = fullFlowHeadwater(q, D, L - walk.distance);
            return out;
        }
        oc.headwater = walk.depth + (1 + inlet.ke) * barrel.velocityHead(q, walk.depth);
        return out;
    }

    // The S2 curve from critical depth at the inlet down the barrel.
    double supercriticalOutletDepth(double q, double dc, const std::vector<double> &normals) const
    {
        if (normals.empty() || !(normals.front() < dc))
            return dc;
        return walkProfile(barrel, q, inputs.slope, dc, normals.front(), true, false, inputs.length).depth;
    }

    double tailwaterAt(double Q) const
    {
        if (inputs.tailwater)
            return *inputs.tailwater;
        if (downstream) {
            const std::vector<double> depths = downstream->normalDepths(Q, inputs.tailwaterSection->slope);
            return depths.empty() ? 0.0 : depths.front();
        }
        const TailwaterChannel &channel = *inputs.tailwaterChannel;
        const SectionGeometry geometry{ChannelShape::Trapezoidal, channel.width, channel.side};
        const SectionFlow flow{inputs.units, Q, channel.n, channel.slope};
        const std::vector<double> depths = sluvara::normalDepths(geometry, flow);
        return depths.empty() ? 0.0 : depths.front();
    }

    struct Both {
        InletControl inlet;
        Outlet outlet;
        double headwater = 0;
        CulvertControl control = CulvertControl::Inlet;
    };

    // Both controls for a culvert flow Qc, the tailwater at the total Q.
    Both both(double Qc, double tailwater) const
    {
        Both b;
        const double q = perBarrel(Qc);
        b.inlet = inletControl(q);
        b.outlet = outletControl(q, tailwater);
        const bool supercritical = b.outlet.control.barrelFlow == BarrelFlow::Supercritical;
        b.control = !supercritical && b.outlet.control.headwater > b.inlet.headwater ? CulvertControl::Outlet
                                                                                     : CulvertControl::Inlet;
        b.headwater = b.control == CulvertControl::Outlet ? b.outlet.control.headwater : b.inlet.headwater;
        return b;
    }

    CulvertResult compute(double Q) const
    {
        CulvertResult result;
        const UnitNames units = UnitNamesOf(inputs.units);
        const double tailwater = tailwaterAt(Q);
        Both b = both(Q, tailwater);
        double Qc = Q;
        bool drowned = false;
        if (inputs.crestHeight && inputs.crestLength && *inputs.crestLength > 0 &&
            b.headwater > *inputs.crestHeight) {
            const double Hr = *inputs.crestHeight;
            // With a trickle through the barrels the water already stands
            // above the crest (a high tailwater, an adverse barrel): the
            // road is under water at any flow, and the free weir says nothing.
            drowned = both(Q * 1e-9, tailwater).headwater > Hr;
        }
        if (!drowned && inputs.crestHeight && inputs.crestLength && *inputs.crestLength > 0 &&
            b.headwater > *inputs.crestHeight) {
            const double Hr = *inputs.crestHeight, weir = weirCoefficient() * *inputs.crestLength;
            const auto excess = [&](double flow) {
                if (!(flow > 0))
                    return -Q;
                const double h = std::max(0.0, both(flow, tailwater).headwater - Hr);
                return flow + weir * std::pow(h, 1.5) - Q;
            };
            Qc = numerics::findRoot(excess, 0.0, Q, -Q, excess(Q));
            b = both(Qc, tailwater);
            // The road takes the rest, so that the two always add up, and
            // the headwater is the weir's for it: the same as the barrels'
            // where their headwater is continuous in the flow, and between
            // its two sides where it jumps (a change of control).
            const double roadway = Q - Qc, h = std::cbrt(roadway * roadway / (weir * weir));
            result.overtopping = Overtopping{Qc, roadway, h};
            b.headwater = Hr + h;
        }
        const double q = perBarrel(Qc);
        result.control = b.control;
        result.headwater = b.headwater;
        result.inletControl = b.inlet;
        result.outletControl = b.outlet.control;
        result.criticalDepth = barrel.criticalDepth(q);
        const std::vector<double> normals = barrel.normalDepths(q);
        if (!normals.empty())
            result.normalDepth = normals.front();
        result.outletDepth = b.outlet.outletDepth;
        result.outletVelocity =
            q /
            (result.outletDepth >= inputs.diameter ? barrel.fullArea() : barrel.at(result.outletDepth).area);

        std::vector<std::string> &notes = result.notes;
        notes.push_back(std::string(result.control == CulvertControl::Inlet ? "The inlet controls"
                                                                            : "The outlet controls") +
                        ": the headwater is " + formatted(result.headwater) + " " + units.length + ", " +
                        formatted(result.headwater / inputs.diameter) + " times the barrel's rise.");
        if (inputs.tailwaterChannel)
            notes.push_back("The tailwater is the normal depth of the channel downstream at " + formatted(Q) +
                            " " + units.discharge + ": " + formatted(tailwater) + " " + units.length + ".");
        if (inputs.tailwaterSection)
            notes.push_back(
                "The tailwater is the normal depth of the section downstream, above its lowest "
                "point, at " +
                formatted(Q) + " " + units.discharge + ": " + formatted(tailwater) + " " + units.length +
                ".");
        if (b.inlet.condition == InletCondition::Transition)
            notes.push_back(
                "The inlet is between unsubmerged and submerged: its headwater is interpolated "
                "between the two equations.");
        const OutletControl &oc = result.outletControl;
        if (oc.barrelFlow == BarrelFlow::Supercritical)
            notes.push_back(b.outlet.jump
                                ? "The barrel is steep: the flow enters it supercritical and jumps to the "
                                  "tailwater inside it, so the inlet controls."
                                : "The barrel is steep and its flow supercritical throughout, so the inlet "
                                  "controls.");
        if (oc.crownDistance)
            notes.push_back("The water surface reaches the crown " + formatted(*oc.crownDistance) + " " +
                            units.length +
                            " upstream of the outlet; from there to the inlet the barrel "
                            "flows full.");
        if (oc.barrelFlow == BarrelFlow::Full && oc.tailwater < inputs.diameter)
            notes.push_back(
                "The barrel flows full with the tailwater below its crown: the outlet's "
                "hydraulic grade is taken at (dc + D)/2.");
        if (drowned)
            notes.push_back(
                "The water stands above the road's crest even with almost no flow through the "
                "barrels: the road is under water, and its share of the flow is not computed.");
        else if (const auto &o = result.overtopping)
            notes.push_back("The road overtops: " + formatted(o->roadwayDischarge) + " " + units.discharge +
                            " of the " + formatted(Q) + " " + units.discharge + " flow over the crest, " +
                            formatted(o->headOverCrest) + " " + units.length + " deep.");
        else if (inputs.crestHeight && inputs.crestLength && *inputs.crestLength > 0)
            notes.push_back("The road does not overtop: the headwater stays " +
                            formatted(*inputs.crestHeight - result.headwater) + " " + units.length +
                            " below its crest.");
        return result;
    }

    double weirCoefficient() const { return inputs.weirCoefficient ? *inputs.weirCoefficient : k.Cr; }
};

bool finite(const std::optional<double> &value)
{
    return !value || std::isfinite(*value);
}

// Inputs near the ends of the number range can overflow the hydraulics.
bool finiteResult(const CulvertResult &r)
{
    for (const double value : {r.headwater, r.inletControl.headwater, r.outletControl.headwater,
                               r.outletControl.ho, r.outletDepth, r.outletVelocity, r.criticalDepth})
        if (!std::isfinite(value))
            return false;
    return true;
}

Message notComputable()
{
    return culvertError("The headwater cannot be computed from these inputs: recheck their sizes.");
}

}  // namespace

std::span<const InletConfiguration> InletConfigurations()
{
    return kInlets;
}

const InletConfiguration *FindInlet(std::string_view name)
{
    for (const InletConfiguration &inlet : kInlets)
        if (EqualsIgnoringCase(inlet.name, name))
            return &inlet;
    return nullptr;
}

const char *BarrelShapeName(BarrelShape shape)
{
    return shape == BarrelShape::Box ? "box" : "circular";
}

std::optional<BarrelShape> BarrelShapeFromName(std::string_view name)
{
    if (EqualsIgnoringCase(name, "circular"))
        return BarrelShape::Circular;
    if (EqualsIgnoringCase(name, "box"))
        return BarrelShape::Box;
    return std::nullopt;
}

const char *ControlName(CulvertControl control)
{
    return control == CulvertControl::Outlet ? "outlet" : "inlet";
}

const char *InletConditionName(InletCondition condition)
{
    switch (condition) {
    case InletCondition::Unsubmerged: return "unsubmerged";
    case InletCondition::Transition: return "transition";
    case InletCondition::Submerged: return "submerged";
    }
    return "";
}

const char *BarrelFlowName(BarrelFlow flow)
{
    switch (flow) {
    case BarrelFlow::Full: return "full";
    case BarrelFlow::PartFull: return "part full";
    case BarrelFlow::Supercritical: return "supercritical";
    }
    return "";
}

std::optional<Message> CheckCulvertInputs(const CulvertInputs &in)
{
    const bool box = in.barrel == BarrelShape::Box;
    for (const double value : {in.diameter, in.span, in.length, in.slope, in.n, in.discharge})
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
            return messages::UnknownError();
    if (!finite(in.tailwater) || !finite(in.crestHeight) || !finite(in.crestLength) ||
        !finite(in.weirCoefficient))
        return messages::UnknownError();
    if (in.tailwaterChannel)
        for (const double value : {in.tailwaterChannel->width, in.tailwaterChannel->side,
                                   in.tailwaterChannel->n, in.tailwaterChannel->slope})
            if (!std::isfinite(value))
                return messages::UnknownError();
    if (!(in.diameter > 0))
        return culvertError(box ? "The barrel's rise must be greater than zero."
                                : "The barrel's diameter must be greater than zero.");
    if (box && !(in.span > 0))
        return culvertError("A box barrel needs its span, greater than zero.");
    if (!box && in.span != 0)
        return culvertError("A circular barrel has no span: give its diameter only.");
    if (in.barrels < 1 || in.barrels > 100)
        return culvertError("The number of barrels must be a whole number from 1 to 100.");
    if (!(in.length > 0))
        return culvertError("The barrel's length must be greater than zero.");
    if (!(in.n > 0))
        return culvertError("Manning's n must be greater than zero.");
    if (!(std::fabs(in.slope) < 1))
        return culvertError("The barrel's slope must lie between -1 and 1.");
    if (!(in.discharge > 0))
        return culvertError("The discharge must be greater than zero.");
    const InletConfiguration *inlet = FindInlet(in.inlet);
    if (in.inlet.empty())
        return culvertError("Choose an inlet configuration.");
    if (!inlet)
        return culvertError("There is no inlet configuration named \"" + in.inlet + "\".");
    if (inlet->shape != in.barrel)
        return culvertError(std::string("The inlet \"") + inlet->name + "\" is for a " +
                            BarrelShapeName(inlet->shape) + " barrel, not a " + BarrelShapeName(in.barrel) +
                            " one.");
    if (in.tailwaterSection && (in.tailwater || in.tailwaterChannel))
        return culvertError(
            "Give the tailwater one way: a depth, the channel downstream or the section downstream.");
    if (!in.tailwater && !in.tailwaterChannel && !in.tailwaterSection)
        return culvertError("Give the tailwater: a depth, or the channel downstream.");
    if (in.tailwater && in.tailwaterChannel)
        return culvertError("Give the tailwater as a depth or as the channel downstream, not both.");
    if (in.tailwater && *in.tailwater < 0)
        return culvertError("The tailwater depth cannot be negative.");
    if (const auto &channel = in.tailwaterChannel) {
        if (!(channel->width > 0) || !(channel->n > 0) || !(channel->slope > 0) || channel->side < 0 ||
            (channel->width == 0 && channel->side == 0))
            return culvertError(
                "The channel downstream needs a width, n and slope greater than zero, and "
                "a side slope of zero or more.");
    }
    if (const auto &downstream = in.tailwaterSection) {
        if (!std::isfinite(downstream->slope) || !(downstream->slope > 0))
            return culvertError("The section downstream needs a slope greater than zero.");
        if (downstream->section.units != in.units)
            return culvertError("The section downstream must be in the culvert's units.");
        if (const auto fault = sectionFault(downstream->section))
            return culvertError("The section downstream: " + *fault);
    }
    if (in.crestHeight.has_value() != in.crestLength.has_value())
        return culvertError("The road's crest height and crest length go together: give both, or neither.");
    if (in.weirCoefficient && !in.crestHeight)
        return culvertError("A weir coefficient needs the road's crest height and length.");
    if (in.crestHeight && *in.crestHeight < 0)
        return culvertError("The crest height cannot be negative.");
    if (in.crestLength && *in.crestLength < 0)
        return culvertError("The crest length cannot be negative.");
    if (in.weirCoefficient && !(*in.weirCoefficient > 0))
        return culvertError("The weir coefficient must be greater than zero.");
    return std::nullopt;
}

CulvertOutcome ComputeCulvert(const CulvertInputs &inputs)
{
    CulvertOutcome outcome;
    outcome.error = CheckCulvertInputs(inputs);
    if (outcome.error)
        return outcome;
    const Culvert culvert(inputs, *FindInlet(inputs.inlet));
    outcome.result = culvert.compute(inputs.discharge);
    if (!finiteResult(outcome.result))
        outcome.error = notComputable();
    return outcome;
}

CulvertCurve ComputeCulvertCurve(const CulvertInputs &inputs, double from, double to, int steps)
{
    CulvertCurve curve;
    if (!std::isfinite(from) || !std::isfinite(to) || !(from > 0) || !(to > 0)) {
        curve.error = culvertError("The discharges of a performance curve must be greater than zero.");
        return curve;
    }
    if (steps < 2 || steps > 100000) {
        curve.error = culvertError("A performance curve has from 2 to 100000 discharges.");
        return curve;
    }
    CulvertInputs first = inputs;
    first.discharge = from;
    curve.error = CheckCulvertInputs(first);
    if (curve.error)
        return curve;
    curve.crestHeight = inputs.crestHeight;
    const Culvert culvert(inputs, *FindInlet(inputs.inlet));
    curve.rows.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        const double Q = i == steps - 1 ? to : from + (to - from) * i / (steps - 1);
        curve.rows.push_back({Q, culvert.compute(Q)});
        if (!finiteResult(curve.rows.back().result)) {
            curve.rows.clear();
            curve.error = notComputable();
            return curve;
        }
    }
    return curve;
}

// ---- From texts

namespace {

struct NumberField {
    const char *name;
    const char *label;  // for a message
};

std::optional<double> singleRange(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return value;
}

// A number the culvert's own fields accept: the whole text numeric.
std::optional<double> readNumber(std::string_view text)
{
    if (!IsNumericText(text))
        return std::nullopt;
    const double value = ValueOfText(text);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

Message notANumber(std::string_view label, std::string_view text)
{
    return culvertError(std::string(label) + " must be a number, not \"" + std::string(text) + "\".");
}

std::optional<Message> readChannel(std::string_view text, TailwaterChannel &channel)
{
    bool seen[4] = {};
    const char *names[4] = {"width", "side", "n", "slope"};
    double *slots[4] = {&channel.width, &channel.side, &channel.n, &channel.slope};
    const Message form = culvertError(
        "The channel downstream is given as width=..,side=..,n=..,slope=.., "
        "not \"" +
        std::string(text) + "\".");
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view part = text.substr(start, comma - start);
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos)
            return form;
        const std::string_view key = part.substr(0, equals), value = part.substr(equals + 1);
        int which = -1;
        for (int i = 0; i < 4; ++i)
            if (EqualsIgnoringCase(key, names[i]))
                which = i;
        if (which < 0 || seen[which])
            return form;
        const auto number = readNumber(value);
        if (!number)
            return notANumber(std::string("The channel's ") + names[which], value);
        seen[which] = true;
        *slots[which] = *number;
        start = comma + 1;
    }
    for (const bool given : seen)
        if (!given)
            return form;
    return std::nullopt;
}

}  // namespace

std::optional<Message> ReadCulvertInputs(const NamedTexts &texts, CulvertInputs &inputs,
                                         const IrregularSection *tailwaterSection)
{
    static constexpr const char *kNames[] = {
        "units",           "barrel",       "diameter",     "span",
        "barrels",         "length",       "slope",        "n",
        "inlet",           "discharge",    "tailwater",    "tailwater-channel",
        "tailwater-slope", "crest-height", "crest-length", "weir-coefficient"};
    std::array<const std::string *, std::size(kNames)> given{};
    for (const auto &[name, text] : texts) {
        std::size_t i = 0;
        while (i < std::size(kNames) && name != kNames[i])
            ++i;
        if (i == std::size(kNames))
            return culvertError("There is no culvert input named \"" + name + "\".");
        if (given[i])
            return culvertError("The culvert input \"" + name + "\" is given twice.");
        given[i] = &text;
    }
    const auto textOf = [&](std::string_view name) -> const std::string * {
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            if (name == kNames[i])
                return given[i];
        return nullptr;
    };

    inputs = CulvertInputs{};
    if (const std::string *units = textOf("units")) {
        if (EqualsIgnoringCase(*units, "si"))
            inputs.units = UnitSystem::SI;
        else if (!EqualsIgnoringCase(*units, "english"))
            return culvertError("The units are english or si, not \"" + *units + "\".");
    }
    if (const std::string *barrel = textOf("barrel")) {
        const auto shape = BarrelShapeFromName(*barrel);
        if (!shape)
            return culvertError("The barrel is circular or box, not \"" + *barrel + "\".");
        inputs.barrel = *shape;
    }

    // The fields Compute also has, read as Compute reads them.
    struct Shared {
        const char *name;
        double *slot;
    };
    const Shared shared[] = {{"length", &inputs.length},
                             {"discharge", &inputs.discharge},
                             {"diameter", &inputs.diameter},
                             {"n", &inputs.n},
                             {"slope", &inputs.slope}};
    for (const Shared &field : shared)
        if (const std::string *text = textOf(field.name); text && !PassesNumericField(*text))
            return messages::InputError();
    for (const Shared &field : shared) {
        const std::string *text = textOf(field.name);
        const double value = text ? ValueOfText(*text) : 0.0;
        if (!singleRange(value))
            return messages::UnknownError();
        if (static_cast<float>(value) == 0.0f)
            return std::string_view(field.name) == "slope" ? messages::SlopeError()
                                                           : messages::InsufficientInputData();
        *field.slot = value;
    }

    const NumberField optionalFields[] = {{"span", "The span"},
                                          {"tailwater", "The tailwater"},
                                          {"crest-height", "The crest height"},
                                          {"crest-length", "The crest length"},
                                          {"weir-coefficient", "The weir coefficient"}};
    std::optional<double> *optionalSlots[] = {nullptr, &inputs.tailwater, &inputs.crestHeight,
                                              &inputs.crestLength, &inputs.weirCoefficient};
    for (std::size_t i = 0; i < std::size(optionalFields); ++i) {
        const std::string *text = textOf(optionalFields[i].name);
        if (!text)
            continue;
        const auto number = readNumber(*text);
        if (!number)
            return notANumber(optionalFields[i].label, *text);
        if (optionalSlots[i])
            *optionalSlots[i] = *number;
        else
            inputs.span = *number;
    }
    if (const std::string *text = textOf("barrels")) {
        const auto number = readNumber(*text);
        if (!number || *number != std::floor(*number) || *number < 1 || *number > 100)
            return culvertError("The number of barrels must be a whole number from 1 to 100, not \"" + *text +
                                "\".");
        inputs.barrels = static_cast<int>(*number);
    }
    if (const std::string *text = textOf("tailwater-channel")) {
        TailwaterChannel channel;
        if (auto error = readChannel(*text, channel))
            return error;
        inputs.tailwaterChannel = channel;
    }
    const std::string *sectionSlope = textOf("tailwater-slope");
    if (sectionSlope && !tailwaterSection)
        return culvertError("A tailwater slope goes with the section downstream.");
    if (tailwaterSection) {
        if (!sectionSlope)
            return culvertError("The section downstream needs its slope.");
        const auto slope = readNumber(*sectionSlope);
        if (!slope)
            return notANumber("The slope of the section downstream", *sectionSlope);
        inputs.tailwaterSection = TailwaterSection{*tailwaterSection, *slope};
    }
    if (const std::string *text = textOf("inlet"))
        inputs.inlet = *text;
    return CheckCulvertInputs(inputs);
}

}  // namespace sluvara
