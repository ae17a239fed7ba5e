// Section functions of an open trapezoidal channel. Every function rounds its
// result to single precision.
#pragma once

#include "engine/profile/checkedmath.h"
#include "engine/profile/mathcalls.h"
#include "engine/profile/section.h"

namespace sluvara::modTrapezoid {

struct Geometry {
    Geometry(float bottomWidth, float sideSlope)
        : b(bottomWidth), m(sideSlope), slant(mathcalls::Sqrt(1.0 + static_cast<double>(m) * m))
    {
    }

    float b;  // bottom width [ft|m]
    float m;  // side slope, horizontal per unit rise [-]; 0 is a rectangle
    // sqrt(1 + m²), a side wall's length per unit rise: taken once for the
    // channel rather than at every depth (never negative, so never refused).
    double slant;
};

// y [ft|m] -> T [ft|m]
inline float TopWidth(float y, const Geometry &geo)
{
    return checked::Single(geo.b + 2.0 * geo.m * y);
}

// y [ft|m] -> A [ft²|m²]
inline float FlowArea(float y, const Geometry &geo)
{
    return checked::Single((geo.b + static_cast<double>(geo.m) * y) * y);
}

// y [ft|m] -> P [ft|m]
inline float WettedPerimeter(float y, const Geometry &geo)
{
    return checked::Single(geo.b + 2.0 * y * geo.slant);
}

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> E = y + Q²/(2gA²) [ft|m]
float FroudeTerm(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> 1 - Q²T/(gA³) [-]
float FrictionTerm(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> 1 - KQ²P^1.333/A^3.333 [-]
// The same for the normal-depth search: a value of the same sign (section.h).
inline float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    return search(FlowArea(y, geo), WettedPerimeter(y, geo));
}
float StepRatio(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> dx/dy [-]
float SpecificForce(float y, const Geometry &geo,
                    const Flow &flow);  // y [ft|m] -> F+M = Q²/(gA) + moment [ft³|m³]

// Each function in terms of the flow area at its depth (the functions above
// form it; a station keeps it). Inline, so that the profile's loops hold
// them whole. Every quotient goes straight into Single (checkedmath.h).
namespace of {

inline float Froude(float y, double A, const Geometry &geo, const Flow &flow)
{
    const float b = geo.b, m = geo.m, Q = flow.Q, g = flow.g;
    // The top width inline, as the formula has always had it.
    return checked::Single(1.0 - static_cast<double>(Q) * Q * (b + 2.0 * m * y) / (g * (A * A * A)));
}

inline float Friction(float y, float A, const Geometry &geo, const Flow &flow)
{
    return FrictionOfAreaAndPerimeter(A, WettedPerimeter(y, geo), flow);
}

// The friction term's area and perimeter at y, handed to `finish`.
template <class Finish>
float FrictionWith(float y, float A, const Geometry &geo, Finish finish)
{
    return finish(A, WettedPerimeter(y, geo));
}

inline float StepRatio(float y, float A, const Geometry &geo, const Flow &flow, const KeptPowers &kept)
{
    const float froude = Froude(y, A, geo, flow);
    const float friction = kept.friction(flow, [&](auto finish) { return FrictionWith(y, A, geo, finish); });
    return checked::Single(StepRatioOfTerms(froude, friction, flow));
}

// The moment before the area, as the formula has always had them.
inline float Moment(float y, const Geometry &geo)
{
    const float b = geo.b, m = geo.m;
    const double yy = static_cast<double>(y) * y;
    return checked::Single(b * yy / 2.0 + m * (yy * y) / 3.0);
}

inline float Force(float moment, double A, const Flow &flow)
{
    const float Q = flow.Q, g = flow.g;
    return checked::Single(static_cast<double>(Q) * Q / (g * A) + moment);
}

}  // namespace of

// One station's row values at depth y, each exactly as the function of the
// same name gives it, sharing the flow area once formed (a failure to form
// it is met each time).
class Station {
public:
    float depth() const { return m_y; }
    Station(float y, const Geometry &geo, const Flow &flow) : m_y(y), m_geo(geo), m_flow(flow) {}
    float SpecificEnergy() { return EnergyOfArea(m_y, FlowArea(), m_flow); }
    float FlowArea()
    {
        if (!m_areaTaken) {
            m_area = modTrapezoid::FlowArea(m_y, m_geo);
            m_areaTaken = true;
        }
        return m_area;
    }
    float TopWidth() const { return modTrapezoid::TopWidth(m_y, m_geo); }
    float SpecificForce()
    {
        const float moment = of::Moment(m_y, m_geo);
        return of::Force(moment, FlowArea(), m_flow);
    }
    float StepRatio() { return of::StepRatio(m_y, FlowArea(), m_geo, m_flow, m_powers); }
    float FroudeTerm() { return of::Froude(m_y, FlowArea(), m_geo, m_flow); }
    float FrictionSearchTerm(const FrictionSearch &search) const
    {
        return modTrapezoid::FrictionSearchTerm(m_y, m_geo, search);
    }
    // No angle to take ahead.
    void takeHalfAngleAhead() {}
    void takeSinCosAhead() {}
    void takePowersAhead()
    {
        m_powers.takeAhead([&](auto finish) { return of::FrictionWith(m_y, FlowArea(), m_geo, finish); });
    }

private:
    float m_y;
    Geometry m_geo;
    Flow m_flow;
    bool m_areaTaken = false;
    float m_area = 0;
    KeptPowers m_powers;
};

}  // namespace sluvara::modTrapezoid
