// Uniform flow solved for each unknown, pipe sizing, the notes, the rating
// table and the reading of typed texts.
#include "engine/hydraulics/design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

using namespace sluvara;

namespace {

struct SectionCase {
    const char *name;
    ChannelShape shape;
    UnitSystem units;
    double size, side, n, slope, depth;
};

// Every shape, both unit systems, each zone of the round shapes, a steep
// slope (supercritical) and a pipe just above the depth of its greatest
// discharge is kept out: there the depth found is the lower of two.
const SectionCase kSections[] = {
    {"trapezoid", ChannelShape::Trapezoidal, UnitSystem::English, 10, 2, 0.013, 0.001, 1.5},
    {"rectangle_si", ChannelShape::Trapezoidal, UnitSystem::SI, 3, 0, 0.015, 0.002, 0.8},
    {"trapezoid_steep", ChannelShape::Trapezoidal, UnitSystem::English, 4, 3, 0.013, 0.05, 0.4},
    {"circular_low", ChannelShape::Circular, UnitSystem::English, 3, 0, 0.013, 0.001, 0.6},
    {"circular_high_si", ChannelShape::Circular, UnitSystem::SI, 1.2, 0, 0.012, 0.004, 1.0},
    {"ushaped_bottom", ChannelShape::UShaped, UnitSystem::English, 3, 0, 0.013, 0.001, 1.2},
    {"ushaped_walls", ChannelShape::UShaped, UnitSystem::SI, 2, 0, 0.014, 0.003, 2.6},
    {"elongated_bottom", ChannelShape::ElongatedCircular, UnitSystem::English, 3, 1, 0.013, 0.001, 1.2},
    {"elongated_walls", ChannelShape::ElongatedCircular, UnitSystem::English, 3, 1, 0.013, 0.001, 2.2},
    {"elongated_top", ChannelShape::ElongatedCircular, UnitSystem::SI, 1.5, 0.5, 0.013, 0.002, 1.6},
};

class DesignRoundTrip : public ::testing::TestWithParam<SectionCase> {
protected:
    DesignRequest request(DesignQuantity unknown, double discharge) const
    {
        const SectionCase &c = GetParam();
        DesignRequest r;
        r.shape = c.shape;
        r.units = c.units;
        r.unknown = unknown;
        r.known = {discharge, c.size, c.n, c.slope, c.depth, c.side};
        return r;
    }
    double dischargeAtDepth() const
    {
        const DesignResult result = SolveDesign(request(DesignQuantity::Discharge, 0));
        EXPECT_TRUE(result.value) << (result.notes.empty() ? "" : result.notes.front());
        return result.value.value_or(0);
    }
};

}  // namespace

