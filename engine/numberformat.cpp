#include "engine/numberformat.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sluvara {

namespace {

// Writes `rounded` hundredths so that they end at `end`, two digits at a
// time: the decimals, the point, then at least one whole digit. Returns the
// start.
template <class Unsigned>
char *WriteHundredths(char *end, Unsigned rounded)
{
    constexpr const char *kPairs = detail::kDigitPairs;
    char *p = end;
    auto pair = [&](Unsigned two) {
        *--p = kPairs[2 * two + 1];
        *--p = kPairs[2 * two];
    };
    pair(rounded % 100);
    rounded /= 100;
    *--p = '.';
    while (rounded >= 100) {
        pair(rounded % 100);
        rounded /= 100;
    }
    if (rounded >= 10)
        pair(rounded);
    else
        *--p = static_cast<char>('0' + rounded);
    return p;
}

}  // namespace

std::string_view FormatFixed2(double value, Fixed2Buffer &buffer)
{
    assert(std::isfinite(value));
    const bool negative = std::signbit(value) && value != 0;
    const double magnitude = std::fabs(value);

    if (magnitude >= 9007199254740992.0) {  // 2^53: already a whole number
        // to_chars, unlike printf, never takes the locale's decimal point.
        const auto result =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
        return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
    }

    const std::uint64_t rounded = detail::RoundedHundredths(magnitude);
    char *end = buffer.data() + buffer.size();
    // Nearly every number of a profile fits 32 bits, whose divisions are cheaper.
    char *p = rounded <= UINT32_MAX ? WriteHundredths(end, static_cast<std::uint32_t>(rounded))
                                    : WriteHundredths(end, rounded);
    if (negative)
        *--p = '-';
    return {p, static_cast<std::size_t>(end - p)};
}

// The magnitudes the inline form leaves (2^32 hundredths and beyond): rare
// enough to take the buffer's text and copy it.
char *detail::FormatFixed2ToExact(double value, char *out)
{
    Fixed2Buffer buffer;
    const std::string_view text = FormatFixed2(value, buffer);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

std::string FormatFixed2(double value)
{
    Fixed2Buffer buffer;
    return std::string(buffer.data(), FormatFixed2To(value, buffer.data()));
}

}  // namespace sluvara
