#include "engine/profile/modCircular.h"
#include "engine/constants.h"

#include "engine/profile/checkedmath.h"

namespace sluvara::modCircular {

using namespace checked;

// Each function in terms of the shared angle at its depth; the public
// functions below take a fresh one.
namespace {

// The flow area, kept with the angle once formed.
float AreaAt(float y, const Geometry &geo, LazyAngle &a)
{
    return a.area([&] { return FlowAreaWith(y, geo, a); });
}

float TopWidthOf(const Geometry &geo, LazyAngle &a)
{
    const float r = geo.r;
    return Single(2.0 * r * a.get().sin);
}

float PerimeterOf(const Geometry &geo, LazyAngle &a)
{
    const float r = geo.r;
    return Single(2.0 * r * a.get().theta);
}

float EnergyOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    const float Q = flow.Q, g = flow.g;
    const double A = AreaAt(y, geo, a);
    return Single(y + Div(static_cast<double>(Q) * Q, A * A * (2.0 * g)));
}

float FroudeOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    const float Q = flow.Q, g = flow.g;
    const double T = TopWidthOf(geo, a);
    const double A = AreaAt(y, geo, a);
    return Single(1.0 - Div(T * Q * Q, A * A * A * g));
}

// The friction term's area and perimeter at y, handed to `finish`: the
// full term, or the normal-depth search's.
template <class Finish>
float FrictionWith(float y, const Geometry &geo, LazyAngle &a, Finish finish)
{
    const float A = AreaAt(y, geo, a);
    const float P = PerimeterOf(geo, a);
    return finish(A, P);
}

float FrictionOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    return FrictionWith(y, geo, a,
                        [&](float A, float P) { return FrictionOfAreaAndPerimeter(A, P, flow); });
}

double StepRatioOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    const float froude = FroudeOf(y, geo, flow, a);
    const float friction = FrictionOf(y, geo, flow, a);
    return Div(froude, static_cast<double>(flow.So) * friction);
}

double ForceOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    const float r = geo.r, Q = flow.Q, g = flow.g;
    const Angle &angle = a.get();
    const double D = Single(2.0 * r);
    const double A = AreaAt(y, geo, a);
    const double moment = r * ((D * D / 6.0) * (angle.sin * angle.sin * angle.sin) - A * angle.cos);
    return moment + Div(static_cast<double>(Q) * Q, A * g);
}

}  // namespace

float HalfAngle(float y, float r)
{
    // Invert and crown, where the arctangent form would divide by zero.
    if (y == 2.0 * r)
        return constants::kProfileCrownHalfAngle;
    if (y == 0)
        return 0;
    const double X = 1.0 - Div(y, r);
    return Single(mathcalls::Atan(Div(-X, Sqrt(1.0 - X * X))) + constants::kHalfAngleOffset);
}

float FlowAreaWith(float y, const Geometry &geo, LazyAngle &a)
{
    const float r = geo.r, pi = kPi;
    if (y >= 2.0 * r)
        return Single(pi * (static_cast<double>(r) * r));
    if (y <= 0)
        return 0;
    const double D = Single(2.0 * r);
    const Angle &angle = a.get();
    return Single((angle.theta - angle.sin * angle.cos) * D * (D * 0.25));
}

float FlowArea(float y, const Geometry &geo)
{
    PipeAngle a(y, geo.r);
    return FlowAreaWith(y, geo, a);
}

float TopWidth(float y, const Geometry &geo)
{
    PipeAngle a(y, geo.r);
    return TopWidthOf(geo, a);
}

float WettedPerimeter(float y, const Geometry &geo)
{
    return Single(2.0 * geo.r * HalfAngle(y, geo.r));
}

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    return EnergyOf(y, geo, flow, a);
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    return FroudeOf(y, geo, flow, a);
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    return FrictionOf(y, geo, flow, a);
}

float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    PipeAngle a(y, geo.r);
    return FrictionWith(y, geo, a, search);
}

double StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    return StepRatioOf(y, geo, flow, a);
}

double SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    return ForceOf(y, geo, flow, a);
}

float Station::SpecificEnergy()
{
    return EnergyOf(m_y, m_geo, m_flow, m_angle);
}

float Station::FlowArea()
{
    return AreaAt(m_y, m_geo, m_angle);
}

float Station::TopWidth()
{
    return TopWidthOf(m_geo, m_angle);
}

double Station::SpecificForce()
{
    return ForceOf(m_y, m_geo, m_flow, m_angle);
}

double Station::StepRatio()
{
    return StepRatioOf(m_y, m_geo, m_flow, m_angle);
}

float Station::FroudeTerm()
{
    return FroudeOf(m_y, m_geo, m_flow, m_angle);
}

float Station::FrictionSearchTerm(const FrictionSearch &search)
{
    return FrictionWith(m_y, m_geo, m_angle, search);
}

void Station::takeHalfAngleAhead()
{
    m_angle.takeHalfAngleAhead();
}

void Station::takeSinCosAhead()
{
    m_angle.takeSinCosAhead();
}

}  // namespace sluvara::modCircular
