#include "engine/profile/modUShaped.h"
#include "engine/constants.h"

#include "engine/profile/checkedmath.h"

namespace sluvara::modUShaped {

using namespace checked;

// Each function in terms of the shared angle at its depth (only the half
// circle's zone takes it); the public functions below take a fresh one.
namespace {

float TopWidthOf(float y, const Geometry &geo, LazyAngle &a)
{
    const float r = geo.r;
    if (y >= r)
        return Single(2.0 * r);
    if (!(y > 0))
        return 0;
    return Single(2.0 * r * a.get().sin);
}

float PerimeterOf(float y, const Geometry &geo, LazyAngle &a)
{
    const float r = geo.r, pi = kPi;
    if (y >= r)
        return Single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
    if (!(y > 0))
        return 0;
    return Single(2.0 * r * a.get().theta);
}

float FormArea(float y, const Geometry &geo, LazyAngle &a)
{
    const float r = geo.r, pi = kPi;
    if (y >= r)
        return Single(static_cast<double>(r) * r * (pi * 0.5) + (static_cast<double>(y) - r) * (2.0 * r));
    if (y <= 0)
        return 0;
    const double D = Single(2.0 * r);
    const Angle &angle = a.get();
    return Single((angle.theta - angle.sin * angle.cos) * D * (D * 0.25));
}

// The flow area, kept with the angle once formed.
float AreaOf(float y, const Geometry &geo, LazyAngle &a)
{
    return a.area([&] { return FormArea(y, geo, a); });
}

float EnergyOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    const float Q = flow.Q, g = flow.g;
    const double A = AreaOf(y, geo, a);
    return Single(y + Div(static_cast<double>(Q) * Q, A * A * (2.0 * g)));
}

float FroudeOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    const float Q = flow.Q, g = flow.g;
    const double T = TopWidthOf(y, geo, a);
    const double A = AreaOf(y, geo, a);
    return Single(1.0 - Div(T * Q * Q, A * A * A * g));
}

// The friction term's area and perimeter at y, handed to `finish`: the
// full term, or the normal-depth search's.
template <class Finish>
float FrictionWith(float y, const Geometry &geo, LazyAngle &a, Finish finish)
{
    const float A = AreaOf(y, geo, a);
    const float P = PerimeterOf(y, geo, a);
    return finish(A, P);
}

float FrictionOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    return FrictionWith(y, geo, a,
                        [&](float A, float P) { return FrictionOfAreaAndPerimeter(A, P, flow); });
}

float StepRatioOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    const float froude = FroudeOf(y, geo, flow, a);
    const float friction = FrictionOf(y, geo, flow, a);
    return Single(Div(froude, static_cast<double>(flow.So) * friction));
}

double ForceOf(float y, const Geometry &geo, const Flow &flow, LazyAngle &a)
{
    const float r = geo.r, pi = kPi, Q = flow.Q, g = flow.g;
    double moment = 0;
    if (y > 0 && y <= r) {
        // The circular segment, boundary included.
        const double D = Single(2.0 * r);
        const Angle &angle = a.get();
        const double A = AreaOf(y, geo, a);
        moment = r * ((D * D / 6.0) * (angle.sin * angle.sin * angle.sin) - A * angle.cos);
    } else if (y > r) {
        // Half disc (centroid 0.4244 r below its diameter) plus the rectangle above it.
        const double wall = static_cast<double>(y) - r;
        moment = (wall + 0.4244 * r) * (static_cast<double>(r) * r * pi * 0.5) + r * (wall * wall);
    }
    if (!(y > 0))
        return 0;
    const double A = AreaOf(y, geo, a);
    return moment + Div(static_cast<double>(Q) * Q, A * g);
}

}  // namespace

// Only ever asked for 0 < y <= r, so it needs no exact-value tests.
float HalfAngle(float y, float r)
{
    const double X = 1.0 - Div(y, r);
    return Single(mathcalls::Atan(Div(-X, Sqrt(1.0 - X * X))) + constants::kHalfAngleOffset);
}

float TopWidth(float y, const Geometry &geo)
{
    BottomAngle a(y, geo.r);
    return TopWidthOf(y, geo, a);
}

float WettedPerimeter(float y, const Geometry &geo)
{
    BottomAngle a(y, geo.r);
    return PerimeterOf(y, geo, a);
}

float FlowArea(float y, const Geometry &geo)
{
    BottomAngle a(y, geo.r);
    return AreaOf(y, geo, a);
}

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return EnergyOf(y, geo, flow, a);
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return FroudeOf(y, geo, flow, a);
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return FrictionOf(y, geo, flow, a);
}

float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    BottomAngle a(y, geo.r);
    return FrictionWith(y, geo, a, search);
}

float StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return StepRatioOf(y, geo, flow, a);
}

double SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return ForceOf(y, geo, flow, a);
}

double SpecificForceWith(float y, const Geometry &geo, const Flow &flow, LazyAngle &angle)
{
    return ForceOf(y, geo, flow, angle);
}

float Station::SpecificEnergy()
{
    return EnergyOf(m_y, m_geo, m_flow, m_angle);
}

float Station::FlowArea()
{
    return AreaOf(m_y, m_geo, m_angle);
}

float Station::TopWidth()
{
    return TopWidthOf(m_y, m_geo, m_angle);
}

double Station::SpecificForce()
{
    return ForceOf(m_y, m_geo, m_flow, m_angle);
}

float Station::StepRatio()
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

// Only the half circle's zone takes the angle.
void Station::takeHalfAngleAhead()
{
    if (m_y > 0 && m_y < m_geo.r)
        m_angle.takeHalfAngleAhead();
}

void Station::takeSinCosAhead()
{
    m_angle.takeSinCosAhead();
}

}  // namespace sluvara::modUShaped
