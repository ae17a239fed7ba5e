/*
 * Checks the hydraulics of a channel section given as station and elevation points against
 * independent answers: the formulas for described shapes, sums worked by hand, and the inputs a
 * result was made from. Small builders fill an IrregularSection, which goes to SolveSection,
 * RateSection, StageDischargeTable or DesignSection, or into a PreparedSection that is asked for
 * single quantities. SolveSection takes the slope and then either a discharge or a depth, and
 * returns an optional answer beside an error text. Depths are measured from the lowest point of
 * the section, elevations on the scale of the points.
 */
#include "engine/hydraulics/irregularsection.h"
#include "engine/hydraulics/sectionproperties.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sluvara;

namespace {

// The roughness kind stays at its default, under which the one n covers the whole section.
IrregularSection OneN(std::vector<SectionPoint> points, double n = 0.013,
                      UnitSystem units = UnitSystem::English)
{
    IrregularSection s;
    s.units = units;
    s.points = std::move(points);
    s.roughness.n = n;
    return s;
}

// The bank stations split the section in three: left n up to leftBank, channel n between the
// banks, right n beyond rightBank. Setting the kind is what makes these values count in place of
// the single n.
IrregularSection Banks(std::vector<SectionPoint> points, double left, double channel, double right,
                       double leftBank, double rightBank)
{
    IrregularSection s;
    s.points = std::move(points);
    s.roughness.kind = RoughnessKind::Banks;
    s.roughness.left = left;
    s.roughness.channel = channel;
    s.roughness.right = right;
    s.roughness.leftBank = leftBank;
    s.roughness.rightBank = rightBank;
    return s;
}

// A wide floodplain at 3 ft on each side of a main channel 10 ft wide and 3 ft deep.
IrregularSection Floodplains()
{
    // Two points at one station make a vertical wall. The banks stand at the channel's own walls,
    // so each overbank is a flat 95 ft wide with a wall at its outer end.
    return Banks({{0, 6}, {0, 3}, {95, 3}, {95, 0}, {105, 0}, {105, 3}, {200, 3}, {200, 6}}, 0.05, 0.03, 0.05,
                 95, 105);
}

}  // namespace

// A described shape entered as points gives the shape's own answers.
TEST(IrregularSection, ShapesAsPointsMatchTheShapeAnalysis)
{
    // The side slope of each shape is run over rise of the points: 10 ft across for 5 ft up gives
    // 2, and 4.5 m for 3 m gives 1.5. Vertical walls give 0.
    const struct {
        const char *name;
        IrregularSection section;
        SectionGeometry shape;
        double Q, So;
    } cases[] = {
        {"trapezoid",
         OneN({{0, 5}, {10, 0}, {20, 0}, {30, 5}}),
         {ChannelShape::Trapezoidal, 10, 2},
         100,
         0.001},
        {"rectangle between walls",
         OneN({{0, 4}, {0, 0}, {8, 0}, {8, 4}}),
         {ChannelShape::Trapezoidal, 8, 0},
         50,
         0.002},
        {"trapezoid in SI",
         OneN({{0, 3}, {4.5, 0}, {7.5, 0}, {12, 3}}, 0.015, UnitSystem::SI),
         {ChannelShape::Trapezoidal, 3, 1.5},
         12,
         0.0005},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = SolveSection({c.section, c.So, c.Q, std::nullopt});
        ASSERT_TRUE(outcome.answer) << outcome.error;
        const SectionAnswer &a = *outcome.answer;
        const std::vector<double> yn =
            normalDepths(c.shape, {c.section.units, c.Q, c.section.roughness.n, c.So});
        const auto yc = criticalDepth(c.shape, c.Q, c.section.units);
        ASSERT_EQ(yn.size(), 1u);
        ASSERT_TRUE(yc && a.normalDepth && a.criticalDepth);
        // Depths come from a search and are compared to one part in 1e9. Area, perimeter and
        // conveyance are evaluated directly at the depth found, so they are held to one part in
        // 1e12.
        EXPECT_NEAR(*a.normalDepth, yn[0], 1e-9 * yn[0]);
        EXPECT_NEAR(*a.criticalDepth, *yc, 1e-9 * *yc);
        EXPECT_EQ(a.criticalDepths.size(), 1u);
        const IrregularProperties &p = *a.properties;
        EXPECT_NEAR(p.area, flowArea(c.shape, p.depth), 1e-12 * p.area);
        EXPECT_NEAR(p.wettedPerimeter, wettedPerimeter(c.shape, p.depth), 1e-12 * p.wettedPerimeter);
        EXPECT_NEAR(p.conveyance, conveyance(c.shape, c.section.roughness.n, c.section.units, p.depth),
                    1e-12 * p.conveyance);
        // With one n and one wet part there is a single mean velocity, so alpha is exactly 1 and
        // no tolerance is needed.
        EXPECT_EQ(p.alpha, 1);
        EXPECT_EQ(p.wetParts, 1);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(a.notes.empty()) << a.notes.front();
    }
}

