// The "0.00" pattern of every number in the table, the output labels and the
// control-depth field.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sluvara {

// The nearest hundredth of the exact value, an exact tie away from zero
// (0.125 -> "0.13"); a negative value keeps its sign when it rounds to zero
// (-0.004 -> "-0.00"). Always a point, whatever the locale. A single-precision
// value is passed promoted to double, which is exact.
// The value must be finite; the engine never formats anything else.
std::string FormatFixed2(double value);

// The same text written into `buffer`, for writers that copy it straight
// into place without building a string first. The view points into `buffer`.
using Fixed2Buffer = std::array<char, 400>;
std::string_view FormatFixed2(double value, Fixed2Buffer &buffer);

// The same text written from `out` on, where at least kFixed2MaxLength bytes
// are free; returns its end. For a writer that keeps the texts side by side.
inline constexpr std::size_t kFixed2MaxLength = std::tuple_size_v<Fixed2Buffer>;
char *FormatFixed2To(double value, char *out);

}  // namespace sluvara
