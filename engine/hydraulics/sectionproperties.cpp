#include "engine/hydraulics/sectionproperties.h"
#include "engine/constants.h"

#include "engine/hydraulics/rootfinding.h"
#include "engine/profile/shapes.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>

namespace sluvara {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The two sets of constants: the exact values of textbook hydraulics, and
// the profile's decimals, whose equations the accuracy report integrates.
struct Constants {
    double pi;
    bool profileHalfAngle;  // arccos through the arctangent and 1.5708, 3.1416 at a crown
    double areaExponent, perimeterExponent;
    double halfDiscCentroid;  // 4 / (3 pi): the half disc's centroid below its diameter, over r
    bool profileCrownMoment;  // the crown zone's side pieces with centroids 0.6 z deep
};
const Constants kExact{constants::kPi,
                       false,
                       constants::kAreaExponent,
                       constants::kPerimeterExponent,
                       4.0 / (3.0 * constants::kPi),
                       false};
const Constants kProfile{static_cast<double>(constants::kProfilePi), true,   constants::kProfileAreaExponent,
                         constants::kProfilePerimeterExponent,       0.4244, true};

const Constants &constantsOf(const SectionGeometry &geometry)
{
    return geometry.model == HydraulicsModel::Profile ? kProfile : kExact;
}

// ---- The round shapes' half angle arccos(1 - y / r); the profile writes it
// through the arctangent with the decimal 1.5708.

double halfAngleOf(double y, double r, const Constants &c)
{
    const double X = 1.0 - y / r;
    const double root = 1.0 - X * X;
    if (root < 0)
        return kNaN;
    if (!c.profileHalfAngle)
        return std::acos(X);
    return std::atan(-X / std::sqrt(root)) + constants::kHalfAngleOffset;
}

// The pipe's, with its exact values at the invert and the crown.
double pipeHalfAngle(double y, double r, const Constants &c)
{
    if (y == 2.0 * r)
        return c.profileHalfAngle ? constants::kCrownHalfAngle : c.pi;
    if (y == 0)
        return 0;
    return halfAngleOf(y, r, c);
}

// sin of the pipe's half angle: exactly 0 at the crown, where the exact
// angle is pi (the profile's 3.1416 leaves its own small sine).
double pipeSine(double theta, double y, double r, const Constants &c)
{
    return y == 2.0 * r && !c.profileHalfAngle ? 0.0 : std::sin(theta);
}

// ---- The geometry of each shape at one depth. Each shape supplies the same
// four values; a depth outside the section gives NaN.

struct Shape {
    // Area, top width and wetted perimeter together, each exactly as the
    // functions below give it, sharing the half angle.
    SectionAt (*at)(double y, double D, double side, const Constants &c);
    double (*area)(double y, double D, double side, const Constants &c);
    double (*perimeter)(double y, double D, double side, const Constants &c);
    double (*top)(double y, double D, double side, const Constants &c);
    double (*moment)(double y, double D, double side, const Constants &c);
    double (*full)(double D, double side);
};

// Trapezoid: bottom width b, side slope m.
double trapezoidArea(double y, double b, double m, const Constants &)
{
    return (b + m * y) * y;
}
double trapezoidPerimeter(double y, double b, double m, const Constants &)
{
    return b + 2.0 * y * std::sqrt(1.0 + m * m);
}
double trapezoidTop(double y, double b, double m, const Constants &)
{
    return b + 2.0 * m * y;
}
double trapezoidMoment(double y, double b, double m, const Constants &)
{
    return b * y * y / 2.0 + m * (y * y * y) / 3.0;
}
double openFull(double, double)
{
    return kInfinity;
}

// Circular pipe of diameter D.
double circularAreaAt(double y, double r, const Constants &c)
{
    if (y >= 2.0 * r)
        return c.pi * r * r;
    if (y <= 0)
        return 0;
    const double theta = pipeHalfAngle(y, r, c);
    const double D = 2.0 * r;
    return (theta - std::sin(theta) * std::cos(theta)) * D * (D * 0.25);
}
double circularArea(double y, double D, double, const Constants &c)
{
    return y > D ? kNaN : circularAreaAt(y, D / 2, c);
}
double circularPerimeter(double y, double D, double, const Constants &c)
{
    return 2.0 * (D / 2) * pipeHalfAngle(y, D / 2, c);
}
double circularTop(double y, double D, double, const Constants &c)
{
    return 2.0 * (D / 2) * pipeSine(pipeHalfAngle(y, D / 2, c), y, D / 2, c);
}
double circularMomentAt(double y, double r, const Constants &c)
{
    const double theta = pipeHalfAngle(y, r, c);
    const double D = 2.0 * r;
    const double s = pipeSine(theta, y, r, c);
    return r * ((D * D / 6.0) * (s * s * s) - circularAreaAt(y, r, c) * std::cos(theta));
}
double circularMoment(double y, double D, double, const Constants &c)
{
    return y > D ? kNaN : circularMomentAt(y, D / 2, c);
}
double circularFull(double D, double)
{
    return D;
}

// U-shaped: a half circle of radius r under vertical walls.
double uShapedArea(double y, double D, double, const Constants &c)
{
    const double r = D / 2;
    if (y >= r)
        return r * r * (c.pi * 0.5) + (y - r) * (2.0 * r);
    if (y <= 0)
        return 0;
    const double theta = halfAngleOf(y, r, c);
    return (theta - std::sin(theta) * std::cos(theta)) * D * (D * 0.25);
}
double uShapedPerimeter(double y, double D, double, const Constants &c)
{
    const double r = D / 2;
    if (y >= r)
        return r * c.pi + 2.0 * (y - r);
    if (!(y > 0))
        return 0;
    return 2.0 * r * halfAngleOf(y, r, c);
}
double uShapedTop(double y, double D, double, const Constants &c)
{
    const double r = D / 2;
    if (y >= r)
        return 2.0 * r;
    if (!(y > 0))
        return 0;
    return 2.0 * r * std::sin(halfAngleOf(y, r, c));
}
double uShapedMoment(double y, double D, double side, const Constants &c)
{
    const double r = D / 2;
    if (y > 0 && y <= r) {
        const double theta = halfAngleOf(y, r, c);
        const double s = std::sin(theta);
        return r * ((D * D / 6.0) * (s * s * s) - uShapedArea(y, D, side, c) * std::cos(theta));
    }
    if (y > r) {
        const double wall = y - r;
        return (wall + c.halfDiscCentroid * r) * (r * r * c.pi * 0.5) + r * (wall * wall);
    }
    return 0;
}

// Elongated circular: a pipe of radius r cut along its diameter with walls
// of height h between the halves. Above the walls the top half circle is the
// pipe's at the depth y - h; at the crown exactly 2r.
enum class Zone { Bottom, Wall, Top };
Zone elongatedZone(double y, double r, double h)
{
    return r <= y && y <= r + h ? Zone::Wall : y > r + h ? Zone::Top : Zone::Bottom;
}
double elongatedCircularDepth(double y, double r, double h)
{
    return y >= 2.0 * r + h ? 2.0 * r : y - h;
}
double elongatedFull(double D, double h)
{
    return D + h;
}
double elongatedArea(double y, double D, double h, const Constants &c)
{
    const double r = D / 2;
    if (y > D + h)
        return kNaN;
    switch (elongatedZone(y, r, h)) {
    case Zone::Wall: return (y - r) * (2.0 * r) + r * r * (c.pi * 0.5);
    case Zone::Top: return h * (2.0 * r) + circularAreaAt(elongatedCircularDepth(y, r, h), r, c);
    case Zone::Bottom: break;
    }
    return y <= 0 ? 0 : circularAreaAt(y, r, c);
}
double elongatedPerimeter(double y, double D, double h, const Constants &c)
{
    const double r = D / 2;
    if (y > D + h)
        return kNaN;
    switch (elongatedZone(y, r, h)) {
    case Zone::Wall: return r * c.pi + 2.0 * (y - r);
    case Zone::Top: return 2.0 * r * pipeHalfAngle(elongatedCircularDepth(y, r, h), r, c) + 2.0 * h;
    case Zone::Bottom: break;
    }
    return 2.0 * r * pipeHalfAngle(y, r, c);
}
double elongatedTop(double y, double D, double h, const Constants &c)
{
    const double r = D / 2;
    if (y > D + h)
        return kNaN;
    switch (elongatedZone(y, r, h)) {
    case Zone::Wall: return 2.0 * r;
    case Zone::Top: {
        const double yPipe = elongatedCircularDepth(y, r, h);
        return 2.0 * r * pipeSine(pipeHalfAngle(yPipe, r, c), yPipe, r, c);
    }
    case Zone::Bottom: break;
    }
    return 2.0 * r * std::sin(pipeHalfAngle(y, r, c));
}
double elongatedMoment(double y, double D, double h, const Constants &c)
{
    const double r = D / 2;
    if (y > D + h)
        return kNaN;
    if (y <= r + h)
        return uShapedMoment(y, D, h, c);
    // The top zone: wall rectangle, bottom half disc, and the wet part of
    // the top half circle, from its diameter up to the surface z above it.
    const bool crown = y >= D + h;
    const double z = crown ? r : y - h - r;
    const double halfDisc = r * r * c.pi * 0.5;
    const double wallRectangle = ((y + h / 2.0 - r) - h) * (h * D);
    const double bottomHalfDisc = (y + (r * 4.0) / (c.pi * 3.0) - r) * halfDisc;
    if (!c.profileCrownMoment) {
        // Strips of width 2 sqrt(r² - t²) at height t: area z sqrt(r² - z²) +
        // r² asin(z / r), first moment about the diameter (2/3)(r³ - (r² - z²)^(3/2)).
        const double rest = std::sqrt(std::max(0.0, r * r - z * z));
        const double wetTop = z * rest + r * r * std::asin(std::min(1.0, z / r));
        const double aboutDiameter = 2.0 / 3.0 * (r * r * r - rest * rest * rest);
        return (z * wetTop - aboutDiameter) + (bottomHalfDisc + wallRectangle);
    }
    // The profile's: a central rectangle plus two side pieces whose
    // centroids lie 0.6 z below the surface.
    const double T = elongatedTop(y, D, h, c);
    const double dryDepth = crown ? 0.0 : D + h - y;
    const double wetTop = halfDisc - elongatedArea(dryDepth, D, h, c);
    const double centre = (z * (T * z)) / 2.0;
    const double sides = ((z * 0.6) * ((wetTop - T * z) / 2.0)) * 2.0;
    return (centre + sides) + (bottomHalfDisc + wallRectangle);
}

SectionAt trapezoidAt(double y, double b, double m, const Constants &c)
{
    return {trapezoidArea(y, b, m, c), trapezoidTop(y, b, m, c), trapezoidPerimeter(y, b, m, c)};
}

// The pipe's three at depth y (0 <= y <= 2r) from one half angle.
SectionAt circularAtDepth(double y, double r, const Constants &c)
{
    const double theta = pipeHalfAngle(y, r, c);
    const double s = pipeSine(theta, y, r, c), cosine = std::cos(theta);
    const double D = 2.0 * r;
    double A;
    if (y >= 2.0 * r)
        A = c.pi * r * r;
    else if (y <= 0)
        A = 0;
    else
        A = (theta - s * cosine) * D * (D * 0.25);
    return {A, 2.0 * r * s, 2.0 * r * theta};
}

SectionAt circularAt(double y, double D, double, const Constants &c)
{
    if (y > D)
        return {kNaN, kNaN, kNaN};
    return circularAtDepth(y, D / 2, c);
}

SectionAt uShapedAt(double y, double D, double side, const Constants &c)
{
    const double r = D / 2;
    if (y >= r || !(y > 0))
        return {uShapedArea(y, D, side, c), uShapedTop(y, D, side, c), uShapedPerimeter(y, D, side, c)};
    const double theta = halfAngleOf(y, r, c);
    const double s = std::sin(theta), cosine = std::cos(theta);
    return {(theta - s * cosine) * D * (D * 0.25), 2.0 * r * s, 2.0 * r * theta};
}

SectionAt elongatedAt(double y, double D, double h, const Constants &c)
{
    const double r = D / 2;
    if (y > D + h)
        return {kNaN, kNaN, kNaN};
    switch (elongatedZone(y, r, h)) {
    case Zone::Wall:
        return {elongatedArea(y, D, h, c), elongatedTop(y, D, h, c), elongatedPerimeter(y, D, h, c)};
    case Zone::Top: {
        const SectionAt pipe = circularAtDepth(elongatedCircularDepth(y, r, h), r, c);
        return {h * (2.0 * r) + pipe.area, pipe.topWidth, pipe.wettedPerimeter + 2.0 * h};
    }
    case Zone::Bottom: break;
    }
    if (y <= 0)
        return {0, elongatedTop(y, D, h, c), elongatedPerimeter(y, D, h, c)};
    return circularAtDepth(y, r, c);
}

const Shape kTrapezoid{&trapezoidAt,  &trapezoidArea,   &trapezoidPerimeter,
                       &trapezoidTop, &trapezoidMoment, &openFull};
const Shape kCircular{&circularAt,  &circularArea,   &circularPerimeter,
                      &circularTop, &circularMoment, &circularFull};
const Shape kUShaped{&uShapedAt, &uShapedArea, &uShapedPerimeter, &uShapedTop, &uShapedMoment, &openFull};
const Shape kElongated{&elongatedAt,  &elongatedArea,   &elongatedPerimeter,
                       &elongatedTop, &elongatedMoment, &elongatedFull};

// Indexed by ChannelShape; None has no section.
const Shape *const kShapes[] = {nullptr, &kTrapezoid, &kCircular, &kUShaped, &kElongated};

const Shape *shapeOf(const SectionGeometry &geometry)
{
    const auto index = static_cast<std::size_t>(geometry.shape);
    return index < std::size(kShapes) ? kShapes[index] : nullptr;
}

// Within the section: above the invert (the invert itself included) and
// not above the crown.
bool inSection(const SectionGeometry &geometry, double y)
{
    return shapeOf(geometry) && y >= 0 && y <= fullDepth(geometry);
}

// A^(10/3) / P^(4/3), with the model's exponents.
double conveyanceSquared(const SectionGeometry &geometry, double y)
{
    const Constants &c = constantsOf(geometry);
    const double A = flowArea(geometry, y);
    const double P = wettedPerimeter(geometry, y);
    if (!(A > 0) || !(P > 0))
        return kNaN;
    return std::pow(A, c.areaExponent) / std::pow(P, c.perimeterExponent);
}

double finiteOrNaN(double value)
{
    return std::isfinite(value) ? value : kNaN;
}

// A bracket [lo, hi] of an open-ended search: f(lo) < 0 < f(hi), found by
// halving and doubling from `start`; nullopt when none turns up.
template <class F>
std::optional<std::pair<double, double>> bracketUpward(F &&f, double lo, double start)
{
    double hi = start;
    for (int i = 0; i < 400 && std::isfinite(hi); ++i) {
        const double value = f(hi);
        if (value > 0)
            return std::pair{lo, hi};
        if (std::isnan(value))
            return std::nullopt;
        lo = hi;
        hi *= 2;
    }
    return std::nullopt;
}

// The shallowest depth where f, falling toward the invert below 0, is
// negative: halves `start` until it is.
template <class F>
std::optional<double> bracketDownward(F &&f, double start)
{
    double lo = start;
    for (int i = 0; i < 1100 && lo > 0; ++i) {
        const double value = f(lo);
        if (value < 0)
            return lo;
        if (std::isnan(value))
            return std::nullopt;
        lo /= 2;
    }
    return std::nullopt;
}

}  // namespace