// A river section with left overbank, channel and right overbank n, at the
// water surface 326 ft; the subsection values by hand, strip by strip:
// left overbank A 285 ft², P 85.2296 ft; channel A 297.5 ft², P 34.7578 ft;
// right overbank A 225 ft², P 80.1830 ft; Q = sum 1.486/n A R^(2/3) S^(1/2).
TEST(IrregularSection, CompoundRiverSectionBySubsection)
{
    const IrregularSection river = Banks({{0, 330},
                                          {30, 326},
                                          {55, 324},
                                          {75, 322},
                                          {115, 320},
                                          {130, 314},
                                          {140, 314},
                                          {145, 321},
                                          {175, 322},
                                          {195, 324},
                                          {225, 326},
                                          {245, 330}},
                                         0.065, 0.045, 0.065, 115, 145);
    // A depth is given and no discharge, so the discharge is computed. The lowest point is at 314
    // ft, which puts the surface at 314 + 12 = 326 ft.
    const auto outcome = SolveSection({river, 0.001, std::nullopt, 12.0});
    ASSERT_TRUE(outcome.answer) << outcome.error;
    const IrregularProperties &p = *outcome.answer->properties;
    EXPECT_DOUBLE_EQ(p.elevation, 326);
    ASSERT_EQ(p.subsections.size(), 3u);
    // Only ground counts as wetted perimeter, not the water line between two subsections. For the
    // channel that is hypot(15, 6) + 10 + hypot(5, 7) = 34.758 ft, with nothing added for the
    // upright lines at stations 115 and 145. Counting those would raise the perimeter and lower
    // the discharge.
    const double hand[3][2] = {{285, 85.22959243921227},
                               {297.5, 34.75781968844613},
                               {225, 80.18300603859487}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.subsections[i].area, hand[i][0], 1e-9);
        EXPECT_NEAR(p.subsections[i].wettedPerimeter, hand[i][1], 1e-9);
    }
    EXPECT_NEAR(outcome.answer->discharge, 2084.2656334820867, 1e-6);
    EXPECT_NEAR(p.area, 807.5, 1e-9);
    // The subsections flow at different velocities, so the velocity head of the mean flow is too
    // small and alpha must exceed 1.
    EXPECT_GT(p.alpha, 1);
    // The normal depth of that discharge is the depth it came from.
    EXPECT_NEAR(*outcome.answer->normalDepth, 12, 1e-9);
}

