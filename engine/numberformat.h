// The "0.00" pattern of every number in the table, the output labels and the
// control-depth field.
#pragma once

#include <string>

namespace sluvara {

// The nearest hundredth of the exact value, an exact tie away from zero
// (0.125 -> "0.13"); a negative value keeps its sign when it rounds to zero
// (-0.004 -> "-0.00"). Always a point, whatever the locale. A single-precision
// value is passed promoted to double, which is exact.
// The value must be finite; the engine never formats anything else.
std::string FormatFixed2(double value);

}  // namespace sluvara
