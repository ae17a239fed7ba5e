// The headwater a culvert needs to pass a flow, by the method of FHWA HDS-5
// (Hydraulic Design of Highway Culverts, 3rd edition, 2012): inlet control
// by the equations of its Appendix A and Table A.1, outlet control by the
// energy equation through the barrel, roadway overtopping as a broad-crested
// weir, and the performance curve over a range of discharges.
//
// Double precision, in the chosen units throughout (ft, cfs or m, m³/s).
// The barrel's own geometry is exact (pi, arccos); HDS-5's constants are
// its own: g = 32.2 or 9.81, Ku = 1.0 or 1.811, Kf = 29 or 19.63. A
// downstream channel's normal depth comes from the section properties.
// Failures cross as a Message; nothing throws.
#pragma once

#include "engine/hydraulics/irregularsection.h"
#include "engine/messages.h"
#include "engine/types.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sluvara {

enum class BarrelShape { Circular, Box };

// One row of HDS-5 Table A.1 with the entrance loss of its inlet.
struct InletConfiguration {
    const char *name;  // "concrete-square-headwall"
    BarrelShape shape;
    int form;  // 1 or 2: the unsubmerged equation's form
    double K, M, c, Y, Ks;
    double ke;  // entrance loss coefficient
    const char *description;  // "Concrete pipe, square edge with headwall"
};

// Every configuration, circular ones first.
std::span<const InletConfiguration> InletConfigurations();
// By name, ignoring ASCII case; nullptr for an unknown name.
const InletConfiguration *FindInlet(std::string_view name);

// "circular", "box"; and back, ignoring ASCII case.
const char *BarrelShapeName(BarrelShape shape);
std::optional<BarrelShape> BarrelShapeFromName(std::string_view name);

// A trapezoidal channel downstream, whose normal depth is the tailwater.
struct TailwaterChannel {
    double width = 0, side = 0, n = 0, slope = 0;
};

// A surveyed section downstream and its slope, whose normal depth above its
// lowest point is the tailwater.
struct TailwaterSection {
    IrregularSection section;
    double slope = 0;
};

struct CulvertInputs {
    UnitSystem units = UnitSystem::English;
    BarrelShape barrel = BarrelShape::Circular;
    double diameter = 0;  // D: a pipe's diameter, a box's rise
    double span = 0;  // B: a box's width
    int barrels = 1;  // identical barrels sharing the flow
    double length = 0, slope = 0, n = 0;
    std::string inlet;  // an InletConfiguration's name
    double discharge = 0;  // the total flow
    // The tailwater: a depth above the outlet invert, or a channel's.
    std::optional<double> tailwater;
    std::optional<TailwaterChannel> tailwaterChannel;
    std::optional<TailwaterSection> tailwaterSection;
    // The road: its crest above the inlet invert and its length, both or
    // neither; the weir coefficient defaults to 3.0 (English) or 1.66 (SI).
    std::optional<double> crestHeight, crestLength, weirCoefficient;
};

enum class CulvertControl { Inlet, Outlet };
enum class InletCondition { Unsubmerged, Transition, Submerged };
enum class BarrelFlow { Full, PartFull, Supercritical };

// "inlet", "outlet"; "unsubmerged", "transition", "submerged"; "full",
// "part full", "supercritical".
const char *ControlName(CulvertControl control);
const char *InletConditionName(InletCondition condition);
const char *BarrelFlowName(BarrelFlow flow);

struct InletControl {
    double headwater = 0;
    InletCondition condition = InletCondition::Unsubmerged;
    int form = 1;
};

struct OutletControl {
    double headwater = 0;
    double tailwater = 0;
    double ho = 0;  // the outlet's hydraulic grade above its invert
    BarrelFlow barrelFlow = BarrelFlow::PartFull;
    // Part full: where the water surface reaches the crown, measured
    // upstream from the outlet; none when it stays below.
    std::optional<double> crownDistance;
};

struct Overtopping {
    double culvertDischarge = 0, roadwayDischarge = 0;
    double headOverCrest = 0;
};

struct CulvertResult {
    CulvertControl control = CulvertControl::Inlet;
    double headwater = 0;  // the controlling one, above the inlet invert
    InletControl inletControl;
    OutletControl outletControl;
    double outletDepth = 0, outletVelocity = 0;
    double criticalDepth = 0;  // per barrel
    std::optional<double> normalDepth;  // per barrel; none when uniform flow cannot carry it part full
    std::optional<Overtopping> overtopping;  // only when the road overtops
    std::vector<std::string> notes;
};

// Either a result or the reason there is none.
struct CulvertOutcome {
    std::optional<Message> error;
    CulvertResult result;
};

CulvertOutcome ComputeCulvert(const CulvertInputs &inputs);

// The checks ComputeCulvert makes before computing; nullopt when they pass.
std::optional<Message> CheckCulvertInputs(const CulvertInputs &inputs);

// ---- Performance curve

struct CulvertCurveRow {
    double discharge = 0;
    CulvertResult result;
};

struct CulvertCurve {
    std::optional<Message> error;
    std::vector<CulvertCurveRow> rows;
    std::optional<double> crestHeight;  // the road's, for drawing its line
};

// `steps` discharges evenly spaced from `from` to `to` (both included,
// 2 to 100000 of them, from > 0), each computed as `inputs` with its
// discharge replaced.
CulvertCurve ComputeCulvertCurve(const CulvertInputs &inputs, double from, double to, int steps);

// ---- From the texts a user types

// The inputs by the names of the command-line options without their
// dashes: units, barrel, diameter, span, barrels, length, slope, n, inlet,
// discharge, tailwater, tailwater-channel ("width=..,side=..,n=..,slope=.."),
// tailwater-slope, crest-height, crest-length, weir-coefficient. Diameter, n, slope, length
// and discharge are read as Compute reads its fields, with its messages.
// With `tailwaterSection` (a section read from its file), the tailwater is
// that section's normal depth at the slope named "tailwater-slope".
using NamedTexts = std::vector<std::pair<std::string, std::string>>;
std::optional<Message> ReadCulvertInputs(const NamedTexts &texts, CulvertInputs &inputs,
                                         const IrregularSection *tailwaterSection = nullptr);

// The title of the culvert's own refusals.
inline constexpr const char *kCulvertErrorTitle = "Culvert Error";

}  // namespace sluvara