double gravity(UnitSystem units)
{
    return units == UnitSystem::SI ? static_cast<double>(constants::kGravitySI)
                                   : static_cast<double>(constants::kGravityEnglish);
}

double manningFactor(UnitSystem units)
{
    return units == UnitSystem::SI ? 1.0 : constants::kManningEnglish;
}

double unitWeight(UnitSystem units)
{
    return units == UnitSystem::SI ? 1000.0 * gravity(units) : 62.4;
}

bool isClosedConduit(const SectionGeometry &geometry)
{
    return ShapeInfoOf(geometry.shape).searchCeiling == SearchCeiling::FullHeight;
}

double fullDepth(const SectionGeometry &geometry)
{
    const Shape *shape = shapeOf(geometry);
    return shape ? shape->full(geometry.D, geometry.side) : kNaN;
}

double flowArea(const SectionGeometry &geometry, double y)
{
    return inSection(geometry, y)
               ? shapeOf(geometry)->area(y, geometry.D, geometry.side, constantsOf(geometry))
               : kNaN;
}

double wettedPerimeter(const SectionGeometry &geometry, double y)
{
    return inSection(geometry, y)
               ? shapeOf(geometry)->perimeter(y, geometry.D, geometry.side, constantsOf(geometry))
               : kNaN;
}

