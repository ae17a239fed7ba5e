// Whole profiles: the worked trapezoidal channel, the four control plans,
// the lengths and the depth cap.
#include "profiletesting.h"

#include "engine/profile/computecommand.h"
#include "tests/common/workedprofile.h"
#include "engine/profile/computeprofile.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace sluvara;
using namespace sluvara::enginetest;

namespace {

const Case kMildTrapezoid{false, 1000, 10, 0.013f, 0.001f, 100, 5, 2};
const Case kSteepTrapezoid{false, 100, 10, 0.013f, 0.02f, 100, 0, 2};

}  // namespace

TEST(TrapezoidalProfile, MildChannelWithDownstreamControl)
{
    const Result r = RunCase(ChannelShape::Trapezoidal, kMildTrapezoid);
    EXPECT_EQ(r.run.outputs, testdata::WorkedOutputs());
    EXPECT_EQ(r.run.controlDepthText, "5.00");
    EXPECT_FALSE(r.run.failure);
    EXPECT_EQ(r.rows(), testdata::WorkedStations());
    EXPECT_EQ(r.table.stationCount(), 6);
    EXPECT_EQ(r.table.currentRow(), 7);
    EXPECT_EQ(r.inputs.controlDepth, 5.0f);
}

TEST(TrapezoidalProfile, SteepChannelFromCriticalDepth)
{
    const Result r = RunCase(ChannelShape::Trapezoidal, kSteepTrapezoid);
    EXPECT_EQ(r.run.outputs, (ProfileOutputs{"0.73", "8.40", "1.33", "16.82", "upstream"}));
    EXPECT_EQ(r.run.controlDepthText, "1.33");
    EXPECT_FALSE(r.run.failure);
    const std::vector<Row> expected = {
        {"0.00", "1.33", "1.88", "16.82", "5.95", "15.31", "28.86"},
        {"0.03", "1.31", "1.88", "16.51", "6.06", "15.24", "28.87"},
        {"0.12", "1.29", "1.88", "16.21", "6.17", "15.16", "28.89"},
        {"0.27", "1.27", "1.88", "15.91", "6.28", "15.08", "28.93"},
        {"0.50", "1.25", "1.89", "15.61", "6.40", "15.00", "28.99"},
        {"0.80", "1.23", "1.89", "15.32", "6.53", "14.92", "29.07"},
        {"1.19", "1.21", "1.90", "15.02", "6.66", "14.84", "29.17"},
        {"1.67", "1.19", "1.91", "14.73", "6.79", "14.76", "29.29"},
        {"2.25", "1.17", "1.91", "14.44", "6.93", "14.68", "29.42"},
        {"2.94", "1.15", "1.93", "14.15", "7.07", "14.60", "29.58"},
        {"3.76", "1.13", "1.94", "13.86", "7.22", "14.52", "29.76"},
        {"4.72", "1.11", "1.95", "13.57", "7.37", "14.44", "29.96"},
        {"5.83", "1.09", "1.97", "13.28", "7.53", "14.36", "30.19"},
        {"7.12", "1.07", "1.99", "13.00", "7.69", "14.28", "30.44"},
        {"8.61", "1.05", "2.01", "12.72", "7.86", "14.20", "30.71"},
        {"10.32", "1.03", "2.03", "12.44", "8.04", "14.12", "31.02"},
        {"12.28", "1.01", "2.06", "12.16", "8.23", "14.04", "31.35"},
        {"14.55", "0.99", "2.09", "11.88", "8.42", "13.97", "31.71"},
        {"17.16", "0.97", "2.12", "11.60", "8.62", "13.89", "32.10"},
        {"20.18", "0.95", "2.16", "11.33", "8.83", "13.81", "32.52"},
        {"23.69", "0.93", "2.20", "11.06", "9.05", "13.73", "32.97"},
        {"27.79", "0.91", "2.25", "10.78", "9.27", "13.65", "33.46"},
        {"32.64", "0.89", "2.30", "10.51", "9.51", "13.57", "33.99"},
        {"38.43", "0.87", "2.35", "10.25", "9.76", "13.49", "34.56"},
        {"45.46", "0.85", "2.41", "9.98", "10.02", "13.41", "35.17"},
        {"54.17", "0.83", "2.48", "9.71", "10.30", "13.33", "35.82"},
        {"65.32", "0.81", "2.55", "9.45", "10.58", "13.25", "36.53"},
        {"80.33", "0.79", "2.63", "9.19", "10.88", "13.17", "37.28"},
        {"100.00", "0.78", "2.71", "8.95", "11.17", "13.10", "38.00"},
    };
    EXPECT_EQ(r.rows(), expected);
    // The zero control depth is replaced by the critical depth itself.
    EXPECT_GT(r.inputs.controlDepth, 1.32f);
    EXPECT_LT(r.inputs.controlDepth, 1.34f);
}

