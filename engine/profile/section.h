// What every section function is handed besides the depth: the shape's
// geometry record (in the shape's own module) and the flow record below.
// Lengths are in feet or metres, as the unit system has them; the
// functions never convert.
#pragma once

#include "engine/constants.h"
#include "engine/profile/checkedmath.h"
#include "engine/profile/mathcalls.h"
#include "engine/profile/profile.h"

#include <cmath>

namespace sluvara {

// The pi of every round section, in single precision.
constexpr float kPi = constants::kProfilePi;

// The flow one profile computation sees at every depth.
struct Flow {
    float Q;  // discharge [cfs|m³/s]
    float g;  // gravity [ft/s²|m/s²]: 32.2 or 9.806001
    float K;  // friction coefficient: (n / 1.486)² / So (English) or n² / So (SI)
    float So;  // invert slope [-]
};

// The specific energy y + Q²/(2gA²) at depth y [ft|m] of a flow area A
// [ft²|m²], as every shape has it. Its quotient goes straight into Single
// (checkedmath.h).
inline float EnergyOfArea(float y, double A, const Flow &flow)
{
    const float Q = flow.Q, g = flow.g;
    return checked::Single(y + static_cast<double>(Q) * Q / (A * A * (2.0 * g)));
}

// The Froude term 1 - Q²T/(gA³) of a top width T [ft|m] and a flow area A
// [ft²|m²], as the round sections have it (the trapezoid's multiplies in
// another order). Its quotient goes straight into Single.
inline float RoundFroudeOfTopWidthAndArea(double T, double A, const Flow &flow)
{
    const float Q = flow.Q, g = flow.g;
    return checked::Single(1.0 - T * Q * Q / (A * A * A * g));
}

// dx/dy of the Froude and friction terms, unrounded: the pipe keeps it so,
// the other shapes round it to single precision.
inline double StepRatioOfTerms(float froude, float friction, const Flow &flow)
{
    return froude / (static_cast<double>(flow.So) * friction);
}

// The friction term 1 - KQ²P^1.333/A^3.333 of a flow area A [ft²|m²] and a
// wetted perimeter P [ft|m], as every shape has it. A and P are finite (each
// shape's come from Single).
//
// Only the two zero denominators are tested: a negative A or P, or a
// quotient beyond double, leaves a NaN or an infinity that the final Single
// refuses, as a test of its own would have refused it at once (nothing
// happens in between). A zero denominator is different: a finite number
// over an infinity is 0, and the term would come out as 1.
// The friction term's two powers of A and P: the term's library calls,
// which a station may take ahead of the rest (see FrictionOfPowers).
struct FrictionPowers {
    double perimeter;  // P^1.333
    double area;  // A^3.333
};

inline FrictionPowers PowersOfAreaAndPerimeter(float A, float P)
{
    const double perimeterPower = mathcalls::Pow(P, constants::kProfilePerimeterExponent);
    return {perimeterPower, mathcalls::Pow(A, constants::kProfileAreaExponent)};
}

inline float FrictionOfPowers(FrictionPowers powers, const Flow &flow)
{
    if (powers.perimeter == 0)
        checked::Fail();
    const double conveyance = powers.area / powers.perimeter;
    if (conveyance == 0)
        checked::Fail();
    return checked::Single(1.0 - static_cast<double>(flow.K) * flow.Q * flow.Q / conveyance);
}

inline float FrictionOfAreaAndPerimeter(float A, float P, const Flow &flow)
{
    return FrictionOfPowers(PowersOfAreaAndPerimeter(A, P), flow);
}

// The friction term's two powers at one station, taken ahead of its dx/dy
// so that the library calls of many stations can run side by side (the
// profile takes a block of stations' powers before their dx/dy). `with`
// hands the station's A and P to a function, as each shape's FrictionWith
// does. A failure to form A or P ahead is left to the term, which meets it
// again; where the powers were taken, A and P are not formed twice (they are
// pure, so nothing can fail there the second time).
class KeptPowers {
public:
    template <class With>
    void takeAhead(With with)
    {
        if (m_taken)
            return;
        try {
            with([this](float A, float P) {
                m_powers = PowersOfAreaAndPerimeter(A, P);
                m_taken = true;
                return 0.0f;
            });
        } catch (const checked::ArithmeticFailure &) {
        }
    }

    template <class With>
    float friction(const Flow &flow, With with) const
    {
        if (m_taken)
            return FrictionOfPowers(m_powers, flow);
        return with([&](float A, float P) { return FrictionOfAreaAndPerimeter(A, P, flow); });
    }

private:
    FrictionPowers m_powers{};
    bool m_taken = false;
};

// The friction term as the normal-depth search asks for it. The search only
// looks at its sign (and at 0), and away from the root the sign is certain
// from logarithms, a third the cost of the two powers: log(KQ²) is taken
// once, then log A and log P at each trial. Near the root, or where the full
// term could fail, the term is computed in full. Either way the search sees
// a value of the full term's sign (+1 or -1 when taken from the logarithms),
// so it takes the same halvings to the same depth.
class FrictionSearch {
    // The logarithms stand in for the powers only where the sign they give
    // cannot be the wrong one: they and the powers differ by far less than
    // this (about 1e-13 in log x for any single-precision A and P).
    static constexpr double kSignMargin = 1e-9;
    // Beyond x = KQ²/conveyance = e^80 the full term may not fit in single
    // precision (it fails there), so it is computed in full.
    static constexpr double kLargestLogX = 80;

public:
    explicit FrictionSearch(Flow flow);
    // A and P are finite, as above.
    float operator()(float A, float P) const
    {
        // A and P come from single precision: positive ones keep both powers,
        // the conveyance and its quotient in range, except for a very large x.
        if (m_usable && A > 0 && P > 0) {
            const double logX = m_logKQQ - constants::kProfileAreaExponent * mathcalls::Log(A) +
                                constants::kProfilePerimeterExponent * mathcalls::Log(P);
            // 1 where x < 1 (1 - x is positive), -1 where x > 1: the sign is
            // copied, not branched on, since it is the search's coin toss.
            if (std::fabs(logX) > kSignMargin && logX < kLargestLogX)
                return std::copysign(1.0f, static_cast<float>(-logX));
        }
        return FrictionOfAreaAndPerimeter(A, P, m_flow);
    }

private:
    Flow m_flow;
    double m_KQQ;
    double m_logKQQ;
    bool m_usable;  // KQ² positive and finite
};

}  // namespace sluvara