TEST(IrregularSection, IslandsWallsBermsAndSeveralCriticalDepths)
{
    // Two wet parts either side of an island.
    auto island =
        SolveSection({OneN({{0, 5}, {10, 0}, {20, 3}, {30, 0}, {40, 5}}), 0.001, std::nullopt, 2.0});
    ASSERT_TRUE(island.answer);
    // The water at 2 ft stays below the island's top at 3 ft. The left part runs from station 6 to
    // 16 2/3, a triangle 2 ft deep, and the right part mirrors it, hence the factor 2.
    EXPECT_EQ(island.answer->properties->wetParts, 2);
    EXPECT_NEAR(island.answer->properties->area, 2 * (0.5 * (16 + 2.0 / 3 - 6) * 2), 1e-12);
    EXPECT_NEAR(island.answer->properties->topWidth, 2 * (16 + 2.0 / 3 - 6), 1e-12);
    EXPECT_EQ(island.answer->notes.back(),
              "At this depth the water stands in 2 separate parts of the section.");

    // Water above the lower end is held by a wall there, whose height is wet.
    auto low = SolveSection({OneN({{0, 2}, {10, 0}, {20, 0}, {30, 5}}), 0.001, std::nullopt, 3.0});
    ASSERT_TRUE(low.answer);
    const IrregularProperties &w = *low.answer->properties;
    // The left end stands at 2 ft and the water at 3 ft, so the assumed wall adds 1 ft of
    // perimeter. On the right the bank rises 5 ft in 10, so the water reaches 6 ft up it.
    EXPECT_NEAR(w.wettedPerimeter, 1 + std::hypot(10, 2) + 10 + std::hypot(6, 3), 1e-12);
    EXPECT_NEAR(w.area, (3 * 10 - 0.5 * 10 * 2) + 3 * 10 + 0.5 * 6 * 3, 1e-12);
    EXPECT_EQ(
        low.answer->notes.front(),
        "The water surface (elevation 3) stands above the section's left end (elevation 2): the water "
        "would spill out of the section there, and a vertical wall was assumed. Survey the section wider or "
        "higher for a true answer.");

    // A flat berm at 3 ft in one roughness: the conveyance falls as the
    // water spreads over it, and some discharges have three uniform depths.
    const IrregularSection berm = OneN({{0, 8}, {0, 3}, {40, 3}, {40, 0}, {50, 0}, {50, 8}}, 0.03);
    const PreparedSection prepared(berm);
    const auto falls = prepared.conveyanceFalls();
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(falls[0].from, 3);
    // The range ends where the conveyance is back at its value for 3 ft, not where it is lowest.
    // At 3 ft the area is 30 ft² and the perimeter 16 ft; at 3.3959 ft they are about 49.8 ft² and
    // 56.8 ft, and A^(5/3) / P^(2/3) is the same for both.
    EXPECT_NEAR(falls[0].to, 3.3959, 1e-4);
    // One percent under the discharge at 3 ft is carried once below the berm and again above it,
    // before the conveyance has recovered.
    const double Q = prepared.discharge(3, 0.001) * 0.99;
    const std::vector<double> depths = prepared.normalDepths(Q, 0.001);
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_LT(depths[0], 3);
    EXPECT_GT(depths[2], 3);
    // The middle depth is left out. As the water passes 3 ft the perimeter jumps from 16 to 56 ft,
    // and the discharge drops through Q at once, so no depth there carries exactly Q.
    for (const double y : {depths[0], depths[2]})
        EXPECT_NEAR(prepared.discharge(y, 0.001), Q, 1e-9 * Q);
    const auto answer = SolveSection({berm, 0.001, Q, std::nullopt});
    // Where several uniform depths exist, the lowest is given as the normal depth.
    EXPECT_EQ(answer.answer->normalDepth, depths[0]);
    EXPECT_NE(answer.answer->notes[1].find("Conveyance falls as the depth rises above 3 ft"),
              std::string::npos);

    // A main channel and wide floodplains: two minima of specific energy,
    // the lower one in the channel alone at the rectangle's (Q²/(g b²))^(1/3).
    const auto two = SolveSection({Floodplains(), 0.001, 250.0, std::nullopt});
    ASSERT_TRUE(two.answer);
    ASSERT_EQ(two.answer->criticalDepths.size(), 2u);
    // The formula holds only while the water stays inside the 10 ft channel. For 250 ft³/s it
    // gives about 2.69 ft, below the floodplains at 3 ft, so this is a true minimum of the
    // section.
    const double rectangle = std::cbrt(250.0 * 250 / (gravity(UnitSystem::English) * 100));
    EXPECT_NEAR(two.answer->criticalDepths[1], rectangle, 1e-9);
    EXPECT_GT(two.answer->criticalDepths[0], 3);  // on the floodplains, with the least energy
    const PreparedSection floodplains(Floodplains());
    // Critical depths are listed by rising specific energy and not by depth: the one on the
    // floodplains comes first although it is deeper. The first is also the one reported as the
    // critical depth.
    EXPECT_LT(floodplains.specificEnergy(two.answer->criticalDepths[0], 250),
              floodplains.specificEnergy(two.answer->criticalDepths[1], 250));
    EXPECT_EQ(two.answer->criticalDepth, two.answer->criticalDepths[0]);
}

