// Section functions of a circular pipe flowing part full. StepRatio and
// SpecificForce return their unrounded double; the others round to single
// precision.
#pragma once

#include "engine/constants.h"
#include "engine/profile/checkedmath.h"
#include "engine/profile/halfangle.h"
#include "engine/profile/mathcalls.h"
#include "engine/profile/section.h"

namespace sluvara::modCircular {

struct Geometry {
    float r;  // radius [ft|m]
};

// y, r [ft|m] -> theta [rad]
inline float HalfAngle(float y, float r)
{
    // Invert and crown, where the arctangent form would divide by zero.
    if (y == 2.0 * r)
        return constants::kProfileCrownHalfAngle;
    if (y == 0)
        return 0;
    // A zero r or an infinite y leaves an infinite X, whose root is refused;
    // a NaN leaves a NaN root, refused below.
    const double X = 1.0 - static_cast<double>(y) / r;
    const double root = checked::Sqrt(1.0 - X * X);
    // A positive root is at least 1e-8 (1 - X² is at least 2^-53), so the
    // quotient is finite, and its arctangent is within ±pi/2.
    if (!(root > 0))
        checked::Fail();
    return static_cast<float>(mathcalls::Atan(-X / root) + constants::kHalfAngleOffset);
}

float FlowArea(float y, const Geometry &geo);  // y [ft|m] -> A [ft²|m²]
float TopWidth(float y, const Geometry &geo);  // y [ft|m] -> T [ft|m]
float WettedPerimeter(float y, const Geometry &geo);  // y [ft|m] -> P [ft|m]
float SpecificEnergy(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> E = y + Q²/(2gA²) [ft|m]
float FroudeTerm(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> 1 - Q²T/(gA³) [-]
float FrictionTerm(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> 1 - KQ²P^1.333/A^3.333 [-]
// The same for the normal-depth search: a value of the same sign (section.h).
float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search);
double StepRatio(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> dx/dy [-]
double SpecificForce(float y, const Geometry &geo,
                     const Flow &flow);  // y [ft|m] -> F+M = Q²/(gA) + moment [ft³|m³]

// The pipe's half angle at one depth, taken on first use.
using PipeAngle = LazyAngle<&HalfAngle>;

// For the elongated conduit, which builds on this pipe: the flow area with
// the angle at that depth supplied (taken only where the area needs it).
template <class DepthAngle>
[[gnu::always_inline]] inline float FlowAreaWith(float y, const Geometry &geo, DepthAngle &a)
{
    const float r = geo.r, pi = kPi;
    if (y >= 2.0 * r)
        return checked::Single(pi * (static_cast<double>(r) * r));
    if (y <= 0)
        return 0;
    const double D = checked::Single(2.0 * r);
    const Angle &angle = a.get();
    return checked::Single((angle.theta - angle.sin * angle.cos) * D * (D * 0.25));
}

// Each function in terms of the shared angle at its depth; the public
// functions take a fresh one. Inline, so that the profile's loops hold them
// whole. A quotient that goes straight into Single is left to it
// (checkedmath.h).
namespace of {

// The flow area, kept with the angle once formed.
inline float Area(float y, const Geometry &geo, PipeAngle &a)
{
    return a.area([&] { return FlowAreaWith(y, geo, a); });
}

inline float TopWidth(const Geometry &geo, PipeAngle &a)
{
    const float r = geo.r;
    return checked::Single(2.0 * r * a.get().sin);
}

inline float Perimeter(const Geometry &geo, PipeAngle &a)
{
    const float r = geo.r;
    return checked::Single(2.0 * r * a.get().theta);
}

inline float Energy(float y, const Geometry &geo, const Flow &flow, PipeAngle &a)
{
    return EnergyOfArea(y, Area(y, geo, a), flow);
}

inline float Froude(float y, const Geometry &geo, const Flow &flow, PipeAngle &a)
{
    const double T = TopWidth(geo, a);
    const double A = Area(y, geo, a);
    return RoundFroudeOfTopWidthAndArea(T, A, flow);
}

// The friction term's area and perimeter at y, handed to `finish`: the
// full term, or the normal-depth search's.
template <class Finish>
float FrictionWith(float y, const Geometry &geo, PipeAngle &a, Finish finish)
{
    const float A = Area(y, geo, a);
    const float P = Perimeter(geo, a);
    return finish(A, P);
}

inline float Friction(float y, const Geometry &geo, const Flow &flow, PipeAngle &a)
{
    return FrictionWith(y, geo, a, [&](float A, float P) { return FrictionOfAreaAndPerimeter(A, P, flow); });
}

// The moment of the flow area about the surface, the part of F+M before
// the quotient.
inline double Moment(float y, const Geometry &geo, PipeAngle &a)
{
    const float r = geo.r;
    const Angle &angle = a.get();
    const double D = checked::Single(2.0 * r);
    const double A = Area(y, geo, a);
    return r * ((D * D / 6.0) * (angle.sin * angle.sin * angle.sin) - A * angle.cos);
}

}  // namespace of

// One station's row values at depth y, each as the function of the same
// name gives it, sharing one half angle. dx/dy and F+M leave their
// quotient's zero denominator to the profile: dx/dy's sum goes straight into
// the step's Single, F+M into the row's test of a finite number, and each
// refuses the infinity or NaN there, with nothing written or kept between.
class Station {
public:
    float depth() const { return m_y; }
    Station(float y, const Geometry &geo, const Flow &flow)
        : m_y(y), m_geo(geo), m_flow(flow), m_angle(y, geo.r)
    {
    }
    float SpecificEnergy() { return of::Energy(m_y, m_geo, m_flow, m_angle); }
    float FlowArea() { return of::Area(m_y, m_geo, m_angle); }
    float TopWidth() { return of::TopWidth(m_geo, m_angle); }
    double SpecificForce()
    {
        const float Q = m_flow.Q, g = m_flow.g;
        const double moment = of::Moment(m_y, m_geo, m_angle);
        return moment + static_cast<double>(Q) * Q / (static_cast<double>(FlowArea()) * g);
    }
    double StepRatio()
    {
        const float froude = FroudeTerm();
        const float friction = m_powers.friction(m_flow, [&](auto finish) { return frictionWith(finish); });
        return StepRatioOfTerms(froude, friction, m_flow);
    }

    // The terms of the two depth searches, and what they need of the
    // library taken ahead in two steps (a failure is left to the terms).
    float FroudeTerm() { return of::Froude(m_y, m_geo, m_flow, m_angle); }
    float FrictionSearchTerm(const FrictionSearch &search)
    {
        return of::FrictionWith(m_y, m_geo, m_angle, search);
    }
    void takeHalfAngleAhead() { m_angle.takeHalfAngleAhead(); }
    void takeSinCosAhead() { m_angle.takeSinCosAhead(); }
    void takePowersAhead()
    {
        m_powers.takeAhead([&](auto finish) { return frictionWith(finish); });
    }

private:
    template <class Finish>
    float frictionWith(Finish finish)
    {
        return of::FrictionWith(m_y, m_geo, m_angle, finish);
    }

    float m_y;
    Geometry m_geo;
    Flow m_flow;
    PipeAngle m_angle;
    KeptPowers m_powers;
};

}  // namespace sluvara::modCircular
