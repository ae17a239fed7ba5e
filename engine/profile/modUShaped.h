// Section functions of an open U-shaped channel: a half circle with vertical
// walls above it. SpecificForce returns its unrounded double; the others
// round to single precision.
#pragma once

#include "engine/constants.h"
#include "engine/profile/checkedmath.h"
#include "engine/profile/halfangle.h"
#include "engine/profile/mathcalls.h"
#include "engine/profile/section.h"

namespace sluvara::modUShaped {

struct Geometry {
    float r;  // radius of the half circle [ft|m]
};

// y, r [ft|m] -> theta [rad], for 0 < y <= r. Only ever asked for there, so
// it needs no exact-value tests.
inline float HalfAngle(float y, float r)
{
    // A zero r or an infinite y leaves an infinite X, whose root is refused;
    // a NaN leaves a NaN root, and y = 0 a zero root, refused below.
    const double X = 1.0 - static_cast<double>(y) / r;
    const double root = checked::Sqrt(1.0 - X * X);
    // A positive root is at least 1e-8 (1 - X² is at least 2^-53), so the
    // quotient is finite, and its arctangent is within ±pi/2.
    if (!(root > 0))
        checked::Fail();
    return static_cast<float>(mathcalls::Atan(-X / root) + constants::kHalfAngleOffset);
}

float TopWidth(float y, const Geometry &geo);  // y [ft|m] -> T [ft|m]
float WettedPerimeter(float y, const Geometry &geo);  // y [ft|m] -> P [ft|m]
float FlowArea(float y, const Geometry &geo);  // y [ft|m] -> A [ft²|m²]
float SpecificEnergy(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> E = y + Q²/(2gA²) [ft|m]
float FroudeTerm(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> 1 - Q²T/(gA³) [-]
float FrictionTerm(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> 1 - KQ²P^1.333/A^3.333 [-]
// The same for the normal-depth search: a value of the same sign (section.h).
float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search);
float StepRatio(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> dx/dy [-]
double SpecificForce(float y, const Geometry &geo,
                     const Flow &flow);  // y [ft|m] -> F+M = Q²/(gA) + moment [ft³|m³]

// The half circle's angle at one depth, taken on first use.
using BottomAngle = LazyAngle<&HalfAngle>;

// Each function in terms of the shared angle at its depth (only the half
// circle's zone takes it); the public functions take a fresh one. Inline,
// so that the profile's loops hold them whole. A quotient that goes
// straight into Single is left to it (checkedmath.h).
namespace of {

template <class DepthAngle>
inline float TopWidth(float y, const Geometry &geo, DepthAngle &a)
{
    const float r = geo.r;
    if (y >= r)
        return checked::Single(2.0 * r);
    if (!(y > 0))
        return 0;
    return checked::Single(2.0 * r * a.get().sin);
}

inline float Perimeter(float y, const Geometry &geo, BottomAngle &a)
{
    const float r = geo.r, pi = kPi;
    if (y >= r)
        return checked::Single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
    if (!(y > 0))
        return 0;
    return checked::Single(2.0 * r * a.get().theta);
}

template <class DepthAngle>
inline float FormArea(float y, const Geometry &geo, DepthAngle &a)
{
    const float r = geo.r, pi = kPi;
    if (y >= r)
        return checked::Single(static_cast<double>(r) * r * (pi * 0.5) +
                               (static_cast<double>(y) - r) * (2.0 * r));
    if (y <= 0)
        return 0;
    const double D = checked::Single(2.0 * r);
    const Angle &angle = a.get();
    return checked::Single((angle.theta - angle.sin * angle.cos) * D * (D * 0.25));
}

// The flow area, kept with the angle once formed.
template <class DepthAngle>
float Area(float y, const Geometry &geo, DepthAngle &a)
{
    return a.area([&] { return FormArea(y, geo, a); });
}

inline float Energy(float y, const Geometry &geo, const Flow &flow, BottomAngle &a)
{
    return EnergyOfArea(y, Area(y, geo, a), flow);
}

inline float Froude(float y, const Geometry &geo, const Flow &flow, BottomAngle &a)
{
    const double T = TopWidth(y, geo, a);
    const double A = Area(y, geo, a);
    return RoundFroudeOfTopWidthAndArea(T, A, flow);
}

// The friction term's area and perimeter at y, handed to `finish`: the
// full term, or the normal-depth search's.
template <class Finish>
float FrictionWith(float y, const Geometry &geo, BottomAngle &a, Finish finish)
{
    const float A = Area(y, geo, a);
    const float P = Perimeter(y, geo, a);
    return finish(A, P);
}

inline float StepRatio(float y, const Geometry &geo, const Flow &flow, BottomAngle &a, const KeptPowers &kept)
{
    const float froude = Froude(y, geo, flow, a);
    const float friction = kept.friction(flow, [&](auto finish) { return FrictionWith(y, geo, a, finish); });
    return checked::Single(StepRatioOfTerms(froude, friction, flow));
}

// F+M without its check of the quotient's denominator: an infinity or a NaN
// from a zero area is left in the sum (all else in it is finite). For
// 0 < y <= r any section's half angle formula gives this one's value (the
// elongated conduit hands in its own), and only there is it taken.
template <class DepthAngle>
double ForceLeftUnchecked(float y, const Geometry &geo, const Flow &flow, DepthAngle &a)
{
    const float r = geo.r, pi = kPi, Q = flow.Q, g = flow.g;
    double moment = 0;
    if (y > 0 && y <= r) {
        // The circular segment, boundary included.
        const double D = checked::Single(2.0 * r);
        const Angle &angle = a.get();
        const double A = Area(y, geo, a);
        moment = r * ((D * D / 6.0) * (angle.sin * angle.sin * angle.sin) - A * angle.cos);
    } else if (y > r) {
        // Half disc (centroid 0.4244 r below its diameter) plus the rectangle above it.
        const double wall = static_cast<double>(y) - r;
        moment = (wall + 0.4244 * r) * (static_cast<double>(r) * r * pi * 0.5) + r * (wall * wall);
    }
    if (!(y > 0))
        return 0;
    const double A = Area(y, geo, a);
    return moment + static_cast<double>(Q) * Q / (A * g);
}

// The same, refusing the zero denominator as F+M alone does.
template <class DepthAngle>
double Force(float y, const Geometry &geo, const Flow &flow, DepthAngle &a)
{
    const double force = ForceLeftUnchecked(y, geo, flow, a);
    if (!std::isfinite(force))
        checked::Fail();
    return force;
}

}  // namespace of

// One station's row values at depth y, each as the function of the same
// name gives it, sharing one half angle. F+M leaves its quotient's zero
// denominator to the row's test of a finite number, which refuses the
// infinity or NaN there as at once.
class Station {
public:
    float depth() const { return m_y; }
    Station(float y, const Geometry &geo, const Flow &flow)
        : m_y(y), m_geo(geo), m_flow(flow), m_angle(y, geo.r)
    {
    }
    float SpecificEnergy() { return of::Energy(m_y, m_geo, m_flow, m_angle); }
    float FlowArea() { return of::Area(m_y, m_geo, m_angle); }
    float TopWidth() { return of::TopWidth(m_y, m_geo, m_angle); }
    double SpecificForce() { return of::ForceLeftUnchecked(m_y, m_geo, m_flow, m_angle); }
    float StepRatio() { return of::StepRatio(m_y, m_geo, m_flow, m_angle, m_powers); }

    // The terms of the two depth searches, and what they need of the
    // library taken ahead in two steps (a failure is left to the terms).
    float FroudeTerm() { return of::Froude(m_y, m_geo, m_flow, m_angle); }
    float FrictionSearchTerm(const FrictionSearch &search)
    {
        return of::FrictionWith(m_y, m_geo, m_angle, search);
    }
    // Only the half circle's zone takes the angle.
    void takeHalfAngleAhead()
    {
        if (m_y > 0 && m_y < m_geo.r)
            m_angle.takeHalfAngleAhead();
    }
    void takeSinCosAhead() { m_angle.takeSinCosAhead(); }
    void takePowersAhead()
    {
        m_powers.takeAhead([&](auto finish) { return of::FrictionWith(m_y, m_geo, m_angle, finish); });
    }

private:
    float m_y;
    Geometry m_geo;
    Flow m_flow;
    BottomAngle m_angle;
    KeptPowers m_powers;
};

}  // namespace sluvara::modUShaped
