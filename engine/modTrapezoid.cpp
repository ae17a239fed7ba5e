/*
 * Computes the section values of a trapezoidal channel from its depth y, bottom width b and side
 * slope m, keeping nothing between calls. Energy, Froude term, friction term and force all start
 * from the area already rounded by FlowArea, and StepRatio combines the two rounded terms.
 */
#include "engine/modTrapezoid.h"

#include "engine/checkedmath.h"

namespace sluvara::modTrapezoid {

using namespace checked;

float TopWidth(float y, float b, float m)
{
    return Single(b + 2.0 * m * y);
}

float FlowArea(float y, float b, float m)
{
    return Single((b + static_cast<double>(m) * y) * y);
}

float WettedPerimeter(float y, float b, float m)
{
    // Each sloping side is y * sqrt(1 + m²) long: b = 3, m = 0.75, y = 4 gives 3 + 2 * 4 * 1.25 =
    // 13.
    return Single(b + 2.0 * y * Sqrt(1.0 + static_cast<double>(m) * m));
}

float SpecificEnergy(float y, float b, float m, float Q, float g)
{
    const double A = FlowArea(y, b, m);
    return Single(y + Div(static_cast<double>(Q) * Q, 2.0 * g * (A * A)));
}

float FroudeTerm(float y, float b, float m, float Q, float g)
{
    // The top width inline, as the formula has always had it.
    const double A = FlowArea(y, b, m);
    return Single(1.0 - Div(static_cast<double>(Q) * Q * (b + 2.0 * m * y), g * (A * A * A)));
}

float FrictionTerm(float y, float b, float m, float Q, float K)
{
    const double A = FlowArea(y, b, m);
    const double P = WettedPerimeter(y, b, m);
    const double conveyance = Div(FractionalPow(A, 3.333), FractionalPow(P, 1.333));
    return Single(1.0 - Div(static_cast<double>(K) * Q * Q, conveyance));
}

float StepRatio(float y, float b, float m, float Q, float g, float K, float So)
{
    const float froude = FroudeTerm(y, b, m, Q, g);
    const float friction = FrictionTerm(y, b, m, Q, K);
    return Single(Div(froude, static_cast<double>(So) * friction));
}

float SpecificForce(float y, float b, float m, float Q, float g)
{
    const double yy = static_cast<double>(y) * y;
    // Rectangle plus both side triangles, about the surface: b = 2, m = 1, y = 3 gives 9 + 9 = 18.
    // The moment is rounded before the flow part joins it.
    const float moment = Single(b * yy / 2.0 + m * (yy * y) / 3.0);
    const double A = FlowArea(y, b, m);
    return Single(Div(static_cast<double>(Q) * Q, g * A) + moment);
}

}  // namespace sluvara::modTrapezoid
