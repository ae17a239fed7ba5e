// Arithmetic failures end the profile where they happen: everything written
// before stays, in order, and the shape's geometry message comes back.
#include "profiletesting.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace sluvara;
using namespace sluvara::enginetest;

namespace {

struct FailureCase {
    const char *name;
    ChannelShape shape;
    Case inputs;
    ProfileOutputs outputs;
    std::optional<std::string> controlDepth;
    std::vector<Row> rows;
    Message message;
};

const Message kShort = messages::InvalidGeometryShort();
const Message kLong = messages::InvalidGeometryLong();
const ProfileOutputs kNothing{};

const FailureCase kFailures[] = {
    // A value beyond single precision in the friction coefficient.
    {"FrictionCoefficientTooLarge",
     ChannelShape::Trapezoidal,
     {false, 1000, 10, 1e20f, 1e-20f, 100, 5, 2},
     kNothing,
     std::nullopt,
     {},
     kShort},
    // Q^2 / (g A^3) beyond single precision at the first trial depth.
    {"DischargeTooLarge",
     ChannelShape::Trapezoidal,
     {false, 1000, 10, 0.013f, 0.001f, 1e30f, 5, 2},
     kNothing,
     std::nullopt,
     {},
     kShort},
    // The first trial depth has a zero flow area: division by zero.
    {"ZeroAreaWhileSearching",
     ChannelShape::Trapezoidal,
     {false, 1000, -100, 0.013f, 0.001f, 100, 0, 2},
     kNothing,
     std::nullopt,
     {},
     kShort},
    // Zero area at the control depth: Energy divides by it.
    {"ZeroAreaAtControl",
     ChannelShape::Trapezoidal,
     {false, 1000, 10, 0.013f, 0.001f, 100, -5, 2},
     {"1.72", "23.14", "1.33", "16.82", "upstream"},
     "-5.00",
     {{"0.00", "-5.00", "", "", "", "", ""}},
     kShort},
    // The first row is complete; dx/dy at a negative area raises it to 3.333.
    {"NegativeAreaInFirstStep",
     ChannelShape::Trapezoidal,
     {false, 1000, 10, 0.013f, 0.001f, 100, -1, 2},
     {"1.72", "23.14", "1.33", "16.82", "upstream"},
     "-1.00",
     {{"0.00", "-1.00", "1.43", "-8.00", "-12.50", "6.00", "-34.49"}},
     kShort},
    // Above the crown the area is the full circle, the top width has no angle.
    {"CircularControlAbovePipe",
     ChannelShape::Circular,
     {false, 1000, 3, 0.013f, 0.001f, 20, 4, 0},
     {"2.33", "5.89", "1.43", "3.34", "downstream"},
     "4.00",
     {{"0.00", "4.00", "4.12", "7.07", "2.83", "", ""}},
     kLong},
    {"UShapedControlBelowInvert",
     ChannelShape::UShaped,
     {false, 1000, 3, 0.013f, 0.001f, 20, -1, 0},
     {"2.25", "5.80", "1.43", "3.34", "upstream"},
     "-1.00",
     {{"0.00", "-1.00", "", "", "", "", ""}},
     kShort},
    {"ElongatedControlAboveCrown",
     ChannelShape::ElongatedCircular,
     {false, 1000, 3, 0.013f, 0.001f, 20, 4.5f, 1},
     {"2.25", "5.80", "1.43", "3.34", "downstream"},
     "4.50",
     {{"0.00", "4.50", "4.56", "10.07", "1.99", "", ""}},
     kLong},
    // Adverse slope: 99.8 % of the way to 3 x yc lies above the pipe. The end
    // depths stop at the cap, the full pipe is a station, then the uncapped
    // middle depth of the next double step lies above the crown.
    {"CircularCapThenAboveCrown",
     ChannelShape::Circular,
     {false, 1e5f, 3, 0.013f, -0.001f, 20, 2, 0},
     {"----", "----", "1.43", "3.34", "downstream"},
     "2.00",
     {{"0.00", "2.00", "2.25", "5.01", "4.00", "2.83", "6.87"},
      {"50.04", "2.15", "2.36", "5.43", "3.68", "2.70", "7.48"},
      {"109.59", "2.31", "2.49", "5.83", "3.43", "2.53", "8.18"},
      {"177.18", "2.46", "2.62", "6.20", "3.22", "2.31", "8.98"},
      {"251.24", "2.61", "2.76", "6.54", "3.06", "2.01", "9.85"},
      {"330.15", "2.77", "2.90", "6.81", "2.93", "1.61", "10.80"},
      {"411.97", "2.92", "3.05", "7.02", "2.85", "0.97", "11.81"},
      {"493.33", "3.00", "3.12", "7.07", "2.83", "-0.00", "12.36"}},
     kLong},
    // The same in an elongated conduit whose height D + h = 4.3 does not give
    // back exactly 2r when h is taken off again: the station at the cap is
    // the crown and shows the full conduit.
    {"ElongatedCapIsTheCrown",
     ChannelShape::ElongatedCircular,
     {false, 1e5f, 3, 0.013f, -0.001f, 40, 4.2f, 1.3f},
     {"----", "----", "2.09", "5.30", "downstream"},
     "4.20",
     {{"0.00", "4.20", "4.41", "10.90", "3.67", "1.08", "27.04"},
      {"64.61", "4.30", "4.51", "10.97", "3.65", "-0.00", "28.24"}},
     kLong},
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class Failures : public ::testing::TestWithParam<FailureCase> {};

}  // namespace

TEST_P(Failures, KeepWhatWasWrittenBefore)
{
    const FailureCase &c = GetParam();
    const Result r = RunCase(c.shape, c.inputs);
    EXPECT_EQ(r.run.failure, c.message);
    EXPECT_EQ(r.run.outputs, c.outputs);
    EXPECT_EQ(r.run.controlDepthText, c.controlDepth);
    EXPECT_EQ(r.rows(), c.rows);
    // A row cut short is not a station: the profile ends before it only if
    // its distance is missing, which it never is.
    EXPECT_EQ(r.table.stationCount(), static_cast<int>(c.rows.size()));
}

INSTANTIATE_TEST_SUITE_P(Profile, Failures, ::testing::ValuesIn(kFailures),
                         [](const auto &test) { return std::string(test.param.name); });

TEST(FailureMessages, TitleAndIcon)
{
    const Result r = RunCase(ChannelShape::Circular, {false, 1000, 3, 0.013f, 0.001f, 20, 4, 0});
    ASSERT_TRUE(r.run.failure);
    EXPECT_EQ(r.run.failure->title, "Invalid Channel Geometry");
    EXPECT_EQ(r.run.failure->icon, MessageIcon::Information);
    EXPECT_EQ(r.run.failure->text,
              "A water-surface profile cannot be computed \rfrom the geometry provided.\r\r"
              "The depth in the channel may be greater\rthan the height of the channel, or was\r"
              "computed to be greater at some point during\rthe profile iterations.\r\r"
              "Try adjusting the values you entered.");
}

TEST(FailureMessages, ZeroControlDepthIsReplacedBeforeTheNormalDepthSearch)
{
    // Negative bottom width: the normal-depth search reaches depths whose
    // flow area is negative and fails there, after the critical depth has
    // become the control depth but before any text is written.
    const Result r = RunCase(ChannelShape::Trapezoidal, {false, 1000, -1, 0.001f, 100, 100, 0, 2});
    EXPECT_EQ(r.run.failure, kShort);
    EXPECT_EQ(r.run.outputs, kNothing);
    EXPECT_FALSE(r.run.controlDepthText);
    EXPECT_GT(r.inputs.controlDepth, 3.0f);
    EXPECT_LT(r.inputs.controlDepth, 3.02f);
    EXPECT_TRUE(r.rows().empty());
}

// The profile takes its stations' sections a block ahead of the double step
// that needs them. Like CircularCapThenAboveCrown, from a control depth of
// 2.2 this profile fails at the midpoint above the crown in its seventh
// double step (with a long channel, 408.89 is its last station). Ended by
// the channel's length in the fifth, it never reaches that midpoint and has
// no failure, though the midpoint was taken ahead with its block.
TEST(FailureMessages, AFailureBeyondTheChannelsEndIsNeverMet)
{
    const Result r = RunCase(ChannelShape::Circular, {false, 300, 3, 0.013f, -0.001f, 20, 2.2f, 0});
    EXPECT_FALSE(r.run.failure);
    EXPECT_EQ(r.run.outputs, (ProfileOutputs{"----", "----", "1.43", "3.34", "downstream"}));
    const std::vector<Row> rows = {{"0.00", "2.20", "2.40", "5.56", "3.60", "2.65", "7.68"},
                                   {"56.44", "2.34", "2.52", "5.92", "3.38", "2.49", "8.35"},
                                   {"119.31", "2.48", "2.64", "6.25", "3.20", "2.27", "9.09"},
                                   {"187.40", "2.62", "2.76", "6.55", "3.05", "2.00", "9.89"},
                                   {"259.47", "2.76", "2.89", "6.80", "2.94", "1.63", "10.76"},
                                   {"300.00", "2.84", "2.97", "6.92", "2.89", "1.36", "11.25"}};
    EXPECT_EQ(r.rows(), rows);
}
