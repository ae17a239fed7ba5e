// Section functions of an open U-shaped channel: a half circle of radius r
// with vertical walls above it. SpecificForce returns its unrounded double;
// the others round to single precision.
#pragma once

#include "engine/halfangle.h"

namespace sluvara::modUShaped {

float HalfAngle(float y, float r);
float TopWidth(float y, float r);
float WettedPerimeter(float y, float r, float pi);
float FlowArea(float y, float r, float pi);
float SpecificEnergy(float y, float r, float Q, float pi, float g);
float FroudeTerm(float y, float r, float Q, float pi, float g);
float FrictionTerm(float y, float r, float Q, float pi, float K);
float StepRatio(float y, float r, float Q, float pi, float g, float K, float So);
double SpecificForce(float y, float r, float pi, float Q, float g);

// The half circle's angle at one depth, taken on first use.
struct BottomAngle : LazyAngle {
    BottomAngle(float y, float r) : LazyAngle(&HalfAngle, y, r) {}
};

// SpecificForce with the half angle at y supplied. For 0 < y <= r any
// section's half angle formula gives this one's value (the elongated
// conduit hands in its own), and only there is it taken.
double SpecificForceWith(float y, float r, float pi, float Q, float g, LazyAngle &angle);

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
    float StepRatio(float K, float So);

private:
    float m_y, m_r, m_pi, m_Q, m_g;
    BottomAngle m_angle;
};

}  // namespace sluvara::modUShaped
