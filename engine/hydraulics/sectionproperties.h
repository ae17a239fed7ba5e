// Section properties of the four channel shapes in double precision: the
// geometry at a depth, uniform flow (Manning), critical flow, specific energy
// and force, shear, and the capacity of a closed conduit.
//
// The hydraulics are textbook's: exact pi and trigonometry, the exact first
// moment of every area, the Manning factor 1.486 and
//     Sf = k^2 Q^2 P^(4/3) / A^(10/3),   k = n / 1.486 (English), n (SI),
// with g = 32.2 or 9.806001. A geometry may instead ask for the profile's
// own constants (pi = 3.141593, the half angle through the arctangent and
// 1.5708, 3.1416 at a crown, 0.4244 and 0.6 in the moments, the exponents
// 3.333 and 1.333): the equations the profile steps, carried in double
// precision, so that an integral of them measures its stepping alone. The
// specific force is the "F+M" column's.
//
// Units are the chosen system's throughout: lengths in feet or metres, Q in
// cfs or m3/s, shear in lb/ft2 or N/m2. Nothing is converted.
//
// A value that does not exist is NaN: any value at a depth below the invert
// or above a conduit's crown, a flow value where the area is zero, a
// hydraulic depth or Froude number with no top width. Searches that find
// nothing return nullopt or an empty list. No function throws or keeps state.
#pragma once

#include "engine/types.h"

#include <optional>
#include <vector>

namespace sluvara {

// Textbook hydraulics, or the profile's equations in double precision.
enum class HydraulicsModel { Exact, Profile };

// Which section and how big, read from the inputs as the profile reads them.
struct SectionGeometry {
    ChannelShape shape = ChannelShape::None;
    double D = 0;  // bottom width b (trapezoidal) or diameter, r = D / 2 (round shapes)
    double side = 0;  // side slope m (trapezoidal), side height h (elongated circular)
    HydraulicsModel model = HydraulicsModel::Exact;
};

// The flow through it.
struct SectionFlow {
    UnitSystem units = UnitSystem::English;
    double Q = 0;  // discharge
    double n = 0;  // Manning's n
    double So = 0;  // invert slope (for shear and uniform flow)
};

// The constants of the unit system.
double gravity(UnitSystem units);  // 32.2 or 9.806001
double manningFactor(UnitSystem units);  // 1.486 or 1
double unitWeight(UnitSystem units);  // gamma: 62.4 lb/ft3, or 1000 kg/m3 x g N/m3

// True for the circular and elongated circular conduits.
bool isClosedConduit(const SectionGeometry &geometry);
// Depth of the crown: D, or D + h; infinity for the open shapes.
double fullDepth(const SectionGeometry &geometry);

// Geometry at depth y.
double flowArea(const SectionGeometry &geometry, double y);  // A
double wettedPerimeter(const SectionGeometry &geometry, double y);  // P
double topWidth(const SectionGeometry &geometry, double y);  // T
double hydraulicRadius(const SectionGeometry &geometry, double y);  // R = A / P
double hydraulicDepth(const SectionGeometry &geometry, double y);  // A / T
// First moment of the flow area about the water surface (the "M" of F+M).
double areaMoment(const SectionGeometry &geometry, double y);
// A, T and P at once, each the same value as its own function gives, for
// less trigonometry where all three are needed.
struct SectionAt {
    double area, topWidth, wettedPerimeter;
};
SectionAt sectionAt(const SectionGeometry &geometry, double y);
// The depths where the section's formulas change, ascending: none for the
// trapezoid, r for the pipe and the U-shaped channel, r and r + h for the
// elongated conduit. A quadrature over depth is split there.
std::vector<double> sectionBreaks(const SectionGeometry &geometry);

// Flow at depth y.
double velocity(const SectionGeometry &geometry, double Q, double y);  // Q / A
double froudeNumber(const SectionGeometry &geometry, double Q, UnitSystem units,
                    double y);  // sqrt(Q^2 T / (g A^3))
double specificEnergy(const SectionGeometry &geometry, double Q, UnitSystem units,
                      double y);  // y + Q^2 / (2 g A^2)
double specificForce(const SectionGeometry &geometry, double Q, UnitSystem units,
                     double y);  // Q^2 / (g A) + moment
double shearMax(UnitSystem units, double So, double y);  // gamma y So
double shearMean(const SectionGeometry &geometry, UnitSystem units, double So, double y);  // gamma R So

// Uniform flow at depth y: the conveyance sqrt(A^(10/3) / P^(4/3)) / k, the
// discharge conveyance x sqrt(So) (NaN for So <= 0) and the friction slope
// of a discharge Q.
double conveyance(const SectionGeometry &geometry, double n, UnitSystem units, double y);
double uniformDischarge(const SectionGeometry &geometry, double n, double So, UnitSystem units, double y);
double frictionSlope(const SectionGeometry &geometry, const SectionFlow &flow, double y);

// Critical depth: where the Froude number is 1. Open shapes have no search
// ceiling; a conduit's critical depth lies below its crown.
std::optional<double> criticalDepth(const SectionGeometry &geometry, double Q, UnitSystem units);
// Every depth of uniform flow of flow.Q at flow.So, ascending: one for an
// open channel, one or two for a conduit (a part-full pipe carries most just
// below its crown), none above a conduit's capacity or for So <= 0.
std::vector<double> normalDepths(const SectionGeometry &geometry, const SectionFlow &flow);
// The slope at which Q flows uniformly at its critical depth.
std::optional<double> criticalSlope(const SectionGeometry &geometry, double Q, double n, UnitSystem units);
// The depth of equal specific force on the other side of critical depth
// (the critical depth itself at critical depth); nullopt where there is none
// (a conduit whose full section cannot balance a fast flow).
std::optional<double> sequentDepth(const SectionGeometry &geometry, double Q, UnitSystem units, double y);

// The capacity of a closed conduit flowing part full at slope So > 0.
struct ConduitCapacity {
    double fullDischarge = 0, fullVelocity = 0;  // flowing just full
    double maxDischarge = 0, maxDischargeDepth = 0;  // greatest uniform discharge, below the crown
    double maxVelocity = 0, maxVelocityDepth = 0;  // greatest uniform velocity
};
// nullopt for an open shape or So <= 0.
std::optional<ConduitCapacity> conduitCapacity(const SectionGeometry &geometry, double n, double So,
                                               UnitSystem units);

// Everything at one depth, as the analysis shows it.
struct SectionProperties {
    double depth = 0, area = 0, wettedPerimeter = 0, hydraulicRadius = 0, topWidth = 0, hydraulicDepth = 0;
    double velocity = 0, froude = 0, specificEnergy = 0, specificForce = 0, shearMax = 0, shearMean = 0;
    std::optional<double> sequentDepth;
};
SectionProperties sectionProperties(const SectionGeometry &geometry, const SectionFlow &flow, double y);

}  // namespace sluvara
