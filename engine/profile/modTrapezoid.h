// Section functions of an open trapezoidal channel. Every function rounds its
// result to single precision.
#pragma once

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

float TopWidth(float y, const Geometry &geo);  // y [ft|m] -> T [ft|m]
float FlowArea(float y, const Geometry &geo);  // y [ft|m] -> A [ft²|m²]
float WettedPerimeter(float y, const Geometry &geo);  // y [ft|m] -> P [ft|m]
float SpecificEnergy(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> E = y + Q²/(2gA²) [ft|m]
float FroudeTerm(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> 1 - Q²T/(gA³) [-]
float FrictionTerm(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> 1 - KQ²P^1.333/A^3.333 [-]
// The same for the normal-depth search: a value of the same sign (section.h).
float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search);
float StepRatio(float y, const Geometry &geo, const Flow &flow);  // y [ft|m] -> dx/dy [-]
float SpecificForce(float y, const Geometry &geo,
                    const Flow &flow);  // y [ft|m] -> F+M = Q²/(gA) + moment [ft³|m³]

// One station's row values at depth y, each exactly as the function of the
// same name gives it, sharing the flow area once formed (a failure to form
// it is met each time).
class Station {
public:
    Station(float y, const Geometry &geo, const Flow &flow) : m_y(y), m_geo(geo), m_flow(flow) {}
    float SpecificEnergy();
    float FlowArea();
    float TopWidth() const { return modTrapezoid::TopWidth(m_y, m_geo); }
    float SpecificForce();
    float StepRatio();
    float FroudeTerm();
    float FrictionSearchTerm(const FrictionSearch &search) const
    {
        return modTrapezoid::FrictionSearchTerm(m_y, m_geo, search);
    }
    // No angle to take ahead.
    void takeHalfAngleAhead() {}
    void takeSinCosAhead() {}

private:
    float m_y;
    Geometry m_geo;
    Flow m_flow;
    bool m_areaTaken = false;
    float m_area = 0;
};

}  // namespace sluvara::modTrapezoid
