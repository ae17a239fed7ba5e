// Section functions of a circular pipe flowing part full. StepRatio and
// SpecificForce return their unrounded double; the others round to single
// precision.
#pragma once

#include "engine/profile/halfangle.h"
#include "engine/profile/section.h"

namespace sluvara::modCircular {

struct Geometry {
    float r;  // radius [ft|m]
};

float HalfAngle(float y, float r);  // y, r [ft|m] -> theta [rad]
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
struct PipeAngle : LazyAngle {
    PipeAngle(float y, float r) : LazyAngle(&HalfAngle, y, r) {}
};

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
    double StepRatio();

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
    PipeAngle m_angle;
};

// For the elongated conduit, which builds on this pipe: the flow area with
// the angle at that depth supplied (taken only where the area needs it).
float FlowAreaWith(float y, const Geometry &geo, LazyAngle &angle);

}  // namespace sluvara::modCircular
