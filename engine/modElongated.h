// Section functions of the elongated circular conduit: a pipe of radius r
// cut along its horizontal diameter with straight walls of height h set in
// between (h = 0 is the circular pipe). SpecificForce returns its unrounded
// double; the others round to single precision.
//
// The crown: a depth equal to the conduit's full height 2r + h, formed in
// single precision as the profile's depth cap is, flows full. The top-zone
// functions then take the shifted depth as exactly 2r, so that the rounding
// of (2r + h) - h cannot put it a hair above the crown.
#pragma once

#include "engine/modCircular.h"

namespace sluvara::modElongated {

float HalfAngle(float y, float r);
float TopWidth(float y, float r, float h);
float WettedPerimeter(float y, float r, float pi, float h);
float FlowArea(float y, float r, float pi, float h);
float SpecificEnergy(float y, float r, float Q, float pi, float g, float h);
float FroudeTerm(float y, float r, float Q, float pi, float g, float h);
float FrictionTerm(float y, float r, float Q, float pi, float K, float h);
float StepRatio(float y, float r, float Q, float pi, float g, float K, float So, float h);
double SpecificForce(float y, float r, float pi, float Q, float g, float h);

enum class Zone { Bottom, Wall, Top };

// Where a depth lies: its zone and, outside the walls, the depth in the
// circular pipe its half circle is measured at, with that depth's half
// angle. Each is taken on first use and then shared. Not in the
// constructor: a station's distance and depth are written before anything
// is asked of it, and forming the shifted depth can fail, so a failure must
// come where the first function needing it would meet it.
class Place {
public:
    Place(float y, float r, float h) : m_y(y), m_r(r), m_h(h), m_angle(y, r) {}
    Zone zone();
    float circularDepth();
    LazyAngle &angle();

private:
    float m_y, m_r, m_h;
    bool m_zoneTaken = false, m_depthTaken = false;
    Zone m_zone = Zone::Bottom;
    float m_circular = 0;
    modCircular::PipeAngle m_angle;
};

// One station's row values at depth y, each exactly as the function of the
// same name gives it, sharing one place.
class Station {
public:
    Station(float y, float r, float pi, float Q, float g, float h)
        : m_y(y), m_r(r), m_pi(pi), m_Q(Q), m_g(g), m_h(h), m_place(y, r, h) {}
    float SpecificEnergy();
    float FlowArea();
    float TopWidth();
    double SpecificForce();
    // dx/dy at the station's depth, as StepRatio gives it.
    float StepRatio(float K, float So);

private:
    float m_y, m_r, m_pi, m_Q, m_g, m_h;
    Place m_place;
};

}  // namespace sluvara::modElongated
