// Culverts several tests compute, so each sees the same inputs.
#pragma once

#include "engine/hydraulics/culvert.h"

namespace sluvara::testcases {

// A 3 ft concrete pipe on a steep slope, 150 cfs against a 1 ft tailwater.
inline CulvertInputs steepPipe()
{
    CulvertInputs in;
    in.diameter = 3;
    in.length = 100;
    in.slope = 0.02;
    in.n = 0.013;
    in.inlet = "concrete-square-headwall";
    in.discharge = 150;
    in.tailwater = 1;
    return in;
}

// The same pipe under a road 5 ft above its invert and 50 ft long: it
// overtops; inlet control, submerged.
inline CulvertInputs overtoppedPipe()
{
    CulvertInputs in = steepPipe();
    in.crestHeight = 5;
    in.crestLength = 50;
    return in;
}

}  // namespace sluvara::testcases