// The discharge at a depth, then each other quantity from that discharge,
// gives the quantity back.
TEST_P(DesignRoundTrip, EveryUnknownComesBack)
{
    const SectionCase &c = GetParam();
    const double Q = dischargeAtDepth();
    ASSERT_GT(Q, 0);
    std::vector<std::pair<DesignQuantity, double>> unknowns = {{DesignQuantity::Depth, c.depth},
                                                               {DesignQuantity::Size, c.size},
                                                               {DesignQuantity::ManningsN, c.n},
                                                               {DesignQuantity::Slope, c.slope}};
    // A side slope always changes the flow; a side height only while the
    // water stands above the walls.
    if (c.shape == ChannelShape::Trapezoidal ||
        (c.shape == ChannelShape::ElongatedCircular && c.depth > c.size / 2 + c.side))
        unknowns.push_back({DesignQuantity::Side, c.side});
    for (const auto &[unknown, expected] : unknowns) {
        SCOPED_TRACE(static_cast<int>(unknown));
        const DesignResult result = SolveDesign(request(unknown, Q));
        ASSERT_TRUE(result.value) << (result.notes.empty() ? "" : result.notes.front());
        EXPECT_NEAR(*result.value, expected, 1e-9 * std::max(expected, 1e-3));
        ASSERT_TRUE(result.properties);
        EXPECT_NEAR(result.properties->depth, c.depth, 1e-9 * c.depth);
        EXPECT_NEAR(result.properties->velocity * result.properties->area, Q, 1e-9 * Q);
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, DesignRoundTrip, ::testing::ValuesIn(kSections),
                         [](const auto &test) { return std::string(test.param.name); });

// 20 cfs in a circular pipe at n = 0.013, S = 0.002, no deeper than 0.8 D.
TEST(PipeSizing, SmallestDiameterFlowsAtTheRatioAndTheNextListedSizeMeetsIt)
{
    DesignRequest request;
    request.shape = ChannelShape::Circular;
    request.units = UnitSystem::English;
    request.unknown = DesignQuantity::Size;
    request.known = {20, 0, 0.013, 0.002, 0, 0};
    request.maxDepthRatio = 0.8;
    const DesignResult result = SolveDesign(request);
    ASSERT_TRUE(result.value);
    const double D = *result.value;
    const SectionGeometry pipe{ChannelShape::Circular, D, 0};
    EXPECT_NEAR(uniformDischarge(pipe, 0.013, 0.002, UnitSystem::English, 0.8 * D), 20, 20e-9);
    EXPECT_DOUBLE_EQ(result.properties->depth, 0.8 * D);
    // The normal depth of that pipe is the 0.8 D itself (it has one depth).
    const auto depths = normalDepths(pipe, {UnitSystem::English, 20, 0.013, 0.002});
    ASSERT_EQ(depths.size(), 1u);
    EXPECT_NEAR(depths[0], 0.8 * D, 1e-9 * D);

    ASSERT_TRUE(result.sizesPipe);
    ASSERT_TRUE(result.standardSize);
    const StandardSize &size = *result.standardSize;
    const auto listed = StandardPipeSizes(UnitSystem::English);
    const auto next =
        std::find_if(listed.begin(), listed.end(), [&](const ListedSize &s) { return s.diameter > D; });
    ASSERT_NE(next, listed.end());
    ASSERT_NE(next, listed.begin());
    EXPECT_LT(std::prev(next)->diameter, D);
    EXPECT_EQ(size.label, next->label);
    EXPECT_EQ(size.label, "33 in");
    EXPECT_DOUBLE_EQ(size.diameter, 2.75);
    const SectionGeometry standard{ChannelShape::Circular, size.diameter, 0};
    EXPECT_LE(size.depth, 0.8 * size.diameter);
    EXPECT_NEAR(uniformDischarge(standard, 0.013, 0.002, UnitSystem::English, size.depth), 20, 20e-9);
    EXPECT_NEAR(size.velocity, 20 / flowArea(standard, size.depth), 1e-12);
    EXPECT_TRUE(result.notes.empty());
}

TEST(PipeSizing, StandardSizesInBothSystems)
{
    DesignRequest request;
    request.shape = ChannelShape::Circular;
    request.units = UnitSystem::SI;
    request.unknown = DesignQuantity::Size;
    request.known = {0.5, 0, 0.013, 0.001, 0, 0};
    request.maxDepthRatio = 0.8;
    const DesignResult result = SolveDesign(request);
    ASSERT_TRUE(result.value && result.standardSize);
    EXPECT_GT(*result.value, 0.825);
    EXPECT_EQ(result.standardSize->label, "900 mm");
    EXPECT_DOUBLE_EQ(result.standardSize->diameter, 0.9);

    const auto english = StandardPipeSizes(UnitSystem::English);
    const auto si = StandardPipeSizes(UnitSystem::SI);
    ASSERT_EQ(english.size(), 19u);
    ASSERT_EQ(si.size(), 19u);
    EXPECT_EQ(std::string(english.front().label), "12 in");
    EXPECT_DOUBLE_EQ(english.front().diameter, 1.0);
    EXPECT_EQ(std::string(english.back().label), "120 in");
    EXPECT_EQ(std::string(si[7].label), "825 mm");
    EXPECT_DOUBLE_EQ(si[7].diameter, 0.825);
    EXPECT_EQ(std::string(si.back().label), "3000 mm");
}

// Above the depth of its greatest discharge a conduit carries less as it
// fills: the ratio then cannot be reached and the pipe is the one that
// carries the discharge at that greatest discharge.
TEST(PipeSizing, RatioAboveTheGreatestDischargeDepth)
{
    DesignRequest request;
    request.shape = ChannelShape::Circular;
    request.unknown = DesignQuantity::Size;
    request.known = {30, 0, 0.013, 0.001, 0, 0};
    request.maxDepthRatio = 1.0;
    const DesignResult result = SolveDesign(request);
    ASSERT_TRUE(result.value);
    const auto capacity =
        conduitCapacity({ChannelShape::Circular, *result.value, 0}, 0.013, 0.001, UnitSystem::English);
    ASSERT_TRUE(capacity);
    EXPECT_NEAR(capacity->maxDischarge, 30, 30e-9);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].rfind("Filled above 0.938", 0), 0u) << result.notes[0];
}

TEST(PipeSizing, BeyondTheLargestListedSize)
{
    DesignRequest request;
    request.shape = ChannelShape::Circular;
    request.units = UnitSystem::SI;
    request.unknown = DesignQuantity::Size;
    request.known = {100, 0, 0.013, 0.001, 0, 0};
    request.maxDepthRatio = 0.8;
    const DesignResult result = SolveDesign(request);
    ASSERT_TRUE(result.value);
    EXPECT_GT(*result.value, 3.0);
    EXPECT_FALSE(result.standardSize);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0], "The diameter is larger than the largest standard size, 3000 mm.");
}

