// Section functions of an open trapezoidal channel: bottom width b, side
// slope m (horizontal per unit rise; 0 is a rectangle). Every function
// rounds its result to single precision.
#pragma once

namespace sluvara::modTrapezoid {

float TopWidth(float y, float b, float m);
float FlowArea(float y, float b, float m);
float WettedPerimeter(float y, float b, float m);
float SpecificEnergy(float y, float b, float m, float Q, float g);
float FroudeTerm(float y, float b, float m, float Q, float g);
float FrictionTerm(float y, float b, float m, float Q, float K);
float StepRatio(float y, float b, float m, float Q, float g, float K, float So);
float SpecificForce(float y, float b, float m, float Q, float g);

}  // namespace sluvara::modTrapezoid
