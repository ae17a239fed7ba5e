// The constants of both models, each said once. The profile's decimals are
// part of its results (its tables and files hold them to the digit); the
// exact values are what textbook hydraulics uses, side by side with them.
#pragma once

#include <numbers>

namespace sluvara::constants {

// Gravity [ft/s² | m/s²], the profile's and the hydraulics' alike.
inline constexpr float kGravityEnglish = 32.2f;
inline constexpr float kGravitySI = 9.806001f;

// Manning's unit factor Cm: 1.486 in English units, 1 in SI.
inline constexpr double kManningEnglish = 1.486;

// pi: the profile's single-precision decimal, and the exact value.
inline constexpr float kProfilePi = 3.141593f;
inline constexpr double kPi = std::numbers::pi;

// Manning's exponents in Sf = n²Q²P^(4/3) / (Cm²A^(10/3)): the profile's
// decimals, and the exact ones.
inline constexpr double kProfileAreaExponent = 3.333;
inline constexpr double kProfilePerimeterExponent = 1.333;
inline constexpr double kAreaExponent = 10.0 / 3.0;
inline constexpr double kPerimeterExponent = 4.0 / 3.0;

// The round shapes' half angle arccos(1 - y/r), as the profile writes it:
// atan(-X / sqrt(1 - X²)) + 1.5708, and 3.1416 at a pipe's crown.
inline constexpr double kHalfAngleOffset = 1.5708;
inline constexpr float kProfileCrownHalfAngle = 3.1416f;
inline constexpr double kCrownHalfAngle = 3.1416;

}  // namespace sluvara::constants
