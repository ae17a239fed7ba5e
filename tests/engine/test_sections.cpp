// The section functions of the four shapes at the depths where their
// values are known, their zone boundaries, and where their arithmetic fails.
#include "engine/profile/checkedmath.h"
#include "engine/profile/modCircular.h"
#include "engine/profile/modElongated.h"
#include "engine/profile/modTrapezoid.h"
#include "engine/profile/modUShaped.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

using namespace sluvara;
using checked::ArithmeticFailure;

namespace {

constexpr float kG = 32.2f;
constexpr float kSo = 0.001f;
// (0.013 / 1.486)^2 / 0.001 as the profile forms it.
const float kK = static_cast<float>((0.013f / 1.486) * (0.013f / 1.486) / kSo);

// `value` rounded to as many decimals as `expected` shows.
std::string Rounded(double value, const char *expected)
{
    const char *point = std::strchr(expected, '.');
    const int decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

struct Value {
    const char *what;
    double value;
    const char *expected;
};

void ExpectValues(std::initializer_list<Value> values)
{
    for (const Value &v : values)
        EXPECT_EQ(Rounded(v.value, v.expected), v.expected) << v.what;
}

}  // namespace

// Which functions hand back single precision and which the unrounded double.
static_assert(std::is_same_v<decltype(modTrapezoid::StepRatio(1, {1, 1}, {1, 1, 1, 1})), float>);
static_assert(std::is_same_v<decltype(modTrapezoid::SpecificForce(1, {1, 1}, {1, 1, 0, 0})), float>);
static_assert(std::is_same_v<decltype(modCircular::FroudeTerm(1, {1}, {1, 1, 0, 0})), float>);
static_assert(std::is_same_v<decltype(modCircular::StepRatio(1, {1}, {1, 1, 1, 1})), double>);
static_assert(std::is_same_v<decltype(modCircular::SpecificForce(1, {1}, {1, 1, 0, 0})), double>);
static_assert(std::is_same_v<decltype(modUShaped::StepRatio(1, {1}, {1, 1, 1, 1})), float>);
static_assert(std::is_same_v<decltype(modUShaped::SpecificForce(1, {1}, {1, 1, 0, 0})), double>);
static_assert(std::is_same_v<decltype(modElongated::StepRatio(1, {1, 1}, {1, 1, 1, 1})), float>);
static_assert(std::is_same_v<decltype(modElongated::SpecificForce(1, {1, 1}, {1, 1, 0, 0})), double>);
static_assert(std::is_same_v<decltype(modElongated::HalfAngle(1, 1)), float>);

TEST(Trapezoid, KnownValues)
{
    namespace T = modTrapezoid;
    const float y = 3, b = 10, m = 2, Q = 100;
    EXPECT_EQ(T::TopWidth(y, {b, m}), 22.0f);
    EXPECT_EQ(T::FlowArea(y, {b, m}), 48.0f);
    ExpectValues({
        {"P", T::WettedPerimeter(y, {b, m}), "23.4164"},
        {"E", T::SpecificEnergy(y, {b, m}, {Q, kG, 0, 0}), "3.0674"},
        {"Froude", T::FroudeTerm(y, {b, m}, {Q, kG, 0, 0}), "0.9382"},
        {"friction", T::FrictionTerm(y, {b, m}, {Q, 0, kK, 0}), "0.8724"},
        {"dx/dy", T::StepRatio(y, {b, m}, {Q, kG, kK, kSo}), "1075.44"},
        {"F+M", T::SpecificForce(y, {b, m}, {Q, kG, 0, 0}), "69.4700"},
    });
    EXPECT_EQ(Rounded(kK, "0.0765331"), "0.0765331");
}

TEST(Trapezoid, RectangleTriangleAndNegativeSideSlope)
{
    namespace T = modTrapezoid;
    EXPECT_EQ(T::TopWidth(2, {4, 0}), 4.0f);
    EXPECT_EQ(T::FlowArea(2, {4, 0}), 8.0f);
    EXPECT_EQ(T::WettedPerimeter(2, {4, 0}), 8.0f);
    EXPECT_FLOAT_EQ(T::SpecificForce(2, {4, 0}, {10, kG, 0, 0}), static_cast<float>(100 / (kG * 8.0) + 8.0));
    EXPECT_EQ(T::TopWidth(2, {0, 1.5f}), 6.0f);
    EXPECT_EQ(T::FlowArea(2, {0, 1.5f}), 6.0f);
    EXPECT_FLOAT_EQ(T::SpecificForce(2, {0, 1.5f}, {10, kG, 0, 0}),
                    static_cast<float>(100 / (kG * 6.0) + 4.0));
    EXPECT_EQ(T::WettedPerimeter(3, {10, -2}), T::WettedPerimeter(3, {10, 2}));
    EXPECT_EQ(T::FlowArea(3, {10, -2}), 12.0f);
    EXPECT_EQ(T::TopWidth(3, {10, -2}), -2.0f);
}

TEST(Trapezoid, Failures)
{
    namespace T = modTrapezoid;
    // No area at the invert: the functions that divide by it fail.
    EXPECT_EQ(T::TopWidth(0, {10, 2}), 10.0f);
    EXPECT_EQ(T::FlowArea(0, {10, 2}), 0.0f);
    EXPECT_EQ(T::WettedPerimeter(0, {10, 2}), 10.0f);
    EXPECT_THROW(T::SpecificEnergy(0, {10, 2}, {100, kG, 0, 0}), ArithmeticFailure);
    EXPECT_THROW(T::FroudeTerm(0, {10, 2}, {100, kG, 0, 0}), ArithmeticFailure);
    EXPECT_THROW(T::FrictionTerm(0, {10, 2}, {100, 0, kK, 0}), ArithmeticFailure);
    EXPECT_THROW(T::SpecificForce(0, {10, 2}, {100, kG, 0, 0}), ArithmeticFailure);
    // A negative area: a negative number to the power 3.333.
    EXPECT_NO_THROW(T::FroudeTerm(-1, {10, 2}, {100, kG, 0, 0}));
    EXPECT_NO_THROW(T::SpecificEnergy(-1, {10, 2}, {100, kG, 0, 0}));
    EXPECT_THROW(T::FrictionTerm(-1, {10, 2}, {100, 0, kK, 0}), ArithmeticFailure);
    EXPECT_THROW(T::FrictionTerm(3, {-10, 2}, {100, 0, kK, 0}), ArithmeticFailure);
    // Beyond single precision.
    EXPECT_THROW(T::FlowArea(3e20f, {3e20f, 2}), ArithmeticFailure);
    EXPECT_THROW(T::FroudeTerm(3, {10, 2}, {1e30f, kG, 0, 0}), ArithmeticFailure);
}

TEST(Circular, KnownValues)
{
    namespace C = modCircular;
    const float r = 1.5f, y = 1, Q = 20;
    ExpectValues({
        {"T", C::TopWidth(y, {r}), "2.8284"},
        {"A", C::FlowArea(y, {r}), "2.0626"},
        {"P", C::WettedPerimeter(y, {r}), "3.6929"},
        {"E", C::SpecificEnergy(y, {r}, {Q, kG, 0, 0}), "2.4600"},
        {"Froude", C::FroudeTerm(y, {r}, {Q, kG, 0, 0}), "-3.0043"},
        {"friction", C::FrictionTerm(y, {r}, {Q, 0, kK, 0}), "-14.6418"},
        {"dx/dy", C::StepRatio(y, {r}, {Q, kG, kK, kSo}), "205.19"},
        {"F+M", C::SpecificForce(y, {r}, {Q, kG, 0, 0}), "6.8771"},
        // With no discharge F+M is the moment alone.
        {"A r=1 y=0.5", C::FlowArea(0.5f, {1}), "0.6142"},
        {"moment r=1 y=0.5", C::SpecificForce(0.5f, {1}, {0, kG, 0, 0}), "0.1259"},
        {"A r=1 y=1.5", C::FlowArea(1.5f, {1}), "2.5274"},
        {"moment r=1 y=1.5", C::SpecificForce(1.5f, {1}, {0, kG, 0, 0}), "1.6967"},
    });
}

TEST(Circular, CentreCrownAndInvert)
{
    namespace C = modCircular;
    const float r = 1.5f;
    EXPECT_EQ(C::HalfAngle(r, r), 1.5708f);
    EXPECT_EQ(C::TopWidth(r, {r}), 3.0f);
    EXPECT_EQ(C::WettedPerimeter(r, {r}), static_cast<float>(2.0 * r * 1.5708f));
    // The segment formula with the decimal 1.5708, a few parts in a
    // million above pi r^2 / 2.
    const double theta = 1.5708f;
    EXPECT_EQ(C::FlowArea(r, {r}),
              static_cast<float>((theta - std::sin(theta) * std::cos(theta)) * 3.0 * 0.75));
    EXPECT_NEAR(C::FlowArea(r, {r}), kPi * r * r / 2, 1e-5 * kPi * r * r / 2);

    EXPECT_EQ(C::HalfAngle(2 * r, r), 3.1416f);
    EXPECT_EQ(C::FlowArea(2 * r, {r}), static_cast<float>(kPi * (r * r)));
    EXPECT_EQ(C::WettedPerimeter(2 * r, {r}), static_cast<float>(2.0 * r * 3.1416f));
    const float top = C::TopWidth(2 * r, {r});
    EXPECT_LT(top, 0.0f);
    EXPECT_LT(-top, 2e-5f * r);
    EXPECT_NEAR(C::SpecificForce(2 * r, {r}, {20, kG, 0, 0}), kPi * r * r * r + 400 / (kG * kPi * r * r),
                1e-3);

    // Just above the crown only the area has a value.
    const float above = std::nextafter(2 * r, 10.0f);
    EXPECT_EQ(C::FlowArea(above, {r}), static_cast<float>(kPi * (r * r)));
    EXPECT_THROW(C::TopWidth(above, {r}), ArithmeticFailure);
    EXPECT_THROW(C::WettedPerimeter(above, {r}), ArithmeticFailure);
    EXPECT_THROW(C::SpecificForce(above, {r}, {20, kG, 0, 0}), ArithmeticFailure);

    EXPECT_EQ(C::HalfAngle(0, r), 0.0f);
    EXPECT_EQ(C::TopWidth(0, {r}), 0.0f);
    EXPECT_EQ(C::WettedPerimeter(0, {r}), 0.0f);
    EXPECT_EQ(C::FlowArea(0, {r}), 0.0f);
    EXPECT_THROW(C::SpecificEnergy(0, {r}, {20, kG, 0, 0}), ArithmeticFailure);
    EXPECT_THROW(C::FroudeTerm(0, {r}, {20, kG, 0, 0}), ArithmeticFailure);
    EXPECT_THROW(C::FrictionTerm(0, {r}, {20, 0, kK, 0}), ArithmeticFailure);
    EXPECT_THROW(C::SpecificForce(0, {r}, {20, kG, 0, 0}), ArithmeticFailure);
    EXPECT_THROW(C::TopWidth(-0.1f, {r}), ArithmeticFailure);
    EXPECT_EQ(C::FlowArea(-0.1f, {r}), 0.0f);
}

TEST(UShaped, KnownValues)
{
    namespace U = modUShaped;
    const float r = 1.5f, y = 2.5f, Q = 20;
    EXPECT_EQ(U::TopWidth(y, {r}), 3.0f);
    ExpectValues({
        {"A", U::FlowArea(y, {r}), "6.5343"},
        {"P", U::WettedPerimeter(y, {r}), "6.7124"},
        {"E", U::SpecificEnergy(y, {r}, {Q, kG, 0, 0}), "2.6455"},
        {"Froude", U::FroudeTerm(y, {r}, {Q, kG, 0, 0}), "0.8664"},
        {"friction", U::FrictionTerm(y, {r}, {Q, 0, kK, 0}), "0.2568"},
        {"dx/dy", U::StepRatio(y, {r}, {Q, kG, kK, kSo}), "3373.3"},
        {"F+M", U::SpecificForce(y, {r}, {Q, kG, 0, 0}), "9.1853"},
        {"A r=1 y=3", U::FlowArea(3, {1}), "5.5708"},
        {"P r=1 y=3", U::WettedPerimeter(3, {1}), "7.1416"},
        {"moment r=1 y=3", U::SpecificForce(3, {1}, {0, kG, 0, 0}), "7.8082"},
        {"A r=1 y=0.5", U::FlowArea(0.5f, {1}), "0.6142"},
        {"moment r=1 y=0.5", U::SpecificForce(0.5f, {1}, {0, kG, 0, 0}), "0.1259"},
    });
    EXPECT_EQ(U::TopWidth(3, {1}), 2.0f);
}

TEST(UShaped, BottomZoneIsThePipe)
{
    namespace U = modUShaped;
    namespace C = modCircular;
    const float r = 1.5f, Q = 20;
    for (float y : {0.2f, 1.0f, 1.4f}) {
        EXPECT_EQ(U::TopWidth(y, {r}), C::TopWidth(y, {r})) << y;
        EXPECT_EQ(U::FlowArea(y, {r}), C::FlowArea(y, {r})) << y;
        EXPECT_EQ(U::WettedPerimeter(y, {r}), C::WettedPerimeter(y, {r})) << y;
        EXPECT_EQ(U::SpecificEnergy(y, {r}, {Q, kG, 0, 0}), C::SpecificEnergy(y, {r}, {Q, kG, 0, 0})) << y;
        EXPECT_EQ(U::FroudeTerm(y, {r}, {Q, kG, 0, 0}), C::FroudeTerm(y, {r}, {Q, kG, 0, 0})) << y;
        EXPECT_EQ(U::FrictionTerm(y, {r}, {Q, 0, kK, 0}), C::FrictionTerm(y, {r}, {Q, 0, kK, 0})) << y;
        EXPECT_EQ(U::StepRatio(y, {r}, {Q, kG, kK, kSo}),
                  static_cast<float>(C::StepRatio(y, {r}, {Q, kG, kK, kSo})))
            << y;
        EXPECT_EQ(U::SpecificForce(y, {r}, {Q, kG, 0, 0}), C::SpecificForce(y, {r}, {Q, kG, 0, 0})) << y;
    }
}

TEST(UShaped, CentreLineAndInvert)
{
    namespace U = modUShaped;
    const float r = 1.5f;
    // At y = r the walls' formulas, except F+M, which takes the segment's.
    EXPECT_EQ(U::TopWidth(r, {r}), 3.0f);
    EXPECT_EQ(U::WettedPerimeter(r, {r}), static_cast<float>(static_cast<double>(r) * kPi));
    EXPECT_EQ(U::FlowArea(r, {r}), static_cast<float>(static_cast<double>(r) * r * (kPi * 0.5)));
    EXPECT_NEAR(U::SpecificForce(r, {r}, {0, kG, 0, 0}), 2.0 / 3.0 * r * r * r, 1e-4 * r * r * r);
    // Just above, the wall formulas, continuous with it.
    const float above = std::nextafter(r, 10.0f);
    EXPECT_NEAR(U::SpecificForce(above, {r}, {0, kG, 0, 0}), U::SpecificForce(r, {r}, {0, kG, 0, 0}), 1e-3);
    EXPECT_NEAR(U::TopWidth(std::nextafter(r, 0.0f), {r}), 3.0f, 1e-3);
    for (float y : {0.0f, -1.0f}) {
        EXPECT_EQ(U::TopWidth(y, {r}), 0.0f);
        EXPECT_EQ(U::WettedPerimeter(y, {r}), 0.0f);
        EXPECT_EQ(U::FlowArea(y, {r}), 0.0f);
        EXPECT_EQ(U::SpecificForce(y, {r}, {20, kG, 0, 0}), 0.0);
        EXPECT_THROW(U::SpecificEnergy(y, {r}, {20, kG, 0, 0}), ArithmeticFailure);
        EXPECT_THROW(U::FroudeTerm(y, {r}, {20, kG, 0, 0}), ArithmeticFailure);
    }
    // No top: any depth is valid.
    EXPECT_NO_THROW(U::StepRatio(1e4f, {r}, {20, kG, kK, kSo}));
}

TEST(Elongated, KnownValues)
{
    namespace E = modElongated;
    const float r = 1.5f, h = 1, y = 3.5f, Q = 20;
    ExpectValues({
        {"T", E::TopWidth(y, {r, h}), "2.2361"},
        {"A", E::FlowArea(y, {r, h}), "9.2942"},
        {"P", E::WettedPerimeter(y, {r, h}), "8.9016"},
        {"E", E::SpecificEnergy(y, {r, h}, {Q, kG, 0, 0}), "3.5719"},
        {"Froude", E::FroudeTerm(y, {r, h}, {Q, kG, 0, 0}), "0.9654"},
        {"friction", E::FrictionTerm(y, {r, h}, {Q, 0, kK, 0}), "0.6654"},
        {"dx/dy", E::StepRatio(y, {r, h}, {Q, kG, kK, kSo}), "1450.8"},
        {"F+M", E::SpecificForce(y, {r, h}, {Q, kG, 0, 0}), "16.5875"},
        {"A wall", E::FlowArea(2, {r, h}), "5.0343"},
        {"P wall", E::WettedPerimeter(2, {r, h}), "5.7124"},
        {"F+M wall", E::SpecificForce(2, {r, h}, {Q, kG, 0, 0}), "6.8596"},
        {"A top r=1 h=0.7", E::FlowArea(2.2f, {1, 0.7f}), "3.9274"},
        {"moment top r=1 h=0.7", E::SpecificForce(2.2f, {1, 0.7f}, {0, kG, 0, 0}), "3.9853"},
        {"A wall r=1 h=0.7", E::FlowArea(1.8f, {1, 0.7f}), "3.1705"},
        {"moment wall r=1 h=0.7", E::SpecificForce(1.8f, {1, 0.7f}, {0, kG, 0, 0}), "2.5633"},
    });
    EXPECT_EQ(E::TopWidth(2, {r, h}), 3.0f);
}

TEST(Elongated, ZoneBoundaries)
{
    namespace E = modElongated;
    const float r = 1.5f, h = 1;
    for (float y : {r, r + h}) {
        EXPECT_EQ(E::TopWidth(y, {r, h}), 3.0f) << y;
        EXPECT_EQ(E::WettedPerimeter(y, {r, h}),
                  static_cast<float>(static_cast<double>(r) * kPi + 2.0 * (y - r)))
            << y;
        EXPECT_EQ(E::FlowArea(y, {r, h}),
                  static_cast<float>((y - r) * (2.0 * r) + static_cast<double>(r) * r * (kPi * 0.5)))
            << y;
    }
    // Just above the walls the top half circle starts, continuous with them.
    const float above = std::nextafter(r + h, 10.0f);
    EXPECT_NEAR(E::TopWidth(above, {r, h}), 3.0f, 1e-3);
    EXPECT_NEAR(E::FlowArea(above, {r, h}), E::FlowArea(r + h, {r, h}), 1e-4);
    EXPECT_NEAR(E::WettedPerimeter(above, {r, h}), E::WettedPerimeter(r + h, {r, h}), 1e-4);
}

TEST(Elongated, WithoutSideHeightIsThePipe)
{
    namespace E = modElongated;
    namespace C = modCircular;
    const float r = 1.5f;
    for (float y : {0.3f, 1.0f, 2.0f, 2.9f, 3.0f}) {
        EXPECT_EQ(E::TopWidth(y, {r, 0}), C::TopWidth(y, {r})) << y;
        EXPECT_EQ(E::WettedPerimeter(y, {r, 0}), C::WettedPerimeter(y, {r})) << y;
        EXPECT_EQ(E::FlowArea(y, {r, 0}), C::FlowArea(y, {r})) << y;
    }
    // At y = r the walls' pi against the pipe's 1.5708.
    EXPECT_NEAR(E::WettedPerimeter(r, {r, 0}), C::WettedPerimeter(r, {r}), 1e-5 * C::WettedPerimeter(r, {r}));
    EXPECT_NEAR(E::FlowArea(r, {r, 0}), C::FlowArea(r, {r}), 1e-5 * C::FlowArea(r, {r}));
    EXPECT_EQ(E::SpecificForce(1.0f, {r, 0}, {20, kG, 0, 0}), C::SpecificForce(1.0f, {r}, {20, kG, 0, 0}));
}

TEST(Elongated, FullDepthIsTheCrown)
{
    namespace E = modElongated;
    // h = 1 gives back 2r exactly; h = 1.3 does not ((3 + 1.3) - 1.3 comes out
    // one unit in the last place above 3 in single precision), yet the crown
    // is the crown either way.
    for (float h : {1.0f, 1.3f}) {
        ASSERT_TRUE(h == 1.0f ||
                    static_cast<float>(static_cast<float>(3.0 + h) - static_cast<double>(h)) > 3.0f);
        const float r = 1.5f;
        const float full = static_cast<float>(2.0 * r + h);
        const float top = E::TopWidth(full, {r, h});
        EXPECT_LT(top, 0.0f) << h;
        EXPECT_LT(-top, 2e-5f * r) << h;
        EXPECT_EQ(E::FlowArea(full, {r, h}),
                  static_cast<float>(h * (2.0 * r) + static_cast<float>(kPi * (static_cast<double>(r) * r))));
        EXPECT_EQ(E::WettedPerimeter(full, {r, h}), static_cast<float>(2.0 * r * 3.1416f + 2.0 * h));
        // F+M: no dry segment, the wet top half disc whole, z = r.
        const double A = E::FlowArea(full, {r, h});
        const double halfDisc = static_cast<double>(r) * r * kPi * 0.5;
        const double z = r;
        const double moment = (z * (top * z)) / 2 + ((z * 0.6) * ((halfDisc - top * z) / 2)) * 2 +
                              (full + r * 4.0 / (kPi * 3.0) - r) * halfDisc +
                              ((full + h / 2.0 - r) - h) * (h * (2.0 * r));
        EXPECT_DOUBLE_EQ(E::SpecificForce(full, {r, h}, {20, kG, 0, 0}), 400 / (A * kG) + moment) << h;
        EXPECT_NO_THROW(E::StepRatio(full, {r, h}, {20, kG, kK, kSo}));

        // Above the crown only the area has a value.
        const float above = std::nextafter(full, 100.0f);
        EXPECT_EQ(E::FlowArea(above, {r, h}), E::FlowArea(full, {r, h}));
        EXPECT_THROW(E::TopWidth(above, {r, h}), ArithmeticFailure);
        EXPECT_THROW(E::WettedPerimeter(above, {r, h}), ArithmeticFailure);
        EXPECT_THROW(E::SpecificForce(above, {r, h}, {20, kG, 0, 0}), ArithmeticFailure);
    }
}

TEST(Elongated, BelowTheInvert)
{
    namespace E = modElongated;
    EXPECT_EQ(E::FlowArea(0, {1.5f, 1}), 0.0f);
    EXPECT_EQ(E::TopWidth(0, {1.5f, 1}), 0.0f);
    EXPECT_THROW(E::SpecificEnergy(0, {1.5f, 1}, {20, kG, 0, 0}), ArithmeticFailure);
    EXPECT_THROW(E::SpecificForce(0, {1.5f, 1}, {20, kG, 0, 0}), ArithmeticFailure);
    EXPECT_THROW(E::TopWidth(-0.5f, {1.5f, 1}), ArithmeticFailure);
    EXPECT_EQ(E::FlowArea(-0.5f, {1.5f, 1}), 0.0f);
}

TEST(Elongated, NegativeSideHeightTestsTheWallsThenTheTop)
{
    namespace E = modElongated;
    namespace C = modCircular;
    // r = 1, h = -0.5: no walls, and the top zone starts at r + h = 0.5,
    // below the centre. A depth of 0.8 lies in it: the pipe at 0.8 - h = 1.3
    // less the straight piece.
    const float r = 1, h = -0.5f, y = 0.8f;
    const float shifted = y - h;
    EXPECT_EQ(E::TopWidth(y, {r, h}), C::TopWidth(shifted, {r}));
    EXPECT_EQ(E::FlowArea(y, {r, h}), static_cast<float>(h * (2.0 * r) + C::FlowArea(shifted, {r})));
    EXPECT_EQ(E::WettedPerimeter(y, {r, h}),
              static_cast<float>(2.0 * r * C::HalfAngle(shifted, r) + 2.0 * h));
    ExpectValues({{"A", E::FlowArea(y, {r, h}), "1.1617"}, {"T", E::TopWidth(y, {r, h}), "1.9079"}});
    // At and below r + h it is the bottom half circle, the pipe itself.
    for (float bottom : {0.3f, 0.5f}) {
        EXPECT_EQ(E::TopWidth(bottom, {r, h}), C::TopWidth(bottom, {r})) << bottom;
        EXPECT_EQ(E::FlowArea(bottom, {r, h}), C::FlowArea(bottom, {r})) << bottom;
    }
}

// A depth whose wall top or shifted depth lies beyond single precision:
// the station is made and its angle taken ahead without a failure (its
// distance and depth are written first), and every value asked of it fails.
TEST(Elongated, AnUnformablePlaceFailsWhereAsked)
{
    namespace E = modElongated;
    struct Case {
        const char *what;
        float y, r, h;
    };
    const Case cases[] = {
        {"wall top r + h", 1, 3e38f, 3e38f},
        {"shifted depth y - h", 3e38f, 1, -3e38f},
        {"crown 2r + h", 2e38f, 3e38f, -2e38f},
    };
    const Flow flow{20, kG, kK, kSo};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const E::Geometry geo{c.r, c.h};
        E::Station st(c.y, geo, flow);
        EXPECT_NO_THROW(st.takeHalfAngleAhead());
        EXPECT_NO_THROW(st.takeSinCosAhead());
        EXPECT_THROW(st.FlowArea(), ArithmeticFailure);
        EXPECT_THROW(st.TopWidth(), ArithmeticFailure);
        EXPECT_THROW(st.SpecificEnergy(), ArithmeticFailure);
        EXPECT_THROW(st.SpecificForce(), ArithmeticFailure);
        EXPECT_THROW(st.StepRatio(), ArithmeticFailure);
        EXPECT_THROW(st.FroudeTerm(), ArithmeticFailure);
        EXPECT_THROW(E::FlowArea(c.y, geo), ArithmeticFailure);
        EXPECT_THROW(E::WettedPerimeter(c.y, geo), ArithmeticFailure);
    }
}
