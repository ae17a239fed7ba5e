#include "engine/modElongated.h"

#include "engine/checkedmath.h"
#include "engine/modCircular.h"
#include "engine/modUShaped.h"

namespace sluvara::modElongated {

using namespace checked;

namespace {

// Depth zones: bottom half circle below r, walls from r to r + h (both
// ends included), top half circle above.
enum class Zone { Bottom, Wall, Top };

Zone ZoneOf(float y, float r, float h)
{
    if (y < r)
        return Zone::Bottom;
    return y <= Single(static_cast<double>(r) + h) ? Zone::Wall : Zone::Top;
}

bool IsCrown(float y, float r, float h)
{
    return y == Single(2.0 * r + h);
}

// The depth in the top half circle as a depth in the circular pipe.
float ShiftedDepth(float y, float r, float h)
{
    return IsCrown(y, r, h) ? Single(2.0 * r) : Single(static_cast<double>(y) - h);
}

}  // namespace

float HalfAngle(float y, float r)
{
    return modCircular::HalfAngle(y, r);
}

float TopWidth(float y, float r, float h)
{
    switch (ZoneOf(y, r, h)) {
    case Zone::Wall:
        return Single(2.0 * r);
    case Zone::Top:
        return Single(2.0 * r * std::sin(static_cast<double>(HalfAngle(ShiftedDepth(y, r, h), r))));
    case Zone::Bottom:
        break;
    }
    return Single(2.0 * r * std::sin(static_cast<double>(HalfAngle(y, r))));
}

float WettedPerimeter(float y, float r, float pi, float h)
{
    switch (ZoneOf(y, r, h)) {
    case Zone::Wall:
        return Single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
    case Zone::Top:
        return Single(2.0 * r * HalfAngle(ShiftedDepth(y, r, h), r) + 2.0 * h);
    case Zone::Bottom:
        break;
    }
    return Single(2.0 * r * HalfAngle(y, r));
}

float FlowArea(float y, float r, float pi, float h)
{
    switch (ZoneOf(y, r, h)) {
    case Zone::Wall:
        return Single((static_cast<double>(y) - r) * (2.0 * r) + static_cast<double>(r) * r * (pi * 0.5));
    case Zone::Top:
        return Single(h * (2.0 * r) + modCircular::FlowArea(ShiftedDepth(y, r, h), r, pi));
    case Zone::Bottom:
        break;
    }
    if (y <= 0)
        return 0;
    return modCircular::FlowArea(y, r, pi);
}

float SpecificEnergy(float y, float r, float Q, float pi, float g, float h)
{
    const double A = FlowArea(y, r, pi, h);
    return Single(y + Div(static_cast<double>(Q) * Q, A * A * (2.0 * g)));
}

float FroudeTerm(float y, float r, float Q, float pi, float g, float h)
{
    const double T = TopWidth(y, r, h);
    const double A = FlowArea(y, r, pi, h);
    return Single(1.0 - Div(T * Q * Q, A * A * A * g));
}

float FrictionTerm(float y, float r, float Q, float pi, float K, float h)
{
    const double A = FlowArea(y, r, pi, h);
    const double P = WettedPerimeter(y, r, pi, h);
    const double conveyance = Div(FractionalPow(A, 3.333), FractionalPow(P, 1.333));
    return Single(1.0 - Div(static_cast<double>(K) * Q * Q, conveyance));
}

float StepRatio(float y, float r, float Q, float pi, float g, float K, float So, float h)
{
    const float froude = FroudeTerm(y, r, Q, pi, g, h);
    const float friction = FrictionTerm(y, r, Q, pi, K, h);
    return Single(Div(froude, static_cast<double>(So) * friction));
}

double SpecificForce(float y, float r, float pi, float Q, float g, float h)
{
    // Up to the top of the walls the section is the U-shaped one.
    if (y > 0 && y <= Single(static_cast<double>(r) + h))
        return modUShaped::SpecificForce(y, r, pi, Q, g);

    const bool crown = IsCrown(y, r, h);
    const double D = Single(2.0 * r);
    const double A = FlowArea(y, r, pi, h);
    const double T = TopWidth(y, r, h);
    // Height of the surface above the top half circle's diameter.
    const double z = crown ? static_cast<double>(r) : static_cast<double>(y) - h - r;
    const double halfDisc = static_cast<double>(r) * r * pi * 0.5;

    const double wallRectangle = ((y + h / 2.0 - r) - h) * (h * D);
    const double bottomHalfDisc = (y + Div(r * 4.0, pi * 3.0) - r) * halfDisc;
    // The dry segment under the crown has the area of a bottom segment of
    // the same depth; full, there is none.
    const float dryDepth = crown ? 0.0f : Single(2.0 * r + h - y);
    const double wetTop = halfDisc - FlowArea(dryDepth, r, pi, h);
    const double centre = (z * (T * z)) / 2.0;
    // The two side pieces, their centroids taken at 0.6 z below the surface.
    const double sides = ((z * 0.6) * ((wetTop - T * z) / 2.0)) * 2.0;
    const double moment = (centre + sides) + (bottomHalfDisc + wallRectangle);
    return Div(static_cast<double>(Q) * Q, A * g) + moment;
}

}  // namespace sluvara::modElongated
