#include "engine/profile/modElongated.h"

#include <cmath>

namespace sluvara::modElongated {

float TopWidth(float y, const Geometry &geo)
{
    Place p(y, geo);
    return of::TopWidth(geo, p);
}

float WettedPerimeter(float y, const Geometry &geo)
{
    Place p(y, geo);
    return of::Perimeter(y, geo, p);
}

float FlowArea(float y, const Geometry &geo)
{
    Place p(y, geo);
    return of::Area(y, geo, p);
}

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return of::Energy(y, geo, flow, p);
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return of::Froude(y, geo, flow, p);
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return of::FrictionWith(y, geo, p,
                            [&](float A, float P) { return FrictionOfAreaAndPerimeter(A, P, flow); });
}

float FrictionSearchTerm(float y, const Geometry &geo, const FrictionSearch &search)
{
    Place p(y, geo);
    return of::FrictionWith(y, geo, p, search);
}

float StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    return of::StepRatio(y, geo, flow, p, KeptPowers());
}

// Alone, F+M refuses its quotient's zero denominator at once.
double SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    Place p(y, geo);
    const double force = of::ForceLeftUnchecked(y, geo, flow, p);
    if (!std::isfinite(force))
        checked::Fail();
    return force;
}

}  // namespace sluvara::modElongated