// What the answer says besides its value.
TEST(DesignNotes, SupercriticalTwoDepthsAndNoValue)
{
    DesignRequest steep;
    steep.shape = ChannelShape::Trapezoidal;
    steep.unknown = DesignQuantity::Depth;
    steep.known = {100, 10, 0.013, 0.05, 0, 2};
    DesignResult result = SolveDesign(steep);
    ASSERT_TRUE(result.value);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0],
              "The flow is supercritical: the uniform depth 0.559995 ft lies below the critical "
              "depth 1.32865 ft (Froude number 3.968).");

    DesignRequest pipe;
    pipe.shape = ChannelShape::Circular;
    pipe.unknown = DesignQuantity::Depth;
    pipe.known = {22, 3, 0.013, 0.001, 0, 0};
    result = SolveDesign(pipe);
    ASSERT_TRUE(result.value);
    EXPECT_NEAR(*result.value, 2.5945, 1e-4);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0],
              "The conduit carries this discharge uniformly at two depths, 2.5945 ft and "
              "2.96827 ft: part full it carries most just below its crown.");

    pipe.known.discharge = 23;
    result = SolveDesign(pipe);
    EXPECT_FALSE(result.value);
    EXPECT_FALSE(result.properties);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0],
              "No uniform depth carries this flow: the discharge exceeds the most the conduit "
              "carries part full, 22.6887 cfs at a depth of 2.81454 ft.");
}

TEST(DesignNotes, WhyNoValueCarriesTheFlow)
{
    struct Case {
        const char *name;
        ChannelShape shape;
        DesignQuantity unknown;
        DesignValues known;
        const char *note;
    } cases[] = {
        {"vertical sides carry more",
         ChannelShape::Trapezoidal,
         DesignQuantity::Side,
         {50, 10, 0.013, 0.001, 1.5, 0},
         "No side slope carries this flow: even vertical sides (side slope 0) carry 59.6484 cfs at this "
         "depth."},
        {"a full pipe at the depth carries more",
         ChannelShape::Circular,
         DesignQuantity::Size,
         {1, 0, 0.013, 0.001, 2, 0},
         "No diameter carries this flow: even the smallest diameter that holds this depth, 2 ft flowing "
         "full, carries "
         "7.15383 cfs."},
        {"side height below the walls",
         ChannelShape::ElongatedCircular,
         DesignQuantity::Side,
         {20, 3, 0.013, 0.001, 1, 0},
         "No side height carries this flow: the depth lies in the bottom half circle, where the side height "
         "does not "
         "change the flow."},
        {"side height bracket without a root",
         ChannelShape::ElongatedCircular,
         DesignQuantity::Side,
         {30, 3, 0.013, 0.001, 3, 0},
         "No side height carries this flow: at this depth a side height from 0 ft to 1.5 ft carries from "
         "21.0919 cfs "
         "to 29.8444 cfs (a greater one carries the same as 1.5 ft); the search between 0 and 1.5 holds no "
         "root."},
        {"side height above the depth of the walls",
         ChannelShape::ElongatedCircular,
         DesignQuantity::Side,
         {40, 3, 0.013, 0.001, 3.5, 0},
         "No side height carries this flow: at this depth a side height from 0.5 ft to 2 ft carries from "
         "27.1777 cfs "
         "to 36.5986 cfs (a greater one carries the same as 2 ft); the search between 0.5 and 2 holds no "
         "root."},
        {"depth above the crown",
         ChannelShape::Circular,
         DesignQuantity::Discharge,
         {0, 3, 0.013, 0.001, 3.5, 0},
         "No discharge carries this flow: the depth 3.5 ft lies above the crown at 3 ft."},
        {"adverse slope",
         ChannelShape::Trapezoidal,
         DesignQuantity::Depth,
         {100, 10, 0.013, -0.001, 0, 2},
         "No uniform depth carries this flow: the invert slope is not positive, so there is no uniform "
         "flow."},
        {"negative n",
         ChannelShape::UShaped,
         DesignQuantity::Depth,
         {10, 3, -0.013, 0.001, 0, 0},
         "No uniform depth carries this flow: the Manning's n is not positive."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesignRequest request;
        request.shape = c.shape;
        request.unknown = c.unknown;
        request.known = c.known;
        const DesignResult result = SolveDesign(request);
        EXPECT_FALSE(result.value);
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_EQ(result.notes[0], c.note);
    }
}

// A pipe of 3 ft at n = 0.013, S = 0.001: full flow about 21.1 cfs, the most
// part full about 22.7 cfs.
TEST(Rating, ConduitRowsAboveFullFlowAndCapacity)
{
    RatingRequest request;
    request.shape = ChannelShape::Circular;
    request.size = 3;
    request.manningsN = 0.013;
    request.slope = 0.001;
    request.discharges = {5, 22, 23};
    const auto rows = ComputeRating(request);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].flag, RatingFlag::None);
    EXPECT_EQ(rows[1].flag, RatingFlag::AboveFullFlow);
    EXPECT_EQ(rows[2].flag, RatingFlag::AboveCapacity);
    EXPECT_FALSE(rows[2].normalDepth);
    EXPECT_FALSE(rows[2].velocity);
    EXPECT_TRUE(rows[2].criticalDepth);
    // The lower of the two depths, as the design answer gives it.
    for (const RatingRow &row : {rows[0], rows[1]}) {
        DesignRequest design;
        design.shape = ChannelShape::Circular;
        design.unknown = DesignQuantity::Depth;
        design.known = {row.discharge, 3, 0.013, 0.001, 0, 0};
        const DesignResult answer = SolveDesign(design);
        ASSERT_TRUE(answer.value);
        ASSERT_TRUE(row.normalDepth);
        EXPECT_NEAR(*row.normalDepth, *answer.value, 1e-12);
        EXPECT_NEAR(*row.velocity, answer.properties->velocity, 1e-9);
        EXPECT_NEAR(*row.froude, answer.properties->froude, 1e-9);
        EXPECT_NEAR(*row.criticalDepth, *answer.criticalDepth, 1e-12);
    }
    EXPECT_STREQ(RatingFlagText(rows[0].flag), "");
    EXPECT_STREQ(RatingFlagText(rows[1].flag), "above full flow");
    EXPECT_STREQ(RatingFlagText(rows[2].flag), "above capacity");
}

