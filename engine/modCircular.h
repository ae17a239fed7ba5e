// Section functions of a circular pipe of radius r flowing part full.
// StepRatio and SpecificForce return their unrounded double; the others
// round to single precision.
#pragma once

#include "engine/halfangle.h"

namespace sluvara::modCircular {

float HalfAngle(float y, float r);
float FlowArea(float y, float r, float pi);
float TopWidth(float y, float r);
float WettedPerimeter(float y, float r);
float SpecificEnergy(float y, float r, float Q, float pi, float g);
float FroudeTerm(float y, float r, float Q, float pi, float g);
float FrictionTerm(float y, float r, float Q, float pi, float K);
double StepRatio(float y, float r, float Q, float pi, float g, float K, float So);
double SpecificForce(float y, float r, float pi, float Q, float g);

// The pipe's half angle at one depth, taken on first use.
struct PipeAngle : LazyAngle {
    PipeAngle(float y, float r) : LazyAngle(&HalfAngle, y, r) {}
};

// One station's row values at depth y, each exactly as the function of the
// same name gives it, sharing one half angle.
class Station {
public:
    Station(float y, float r, float pi, float Q, float g) : m_y(y), m_r(r), m_pi(pi), m_Q(Q), m_g(g), m_angle(y, r) {}
    float SpecificEnergy();
    float FlowArea();
    float TopWidth();
    double SpecificForce();
    // dx/dy at the station's depth, as StepRatio gives it.
    double StepRatio(float K, float So);

private:
    float m_y, m_r, m_pi, m_Q, m_g;
    PipeAngle m_angle;
};

// For the elongated conduit, which builds on this pipe: the flow area with
// the angle at that depth supplied (taken only where the area needs it).
float FlowAreaWith(float y, float r, float pi, LazyAngle &angle);

}  // namespace sluvara::modCircular
