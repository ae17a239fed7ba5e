#include "engine/profile/modTrapezoid.h"

#include "engine/profile/checkedmath.h"

namespace sluvara::modTrapezoid {

using namespace checked;

float TopWidth(float y, const Geometry &geo)
{
    const float b = geo.b, m = geo.m;
    return Single(b + 2.0 * m * y);
}

float FlowArea(float y, const Geometry &geo)
{
    const float b = geo.b, m = geo.m;
    return Single((b + static_cast<double>(m) * y) * y);
}

float WettedPerimeter(float y, const Geometry &geo)
{
    const float b = geo.b;
    return Single(b + 2.0 * y * geo.slant);
}

// Each function in terms of the flow area at its depth (the public
// functions form it; a station keeps it).
namespace {

float EnergyOf(float y, double A, const Flow &flow)
{
    const float Q = flow.Q, g = flow.g;
    return Single(y + Div(static_cast<double>(Q) * Q, 2.0 * g * (A * A)));
}

float FroudeOf(float y, double A, const Geometry &geo, const Flow &flow)
{
    const float b = geo.b, m = geo.m, Q = flow.Q, g = flow.g;
    // The top width inline, as the formula has always had it.
    return Single(1.0 - Div(static_cast<double>(Q) * Q * (b + 2.0 * m * y), g * (A * A * A)));
}

float FrictionOf(float y, double A, const Geometry &geo, const Flow &flow)
{
    const double P = WettedPerimeter(y, geo);
    return FrictionOfAreaAndPerimeter(A, P, flow);
}

float StepRatioOf(float y, double A, const Geometry &geo, const Flow &flow)
{
    const float froude = FroudeOf(y, A, geo, flow);
    const float friction = FrictionOf(y, A, geo, flow);
    return Single(Div(froude, static_cast<double>(flow.So) * friction));
}

// The moment before the area, as the formula has always had them.
float MomentOf(float y, const Geometry &geo)
{
    const float b = geo.b, m = geo.m;
    const double yy = static_cast<double>(y) * y;
    return Single(b * yy / 2.0 + m * (yy * y) / 3.0);
}

float ForceOf(float moment, double A, const Flow &flow)
{
    const float Q = flow.Q, g = flow.g;
    return Single(Div(static_cast<double>(Q) * Q, g * A) + moment);
}

}  // namespace

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    return EnergyOf(y, FlowArea(y, geo), flow);
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    return FroudeOf(y, FlowArea(y, geo), geo, flow);
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    return FrictionOf(y, FlowArea(y, geo), geo, flow);
}

float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    const double A = FlowArea(y, geo);
    const double P = WettedPerimeter(y, geo);
    return search(A, P);
}

float StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    return StepRatioOf(y, FlowArea(y, geo), geo, flow);
}

float SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    const float moment = MomentOf(y, geo);
    return ForceOf(moment, FlowArea(y, geo), flow);
}

float Station::FlowArea()
{
    if (!m_areaTaken) {
        m_area = modTrapezoid::FlowArea(m_y, m_geo);
        m_areaTaken = true;
    }
    return m_area;
}

float Station::SpecificEnergy()
{
    return EnergyOf(m_y, FlowArea(), m_flow);
}

float Station::SpecificForce()
{
    const float moment = MomentOf(m_y, m_geo);
    return ForceOf(moment, FlowArea(), m_flow);
}

float Station::StepRatio()
{
    return StepRatioOf(m_y, FlowArea(), m_geo, m_flow);
}

float Station::FroudeTerm()
{
    return FroudeOf(m_y, FlowArea(), m_geo, m_flow);
}

}  // namespace sluvara::modTrapezoid
