#include "engine/modUShaped.h"

#include "engine/checkedmath.h"

namespace sluvara::modUShaped {

using namespace checked;

// Only ever asked for 0 < y <= r, so it needs no exact-value tests.
float HalfAngle(float y, float r)
{
    const double X = 1.0 - Div(y, r);
    return Single(std::atan(Div(-X, Sqrt(1.0 - X * X))) + 1.5708);
}

float TopWidth(float y, float r)
{
    if (y >= r)
        return Single(2.0 * r);
    if (!(y > 0))
        return 0;
    const double theta = HalfAngle(y, r);
    return Single(2.0 * r * std::sin(theta));
}

float WettedPerimeter(float y, float r, float pi)
{
    if (y >= r)
        return Single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
    if (!(y > 0))
        return 0;
    const double theta = HalfAngle(y, r);
    return Single(2.0 * r * theta);
}

float FlowArea(float y, float r, float pi)
{
    if (y >= r)
        return Single(static_cast<double>(r) * r * (pi * 0.5) + (static_cast<double>(y) - r) * (2.0 * r));
    if (y <= 0)
        return 0;
    const double D = Single(2.0 * r);
    const double theta = HalfAngle(y, r);
    return Single((theta - std::sin(theta) * std::cos(theta)) * D * (D * 0.25));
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
    const double P = WettedPerimeter(y, r, pi);
    const double conveyance = Div(FractionalPow(A, 3.333), FractionalPow(P, 1.333));
    return Single(1.0 - Div(static_cast<double>(K) * Q * Q, conveyance));
}

float StepRatio(float y, float r, float Q, float pi, float g, float K, float So)
{
    const float froude = FroudeTerm(y, r, Q, pi, g);
    const float friction = FrictionTerm(y, r, Q, pi, K);
    return Single(Div(froude, static_cast<double>(So) * friction));
}

double SpecificForce(float y, float r, float pi, float Q, float g)
{
    double moment = 0;
    if (y > 0 && y <= r) {
        const double D = Single(2.0 * r);
        const double theta = HalfAngle(y, r);
        const double A = FlowArea(y, r, pi);
        const double sine = std::sin(theta);
        moment = r * ((D * D / 6.0) * (sine * sine * sine) - A * std::cos(theta));
    } else if (y > r) {
        // Half disc (centroid 0.4244 r below its diameter) plus the rectangle above it.
        const double wall = static_cast<double>(y) - r;
        moment = (wall + 0.4244 * r) * (static_cast<double>(r) * r * pi * 0.5) + r * (wall * wall);
    }
    if (!(y > 0))
        return 0;
    const double A = FlowArea(y, r, pi);
    return moment + Div(static_cast<double>(Q) * Q, A * g);
}

}  // namespace sluvara::modUShaped
