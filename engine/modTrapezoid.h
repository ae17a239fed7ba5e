// Section functions of an open trapezoidal channel. Every function rounds its
// result to single precision.
#pragma once

#include "engine/section.h"

namespace sluvara::modTrapezoid {

struct Geometry {
    float b;  // bottom width [ft|m]
    float m;  // side slope, horizontal per unit rise [-]; 0 is a rectangle
};

float TopWidth(float y, Geometry geo);                    // y [ft|m] -> T [ft|m]
float FlowArea(float y, Geometry geo);                    // y [ft|m] -> A [ft²|m²]
float WettedPerimeter(float y, Geometry geo);             // y [ft|m] -> P [ft|m]
float SpecificEnergy(float y, Geometry geo, Flow flow);   // y [ft|m] -> E = y + Q²/(2gA²) [ft|m]
float FroudeTerm(float y, Geometry geo, Flow flow);       // y [ft|m] -> 1 - Q²T/(gA³) [-]
float FrictionTerm(float y, Geometry geo, Flow flow);     // y [ft|m] -> 1 - KQ²P^1.333/A^3.333 [-]
float StepRatio(float y, Geometry geo, Flow flow);        // y [ft|m] -> dx/dy [-]
float SpecificForce(float y, Geometry geo, Flow flow);    // y [ft|m] -> F+M = Q²/(gA) + moment [ft³|m³]

// One station's row values at depth y; the trapezoid has nothing to share
// between them.
class Station {
public:
    Station(float y, Geometry geo, Flow flow) : m_y(y), m_geo(geo), m_flow(flow) {}
    float SpecificEnergy() const { return modTrapezoid::SpecificEnergy(m_y, m_geo, m_flow); }
    float FlowArea() const { return modTrapezoid::FlowArea(m_y, m_geo); }
    float TopWidth() const { return modTrapezoid::TopWidth(m_y, m_geo); }
    float SpecificForce() const { return modTrapezoid::SpecificForce(m_y, m_geo, m_flow); }
    float StepRatio() const { return modTrapezoid::StepRatio(m_y, m_geo, m_flow); }

private:
    float m_y;
    Geometry m_geo;
    Flow m_flow;
};

}  // namespace sluvara::modTrapezoid
