#include "engine/profile/modTrapezoid.h"

namespace sluvara::modTrapezoid {

float SpecificEnergy(float y, const Geometry &geo, const Flow &flow)
{
    return EnergyOfArea(y, FlowArea(y, geo), flow);
}

float FroudeTerm(float y, const Geometry &geo, const Flow &flow)
{
    return of::Froude(y, FlowArea(y, geo), geo, flow);
}

float FrictionTerm(float y, const Geometry &geo, const Flow &flow)
{
    return of::Friction(y, FlowArea(y, geo), geo, flow);
}

float StepRatio(float y, const Geometry &geo, const Flow &flow)
{
    return of::StepRatio(y, FlowArea(y, geo), geo, flow, KeptPowers());
}

float SpecificForce(float y, const Geometry &geo, const Flow &flow)
{
    const float moment = of::Moment(y, geo);
    return of::Force(moment, FlowArea(y, geo), flow);
}

}  // namespace sluvara::modTrapezoid
