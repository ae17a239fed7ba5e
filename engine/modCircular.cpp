#include "engine/modCircular.h"

#include "engine/checkedmath.h"

namespace sluvara::modCircular {

using namespace checked;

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

float FlowArea(float y, float r, float pi)
{
    if (y >= 2.0 * r)
        return Single(pi * (static_cast<double>(r) * r));
    if (y <= 0)
        return 0;
    const double D = Single(2.0 * r);
    const double theta = HalfAngle(y, r);
    return Single((theta - std::sin(theta) * std::cos(theta)) * D * (D * 0.25));
}

float TopWidth(float y, float r)
{
    const double theta = HalfAngle(y, r);
    return Single(2.0 * r * std::sin(theta));
}

float WettedPerimeter(float y, float r)
{
    const double theta = HalfAngle(y, r);
    return Single(2.0 * r * theta);
}

float SpecificEnergy(float y, float r, float Q, float pi, float g)
{
    const double A = FlowArea(y, r, pi);
    return Single(y + Div(static_cast<double>(Q) * Q, A * A * (2.0 * g)));
}

float FroudeTerm(float y, float r, float Q, float pi, float g)
{
    const double T = TopWidth(y, r);
    const double A = FlowArea(y, r, pi);
    return Single(1.0 - Div(T * Q * Q, A * A * A * g));
}

float FrictionTerm(float y, float r, float Q, float pi, float K)
{
    const double A = FlowArea(y, r, pi);
    const double P = WettedPerimeter(y, r);
    const double conveyance = Div(FractionalPow(A, 3.333), FractionalPow(P, 1.333));
    return Single(1.0 - Div(static_cast<double>(K) * Q * Q, conveyance));
}

double StepRatio(float y, float r, float Q, float pi, float g, float K, float So)
{
    const float froude = FroudeTerm(y, r, Q, pi, g);
    const float friction = FrictionTerm(y, r, Q, pi, K);
    return Div(froude, static_cast<double>(So) * friction);
}

double SpecificForce(float y, float r, float pi, float Q, float g)
{
    const double theta = HalfAngle(y, r);
    const double D = Single(2.0 * r);
    const double A = FlowArea(y, r, pi);
    const double sine = std::sin(theta);
    const double moment = r * ((D * D / 6.0) * (sine * sine * sine) - A * std::cos(theta));
    return moment + Div(static_cast<double>(Q) * Q, A * g);
}

}  // namespace sluvara::modCircular
