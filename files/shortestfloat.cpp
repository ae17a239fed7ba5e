#include "files/shortestfloat.h"

#include "engine/numberformat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef SLUVARA_HAVE_DRAGONBOX
#include <dragonbox/dragonbox.h>
#endif

namespace sluvara {

#ifdef SLUVARA_HAVE_DRAGONBOX

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull,
                                          1000000000000000000ull,
                                          10000000000000000000ull};

// The number of decimal digits of v: log10 from its bit width, one less
// where v is below that power of ten.
int DigitCount(std::uint64_t v)
{
    const int bits = 64 - __builtin_clzll(v | 1);
    const int t = (bits * 1233) >> 12;
    return t + 1 - (v < kPowersOfTen[t] ? 1 : 0);
}

// The digits of v, written so that the last ends just before `end`. A
// float's significand takes the 32-bit divisions, which are cheaper.
template <class UInt>
void WriteDigits(char *end, UInt v)
{
    while (v >= 100) {
        end -= 2;
        std::memcpy(end, &detail::kDigitPairs[2 * (v % 100)], 2);
        v /= 100;
    }
    if (v >= 10) {
        end -= 2;
        std::memcpy(end, &detail::kDigitPairs[2 * v], 2);
    } else {
        *--end = static_cast<char>('0' + v);
    }
}

}  // namespace

// Dragonbox (libdragonbox-dev) gives the shortest digits s and the exponent e
// of value = s * 10^e, the digits nearest the value where several are as
// short, as to_chars chooses them. The text is then to_chars' own: %f or %e
// style, whichever is shorter, %f on a tie; a whole number in %f style is
// written as its exact digits. (bench/shortest_float_check compares every
// float with to_chars.)
char *WriteShortestFloat(char *out, float value)
{
    if (std::signbit(value))
        *out++ = '-';
    if (value == 0) {
        *out++ = '0';
        return out;
    }
    const auto decimal = jkj::dragonbox::to_decimal(value, jkj::dragonbox::policy::sign::ignore);
    const std::uint32_t s = decimal.significand;
    const int e = decimal.exponent;
    const int n = DigitCount(s);  // at most 9
    const int k = n + e;  // the digits before the point
    // d.ddde+XX: a float's exponent has two digits.
    const int scientificLength = n + (n > 1 ? 1 : 0) + 4;
    const int fixedLength = e >= 0 ? n + e : (k > 0 ? n + 1 : 2 - k + n);
    if (fixedLength <= scientificLength) {
        if (e >= 0) {
            // At most 14 digits, so the whole number fits 64 bits.
            WriteDigits(out + fixedLength, static_cast<std::uint64_t>(std::fabs(value)));
            return out + fixedLength;
        }
        if (k > 0) {
            // The digits, then those after the point (at most eight) moved
            // one to the right, into the room there is anyway.
            WriteDigits(out + n, s);
            char tail[8];
            std::memcpy(tail, out + k, sizeof tail);
            std::memcpy(out + k + 1, tail, sizeof tail);
            out[k] = '.';
            return out + n + 1;
        }
        // 0. and at most three zeros before the digits.
        std::memcpy(out, "0.000", 5);
        WriteDigits(out + fixedLength, s);
        return out + fixedLength;
    }
    WriteDigits(out + n + 1, s);
    out[0] = out[1];
    out[1] = '.';
    char *p = out + (n > 1 ? n + 1 : 1);
    int exponent = k - 1;
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    if (exponent < 0)
        exponent = -exponent;
    std::memcpy(p, &detail::kDigitPairs[2 * exponent], 2);
    return p + 2;
}

#else

char *WriteShortestFloat(char *out, float value)
{
    return std::to_chars(out, out + kShortestFloatRoom, value).ptr;
}

#endif

}  // namespace sluvara
