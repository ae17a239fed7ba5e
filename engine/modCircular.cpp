#include "engine/modCircular.h"

#include "engine/checkedmath.h"

namespace sluvara::modCircular {

using namespace checked;

// Each function in terms of the shared angle at its depth; the public
// functions below take a fresh one.
namespace {

float TopWidthOf(float r, LazyAngle &a)
{
    return Single(2.0 * r * a.get().sin);
}

float PerimeterOf(float r, LazyAngle &a)
{
    return Single(2.0 * r * a.get().theta);
}

float EnergyOf(float y, float r, float Q, float pi, float g, LazyAngle &a)
{
    const double A = FlowAreaWith(y, r, pi, a);
    return Single(y + Div(static_cast<double>(Q) * Q, A * A * (2.0 * g)));
}

float FroudeOf(float y, float r, float Q, float pi, float g, LazyAngle &a)
{
    const double T = TopWidthOf(r, a);
    const double A = FlowAreaWith(y, r, pi, a);
    return Single(1.0 - Div(T * Q * Q, A * A * A * g));
}

float FrictionOf(float y, float r, float Q, float pi, float K, LazyAngle &a)
{
    const double A = FlowAreaWith(y, r, pi, a);
    const double P = PerimeterOf(r, a);
    const double conveyance = Div(FractionalPow(A, 3.333), FractionalPow(P, 1.333));
    return Single(1.0 - Div(static_cast<double>(K) * Q * Q, conveyance));
}

double StepRatioOf(float y, float r, float Q, float pi, float g, float K, float So, LazyAngle &a)
{
    const float froude = FroudeOf(y, r, Q, pi, g, a);
    const float friction = FrictionOf(y, r, Q, pi, K, a);
    return Div(froude, static_cast<double>(So) * friction);
}

double ForceOf(float y, float r, float pi, float Q, float g, LazyAngle &a)
{
    const Angle &angle = a.get();
    const double D = Single(2.0 * r);
    const double A = FlowAreaWith(y, r, pi, a);
    const double moment = r * ((D * D / 6.0) * (angle.sin * angle.sin * angle.sin) - A * angle.cos);
    return moment + Div(static_cast<double>(Q) * Q, A * g);
}

}  // namespace

float HalfAngle(float y, float r)
{
    // Invert and crown, where the arctangent form would divide by zero.
    if (y == 2.0 * r)
        return 3.1416f;
    if (y == 0)
        return 0;
    const double X = 1.0 - Div(y, r);
    return Single(std::atan(Div(-X, Sqrt(1.0 - X * X))) + 1.5708);
}

float FlowAreaWith(float y, float r, float pi, LazyAngle &a)
{
    if (y >= 2.0 * r)
        return Single(pi * (static_cast<double>(r) * r));
    if (y <= 0)
        return 0;
    const double D = Single(2.0 * r);
    const Angle &angle = a.get();
    return Single((angle.theta - angle.sin * angle.cos) * D * (D * 0.25));
}

float FlowArea(float y, float r, float pi)
{
    PipeAngle a(y, r);
    return FlowAreaWith(y, r, pi, a);
}

float TopWidth(float y, float r)
{
    PipeAngle a(y, r);
    return TopWidthOf(r, a);
}

float WettedPerimeter(float y, float r)
{
    return Single(2.0 * r * HalfAngle(y, r));
}

float SpecificEnergy(float y, float r, float Q, float pi, float g)
{
    PipeAngle a(y, r);
    return EnergyOf(y, r, Q, pi, g, a);
}

float FroudeTerm(float y, float r, float Q, float pi, float g)
{
    PipeAngle a(y, r);
    return FroudeOf(y, r, Q, pi, g, a);
}

float FrictionTerm(float y, float r, float Q, float pi, float K)
{
    PipeAngle a(y, r);
    return FrictionOf(y, r, Q, pi, K, a);
}

double StepRatio(float y, float r, float Q, float pi, float g, float K, float So)
{
    PipeAngle a(y, r);
    return StepRatioOf(y, r, Q, pi, g, K, So, a);
}

double SpecificForce(float y, float r, float pi, float Q, float g)
{
    PipeAngle a(y, r);
    return ForceOf(y, r, pi, Q, g, a);
}

float Station::SpecificEnergy()
{
    return EnergyOf(m_y, m_r, m_Q, m_pi, m_g, m_angle);
}

float Station::FlowArea()
{
    return FlowAreaWith(m_y, m_r, m_pi, m_angle);
}

float Station::TopWidth()
{
    return TopWidthOf(m_r, m_angle);
}

double Station::SpecificForce()
{
    return ForceOf(m_y, m_r, m_pi, m_Q, m_g, m_angle);
}

double Station::StepRatio(float K, float So)
{
    return StepRatioOf(m_y, m_r, m_Q, m_pi, m_g, K, So, m_angle);
}

}  // namespace sluvara::modCircular