double topWidth(const SectionGeometry &geometry, double y)
{
    return inSection(geometry, y)
               ? shapeOf(geometry)->top(y, geometry.D, geometry.side, constantsOf(geometry))
               : kNaN;
}

double areaMoment(const SectionGeometry &geometry, double y)
{
    return inSection(geometry, y)
               ? shapeOf(geometry)->moment(y, geometry.D, geometry.side, constantsOf(geometry))
               : kNaN;
}

SectionAt sectionAt(const SectionGeometry &geometry, double y)
{
    if (!inSection(geometry, y))
        return {kNaN, kNaN, kNaN};
    return shapeOf(geometry)->at(y, geometry.D, geometry.side, constantsOf(geometry));
}

std::vector<double> sectionBreaks(const SectionGeometry &geometry)
{
    const double r = geometry.D / 2;
    switch (ShapeInfoOf(geometry.shape).side) {
    case SideField::SideSlope:  // the trapezoid: one formula at every depth
        return {};
    case SideField::SideHeight:
        return geometry.side > 0 ? std::vector<double>{r, r + geometry.side} : std::vector<double>{r};
    case SideField::None: break;
    }
    return shapeOf(geometry) ? std::vector<double>{r} : std::vector<double>{};
}

double hydraulicRadius(const SectionGeometry &geometry, double y)
{
    const double P = wettedPerimeter(geometry, y);
    return P > 0 ? finiteOrNaN(flowArea(geometry, y) / P) : kNaN;
}

