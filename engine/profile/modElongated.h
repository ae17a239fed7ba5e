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

#include "engine/profile/modCircular.h"

namespace sluvara::modElongated {

struct Geometry {
    float r;  // radius of the two half circles [ft|m]
    float h;  // side height, the straight walls between them [ft|m]
};

float HalfAngle(float y, float r);  // y, r [ft|m] -> theta [rad]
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

enum class Zone { Bottom, Wall, Top };

// Where a depth lies: its zone and, outside the walls, the depth in the
// circular pipe its half circle is measured at, with that depth's half
// angle. Each is taken on first use and then shared. Not in the
// constructor: a station's distance and depth are written before anything
// is asked of it, and forming the shifted depth can fail, so a failure must
// come where the first function needing it would meet it.
class Place {
public:
    Place(float y, const Geometry &geo) : m_y(y), m_r(geo.r), m_h(geo.h), m_angle(y, geo.r) {}
    // Once taken, each is a member read where it is asked for.
    Zone zone()
    {
        if (!m_zoneTaken)
            takeZone();
        return m_zone;
    }
    float circularDepth()
    {
        if (!m_depthTaken)
            takeCircularDepth();
        return m_circular;
    }
    LazyAngle &angle()
    {
        circularDepth();
        return m_angle;
    }
    // The conduit's flow area at this depth.
    template <class Form>
    float area(Form form)
    {
        return m_area.get(form);
    }

private:
    void takeZone();
    void takeCircularDepth();

    float m_y, m_r, m_h;
    bool m_zoneTaken = false, m_depthTaken = false;
    KeptValue m_area;
    Zone m_zone = Zone::Bottom;
    float m_circular = 0;
    modCircular::PipeAngle m_angle;
};

// One station's row values at depth y, each exactly as the function of the
// same name gives it, sharing one place.
class Station {
public:
    Station(float y, const Geometry &geo, const Flow &flow)
        : m_y(y), m_geo(geo), m_flow(flow), m_place(y, geo)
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
    Place m_place;
};

}  // namespace sluvara::modElongated