namespace {

struct PlanCase {
    const char *name;
    ChannelShape shape;
    Case inputs;
    ProfileOutputs outputs;
    const char *controlDepth;
    int stations;
    Row first, last;
};

// Long channels: each plan runs out of increments before the channel ends,
// so the last station is the plan's own end depth.
const PlanCase kPlans[] = {
    {"SteepDownstreamFallsToCritical",
     ChannelShape::Trapezoidal,
     {false, 1e5f, 10, 0.013f, 0.02f, 100, 3, 2},
     {"0.73", "8.40", "1.33", "16.82", "downstream"},
     "3.00",
     16,
     {"0.00", "3.00", "3.07", "48.00", "2.08", "22.00", "69.47"},
     {"60.97", "1.33", "1.88", "16.82", "5.95", "15.31", "28.86"}},
    {"SteepUpstreamFallsTowardNormal",
     ChannelShape::Trapezoidal,
     {false, 1e5f, 10, 0.013f, 0.02f, 100, 0, 2},
     {"0.73", "8.40", "1.33", "16.82", "upstream"},
     "1.33",
     31,
     {"0.00", "1.33", "1.88", "16.82", "5.95", "15.31", "28.86"},
     {"392.84", "0.73", "2.93", "8.41", "11.89", "12.93", "39.88"}},
    {"MildUpstreamRisesToCritical",
     ChannelShape::Trapezoidal,
     {false, 1e5f, 10, 0.013f, 0.001f, 100, 1, 2},
     {"1.72", "23.14", "1.33", "16.82", "upstream"},
     "1.00",
     16,
     {"0.00", "1.00", "2.08", "12.00", "8.33", "14.00", "31.55"},
     {"53.67", "1.33", "1.88", "16.82", "5.95", "15.31", "28.86"}},
    {"MildDownstreamFallsTowardNormal",
     ChannelShape::Trapezoidal,
     {false, 1e5f, 10, 0.013f, 0.001f, 100, 5, 2},
     {"1.72", "23.14", "1.33", "16.82", "downstream"},
     "5.00",
     16,
     {"0.00", "5.00", "5.02", "100.00", "1.00", "30.00", "211.44"},
     {"5487.35", "1.73", "2.02", "23.25", "4.30", "16.91", "31.72"}},
    // Adverse slope: no normal depth; 3 x yc stands in for it.
    {"AdverseUpstreamRisesToCritical",
     ChannelShape::Trapezoidal,
     {false, 1e4f, 10, 0.013f, -0.001f, 100, 1, 2},
     {"----", "----", "1.33", "16.82", "upstream"},
     "1.00",
     16,
     {"0.00", "1.00", "2.08", "12.00", "8.33", "14.00", "31.55"},
     {"34.17", "1.33", "1.88", "16.82", "5.95", "15.31", "28.86"}},
    {"AdverseDownstreamRisesTowardThreeCritical",
     ChannelShape::Trapezoidal,
     {false, 1e4f, 10, 0.013f, -0.001f, 100, 2, 2},
     {"----", "----", "1.33", "16.82", "downstream"},
     "2.00",
     16,
     {"0.00", "2.00", "2.20", "28.00", "3.57", "18.00", "36.42"},
     {"1565.31", "3.98", "4.01", "71.53", "1.40", "25.93", "125.71"}},
    // Above 3 x yc the distances run negative; the last station gets L.
    {"AdverseDownstreamAboveThreeCritical",
     ChannelShape::Trapezoidal,
     {false, 1000, 10, 0.013f, -0.001f, 100, 5, 2},
     {"----", "----", "1.33", "16.82", "downstream"},
     "5.00",
     16,
     {"0.00", "5.00", "5.02", "100.00", "1.00", "30.00", "211.44"},
     {"1000.00", "3.99", "4.02", "71.69", "1.39", "25.95", "126.13"}},
    // A zero control depth starts at critical depth: downstream when mild.
    {"ZeroControlDepthOnMildChannel",
     ChannelShape::Trapezoidal,
     {false, 1000, 10, 0.013f, 0.001f, 100, 0, 2},
     {"1.72", "23.14", "1.33", "16.82", "downstream"},
     "1.33",
     16,
     {"0.00", "1.33", "1.88", "16.82", "5.95", "15.31", "28.86"},
     {"1000.00", "1.70", "2.00", "22.81", "4.38", "16.81", "31.38"}},
    // Shorter than the first double step: the control and the channel's end.
    {"ShorterThanFirstDoubleStep",
     ChannelShape::Trapezoidal,
     {false, 100, 10, 0.013f, 0.001f, 100, 5, 2},
     {"1.72", "23.14", "1.33", "16.82", "downstream"},
     "5.00",
     2,
     {"0.00", "5.00", "5.02", "100.00", "1.00", "30.00", "211.44"},
     {"100.00", "4.90", "4.92", "97.05", "1.03", "29.60", "201.77"}},
    {"SiUnits",
     ChannelShape::Trapezoidal,
     {true, 1000, 3, 0.013f, 0.001f, 3, 2, 2},
     {"0.55", "2.23", "0.42", "1.63", "downstream"},
     "2.00",
     12,
     {"0.00", "2.00", "2.00", "14.00", "0.21", "11.00", "11.40"},
     {"1000.00", "1.01", "1.03", "5.10", "0.59", "7.06", "2.42"}},
    {"CircularMild16",
     ChannelShape::Circular,
     {false, 1e6f, 3, 0.013f, 0.001f, 20, 2.8f, 0},
     {"2.33", "5.89", "1.43", "3.34", "downstream"},
     "2.80",
     16,
     {"0.00", "2.80", "2.93", "6.87", "2.91", "1.50", "11.01"},
     {"9714.96", "2.33", "2.51", "5.89", "3.39", "2.50", "8.30"}},
    {"CircularSteep31",
     ChannelShape::Circular,
     {false, 1e6f, 3, 0.013f, 0.02f, 20, 0, 0},
     {"0.94", "1.89", "1.43", "3.34", "upstream"},
     "1.43",
     31,
     {"0.00", "1.43", "1.99", "3.34", "5.99", "3.00", "5.75"},
     {"320.71", "0.94", "2.68", "1.89", "10.58", "2.78", "7.30"}},
    {"UShapedMild16",
     ChannelShape::UShaped,
     {false, 1e6f, 3, 0.013f, 0.001f, 20, 4, 0},
     {"2.25", "5.80", "1.43", "3.34", "downstream"},
     "4.00",
     16,
     {"0.00", "4.00", "4.05", "11.03", "1.81", "3.00", "21.59"},
     {"7500.96", "2.26", "2.44", "5.81", "3.44", "3.00", "7.93"}},
    {"UShapedSteep31Si",
     ChannelShape::UShaped,
     {true, 1e6f, 1, 0.013f, 0.02f, 0.5f, 0, 0},
     {"0.26", "0.16", "0.40", "0.29", "upstream"},
     "0.40",
     31,
     {"0.00", "0.40", "0.55", "0.29", "1.71", "0.98", "0.14"},
     {"89.49", "0.26", "0.75", "0.16", "3.09", "0.88", "0.17"}},
    {"ElongatedMild16",
     ChannelShape::ElongatedCircular,
     {false, 1e6f, 3, 0.013f, 0.001f, 20, 3.5f, 1},
     {"2.25", "5.80", "1.43", "3.34", "downstream"},
     "3.50",
     16,
     {"0.00", "3.50", "3.57", "9.29", "2.15", "2.24", "16.59"},
     {"7098.82", "2.26", "2.44", "5.81", "3.44", "3.00", "7.93"}},
    {"ElongatedSteep31",
     ChannelShape::ElongatedCircular,
     {false, 1e6f, 3, 0.013f, 0.02f, 20, 0, 1},
     {"0.94", "1.89", "1.43", "3.34", "upstream"},
     "1.43",
     31,
     {"0.00", "1.43", "1.99", "3.34", "5.99", "3.00", "5.75"},
     {"320.71", "0.94", "2.68", "1.89", "10.58", "2.78", "7.30"}},
    // Adverse slope in a conduit 4.3 high: the last end depth stops at the
    // cap, which is the crown (full conduit, a top width a hair below zero),
    // although 4.3 - 1.3 comes out just above the diameter 3 in single precision.
    {"ElongatedEndsAtTheCrown",
     ChannelShape::ElongatedCircular,
     {false, 1e6f, 3, 0.013f, -0.001f, 20, 3, 1.3f},
     {"----", "----", "1.43", "3.34", "downstream"},
     "3.00",
     16,
     {"0.00", "3.00", "3.10", "8.03", "2.49", "2.97", "12.47"},
     {"963.41", "4.30", "4.35", "10.97", "1.82", "-0.00", "24.84"}},
};

void PrintTo(const PlanCase &p, std::ostream *os)
{
    *os << p.name;
}

class Plans : public ::testing::TestWithParam<PlanCase> {};

}  // namespace