double hydraulicDepth(const SectionGeometry &geometry, double y)
{
    const double T = topWidth(geometry, y);
    return T > 0 ? finiteOrNaN(flowArea(geometry, y) / T) : kNaN;
}

double velocity(const SectionGeometry &geometry, double Q, double y)
{
    const double A = flowArea(geometry, y);
    return A > 0 ? Q / A : kNaN;
}

double froudeNumber(const SectionGeometry &geometry, double Q, UnitSystem units, double y)
{
    const double A = flowArea(geometry, y);
    const double T = topWidth(geometry, y);
    if (!(A > 0) || !(T > 0))
        return kNaN;
    return std::sqrt(Q * Q * T / (gravity(units) * A * A * A));
}

double specificEnergy(const SectionGeometry &geometry, double Q, UnitSystem units, double y)
{
    const double A = flowArea(geometry, y);
    if (!(A > 0))
        return kNaN;
    return y + Q * Q / (A * A * (2.0 * gravity(units)));
}

double specificForce(const SectionGeometry &geometry, double Q, UnitSystem units, double y)
{
    const double A = flowArea(geometry, y);
    if (!(A > 0))
        return kNaN;
    return Q * Q / (A * gravity(units)) + areaMoment(geometry, y);
}

double shearMax(UnitSystem units, double So, double y)
{
    return unitWeight(units) * y * So;
}

