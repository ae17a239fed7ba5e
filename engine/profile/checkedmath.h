// Arithmetic that refuses what the section formulas may not do: divide by
// zero, take the root of a negative number, raise a negative number to a
// fractional power, or store a value that single precision cannot hold.
// The refusal is an ArithmeticFailure thrown to the profile computation,
// which ends the profile there. Nothing here allocates except the throw.
#pragma once

#include "engine/profile/mathcalls.h"

#include <cfloat>
#include <cmath>

namespace sluvara::checked {

struct ArithmeticFailure {};

[[noreturn]] inline void Fail()
{
    throw ArithmeticFailure{};
}

// A value rounded to single precision as it is stored.
inline float Single(double value)
{
    if (!(std::fabs(value) <= FLT_MAX))  // also refuses NaN
        Fail();
    return static_cast<float>(value);
}

// A quotient that goes straight into Single, with only finite values added
// to it on the way, needs no Div: a zero denominator or an overflow leaves
// an infinity or a NaN there, which Single refuses as Div would have.
inline double Div(double numerator, double denominator)
{
    if (denominator == 0)
        Fail();
    const double quotient = numerator / denominator;
    if (!std::isfinite(quotient))  // beyond double: too large for anything
        Fail();
    return quotient;
}

inline double Sqrt(double value)
{
    if (value < 0)
        Fail();
    return mathcalls::Sqrt(value);
}

// base ^ exponent for the fractional exponents 3.333 and 1.333.
inline double FractionalPow(double base, double exponent)
{
    if (base < 0)
        Fail();
    const double result = mathcalls::Pow(base, exponent);
    if (!std::isfinite(result))
        Fail();
    return result;
}

}  // namespace sluvara::checked
