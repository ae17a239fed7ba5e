// Section functions of the elongated circular conduit: a pipe of radius r
// cut along its horizontal diameter with straight walls of height h set in
// between (h = 0 is the circular pipe). SpecificForce returns its unrounded
// double; the others round to single precision.
//
// The crown: a depth equal to the conduit's full height 2r + h, formed in
// single precision as the profile's depth cap is, flows full. The top-zone
// functions then take the shifted depth as exactly 2r, so that the rounding
// of (2r + h) - h cannot put it a hair above the crown.
#pragma once

namespace sluvara::modElongated {

float HalfAngle(float y, float r);
float TopWidth(float y, float r, float h);
float WettedPerimeter(float y, float r, float pi, float h);
float FlowArea(float y, float r, float pi, float h);
float SpecificEnergy(float y, float r, float Q, float pi, float g, float h);
float FroudeTerm(float y, float r, float Q, float pi, float g, float h);
float FrictionTerm(float y, float r, float Q, float pi, float K, float h);
float StepRatio(float y, float r, float Q, float pi, float g, float K, float So, float h);
double SpecificForce(float y, float r, float pi, float Q, float g, float h);

}  // namespace sluvara::modElongated
