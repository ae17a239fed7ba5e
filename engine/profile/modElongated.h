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

#include "engine/profile/checkedmath.h"
#include "engine/profile/modCircular.h"
#include "engine/profile/modUShaped.h"

#include <cfloat>
#include <cmath>

namespace sluvara::modElongated {

struct Geometry {
    float r;  // radius of the two half circles [ft|m]
    float h;  // side height, the straight walls between them [ft|m]
};

// y, r [ft|m] -> theta [rad]
inline float HalfAngle(float y, float r)
{
    return modCircular::HalfAngle(y, r);
}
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

inline bool IsCrown(float y, float r, float h)
{
    return y == checked::Single(2.0 * r + h);
}

// Where a depth lies: its zone and, outside the walls, the depth in the
// circular pipe its half circle is measured at, with that depth's half
// angle (taken on first use). The zone and the shifted depth are formed
// with the place, without a throw: forming them can fail, and a station's
// distance and depth are written before anything is asked of it, so a
// failure is kept and met where the first function needing them asks. Every
// function asks for the zone before the shifted depth or the angle, so the
// zone is refused for either (the same function fails, a step earlier).
class Place {
public:
    Place(float y, const Geometry &geo) : m_angle(y, geo.r)
    {
        const float r = geo.r, h = geo.h;
        // The walls run from r to r + h, both ends included.
        const double wallTop = static_cast<double>(r) + h;
        if (!Fits(wallTop)) {
            m_refused = true;
            return;
        }
        // Walls first, then the top: with a negative side height the top
        // zone (above r + h) reaches below r, and a depth there is in it.
        const float top = static_cast<float>(wallTop);
        m_zone = r <= y && y <= top ? Zone::Wall : y > top ? Zone::Top : Zone::Bottom;
        m_circular = y;
        if (m_zone == Zone::Top) {
            // At the crown (IsCrown below) the shifted depth is exactly 2r.
            const double crown = 2.0 * r + h;
            const bool crownFits = Fits(crown);
            double shifted = static_cast<double>(y) - h;
            if (crownFits && y == static_cast<float>(crown))
                shifted = 2.0 * r;
            if (!crownFits || !Fits(shifted)) {
                m_refused = true;
                return;
            }
            m_circular = static_cast<float>(shifted);
            m_angle.setDepth(m_circular);
        }
        m_takesAngle = m_zone != Zone::Wall;
    }
    // Each is a member read where it is asked for; circularDepth() and
    // angle() only after zone(), which refuses for them.
    Zone zone()
    {
        if (m_refused)
            checked::Fail();
        return m_zone;
    }
    float circularDepth() const { return m_circular; }
    // Whether the angle is needed here, asked without a throw.
    bool takesAngle() const { return m_takesAngle; }
    modCircular::PipeAngle &angle() { return m_angle; }
    // The conduit's flow area at this depth, kept with the angle: below the
    // wall tops, the only place the U-shaped channel's formula is asked for
    // it (in F+M), both formulas give the same value, bit for bit.
    template <class Form>
    float area(Form form)
    {
        return m_angle.area(form);
    }

private:
    // What Single takes without refusing.
    static bool Fits(double value) { return std::fabs(value) <= FLT_MAX; }