TEST(IrregularSection, RefusalsSayWhatIsWrong)
{
    const std::vector<SectionPoint> v{{0, 5}, {10, 0}, {20, 5}};
    // The first break must stand at the section's left end, here station 0, or the ground before
    // it has no n. Starting at station 2 is therefore refused, and the two copies below begin at 0
    // so that they reach the checks on order and on range.
    IrregularSection breaks = OneN(v);
    breaks.roughness.kind = RoughnessKind::Breaks;
    breaks.roughness.breaks = {{2, 0.03}, {8, 0.02}};
    IrregularSection unordered = breaks;
    unordered.roughness.breaks = {{0, 0.03}, {12, 0.02}, {11, 0.02}};
    IrregularSection outside = breaks;
    outside.roughness.breaks = {{0, 0.03}, {25, 0.02}};
    const struct {
        IrregularSection section;
        const char *message;
    } cases[] = {
        {OneN({{0, 5}, {10, 0}}), "A section needs at least 3 points; it has 2."},
        {OneN({{0, 5}, {10, 0}, {8, 1}, {20, 5}}),
         "The stations go back at point 3: station 8 lies left of the station before it, 10."},
        {OneN({{0, 5}, {10, NAN}, {20, 5}}), "Point 2 has a station or elevation that is not a number."},
        {OneN({{0, 8}, {0, 3}, {1.1e83, 5}}), "Point 3 has a station or elevation beyond 100000000 in size."},
        {OneN({{3, 5}, {3, 0}, {3, 5}}), "The section has no width: every point stands at station 3."},
        {OneN(v, 0), "Manning's n must be greater than 0; the section's is 0."},
        {OneN({{0, 4}, {30, -74}, {40, 0}}, 8.02e-60),
         "Manning's n must be at least 0.001; the section's is 8.02e-60."},
        {Banks(v, 0.05, 0.03, 0.05, -1, 15),
         "The left bank station, -1, lies outside the section (stations 0 to 20)."},
        {Banks(v, 0.05, 0.03, 0.05, 5, 25),
         "The right bank station, 25, lies outside the section (stations 0 to 20)."},
        {Banks(v, 0.05, 0.03, 0.05, 15, 5),
         "The left bank station (15) lies right of the right bank station (5)."},
        {Banks(v, 0.05, -0.03, 0.05, 5, 15), "Manning's n must be greater than 0; the channel's is -0.03."},
        {breaks,
         "The first n break (station 2) lies right of the section's left end (stations 0 to 20): no n covers "
         "the ground left of it."},
        {unordered,
         "The n break stations must rise from left to right: n break 3 (station 11) does not lie right "
         "of the one before it."},
        {outside, "The station of n break 2, 25, lies outside the section (stations 0 to 20)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const SectionOutcome outcome = SolveSection({c.section, 0.001, 10.0, std::nullopt});
        EXPECT_FALSE(outcome.answer);
        EXPECT_EQ(outcome.error, c.message);
        // Rating a section refuses it with the same words as solving it does, so the two entry
        // points must keep sharing these rules.
        EXPECT_EQ(RateSection(c.section, 0.001, {10}).error, c.message);
    }
    EXPECT_EQ(SolveSection({OneN(v), 0, 10.0, std::nullopt}).error, "The slope must be greater than 0.");
    EXPECT_EQ(SolveSection({OneN(v), 0.001, -1.0, std::nullopt}).error,
              "The discharge must be greater than 0.");
    // Discharge and depth exclude each other, since either one settles the other at a given slope.
    EXPECT_EQ(SolveSection({OneN(v), 0.001, 1.0, 1.0}).error, "Give either a discharge or a depth.");
}

TEST(IrregularSection, BreaksAndHortonsCompositeN)
{
    // n breaks at the bank stations are the same subsections as the banks.
    IrregularSection breaks = Floodplains();
    breaks.roughness.kind = RoughnessKind::Breaks;
    // A break's n holds from its station to the next break, so these three give the ground the
    // same n as the banks at 95 and 105.
    breaks.roughness.breaks = {{0, 0.05}, {95, 0.03}, {105, 0.05}};
    // The depths cover the channel alone (1), the floodplains under water (3.5 and 5) and water
    // above the section's ends at 6 ft (8), so the two forms must agree in all three ranges.
    const PreparedSection a(breaks), b(Floodplains());
    for (const double y : {1.0, 3.5, 5.0, 8.0})
        EXPECT_DOUBLE_EQ(a.conveyance(y), b.conveyance(y));

    // Horton: n_c = (sum P_i n_i^1.5 / P)^(2/3) for the whole section.
    IrregularSection horton = Floodplains();
    horton.compositeN = true;
    const IrregularProperties p = PreparedSection(horton).properties(4, 100);
    // At a depth of 4 ft the floodplains are 1 ft under water: each has 95 ft of bed and 1 ft of
    // end wall. The channel has its 10 ft bed and two 3 ft walls.
    const double P1 = 95 + 1, P2 = 10 + 2 * 3, P3 = 95 + 1;
    const double nc = std::pow(
        (P1 * std::pow(0.05, 1.5) + P2 * std::pow(0.03, 1.5) + P3 * std::pow(0.05, 1.5)) / (P1 + P2 + P3),
        2.0 / 3);
    const double A = 200 * 1 + 10 * 3;
    EXPECT_NEAR(p.conveyance, 1.486 / nc * A * std::pow(A / (P1 + P2 + P3), 2.0 / 3), 1e-9 * p.conveyance);
    // The composite n turns the section into one part with one velocity, so alpha is 1 even though
    // three n values went in.
    EXPECT_EQ(p.alpha, 1);
}

TEST(IrregularSection, RatingAndStageDischargeRows)
{
    const IrregularSection trapezoid = OneN({{0, 5}, {10, 0}, {20, 0}, {30, 5}});
    // At the top of the banks, 5 ft, this section carries about 767 ft³/s. So 100 stays inside it,
    // while 2000 needs a higher surface and gets the wall flag.
    const SectionRating rating = RateSection(trapezoid, 0.001, {100, 2000});
    ASSERT_EQ(rating.rows.size(), 2u);
    const SectionGeometry shape{ChannelShape::Trapezoidal, 10, 2};
    EXPECT_NEAR(*rating.rows[0].normalDepth, normalDepths(shape, {UnitSystem::English, 100, 0.013, 0.001})[0],
                1e-9);
    EXPECT_NEAR(*rating.rows[0].velocity, 100 / flowArea(shape, *rating.rows[0].normalDepth), 1e-9);
    EXPECT_STREQ(SectionRatingFlagText(rating.rows[0]), "");
    EXPECT_STREQ(SectionRatingFlagText(rating.rows[1]), "wall assumed");  // above the 5 ft banks

    const StageDischarge table = StageDischargeTable(trapezoid, 0.001, {0, 1, 2});
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].discharge, 0);
    EXPECT_NEAR(table.rows[2].discharge, uniformDischarge(shape, 0.013, 0.001, UnitSystem::English, 2), 1e-9);
    // At 1 ft the area is 10 + 2 = 12 ft² and the surface 10 + 2 * 2 = 14 ft wide.
    EXPECT_NEAR(table.rows[1].area, 12, 1e-12);
    EXPECT_NEAR(table.rows[1].topWidth, 14, 1e-12);

    // A depth too small to raise a high water surface holds no water.
    const StageDischarge high =
        StageDischargeTable(OneN({{0, 1005}, {10, 1000}, {20, 1005}}), 0.001, {1e-300, -1, NAN});
    // In double precision 1000 + 1e-300 is still 1000, so the surface does not leave the lowest
    // point. The negative depth and the NAN also give rows with zeros instead of stopping the
    // table.
    for (const StageDischargeRow &row : high.rows) {
        EXPECT_EQ(row.area, 0);
        EXPECT_EQ(row.discharge, 0);
    }
}