TEST_P(Plans, LabelsControlDepthAndStations)
{
    const PlanCase &p = GetParam();
    const Result r = RunCase(p.shape, p.inputs);
    EXPECT_FALSE(r.run.failure);
    EXPECT_EQ(r.run.outputs, p.outputs);
    EXPECT_EQ(r.run.controlDepthText, p.controlDepth);
    const auto rows = r.rows();
    ASSERT_EQ(static_cast<int>(rows.size()), p.stations);
    EXPECT_EQ(r.table.stationCount(), p.stations);
    EXPECT_EQ(r.table.currentRow(), p.stations + 1);
    EXPECT_EQ(rows.front(), p.first);
    EXPECT_EQ(rows.back(), p.last);
}

INSTANTIATE_TEST_SUITE_P(Profile, Plans, ::testing::ValuesIn(kPlans),
                         [](const auto &test) { return std::string(test.param.name); });

TEST(ProfileStepping, AdverseSlopeAboveThreeCriticalRunsNegative)
{
    const Result r = RunCase(ChannelShape::Trapezoidal, {false, 1000, 10, 0.013f, -0.001f, 100, 5, 2});
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[13][0], "-843.76");
    EXPECT_EQ(rows[14][0], "-907.45");
    for (std::size_t i = 1; i + 1 < rows.size(); ++i)
        EXPECT_EQ(rows[i][0].front(), '-') << i;
    EXPECT_EQ(rows[15][0], "1000.00");
}