    bool m_refused = false, m_takesAngle = false;
    Zone m_zone = Zone::Bottom;
    float m_circular = 0;
    modCircular::PipeAngle m_angle;
};

// Each function in terms of the shared place at its depth; the public
// functions take a fresh one. Inline, so that the profile's loops hold them
// whole. A quotient that goes straight into Single is left to it
// (checkedmath.h).
namespace of {

inline float TopWidth(const Geometry &geo, Place &p)
{
    const float r = geo.r;
    if (p.zone() == Zone::Wall)
        return checked::Single(2.0 * r);
    return checked::Single(2.0 * r * p.angle().get().sin);
}

inline float Perimeter(float y, const Geometry &geo, Place &p)
{
    const float r = geo.r, pi = kPi, h = geo.h;
    switch (p.zone()) {
    case Zone::Wall: return checked::Single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
    case Zone::Top: return checked::Single(2.0 * r * p.angle().get().theta + 2.0 * h);
    case Zone::Bottom: break;
    }
    return checked::Single(2.0 * r * p.angle().get().theta);
}

inline float FormArea(float y, const Geometry &geo, Place &p)
{
    const float r = geo.r, pi = kPi, h = geo.h;
    switch (p.zone()) {
    case Zone::Wall:
        return checked::Single((static_cast<double>(y) - r) * (2.0 * r) +
                               static_cast<double>(r) * r * (pi * 0.5));
    case Zone::Top:
        return checked::Single(h * (2.0 * r) + modCircular::FlowAreaWith(
                                                   p.circularDepth(), modCircular::Geometry{r}, p.angle()));
    case Zone::Bottom: break;
    }
    if (y <= 0)
        return 0;
    return modCircular::FlowAreaWith(y, modCircular::Geometry{r}, p.angle());
}

// The flow area, kept with the place once formed.
inline float Area(float y, const Geometry &geo, Place &p)
{
    return p.area([&] { return FormArea(y, geo, p); });
}

inline float Energy(float y, const Geometry &geo, const Flow &flow, Place &p)
{
    return EnergyOfArea(y, Area(y, geo, p), flow);
}

inline float Froude(float y, const Geometry &geo, const Flow &flow, Place &p)
{
    const double T = TopWidth(geo, p);
    const double A = Area(y, geo, p);
    return RoundFroudeOfTopWidthAndArea(T, A, flow);
}

// The friction term's area and perimeter at y, handed to `finish`: the
// full term, or the normal-depth search's.
template <class Finish>
float FrictionWith(float y, const Geometry &geo, Place &p, Finish finish)
{
    const float A = Area(y, geo, p);
    const float P = Perimeter(y, geo, p);
    return finish(A, P);
}

inline float StepRatio(float y, const Geometry &geo, const Flow &flow, Place &p, const KeptPowers &kept)
{
    const float froude = Froude(y, geo, flow, p);
    const float friction = kept.friction(flow, [&](auto finish) { return FrictionWith(y, geo, p, finish); });
    return checked::Single(StepRatioOfTerms(froude, friction, flow));
}

// F+M without its check of the quotient's denominator: an infinity or a NaN
// from a zero area is left in the sum (all else in it is finite).
inline double ForceLeftUnchecked(float y, const Geometry &geo, const Flow &flow, Place &p)
{
    const float r = geo.r, pi = kPi, h = geo.h, Q = flow.Q, g = flow.g;
    // Up to the top of the walls (y <= r + h: not the top zone) the section
    // is the U-shaped one. Where that needs a half angle (0 < y <= r) the
    // place's is the same value.
    if (y > 0 && p.zone() != Zone::Top)
        return modUShaped::of::ForceLeftUnchecked(y, modUShaped::Geometry{r}, flow, p.angle());

    const bool crown = IsCrown(y, r, h);
    const double D = checked::Single(2.0 * r);
    const double A = Area(y, geo, p);
    const double T = TopWidth(geo, p);
    // Height of the surface above the top half circle's diameter.
    const double z = crown ? static_cast<double>(r) : static_cast<double>(y) - h - r;
    const double halfDisc = static_cast<double>(r) * r * pi * 0.5;

    const double wallRectangle = ((y + h / 2.0 - r) - h) * (h * D);
    const double bottomHalfDisc = (y + r * 4.0 / (pi * 3.0) - r) * halfDisc;
    // The dry segment under the crown has the area of a bottom segment of
    // the same depth; full, there is none.
    const float dryDepth = crown ? 0.0f : checked::Single(2.0 * r + h - y);
    const double wetTop = halfDisc - FlowArea(dryDepth, geo);
    const double centre = (z * (T * z)) / 2.0;
    // The two side pieces, their centroids taken at 0.6 z below the surface.
    const double sides = ((z * 0.6) * ((wetTop - T * z) / 2.0)) * 2.0;
    const double moment = (centre + sides) + (bottomHalfDisc + wallRectangle);
    return static_cast<double>(Q) * Q / (A * g) + moment;
}

}  // namespace of

// One station's row values at depth y, each as the function of the same
// name gives it, sharing one place. F+M leaves its quotient's zero
// denominator to the row's test of a finite number, which refuses the
// infinity or NaN there as at once.
class Station {
public:
    float depth() const { return m_y; }
    Station(float y, const Geometry &geo, const Flow &flow)
        : m_y(y), m_geo(geo), m_flow(flow), m_place(y, geo)
    {
    }
    float SpecificEnergy() { return of::Energy(m_y, m_geo, m_flow, m_place); }
    float FlowArea() { return of::Area(m_y, m_geo, m_place); }
    float TopWidth() { return of::TopWidth(m_geo, m_place); }
    double SpecificForce() { return of::ForceLeftUnchecked(m_y, m_geo, m_flow, m_place); }
    float StepRatio() { return of::StepRatio(m_y, m_geo, m_flow, m_place, m_powers); }

    // The terms of the two depth searches, and what they need of the
    // library taken ahead in two steps (a failure is left to the terms).
    float FroudeTerm() { return of::Froude(m_y, m_geo, m_flow, m_place); }
    float FrictionSearchTerm(const FrictionSearch &search)
    {
        return of::FrictionWith(m_y, m_geo, m_place, search);
    }
    // Between the walls no angle is taken; a refused place is left to the
    // terms as well.
    void takeHalfAngleAhead()
    {
        if (m_place.takesAngle())
            m_place.angle().takeHalfAngleAhead();
    }
    void takeSinCosAhead()
    {
        if (m_place.takesAngle())
            m_place.angle().takeSinCosAhead();
    }
    void takePowersAhead()
    {
        m_powers.takeAhead([&](auto finish) { return of::FrictionWith(m_y, m_geo, m_place, finish); });
    }

private:
    float m_y;
    Geometry m_geo;
    Flow m_flow;
    Place m_place;
    KeptPowers m_powers;
};

}  // namespace sluvara::modElongated
