// Section properties in double precision: published channel-calculator
// values, the two normal depths of a part-full pipe, and agreement with the
// profile's own single-precision section functions.
#include "engine/hydraulics/sectionproperties.h"
#include "engine/profile/modCircular.h"
#include "engine/profile/modElongated.h"
#include "engine/profile/modTrapezoid.h"
#include "engine/profile/modUShaped.h"
#include "engine/profile/section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace sluvara;

namespace {

// `value` rounded to as many decimals as `expected` shows.
std::string Rounded(double value, const char *expected)
{
    const char *point = std::strchr(expected, '.');
    const int decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

const SectionGeometry kPublishedTrapezoid{ChannelShape::Trapezoidal, 4, 3};
const SectionFlow kPublishedFlow{UnitSystem::English, 44.001, 0.055, 0.02};

const SectionGeometry kPipe{ChannelShape::Circular, 3, 0};

}  // namespace

TEST(SectionProperties, PublishedTrapezoidAtNormalAndCriticalDepth)
{
    const auto depths = normalDepths(kPublishedTrapezoid, kPublishedFlow);
    ASSERT_EQ(depths.size(), 1u);
    const SectionProperties normal = sectionProperties(kPublishedTrapezoid, kPublishedFlow, depths[0]);
    const struct {
        const char *what;
        double value;
        const char *expected;
    } values[] = {
        {"normal depth", normal.depth, "1.454"},
        {"area", normal.area, "12.161"},
        {"wetted perimeter", normal.wettedPerimeter, "13.197"},
        {"hydraulic radius", normal.hydraulicRadius, "0.921"},
        {"top width", normal.topWidth, "12.725"},
        {"velocity", normal.velocity, "3.618"},
        {"froude", normal.froude, "0.652"},
        {"shear max", normal.shearMax, "1.815"},
        {"shear mean", normal.shearMean, "1.150"},
        {"hydraulic depth", normal.hydraulicDepth, "0.956"},
    };
    for (const auto &v : values)
        EXPECT_EQ(Rounded(v.value, v.expected), v.expected) << v.what;

    const auto yc = criticalDepth(kPublishedTrapezoid, kPublishedFlow.Q, kPublishedFlow.units);
    ASSERT_TRUE(yc);
    EXPECT_EQ(Rounded(*yc, "1.163"), "1.163");
    EXPECT_NEAR(froudeNumber(kPublishedTrapezoid, kPublishedFlow.Q, kPublishedFlow.units, *yc), 1.0, 1e-12);
    const auto sc =
        criticalSlope(kPublishedTrapezoid, kPublishedFlow.Q, kPublishedFlow.n, kPublishedFlow.units);
    ASSERT_TRUE(sc);
    EXPECT_NEAR(*sc, 0.0498, 0.0001);
    // At its critical slope the discharge flows uniformly at critical depth.
    const auto atCritical = normalDepths(kPublishedTrapezoid, {UnitSystem::English, 44.001, 0.055, *sc});
    ASSERT_EQ(atCritical.size(), 1u);
    EXPECT_NEAR(atCritical[0], *yc, 1e-9);
}

TEST(SectionProperties, PublishedSequentDepthInSI)
{
    const SectionGeometry trapezoid{ChannelShape::Trapezoidal, 0.5, 1};
    EXPECT_EQ(Rounded(froudeNumber(trapezoid, 0.2, UnitSystem::SI, 0.1), "3.636"), "3.636");
    const auto sequent = sequentDepth(trapezoid, 0.2, UnitSystem::SI, 0.1);
    ASSERT_TRUE(sequent);
    EXPECT_EQ(Rounded(*sequent, "0.394"), "0.394");
    // Sequent depths pair up, with equal specific force.
    const auto back = sequentDepth(trapezoid, 0.2, UnitSystem::SI, *sequent);
    ASSERT_TRUE(back);
    EXPECT_NEAR(*back, 0.1, 1e-12);
    EXPECT_NEAR(specificForce(trapezoid, 0.2, UnitSystem::SI, *sequent),
                specificForce(trapezoid, 0.2, UnitSystem::SI, 0.1), 1e-12);
    EXPECT_DOUBLE_EQ(unitWeight(UnitSystem::SI), 1000 * static_cast<double>(9.806001f));
}

TEST(SectionProperties, PartFullPipeHasTwoNormalDepthsThenNone)
{
    const auto two = normalDepths(kPipe, {UnitSystem::English, 22, 0.013, 0.001});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(Rounded(two[0], "2.59"), "2.59");
    EXPECT_EQ(Rounded(two[1], "2.97"), "2.97");

    const auto capacity = conduitCapacity(kPipe, 0.013, 0.001, UnitSystem::English);
    ASSERT_TRUE(capacity);
    EXPECT_EQ(Rounded(capacity->maxDischargeDepth / 3, "0.938"), "0.938");
    EXPECT_GT(capacity->maxDischarge, 22);
    EXPECT_LT(capacity->maxDischarge, 23);
    EXPECT_LT(capacity->fullDischarge, 22);
    EXPECT_NEAR(capacity->fullVelocity * flowArea(kPipe, 3), capacity->fullDischarge, 1e-12);
    EXPECT_EQ(Rounded(capacity->maxVelocityDepth / 3, "0.81"), "0.81");
    EXPECT_GT(capacity->maxVelocity, capacity->fullVelocity);

    EXPECT_TRUE(normalDepths(kPipe, {UnitSystem::English, 23, 0.013, 0.001}).empty());
    // Below the full flow there is one depth only.
    EXPECT_EQ(normalDepths(kPipe, {UnitSystem::English, 10, 0.013, 0.001}).size(), 1u);
    // No uniform flow on an adverse slope, and open channels have no capacity.
    EXPECT_TRUE(normalDepths(kPipe, {UnitSystem::English, 10, 0.013, -0.001}).empty());
    EXPECT_FALSE(conduitCapacity(kPublishedTrapezoid, 0.013, 0.001, UnitSystem::English));
}

TEST(SectionProperties, OutsideTheSectionNothingExists)
{
    EXPECT_TRUE(std::isnan(flowArea(kPipe, 3.0001)));
    EXPECT_TRUE(std::isnan(topWidth(kPipe, -0.1)));
    EXPECT_TRUE(std::isnan(velocity(kPipe, 10, 0)));
    EXPECT_TRUE(std::isnan(froudeNumber(kPipe, 10, UnitSystem::English, 3)));  // no free surface
    EXPECT_FALSE(sequentDepth(kPipe, 10, UnitSystem::English, 3.5));
    const SectionProperties above = sectionProperties(kPipe, {UnitSystem::English, 10, 0.013, 0.001}, 3.5);
    EXPECT_TRUE(std::isnan(above.area));
    EXPECT_TRUE(std::isnan(above.shearMax));
    EXPECT_FALSE(above.sequentDepth);
    EXPECT_TRUE(std::isinf(fullDepth(kPublishedTrapezoid)));
    EXPECT_DOUBLE_EQ(fullDepth({ChannelShape::ElongatedCircular, 3, 1}), 4);
}

// With the profile's constants the geometry is read as its section functions
// read it: the same values at every depth, to single precision, in every zone
// of every shape.
TEST(SectionProperties, AgreeWithTheProfileSectionFunctions)
{
    const float Q = 20;
    const Flow flow{Q, 32.2f, 0.0765331f, 0.001f};
    struct Single {
        float A, T, F;
    };
    const struct {
        SectionGeometry geometry;
        Single (*single)(float y, float D, float side, Flow flow);
    } shapes[] = {
        {{ChannelShape::Trapezoidal, 10, 2, HydraulicsModel::Profile},
         [](float y, float b, float m, Flow f) {
             const modTrapezoid::Geometry geo{b, m};
             return Single{modTrapezoid::FlowArea(y, geo), modTrapezoid::TopWidth(y, geo),
                           modTrapezoid::SpecificForce(y, geo, f)};
         }},
        {{ChannelShape::Circular, 3, 0, HydraulicsModel::Profile},
         [](float y, float D, float, Flow f) {
             const modCircular::Geometry geo{D / 2};
             return Single{modCircular::FlowArea(y, geo), modCircular::TopWidth(y, geo),
                           static_cast<float>(modCircular::SpecificForce(y, geo, f))};
         }},
        {{ChannelShape::UShaped, 3, 0, HydraulicsModel::Profile},
         [](float y, float D, float, Flow f) {
             const modUShaped::Geometry geo{D / 2};
             return Single{modUShaped::FlowArea(y, geo), modUShaped::TopWidth(y, geo),
                           static_cast<float>(modUShaped::SpecificForce(y, geo, f))};
         }},
        {{ChannelShape::ElongatedCircular, 3, 1, HydraulicsModel::Profile},
         [](float y, float D, float h, Flow f) {
             const modElongated::Geometry geo{D / 2, h};
             return Single{modElongated::FlowArea(y, geo), modElongated::TopWidth(y, geo),
                           static_cast<float>(modElongated::SpecificForce(y, geo, f))};
         }},
    };
    for (const auto &shape : shapes) {
        const double top = std::isfinite(fullDepth(shape.geometry)) ? fullDepth(shape.geometry) : 6.0;
        for (int i = 1; i <= 40; ++i) {
            const float y = static_cast<float>(top * i / 40);
            const Single s = shape.single(y, static_cast<float>(shape.geometry.D),
                                          static_cast<float>(shape.geometry.side), flow);
            const SectionGeometry &geo = shape.geometry;
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(geo.shape) << " y " << y);
            EXPECT_NEAR(flowArea(geo, y), s.A, 2e-6 * s.A);
            // Near the crown the width is a difference of nearly equal numbers.
            EXPECT_NEAR(topWidth(geo, y), s.T, 2e-6 * geo.D);
            EXPECT_NEAR(specificForce(geo, Q, UnitSystem::English, y), s.F, 2e-6 * s.F);
        }
    }
}

