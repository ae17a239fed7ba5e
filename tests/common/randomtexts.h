// Random field texts for Compute: ordinary numbers, tiny and huge ones,
// zeros, signs and words, so that failures part way and refusals are reached
// as often as profiles. A seed gives the same texts on every build.
#pragma once

#include "engine/profile/profile.h"
#include "engine/types.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace sluvara::testdata {

// One case of random texts: the seven fields, a shape and a unit system.
struct RandomCase {
    FieldTexts fields;
    ChannelShape shape;
    UnitSystem units;
};

class RandomTexts {
public:
    explicit RandomTexts(std::uint64_t seed) : m_random(seed) {}

    std::string next()
    {
        switch (pick(12)) {
        case 0: return "";
        case 1: return number(0, 10);
        case 2: return "-" + number(0, 10);
        case 3: return number(0, 0.05);
        case 4: return exponent(-50, 40);  // tiny to beyond single precision
        case 5: return "-" + exponent(-50, 40);
        case 6: return std::to_string(pick(200));  // whole numbers, zero included
        case 7: return fixed[pick(std::size(fixed))];
        default: return number(0, 5);
        }
    }

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

    // The fields in their order, then the shape and the units.
    RandomCase nextCase()
    {
        static constexpr ChannelShape kShapes[] = {ChannelShape::Trapezoidal, ChannelShape::Circular,
                                                   ChannelShape::UShaped, ChannelShape::ElongatedCircular};
        RandomCase c{{next(), next(), next(), next(), next(), next(), next()},
                     ChannelShape::None,
                     UnitSystem::English};
        c.shape = kShapes[pick(std::size(kShapes))];
        c.units = pick(2) ? UnitSystem::SI : UnitSystem::English;
        return c;
    }

private:
    std::string number(double lo, double hi)
    {
        return std::to_string(std::uniform_real_distribution<double>(lo, hi)(m_random));
    }

    std::string exponent(int lo, int hi)
    {
        return std::to_string(1 + pick(9)) + "E" + std::to_string(lo + static_cast<int>(pick(hi - lo + 1)));
    }

    static constexpr const char *fixed[] = {"0",      "-0",     ".",     "-",     "-.",       "1E38",
                                            "3.4E38", "3.5E38", "1E-45", "1E-38", "0.000001", "100",
                                            "1e5",    " 2.5 ",  "abc",   "1.2.3"};
    std::mt19937_64 m_random;
};

}  // namespace sluvara::testdata
