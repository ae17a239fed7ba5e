// Section functions of an open U-shaped channel: a half circle with vertical
// walls above it. SpecificForce returns its unrounded double; the others
// round to single precision.
#pragma once

#include "engine/profile/halfangle.h"
#include "engine/profile/section.h"

namespace sluvara::modUShaped {

struct Geometry {
    float r;  // radius of the half circle [ft|m]
};

float HalfAngle(float y, float r);  // y, r [ft|m] -> theta [rad], for 0 < y <= r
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
struct BottomAngle : LazyAngle {
    BottomAngle(float y, float r) : LazyAngle(&HalfAngle, y, r) {}
};

// SpecificForce with the half angle at y supplied. For 0 < y <= r any
// section's half angle formula gives this one's value (the elongated
// conduit hands in its own), and only there is it taken.
double SpecificForceWith(float y, const Geometry &geo, const Flow &flow, LazyAngle &angle);

// One station's row values at depth y, each exactly as the function of the
// same name gives it, sharing one half angle.
class Station {
public:
    Station(float y, const Geometry &geo, const Flow &flow)
        : m_y(y), m_geo(geo), m_flow(flow), m_angle(y, geo.r)
    {
    }
    float SpecificEnergy();
    float FlowArea();
    float TopWidth();
    double SpecificForce();
    float StepRatio();

    // The terms of the two depth searches, and what they need of the
    // library taken ahead in two steps (a failure is left to the terms).
    float FroudeTerm();
    float FrictionSearchTerm(const FrictionSearch &search);
    void takeHalfAngleAhead();
    void takeSinCosAhead();

private:
    float m_y;
    Geometry m_geo;
    Flow m_flow;
    BottomAngle m_angle;
};

}  // namespace sluvara::modUShaped
