#include "engine/profile/modCircular.h"

#include "engine/profile/checkedmath.h"

namespace sluvara::modCircular {

using namespace checked;

float FlowArea(float y, const Geometry &geo)
{
    PipeAngle a(y, geo.r);
    return FlowAreaWith(y, geo, a);
}

float TopWidth(float y, const Geometry &geo)
{
    PipeAngle a(y, geo.r);
    return of::TopWidth(geo, a);
}

float WettedPerimeter(float y, const Geometry &geo)
{
    return Single(2.0 * geo.r * HalfAngle(y, geo.r));
}

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    return of::Energy(y, geo, flow, a);
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    return of::Froude(y, geo, flow, a);
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    return of::Friction(y, geo, flow, a);
}

float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    PipeAngle a(y, geo.r);
    return of::FrictionWith(y, geo, a, search);
}

// Alone, the two unrounded values refuse a zero denominator at once.
double StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    const float froude = of::Froude(y, geo, flow, a);
    const float friction = of::Friction(y, geo, flow, a);
    return Div(froude, static_cast<double>(flow.So) * friction);
}

double SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    PipeAngle a(y, geo.r);
    const float Q = flow.Q, g = flow.g;
    const double moment = of::Moment(y, geo, a);
    return moment + Div(static_cast<double>(Q) * Q, of::Area(y, geo, a) * static_cast<double>(g));
}

}  // namespace sluvara::modCircular