TEST(ProfileStepping, ControlDepthAtCriticalDepth)
{
    // The critical depth itself (what a zero control depth becomes) is an
    // upstream control when steep and a downstream one when mild.
    Result steep = RunCase(ChannelShape::Circular, {false, 1e6f, 3, 0.013f, 0.02f, 20, 0, 0});
    Result mild = RunCase(ChannelShape::Circular, {false, 1e6f, 3, 0.013f, 0.001f, 20, 0, 0});
    EXPECT_EQ(steep.run.outputs.control, "upstream");
    EXPECT_EQ(mild.run.outputs.control, "downstream");
    EXPECT_EQ(steep.inputs.controlDepth, mild.inputs.controlDepth);  // the same critical depth
    EXPECT_EQ(steep.rows().size(), 31u);
    EXPECT_EQ(mild.rows().size(), 16u);

    Case again{false, 1e6f, 3, 0.013f, 0.02f, 20, steep.inputs.controlDepth, 0};
    EXPECT_EQ(RunCase(ChannelShape::Circular, again).rows(), steep.rows());
}

TEST(ProfileStepping, LeavesLaterRowsAlone)
{
    Result r;
    r.inputs = {UnitSystem::English, 100, 10, 0.013f, 0.001f, 100, 5, 2};
    r.table.setCell(5, 3, "kept");
    r.run = ComputeProfile(ChannelShape::Trapezoidal, r.inputs, r.table);
    EXPECT_EQ(r.table.stationCount(), 2);
    EXPECT_EQ(r.table.cell(5, 3), "kept");
    EXPECT_EQ(r.table.cell(3, 0), "");
}

