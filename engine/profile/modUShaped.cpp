#include "engine/profile/modUShaped.h"

namespace sluvara::modUShaped {

float TopWidth(float y, const Geometry &geo)
{
    BottomAngle a(y, geo.r);
    return of::TopWidth(y, geo, a);
}

float WettedPerimeter(float y, const Geometry &geo)
{
    BottomAngle a(y, geo.r);
    return of::Perimeter(y, geo, a);
}

float FlowArea(float y, const Geometry &geo)
{
    BottomAngle a(y, geo.r);
    return of::Area(y, geo, a);
}

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return of::Energy(y, geo, flow, a);
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return of::Froude(y, geo, flow, a);
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return of::FrictionWith(y, geo, a,
                            [&](float A, float P) { return FrictionOfAreaAndPerimeter(A, P, flow); });
}

float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    BottomAngle a(y, geo.r);
    return of::FrictionWith(y, geo, a, search);
}

float StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return of::StepRatio(y, geo, flow, a, KeptPowers());
}

double SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    BottomAngle a(y, geo.r);
    return of::Force(y, geo, flow, a);
}

}  // namespace sluvara::modUShaped
