// What every section function is handed besides the depth: the shape's
// geometry record (in the shape's own module) and the flow record below.
// Lengths are in feet or metres, as the unit system has them; the
// functions never convert.
#pragma once

#include "engine/profile.h"

namespace sluvara {

// The pi of every round section, in single precision.
constexpr float kPi = 3.141593f;

// The flow one profile computation sees at every depth.
struct Flow {
    float Q;   // discharge [cfs|m³/s]
    float g;   // gravity [ft/s²|m/s²]: 32.2 or 9.806001
    float K;   // friction coefficient: (n / 1.486)² / So (English) or n² / So (SI)
    float So;  // invert slope [-]
};

// The flow record of a computation's inputs. Throws checked::ArithmeticFailure
// when K does not fit in single precision.
Flow MakeFlow(const ProfileInputs &inputs);

}  // namespace sluvara