// With the profile's constants the normal and critical depths are where its
// own friction and Froude terms change sign.
TEST(SectionProperties, DepthsAreWhereTheProfileTermsChangeSign)
{
    const float So = 0.001f, Q = 100;
    const Flow flow{Q, 32.2f, static_cast<float>((0.013f / 1.486) * (0.013f / 1.486) / So), So};
    const modTrapezoid::Geometry geo{10, 2};
    const SectionGeometry trapezoid{ChannelShape::Trapezoidal, 10, 2, HydraulicsModel::Profile};
    const auto yn = normalDepths(trapezoid, {UnitSystem::English, Q, 0.013f, So});
    ASSERT_EQ(yn.size(), 1u);
    EXPECT_LT(modTrapezoid::FrictionTerm(static_cast<float>(yn[0] * (1 - 1e-5)), geo, flow), 0);
    EXPECT_GT(modTrapezoid::FrictionTerm(static_cast<float>(yn[0] * (1 + 1e-5)), geo, flow), 0);
    const auto yc = criticalDepth(trapezoid, Q, UnitSystem::English);
    ASSERT_TRUE(yc);
    EXPECT_LT(modTrapezoid::FroudeTerm(static_cast<float>(*yc * (1 - 1e-5)), geo, flow), 0);
    EXPECT_GT(modTrapezoid::FroudeTerm(static_cast<float>(*yc * (1 + 1e-5)), geo, flow), 0);
    EXPECT_EQ(Rounded(yn[0], "1.72"), "1.72");
    EXPECT_EQ(Rounded(*yc, "1.33"), "1.33");
}

