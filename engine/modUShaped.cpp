/*
 * Computes the section values of a channel with a half-circle bottom and vertical walls. The
 * internal functions pick a formula by comparing y with r, and pass one lazily taken angle down
 * through area, width and perimeter to the energy, force and step ratio. The public functions
 * create that angle for a single call, while a Station keeps it across calls. An angle must
 * therefore belong to the same y and r as the call it is handed to.
 */
#include "engine/modUShaped.h"

#include "engine/checkedmath.h"

namespace sluvara::modUShaped {

using namespace checked;

// Each function in terms of the shared angle at its depth (only the half
// circle's zone takes it); the public functions below take a fresh one.
namespace {

float TopWidthOf(float y, float r, LazyAngle &a)
{
    if (y >= r)
        return Single(2.0 * r);
    // Zero depth returns before the angle is asked for, since HalfAngle cannot be formed there.
    // Written as a negation, the test also sends a NaN depth to 0.
    if (!(y > 0))
        return 0;
    return Single(2.0 * r * a.get().sin);
}

float PerimeterOf(float y, float r, float pi, LazyAngle &a)
{
    if (y >= r)
        return Single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
    if (!(y > 0))
        return 0;
    return Single(2.0 * r * a.get().theta);
}

float AreaOf(float y, float r, float pi, LazyAngle &a)
{
    if (y >= r)
        return Single(static_cast<double>(r) * r * (pi * 0.5) + (static_cast<double>(y) - r) * (2.0 * r));
    if (y <= 0)
        return 0;
    const double D = Single(2.0 * r);
    const Angle &angle = a.get();
    // D * D / 4 is r², so this is r² * (theta - sin * cos), the sector less the triangle above it.
    // Near y = r the cosine vanishes and the area approaches the half disc the wall formula starts
    // from.
    return Single((angle.theta - angle.sin * angle.cos) * D * (D * 0.25));
}

float EnergyOf(float y, float r, float Q, float pi, float g, LazyAngle &a)
{
    const double A = AreaOf(y, r, pi, a);
    return Single(y + Div(static_cast<double>(Q) * Q, A * A * (2.0 * g)));
}

float FroudeOf(float y, float r, float Q, float pi, float g, LazyAngle &a)
{
    const double T = TopWidthOf(y, r, a);
    const double A = AreaOf(y, r, pi, a);
    return Single(1.0 - Div(T * Q * Q, A * A * A * g));
}

float FrictionOf(float y, float r, float Q, float pi, float K, LazyAngle &a)
{
    const double A = AreaOf(y, r, pi, a);
    const double P = PerimeterOf(y, r, pi, a);
    const double conveyance = Div(FractionalPow(A, 3.333), FractionalPow(P, 1.333));
    return Single(1.0 - Div(static_cast<double>(K) * Q * Q, conveyance));
}

float StepRatioOf(float y, float r, float Q, float pi, float g, float K, float So, LazyAngle &a)
{
    // Both terms go through the same angle, so it is worked out once for the whole ratio. Each is
    // rounded to single before the division.
    const float froude = FroudeOf(y, r, Q, pi, g, a);
    const float friction = FrictionOf(y, r, Q, pi, K, a);
    return Single(Div(froude, static_cast<double>(So) * friction));
}

double ForceOf(float y, float r, float pi, float Q, float g, LazyAngle &a)
{
    double moment = 0;
    if (y > 0 && y <= r) {
        // The circular segment, boundary included.
        const double D = Single(2.0 * r);
        // At y = r the force still uses the segment formula and takes the angle, although AreaOf
        // answers that depth from its wall formula.
        const Angle &angle = a.get();
        const double A = AreaOf(y, r, pi, a);
        // First moment of the segment about the water surface. At y = r the cosine is nearly zero,
        // leaving D² / 6 * r, which is 2/3 r³.
        moment = r * ((D * D / 6.0) * (angle.sin * angle.sin * angle.sin) - A * angle.cos);
    } else if (y > r) {
        // Half disc (centroid 0.4244 r below its diameter) plus the rectangle above it.
        const double wall = static_cast<double>(y) - r;
        // With r = 1 and y = 3 the wall is 2: the half disc gives 2.4244 * pi / 2, about 3.81, and
        // the rectangle 1 * 2² = 4.
        moment = (wall + 0.4244 * r) * (static_cast<double>(r) * r * pi * 0.5) + r * (wall * wall);
    }
    // A dry section has no area, so it must leave before the division by A * g.
    if (!(y > 0))
        return 0;
    const double A = AreaOf(y, r, pi, a);
    return moment + Div(static_cast<double>(Q) * Q, A * g);
}

}  // namespace

// Only ever asked for 0 < y <= r, so it needs no exact-value tests.
float HalfAngle(float y, float r)
{
    // X is the cosine of the half angle, and the arctangent plus a quarter turn is its arccosine.
    // For y = r / 2, X = 0.5 and the result is about -0.5236 + 1.5708 = 1.0472, or 60 degrees.
    const double X = 1.0 - Div(y, r);
    return Single(std::atan(Div(-X, Sqrt(1.0 - X * X))) + 1.5708);
}

float TopWidth(float y, float r)
{
    BottomAngle a(y, r);
    return TopWidthOf(y, r, a);
}

float WettedPerimeter(float y, float r, float pi)
{
    BottomAngle a(y, r);
    return PerimeterOf(y, r, pi, a);
}

float FlowArea(float y, float r, float pi)
{
    BottomAngle a(y, r);
    return AreaOf(y, r, pi, a);
}

float SpecificEnergy(float y, float r, float Q, float pi, float g)
{
    BottomAngle a(y, r);
    return EnergyOf(y, r, Q, pi, g, a);
}

float FroudeTerm(float y, float r, float Q, float pi, float g)
{
    BottomAngle a(y, r);
    return FroudeOf(y, r, Q, pi, g, a);
}

float FrictionTerm(float y, float r, float Q, float pi, float K)
{
    BottomAngle a(y, r);
    return FrictionOf(y, r, Q, pi, K, a);
}

float StepRatio(float y, float r, float Q, float pi, float g, float K, float So)
{
    BottomAngle a(y, r);
    return StepRatioOf(y, r, Q, pi, g, K, So, a);
}

double SpecificForce(float y, float r, float pi, float Q, float g)
{
    BottomAngle a(y, r);
    return ForceOf(y, r, pi, Q, g, a);
}

double SpecificForceWith(float y, float r, float pi, float Q, float g, LazyAngle &angle)
{
    return ForceOf(y, r, pi, Q, g, angle);
}

// The station methods may be called in any order; whichever first needs the angle takes it for the
// rest.
float Station::SpecificEnergy()
{
    return EnergyOf(m_y, m_r, m_Q, m_pi, m_g, m_angle);
}

float Station::FlowArea()
{
    return AreaOf(m_y, m_r, m_pi, m_angle);
}

float Station::TopWidth()
{
    return TopWidthOf(m_y, m_r, m_angle);
}

double Station::SpecificForce()
{
    return ForceOf(m_y, m_r, m_pi, m_Q, m_g, m_angle);
}

float Station::StepRatio(float K, float So)
{
    return StepRatioOf(m_y, m_r, m_Q, m_pi, m_g, K, So, m_angle);
}

}  // namespace sluvara::modUShaped
