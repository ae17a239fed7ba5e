#include "engine/profile/modElongated.h"

#include "engine/profile/checkedmath.h"
#include "engine/profile/modUShaped.h"

namespace sluvara::modElongated {

using namespace checked;

namespace {

// The walls run from r to r + h, both ends included.
float WallTop(float r, float h)
{
    return Single(static_cast<double>(r) + h);
}

bool IsCrown(float y, float r, float h)
{
    return y == Single(2.0 * r + h);
}

float TopWidthOf(const Geometry &geo, Place &p)
{
    const float r = geo.r;
    if (p.zone() == Zone::Wall)
        return Single(2.0 * r);
    return Single(2.0 * r * p.angle().get().sin);
}

float PerimeterOf(float y, const Geometry &geo, Place &p)
{
    const float r = geo.r, pi = kPi, h = geo.h;
    switch (p.zone()) {
    case Zone::Wall: return Single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
    case Zone::Top: return Single(2.0 * r * p.angle().get().theta + 2.0 * h);
    case Zone::Bottom: break;
    }
    return Single(2.0 * r * p.angle().get().theta);
}

float FormArea(float y, const Geometry &geo, Place &p)
{
    const float r = geo.r, pi = kPi, h = geo.h;
    switch (p.zone()) {
    case Zone::Wall:
        return Single((static_cast<double>(y) - r) * (2.0 * r) + static_cast<double>(r) * r * (pi * 0.5));
    case Zone::Top:
        return Single(h * (2.0 * r) +
                      modCircular::FlowAreaWith(p.circularDepth(), modCircular::Geometry{r}, p.angle()));
    case Zone::Bottom: break;
    }
    if (y <= 0)
        return 0;
    return modCircular::FlowAreaWith(y, modCircular::Geometry{r}, p.angle());
}

// The flow area, kept with the place once formed.
float AreaOf(float y, const Geometry &geo, Place &p)
{
    return p.area([&] { return FormArea(y, geo, p); });
}

float EnergyOf(float y, const Geometry &geo, const Flow &flow, Place &p)
{
    const float Q = flow.Q, g = flow.g;
    const double A = AreaOf(y, geo, p);
    return Single(y + Div(static_cast<double>(Q) * Q, A * A * (2.0 * g)));
}

float FroudeOf(float y, const Geometry &geo, const Flow &flow, Place &p)
{
    const float Q = flow.Q, g = flow.g;
    const double T = TopWidthOf(geo, p);
    const double A = AreaOf(y, geo, p);
    return Single(1.0 - Div(T * Q * Q, A * A * A * g));
}

// The friction term's area and perimeter at y, handed to `finish`: the
// full term, or the normal-depth search's.
template <class Finish>
float FrictionWith(float y, const Geometry &geo, Place &p, Finish finish)
{
    const float A = AreaOf(y, geo, p);
    const float P = PerimeterOf(y, geo, p);
    return finish(A, P);
}

float FrictionOf(float y, const Geometry &geo, const Flow &flow, Place &p)
{
    return FrictionWith(y, geo, p,
                        [&](float A, float P) { return FrictionOfAreaAndPerimeter(A, P, flow); });
}

float StepRatioOf(float y, const Geometry &geo, const Flow &flow, Place &p)
{
    const float froude = FroudeOf(y, geo, flow, p);
    const float friction = FrictionOf(y, geo, flow, p);
    return Single(Div(froude, static_cast<double>(flow.So) * friction));
}

double ForceOf(float y, const Geometry &geo, const Flow &flow, Place &p)
{
    const float r = geo.r, pi = kPi, h = geo.h, Q = flow.Q, g = flow.g;
    // Up to the top of the walls the section is the U-shaped one. Where
    // that needs a half angle (0 < y <= r) the place's is the same value.
    if (y > 0 && y <= WallTop(r, h))
        return modUShaped::SpecificForceWith(y, modUShaped::Geometry{r}, flow, p.angle());

    const bool crown = IsCrown(y, r, h);
    const double D = Single(2.0 * r);
    const double A = AreaOf(y, geo, p);
    const double T = TopWidthOf(geo, p);
    // Height of the surface above the top half circle's diameter.
    const double z = crown ? static_cast<double>(r) : static_cast<double>(y) - h - r;
    const double halfDisc = static_cast<double>(r) * r * pi * 0.5;

    const double wallRectangle = ((y + h / 2.0 - r) - h) * (h * D);
    const double bottomHalfDisc = (y + Div(r * 4.0, pi * 3.0) - r) * halfDisc;
    // The dry segment under the crown has the area of a bottom segment of
    // the same depth; full, there is none.
    const float dryDepth = crown ? 0.0f : Single(2.0 * r + h - y);
    const double wetTop = halfDisc - FlowArea(dryDepth, geo);
    const double centre = (z * (T * z)) / 2.0;
    // The two side pieces, their centroids taken at 0.6 z below the surface.
    const double sides = ((z * 0.6) * ((wetTop - T * z) / 2.0)) * 2.0;
    const double moment = (centre + sides) + (bottomHalfDisc + wallRectangle);
    return Div(static_cast<double>(Q) * Q, A * g) + moment;
}

}  // namespace

void Place::takeZone()
{
    // Walls first, then the top: with a negative side height the top
    // zone (above r + h) reaches below r, and a depth there is in it.
    const float wallTop = WallTop(m_r, m_h);
    m_zone = m_r <= m_y && m_y <= wallTop ? Zone::Wall : m_y > wallTop ? Zone::Top : Zone::Bottom;
    m_zoneTaken = true;
}

void Place::takeCircularDepth()
{
    m_circular = m_y;
    if (zone() == Zone::Top)
        m_circular = IsCrown(m_y, m_r, m_h) ? Single(2.0 * m_r) : Single(static_cast<double>(m_y) - m_h);
    m_angle.setDepth(m_circular);
    m_depthTaken = true;
}

float HalfAngle(float y, float r)
{
    return modCircular::HalfAngle(y, r);
}

float TopWidth(float y, const Geometry &geo)
{
    Place p(y, geo);
    return TopWidthOf(geo, p);
}

float WettedPerimeter(float y, const Geometry &geo)
{
    Place p(y, geo);
    return PerimeterOf(y, geo, p);
}

float FlowArea(float y, const Geometry &geo)
{
    Place p(y, geo);
    return AreaOf(y, geo, p);
}

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return EnergyOf(y, geo, flow, p);
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return FroudeOf(y, geo, flow, p);
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return FrictionOf(y, geo, flow, p);
}

