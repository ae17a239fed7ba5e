// The "0.00" pattern of every number in the table, the output labels and the
// control-depth field.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// are free; returns its end. For a writer that keeps the texts side by side:
// a station's cells are nearly all single-precision values, which take the
// short way below.
inline constexpr std::size_t kFixed2MaxLength = std::tuple_size_v<Fixed2Buffer>;
char *FormatFixed2To(double value, char *out);
// Below this magnitude (2^32 hundredths) the text is at most 12 bytes: a
// sign, eight digits, the point and two decimals.
inline constexpr double kFixed2ShortBelow = 42949672.0;
inline constexpr std::size_t kFixed2ShortLength = 12;

namespace detail {
char *FormatFixed2ToExact(double value, char *out);

// The magnitude (below 2^53) times 100, rounded to a whole number with a tie
// going up. The double is m * 2^e with a 53-bit m, so m * 100 fits in 64
// bits and the shift leaves the exact fraction behind.
inline std::uint64_t RoundedHundredths(double magnitude)
{
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    if (exponent >= 0)
        return (mantissa << exponent) * 100;
    const int shift = -exponent;
    if (shift > 60)  // below 2^-8: a hundred times it is far under one half
        return 0;
    const std::uint64_t scaled = mantissa * 100;
    const std::uint64_t whole = scaled >> shift;
    const std::uint64_t fraction = scaled & ((std::uint64_t{1} << shift) - 1);
    return whole + (fraction >= (std::uint64_t{1} << (shift - 1)) ? 1 : 0);
}

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
}  // namespace detail

inline char *FormatFixed2To(double value, char *out)
{
    const double magnitude = std::fabs(value);
    // A single-precision magnitude has at most 24 significant bits, so a
    // hundred times it is exact in double, and adding the half is exact
    // too (or the magnitude is so small that the sum cannot reach 1): the
    // truncation is the rounding of the exact value, a tie going up.
    // Any other magnitude below 2^32 hundredths is rounded by integers.
    if (!(magnitude < kFixed2ShortBelow))
        return detail::FormatFixed2ToExact(value, out);
    const auto rounded = static_cast<double>(static_cast<float>(magnitude)) == magnitude
                             ? static_cast<unsigned>(magnitude * 100.0 + 0.5)
                             : static_cast<unsigned>(detail::RoundedHundredths(magnitude));
    if (value < 0)
        *out++ = '-';
    unsigned whole = rounded / 100;
    // Written from the end, once the whole digits are counted (below 2^32
    // hundredths: at most eight).
    const int digits = whole < 10         ? 1
                       : whole < 100      ? 2
                       : whole < 1000     ? 3
                       : whole < 10000    ? 4
                       : whole < 100000   ? 5
                       : whole < 1000000  ? 6
                       : whole < 10000000 ? 7
                                          : 8;
    char *const end = out + digits + 3;
    char *p = end - 2;
    std::memcpy(p, &detail::kDigitPairs[2 * (rounded - 100 * whole)], 2);
    *--p = '.';
    while (whole >= 100) {
        p -= 2;
        std::memcpy(p, &detail::kDigitPairs[2 * (whole % 100)], 2);
        whole /= 100;
    }
    if (whole >= 10)
        std::memcpy(p - 2, &detail::kDigitPairs[2 * whole], 2);
    else
        p[-1] = static_cast<char>('0' + whole);
    return end;
}

}  // namespace sluvara