double shearMean(const SectionGeometry &geometry, UnitSystem units, double So, double y)
{
    return unitWeight(units) * hydraulicRadius(geometry, y) * So;
}

double conveyance(const SectionGeometry &geometry, double n, UnitSystem units, double y)
{
    return finiteOrNaN(std::sqrt(conveyanceSquared(geometry, y)) * manningFactor(units) / n);
}

double uniformDischarge(const SectionGeometry &geometry, double n, double So, UnitSystem units, double y)
{
    if (!(So > 0))
        return kNaN;
    return conveyance(geometry, n, units, y) * std::sqrt(So);
}

double frictionSlope(const SectionGeometry &geometry, const SectionFlow &flow, double y)
{
    const double k = flow.n / manningFactor(flow.units);
    return finiteOrNaN(k * k * flow.Q * flow.Q / conveyanceSquared(geometry, y));
}

std::optional<double> criticalDepth(const SectionGeometry &geometry, double Q, UnitSystem units)
{
    if (!shapeOf(geometry) || Q == 0 || !(geometry.D > 0))
        return std::nullopt;
    const double g = gravity(units);
    // 1 - Fr^2: negative below critical depth, positive above.
    const auto term = [&](double y) {
        const double A = flowArea(geometry, y);
        return 1.0 - Q * Q * topWidth(geometry, y) / (g * A * A * A);
    };
    const double full = fullDepth(geometry);
    double hi = full;
    if (std::isfinite(full)) {
        if (!(term(hi) > 0))
            return std::nullopt;
    } else {
        const auto bracket = bracketUpward(term, 0, geometry.D);
        if (!bracket)
            return std::nullopt;
        hi = bracket->second;
    }
    const auto lo = bracketDownward(term, hi / 2);
    if (!lo)
        return std::nullopt;
    const double y = numerics::findRoot(term, *lo, hi);
    return std::isfinite(y) ? std::optional(y) : std::nullopt;
}