float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    Place p(y, geo);
    return FrictionWith(y, geo, p, search);
}

float StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return StepRatioOf(y, geo, flow, p);
}

double SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return ForceOf(y, geo, flow, p);
}

float Station::SpecificEnergy()
{
    return EnergyOf(m_y, m_geo, m_flow, m_place);
}

float Station::FlowArea()
{
    return AreaOf(m_y, m_geo, m_place);
}

float Station::TopWidth()
{
    return TopWidthOf(m_geo, m_place);
}

double Station::SpecificForce()
{
    return ForceOf(m_y, m_geo, m_flow, m_place);
}

float Station::StepRatio()
{
    return StepRatioOf(m_y, m_geo, m_flow, m_place);
}

float Station::FroudeTerm()
{
    return FroudeOf(m_y, m_geo, m_flow, m_place);
}

float Station::FrictionSearchTerm(const FrictionSearch &search)
{
    return FrictionWith(m_y, m_geo, m_place, search);
}

// Between the walls no angle is taken. Finding the zone and the shifted
// depth can fail too; that is left to the terms as well.
void Station::takeHalfAngleAhead()
{
    try {
        if (m_place.zone() != Zone::Wall)
            m_place.angle().takeHalfAngleAhead();
    } catch (const ArithmeticFailure &) {
    }
}

void Station::takeSinCosAhead()
{
    try {
        if (m_place.zone() != Zone::Wall)
            m_place.angle().takeSinCosAhead();
    } catch (const ArithmeticFailure &) {
    }
}

}  // namespace sluvara::modElongated
