#include "engine/numberformat.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sluvara {

std::string FormatFixed2(double value)
{
    assert(std::isfinite(value));
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);

    if (magnitude >= 9007199254740992.0) {  // 2^53: already a whole number
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        return buffer;
    }

    // A double times 100 needs at most 60 significant bits, so the product
    // is exact in the 64-bit mantissa of long double and the tie test is exact.
    const long double hundredths = static_cast<long double>(magnitude) * 100.0L;
    const long double whole = std::floor(hundredths);
    std::uint64_t rounded = static_cast<std::uint64_t>(whole);
    if (hundredths - whole >= 0.5L)
        ++rounded;

    char digits[32];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + rounded % 10);
        rounded /= 10;
    } while (rounded != 0 || length < 3);

    std::string text;
    text.reserve(static_cast<std::size_t>(length) + 2);
    if (negative)
        text.push_back('-');
    for (int i = length - 1; i >= 2; --i)
        text.push_back(digits[i]);
    text.push_back('.');
    text.push_back(digits[1]);
    text.push_back(digits[0]);
    return text;
}

}  // namespace sluvara
