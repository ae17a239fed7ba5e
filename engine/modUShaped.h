// Section functions of an open U-shaped channel: a half circle of radius r
// with vertical walls above it. SpecificForce returns its unrounded double;
// the others round to single precision.
#pragma once

namespace sluvara::modUShaped {

float HalfAngle(float y, float r);
float TopWidth(float y, float r);
float WettedPerimeter(float y, float r, float pi);
float FlowArea(float y, float r, float pi);
float SpecificEnergy(float y, float r, float Q, float pi, float g);
float FroudeTerm(float y, float r, float Q, float pi, float g);
float FrictionTerm(float y, float r, float Q, float pi, float K);
float StepRatio(float y, float r, float Q, float pi, float g, float K, float So);
double SpecificForce(float y, float r, float pi, float Q, float g);

}  // namespace sluvara::modUShaped