TEST(Rating, OpenChannelsAreNeverFlagged)
{
    RatingRequest request;
    request.shape = ChannelShape::UShaped;
    request.size = 3;
    request.manningsN = 0.013;
    request.slope = 0.001;
    request.discharges = {5, 50, 500};
    for (const RatingRow &row : ComputeRating(request)) {
        EXPECT_EQ(row.flag, RatingFlag::None);
        EXPECT_TRUE(row.normalDepth);
    }
}

// The texts as the input fields and Compute take them.
TEST(DesignTexts, FieldRulesAndComputesMessages)
{
    const DesignTexts good{"20", "3", "0.013", "0.002", "1.5", "2"};
    struct Case {
        const char *name;
        DesignQuantity changed;
        const char *text;
        Message message;
    } cases[] = {
        {"letters", DesignQuantity::ManningsN, "0.0l3", messages::InputError()},
        {"two points", DesignQuantity::Side, "1.2.3", messages::InputError()},
        {"zero discharge", DesignQuantity::Discharge, "0", messages::InsufficientInputData()},
        {"a point", DesignQuantity::Size, ".", messages::InsufficientInputData()},
        {"zero in single precision", DesignQuantity::Depth, "1E-50", messages::InsufficientInputData()},
        {"empty n", DesignQuantity::ManningsN, "", messages::InsufficientInputData()},
        {"zero slope", DesignQuantity::Slope, "-", messages::SlopeError()},
        {"beyond single precision", DesignQuantity::Size, "1E39", messages::UnknownError()},
        {"side beyond single precision", DesignQuantity::Side, "1E39", messages::UnknownError()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesignTexts texts = good;
        texts[c.changed] = c.text;
        DesignValues values;
        const auto refusal = ReadDesignTexts(texts, values);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(*refusal, c.message);
    }

    // The numeric test of every text comes first; then the fields in order.
    DesignTexts texts = good;
    texts.discharge = "0";
    texts.side = "x";
    DesignValues values;
    EXPECT_EQ(ReadDesignTexts(texts, values), messages::InputError());
    texts.side = "2";
    texts.slope = "0";
    EXPECT_EQ(ReadDesignTexts(texts, values), messages::InsufficientInputData());

    // An empty side is 0, an absent text is not read, and the values keep
    // what was typed rather than its single-precision neighbour.
    texts = good;
    texts.side = "";
    texts.depth.reset();
    ASSERT_FALSE(ReadDesignTexts(texts, values));
    EXPECT_EQ(values.side, 0);
    EXPECT_EQ(values.depth, 0);
    EXPECT_EQ(values.manningsN, 0.013);
    EXPECT_EQ(values.slope, 0.002);
}

TEST(DesignNumbers, SignificantDigits)
{
    EXPECT_EQ(FormatSignificant(2.604511244190153), "2.60451");
    EXPECT_EQ(FormatSignificant(22.68921, 4), "22.69");
}
