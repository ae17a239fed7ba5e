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

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    const float Q = flow.Q, g = flow.g;
    const double A = FlowArea(y, geo);
    return Single(y + Div(static_cast<double>(Q) * Q, 2.0 * g * (A * A)));
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    const float b = geo.b, m = geo.m, Q = flow.Q, g = flow.g;
    // The top width inline, as the formula has always had it.
    const double A = FlowArea(y, geo);
    return Single(1.0 - Div(static_cast<double>(Q) * Q * (b + 2.0 * m * y), g * (A * A * A)));
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    const double A = FlowArea(y, geo);
    const double P = WettedPerimeter(y, geo);
    return FrictionOfAreaAndPerimeter(A, P, flow);
}

float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    const double A = FlowArea(y, geo);
    const double P = WettedPerimeter(y, geo);
    return search(A, P);
}

float StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    const float froude = FroudeTerm(y, geo, flow);
    const float friction = FrictionTerm(y, geo, flow);
    return Single(Div(froude, static_cast<double>(flow.So) * friction));
}

float SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    const float b = geo.b, m = geo.m, Q = flow.Q, g = flow.g;
    const double yy = static_cast<double>(y) * y;
    const float moment = Single(b * yy / 2.0 + m * (yy * y) / 3.0);
    const double A = FlowArea(y, geo);
    return Single(Div(static_cast<double>(Q) * Q, g * A) + moment);
}

}  // namespace sluvara::modTrapezoid