std::vector<double> normalDepths(const SectionGeometry &geometry, const SectionFlow &flow)
{
    std::vector<double> depths;
    if (!shapeOf(geometry) || !(flow.So > 0) || flow.Q == 0 || !(flow.n != 0) || !(geometry.D > 0))
        return depths;
    const double Q = std::fabs(flow.Q);
    const auto excess = [&](double y) {
        return uniformDischarge(geometry, flow.n, flow.So, flow.units, y) - Q;
    };
    const auto lowerRoot = [&](double hi) -> std::optional<double> {
        const auto lo = bracketDownward(excess, hi / 2);
        if (!lo)
            return std::nullopt;
        const double y = numerics::findRoot(excess, *lo, hi);
        return std::isfinite(y) ? std::optional(y) : std::nullopt;
    };

    const double full = fullDepth(geometry);
    if (!std::isfinite(full)) {
        const auto bracket = bracketUpward(excess, 0, geometry.D);
        if (!bracket)
            return depths;
        if (const auto y = lowerRoot(bracket->second))
            depths.push_back(*y);
        return depths;
    }

    // A conduit carries most just below its crown: one depth below that
    // greatest discharge, and a second above it once Q reaches the full flow.
    const auto [peakDepth, peak] = numerics::maximize(excess, 0, full);
    if (!(peak >= 0))
        return depths;
    if (peak == 0) {
        depths.push_back(peakDepth);
        return depths;
    }
    if (const auto y = lowerRoot(peakDepth))
        depths.push_back(*y);
    const double atFull = excess(full);
    if (atFull <= 0) {
        const double y = numerics::findRoot(excess, peakDepth, full, peak, atFull);
        if (std::isfinite(y))
            depths.push_back(y);
    }
    return depths;
}

