// The shortest text of a float that reads back the same value, byte for byte
// as std::to_chars(first, last, value) writes it, in about half its time: the
// `values` members and `--numbers full` write hundreds of floats per case.
#pragma once

#include <cstddef>

namespace sluvara {

// The most bytes WriteShortestFloat writes from `out` on, the text and the
// scratch after it ("-1.17549435e-38" is 15).
inline constexpr std::size_t kShortestFloatRoom = 24;

// Writes the text of a finite `value` from `out`, which has
// kShortestFloatRoom bytes of room, and returns its end.
char *WriteShortestFloat(char *out, float value);

}  // namespace sluvara