// Textbook hydraulics: Manning with its exact exponents, and the first moment
// of the elongated conduit's area against a strip-by-strip integration.
TEST(SectionProperties, ExactManningAndAreaMoment)
{
    // Bisection of 1.486/n A R^(2/3) S^(1/2) = Q, done apart: 1.7212393991970962 ft.
    const SectionGeometry trapezoid{ChannelShape::Trapezoidal, 10, 2};
    const auto yn = normalDepths(trapezoid, {UnitSystem::English, 100, 0.013, 0.001});
    ASSERT_EQ(yn.size(), 1u);
    EXPECT_NEAR(yn[0], 1.7212393991970962, 1e-12);
    // The profile's 3.333 and 1.333 put it 4.26e-5 ft higher.
    SectionGeometry profile = trapezoid;
    profile.model = HydraulicsModel::Profile;
    const auto ynProfile = normalDepths(profile, {UnitSystem::English, 100, 0.013, 0.001});
    EXPECT_NEAR(ynProfile[0] - yn[0], 4.26e-5, 0.01e-5);

    // Elongated conduit r = 1.5, h = 1: width 2 sqrt(r² - t²) at t above the
    // top half circle's centre; M = integral of width x (y - eta) d eta.
    const SectionGeometry elongated{ChannelShape::ElongatedCircular, 3, 1};
    const double r = 1.5, h = 1;
    const auto width = [&](double eta) {
        if (eta <= r)
            return 2 * std::sqrt(std::max(0.0, r * r - (r - eta) * (r - eta)));
        if (eta <= r + h)
            return 2 * r;
        const double t = eta - r - h;
        return 2 * std::sqrt(std::max(0.0, r * r - t * t));
    };
    for (const double y : {2.6, 3.2, 3.9, 4.0}) {
        SCOPED_TRACE(y);
        const int strips = 200000;
        double moment = 0, area = 0;
        for (int i = 0; i < strips; ++i) {
            const double eta = (i + 0.5) * y / strips;
            moment += width(eta) * (y - eta) * y / strips;
            area += width(eta) * y / strips;
        }
        EXPECT_NEAR(flowArea(elongated, y), area, 1e-6 * area);
        EXPECT_NEAR(areaMoment(elongated, y), moment, 1e-6 * moment);
    }
}
