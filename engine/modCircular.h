// Section functions of a circular pipe of radius r flowing part full.
// StepRatio and SpecificForce return their unrounded double; the others
// round to single precision.
#pragma once

namespace sluvara::modCircular {

float HalfAngle(float y, float r);
float FlowArea(float y, float r, float pi);
float TopWidth(float y, float r);
float WettedPerimeter(float y, float r);
float SpecificEnergy(float y, float r, float Q, float pi, float g);
float FroudeTerm(float y, float r, float Q, float pi, float g);
float FrictionTerm(float y, float r, float Q, float pi, float K);
double StepRatio(float y, float r, float Q, float pi, float g, float K, float So);
double SpecificForce(float y, float r, float pi, float Q, float g);

}  // namespace sluvara::modCircular