TEST(ProfileSearches, DepthsAboveTheCeilingShowTheCeiling)
{
    // Open channels search up to 100 (feet or metres alike).
    Result wide = RunCase(ChannelShape::Trapezoidal, {false, 1e6f, 10, 0.013f, 0.000001f, 100000, 0, 2});
    EXPECT_EQ(wide.run.outputs.normalDepth, "100.00");
    EXPECT_EQ(wide.run.outputs.normalArea, "21000.00");
    Result narrow = RunCase(ChannelShape::UShaped, {true, 1e6f, 1, 0.013f, 0.001f, 1e6f, 0, 0});
    EXPECT_EQ(narrow.run.outputs.normalDepth, "100.00");
    EXPECT_EQ(narrow.run.outputs.criticalDepth, "100.00");
    // A pipe that cannot carry the discharge at any depth: the diameter.
    Result pipe = RunCase(ChannelShape::Circular, {false, 1e6f, 3, 0.013f, 0.001f, 200, 1, 0});
    EXPECT_EQ(pipe.run.outputs.normalDepth, "3.00");
    EXPECT_EQ(pipe.run.outputs.normalArea, "7.07");
    EXPECT_FALSE(pipe.run.failure);
}

TEST(ProfileSearches, RecomputingReadsTheRoundedControlDepth)
{
    // The first Compute starts at critical depth and writes it rounded; the
    // second reads 1.43, just below critical: an upstream control rising to it.
    const FieldTexts fields{"1000", "20", "3", "0.013", "0.001", "", ""};
    ProfileTable table;
    table.InitProfileTable();
    const ComputeCommandResult first =
        RunComputeCommand(fields, ChannelShape::Circular, UnitSystem::English, table);
    EXPECT_EQ(first.fields.controlDepth, "1.43");
    EXPECT_EQ(first.outputs.control, "downstream");
    const ComputeCommandResult second =
        RunComputeCommand(first.fields, ChannelShape::Circular, UnitSystem::English, table);
    EXPECT_EQ(second.fields.controlDepth, "1.43");
    EXPECT_EQ(second.outputs.control, "upstream");
    EXPECT_FALSE(second.message);
    const int stations = table.stationCount();
    ASSERT_EQ(stations, 16);
    EXPECT_EQ(table.cell(stations, 1), "1.43");
    EXPECT_NE(table.cell(stations, 0).front(), '-');
}