// Each unknown solved comes back as the value the others were made from.
TEST(IrregularSection, DesignSolvesEachUnknown)
{
    const IrregularSection river = Floodplains();
    // The discharge is made from depth 4 and slope 0.001, so the three values fit together and
    // each can be asked for from the other two.
    const double Q = PreparedSection(river).discharge(4, 0.001);
    const struct {
        SectionUnknown unknown;
        double expected;
    } cases[] = {{SectionUnknown::Discharge, Q}, {SectionUnknown::Depth, 4}, {SectionUnknown::Slope, 0.001}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unknown));
        const SectionDesign d = DesignSection({river, c.unknown, Q, 4, 0.001});
        ASSERT_TRUE(d.value) << d.error;
        EXPECT_NEAR(*d.value, c.expected, 1e-9 * c.expected);
        ASSERT_TRUE(d.answer);
        EXPECT_NEAR(d.answer->discharge, Q, 1e-9 * Q);
    }
    const IrregularSection trapezoid = OneN({{0, 5}, {10, 0}, {20, 0}, {30, 5}}, 0.02);
    const double Qt = PreparedSection(trapezoid).discharge(2, 0.001);
    IrregularSection other = trapezoid;
    // The section goes in with the wrong n, 0.05, so the 0.02 expected back can only come from the
    // discharge, depth and slope.
    other.roughness.n = 0.05;
    const SectionDesign n = DesignSection({other, SectionUnknown::ManningsN, Qt, 2, 0.001});
    ASSERT_TRUE(n.value) << n.error;
    EXPECT_NEAR(*n.value, 0.02, 1e-12);
    // With several n values one discharge cannot tell them apart, so the request is refused.
    EXPECT_EQ(DesignSection({river, SectionUnknown::ManningsN, Q, 4, 0.001}).error,
              "Solving for n needs a section of one n.");
    EXPECT_EQ(DesignSection({river, SectionUnknown::Depth, 0, 4, 0.001}).error,
              "The discharge must be greater than 0.");
}