std::optional<double> criticalSlope(const SectionGeometry &geometry, double Q, double n, UnitSystem units)
{
    const auto yc = criticalDepth(geometry, Q, units);
    if (!yc)
        return std::nullopt;
    const double slope = frictionSlope(geometry, {units, Q, n, 0}, *yc);
    return std::isfinite(slope) ? std::optional(slope) : std::nullopt;
}

std::optional<double> sequentDepth(const SectionGeometry &geometry, double Q, UnitSystem units, double y)
{
    const auto yc = criticalDepth(geometry, Q, units);
    if (!yc || !(y > 0) || !(y <= fullDepth(geometry)))
        return std::nullopt;
    if (y == *yc)
        return y;
    const double force = specificForce(geometry, Q, units, y);
    if (!std::isfinite(force))
        return std::nullopt;
    const auto excess = [&](double depth) { return specificForce(geometry, Q, units, depth) - force; };
    double root;
    if (y < *yc) {
        // The deep side: the force rises from its least value at critical depth.
        const double full = fullDepth(geometry);
        double hi;
        if (std::isfinite(full)) {
            hi = full;
            if (!(excess(hi) >= 0))
                return std::nullopt;
        } else {
            const auto bracket = bracketUpward(excess, *yc, 2 * *yc);
            if (!bracket)
                return std::nullopt;
            hi = bracket->second;
        }
        root = numerics::findRoot(excess, *yc, hi, excess(*yc), excess(hi));
    } else {
        // The shallow side: the force grows without bound toward the invert.
        double lo = *yc / 2;
        for (int i = 0; i < 1100 && !(excess(lo) > 0); ++i)
            lo /= 2;
        if (!(excess(lo) > 0))
            return std::nullopt;
        root = numerics::findRoot(excess, lo, *yc, excess(lo), excess(*yc));
    }
    return std::isfinite(root) ? std::optional(root) : std::nullopt;
}

std::optional<ConduitCapacity> conduitCapacity(const SectionGeometry &geometry, double n, double So,
                                               UnitSystem units)
{
    if (!isClosedConduit(geometry) || !(So > 0) || !(geometry.D > 0))
        return std::nullopt;
    const double full = fullDepth(geometry);
    const auto discharge = [&](double y) { return uniformDischarge(geometry, n, So, units, y); };
    const auto speed = [&](double y) { return discharge(y) / flowArea(geometry, y); };
    ConduitCapacity capacity;
    capacity.fullDischarge = discharge(full);
    capacity.fullVelocity = capacity.fullDischarge / flowArea(geometry, full);
    std::tie(capacity.maxDischargeDepth, capacity.maxDischarge) = numerics::maximize(discharge, 0, full);
    std::tie(capacity.maxVelocityDepth, capacity.maxVelocity) = numerics::maximize(speed, 0, full);
    if (!std::isfinite(capacity.fullDischarge) || !std::isfinite(capacity.maxDischarge) ||
        !std::isfinite(capacity.maxVelocity))
        return std::nullopt;
    return capacity;
}

SectionProperties sectionProperties(const SectionGeometry &geometry, const SectionFlow &flow, double y)
{
    SectionProperties p;
    p.depth = y;
    p.area = flowArea(geometry, y);
    p.wettedPerimeter = wettedPerimeter(geometry, y);
    p.hydraulicRadius = hydraulicRadius(geometry, y);
    p.topWidth = topWidth(geometry, y);
    p.hydraulicDepth = hydraulicDepth(geometry, y);
    p.velocity = velocity(geometry, flow.Q, y);
    p.froude = froudeNumber(geometry, flow.Q, flow.units, y);
    p.specificEnergy = specificEnergy(geometry, flow.Q, flow.units, y);
    p.specificForce = specificForce(geometry, flow.Q, flow.units, y);
    // Outside the section there is no water to shear the bed.
    p.shearMax = inSection(geometry, y) ? shearMax(flow.units, flow.So, y) : kNaN;
    p.shearMean = shearMean(geometry, flow.units, flow.So, y);
    p.sequentDepth = sequentDepth(geometry, flow.Q, flow.units, y);
    return p;
}

}  // namespace sluvara
