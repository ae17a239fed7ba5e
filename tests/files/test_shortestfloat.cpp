#include "files/shortestfloat.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using sluvara::kShortestFloatRoom;
using sluvara::WriteShortestFloat;

std::string Shortest(float value)
{
    std::array<char, kShortestFloatRoom> text;
    return std::string(text.data(), WriteShortestFloat(text.data(), value));
}

std::string ToChars(float value)
{
    std::array<char, 64> text;
    return std::string(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
}

TEST(ShortestFloat, WritesTheTextsAUserReadsBack)
{
    struct Case {
        float value;
        const char *text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {4.0123456f, "4.012346"},  // as many digits as tell the float apart
        {1000.0f, "1000"},
        {0.001f, "0.001"},  // %f while it is no longer than %e
        {0.0001f, "1e-04"},
        {0.00012f, "0.00012"},
        {123456.0f, "123456"},
        {100000.0f, "1e+05"},
        {1e10f, "1e+10"},
        {16777217.0f, "16777216"},  // rounded to the float, whose digits are written
        {std::bit_cast<float>(0x4c800869u), "67126088"},  // exact digits, not 67126090
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shortest(c.value), c.text) << c.text;
}

// The same bytes as to_chars over a sample of every kind of float: bit
// patterns spread over the whole range, and the floats either side of every
// power of ten, where the number of digits and the choice of form change.
// (bench/shortest_float_check compares every float.)
TEST(ShortestFloat, WritesWhatToCharsWrites)
{
    std::vector<float> values;
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 65521)
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    for (int p = -45; p <= 38; ++p) {
        float f = static_cast<float>(std::pow(10.0, p));
        for (int i = 0; i < 64; ++i)
            f = std::nextafter(f, 0.0f);
        for (int i = 0; i < 128; ++i, f = std::nextafter(f, std::numeric_limits<float>::infinity())) {
            values.push_back(f);
            values.push_back(-f);
        }
    }
    int compared = 0;
    for (const float value : values) {
        if (!std::isfinite(value))
            continue;
        ASSERT_EQ(Shortest(value), ToChars(value)) << std::bit_cast<std::uint32_t>(value);
        ++compared;
    }
    EXPECT_GT(compared, 80000);
}

}  // namespace
