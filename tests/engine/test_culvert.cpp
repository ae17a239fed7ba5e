// Culvert headwater against hand computations from HDS-5's equations, the
// overtopping split, the performance curve, the refusals and the reading
// of named texts.
//
// The expected headwaters were worked out by hand (a calculator on the
// equations: critical depth of the pipe by halving, Manning's normal depth,
// and for part-full barrels a direct step in 200000 depth steps), not by
// this program.
#include "engine/hydraulics/culvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace sluvara;

namespace {

constexpr auto English = UnitSystem::English;
constexpr auto SI = UnitSystem::SI;
constexpr auto Circular = BarrelShape::Circular;
constexpr auto Box = BarrelShape::Box;

CulvertInputs culvert(UnitSystem units, BarrelShape barrel, double D, double B, double L, double S, double n,
                      const char *inlet, double Q, double tailwater)
{
    CulvertInputs in;
    in.units = units;
    in.barrel = barrel;
    in.diameter = D;
    in.span = B;
    in.length = L;
    in.slope = S;
    in.n = n;
    in.inlet = inlet;
    in.discharge = Q;
    in.tailwater = tailwater;
    return in;
}

CulvertResult computed(const CulvertInputs &in)
{
    const CulvertOutcome outcome = ComputeCulvert(in);
    EXPECT_FALSE(outcome.error) << outcome.error->text;
    return outcome.result;
}

void expectWithin(double actual, double expected, double share = 0.005)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * share);
}

struct InletCase {
    const char *name;
    CulvertInputs inputs;
    double headwater;
    InletCondition condition;
    int form;
};

// Both unit systems, both barrels, both forms and all three conditions.
const InletCase kInletCases[] = {
    {"pipe_unsubmerged",
     culvert(English, Circular, 3, 0, 100, 0.01, 0.013, "concrete-square-headwall", 20, 0.5), 2.05545,
     InletCondition::Unsubmerged, 1},
    {"pipe_submerged", culvert(English, Circular, 3, 0, 100, 0.01, 0.024, "cmp-projecting", 60, 0.5), 5.58940,
     InletCondition::Submerged, 1},
    {"pipe_transition",
     culvert(English, Circular, 3, 0, 100, 0.01, 0.013, "concrete-groove-headwall", 45, 0.5), 3.32388,
     InletCondition::Transition, 1},
    {"pipe_mitered_si", culvert(SI, Circular, 1.2, 0, 40, 0.02, 0.024, "cmp-mitered", 1.0, 0.2), 0.807732,
     InletCondition::Unsubmerged, 1},
    {"box_form1_si", culvert(SI, Box, 1.5, 2, 30, 0.01, 0.012, "box-wingwall-30-75", 4, 0.3), 1.18169,
     InletCondition::Unsubmerged, 1},
    {"box_form2_unsubmerged_si", culvert(SI, Box, 1.5, 2, 30, 0.01, 0.012, "box-headwall-chamfer", 5, 0.3),
     1.40986, InletCondition::Unsubmerged, 2},
    {"box_form2_transition_si", culvert(SI, Box, 1.5, 2, 30, 0.01, 0.012, "box-headwall-chamfer", 7.5, 0.3),
     1.89795, InletCondition::Transition, 2},
    {"box_form2_submerged_si", culvert(SI, Box, 1.5, 2, 30, 0.01, 0.012, "box-headwall-chamfer", 10, 0.3),
     2.54405, InletCondition::Submerged, 2},
    {"box_submerged", culvert(English, Box, 4, 6, 80, 0.005, 0.012, "box-wingwall-0", 300, 1), 9.87938,
     InletCondition::Submerged, 1},
};

class InletControlCase : public ::testing::TestWithParam<InletCase> {};

TEST_P(InletControlCase, MatchesTheHandComputation)
{
    const InletCase &c = GetParam();
    const CulvertResult r = computed(c.inputs);
    expectWithin(r.inletControl.headwater, c.headwater);
    EXPECT_EQ(r.inletControl.condition, c.condition);
    EXPECT_EQ(r.inletControl.form, c.form);
}

INSTANTIATE_TEST_SUITE_P(Culvert, InletControlCase, ::testing::ValuesIn(kInletCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

struct OutletCase {
    const char *name;
    CulvertInputs inputs;
    double headwater;
    BarrelFlow flow;
    CulvertControl control;
};

const OutletCase kOutletCases[] = {
    // Tailwater above the crown: ho = TW, HW = ho + H - L·S.
    {"full_tailwater_above_crown",
     culvert(English, Circular, 3, 0, 200, 0.005, 0.013, "concrete-square-headwall", 60, 3.5), 5.78601,
     BarrelFlow::Full, CulvertControl::Outlet},
    {"full_box_si", culvert(SI, Box, 1.5, 2, 50, 0.002, 0.013, "box-wingwall-90-15", 6, 1.8), 2.11017,
     BarrelFlow::Full, CulvertControl::Outlet},
    // Critical depth at the crown: ho = (dc + D)/2 with the tailwater low.
    {"full_critical_at_crown", culvert(English, Box, 4, 6, 80, 0.005, 0.012, "box-wingwall-0", 300, 1),
     8.36064, BarrelFlow::Full, CulvertControl::Inlet},
    // A long mild barrel: the inlet depth is the normal depth.
    {"part_full_to_normal_depth",
     culvert(English, Circular, 4, 0, 2000, 0.002, 0.013, "concrete-square-headwall", 30, 0), 2.50988,
     BarrelFlow::PartFull, CulvertControl::Outlet},
    {"part_full_box_si", culvert(SI, Box, 1.5, 2, 3000, 0.001, 0.013, "box-wingwall-30-75", 3, 0), 1.14989,
     BarrelFlow::PartFull, CulvertControl::Outlet},
    // Backwater from the tailwater, falling upstream toward normal depth.
    {"part_full_backwater",
     culvert(English, Circular, 4, 0, 500, 0.002, 0.013, "concrete-square-headwall", 30, 3.0), 2.65725,
     BarrelFlow::PartFull, CulvertControl::Outlet},
    {"part_full_horizontal_si", culvert(SI, Box, 1.5, 2, 60, 0.0, 0.013, "box-wingwall-30-75", 3, 0.8),
     1.11596, BarrelFlow::PartFull, CulvertControl::Outlet},
    // Rising to the crown part way, full from there to the inlet.
    {"part_full_reaching_crown",
     culvert(English, Circular, 3, 0, 300, 0.001, 0.013, "concrete-square-headwall", 40, 1.0), 3.96694,
     BarrelFlow::PartFull, CulvertControl::Outlet},
    {"part_full_crown_projecting",
     culvert(English, Circular, 3, 0, 100, 0.01, 0.024, "cmp-projecting", 60, 0.5), 6.61692,
     BarrelFlow::PartFull, CulvertControl::Outlet},
};

class OutletControlCase : public ::testing::TestWithParam<OutletCase> {};

TEST_P(OutletControlCase, MatchesTheHandComputation)
{
    const OutletCase &c = GetParam();
    const CulvertResult r = computed(c.inputs);
    expectWithin(r.outletControl.headwater, c.headwater);
    EXPECT_EQ(r.outletControl.barrelFlow, c.flow);
    EXPECT_EQ(r.control, c.control);
    EXPECT_EQ(r.headwater,
              c.control == CulvertControl::Outlet ? r.outletControl.headwater : r.inletControl.headwater);
}

INSTANTIATE_TEST_SUITE_P(Culvert, OutletControlCase, ::testing::ValuesIn(kOutletCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(Culvert, CrownReachedPartWayIsReportedWithItsDistance)
{
    const CulvertResult r =
        computed(culvert(English, Circular, 3, 0, 300, 0.001, 0.013, "concrete-square-headwall", 40, 1.0));
    ASSERT_TRUE(r.outletControl.crownDistance);
    expectWithin(*r.outletControl.crownDistance, 214.078);
    EXPECT_EQ(r.notes.back(),
              "The water surface reaches the crown 214.1 ft upstream of the outlet; from there "
              "to the inlet the barrel flows full.");
}

TEST(Culvert, SteepBarrelIsInInletControlAndSaysSo)
{
    // Critical depth 1.435 ft, normal depth 1.126 ft: supercritical throughout.
    const CulvertResult r =
        computed(culvert(English, Circular, 3, 0, 100, 0.01, 0.013, "concrete-square-headwall", 20, 0.5));
    EXPECT_EQ(r.outletControl.barrelFlow, BarrelFlow::Supercritical);
    EXPECT_EQ(r.control, CulvertControl::Inlet);
    EXPECT_GT(r.outletControl.headwater, r.inletControl.headwater);
    EXPECT_EQ(r.headwater, r.inletControl.headwater);
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[0], "The inlet controls: the headwater is 2.055 ft, 0.6851 times the barrel's rise.");
    EXPECT_EQ(r.notes[1],
              "The barrel is steep and its flow supercritical throughout, so the inlet controls.");
    // The outlet depth is the S2 curve's after 100 ft, between normal and critical depth.
    ASSERT_TRUE(r.normalDepth);
    EXPECT_GT(r.outletDepth, *r.normalDepth);
    EXPECT_LT(r.outletDepth, r.criticalDepth);
}

TEST(Culvert, TailwaterAboveCriticalOnASteepBarrelJumpsInside)
{
    const CulvertResult r =
        computed(culvert(English, Circular, 3, 0, 100, 0.03, 0.013, "concrete-square-headwall", 40, 2.5));
    EXPECT_EQ(r.outletControl.barrelFlow, BarrelFlow::Supercritical);
    EXPECT_EQ(r.control, CulvertControl::Inlet);
    EXPECT_EQ(r.outletDepth, 2.5);
    EXPECT_EQ(r.notes.back(),
              "The barrel is steep: the flow enters it supercritical and jumps to the tailwater "
              "inside it, so the inlet controls.");
}

TEST(Culvert, TailwaterChannelGivesItsNormalDepth)
{
    CulvertInputs in = culvert(English, Circular, 2, 0, 100, 0.005, 0.013, "concrete-square-headwall", 60, 0);
    in.tailwater.reset();
    in.tailwaterChannel = TailwaterChannel{10, 2, 0.03, 0.001};
    const CulvertResult r = computed(in);
    // Manning in the trapezoid: 2.05872 ft; above the crown, so full.
    expectWithin(r.outletControl.tailwater, 2.05872);
    expectWithin(r.outletControl.headwater, 17.0332);
    EXPECT_EQ(r.outletControl.barrelFlow, BarrelFlow::Full);
    EXPECT_EQ(r.notes[1], "The tailwater is the normal depth of the channel downstream at 60 cfs: 2.059 ft.");
}

TEST(Culvert, BarrelsShareTheFlow)
{
    CulvertInputs one = culvert(SI, Box, 1.5, 2, 30, 0.01, 0.012, "box-headwall-chamfer", 5, 0.3);
    CulvertInputs three = one;
    three.discharge = 15;
    three.barrels = 3;
    EXPECT_EQ(computed(three).headwater, computed(one).headwater);
    EXPECT_EQ(computed(three).outletVelocity, computed(one).outletVelocity);
}

struct OvertoppingCase {
    const char *name;
    CulvertInputs inputs;
    double crestHeight, crestLength;
    double culvertDischarge;  // by hand; 0 to check only the sum
};

const OvertoppingCase kOvertopping[] = {
    // Inlet control submerged: Qc + 3.0·50·(HW(Qc) - 5)^1.5 = 150 gives 68.0464 cfs.
    {"english_pipe", culvert(English, Circular, 3, 0, 100, 0.02, 0.013, "concrete-square-headwall", 150, 1),
     5, 50, 68.0464},
    {"si_twin_box", culvert(SI, Box, 1.5, 2, 30, 0.001, 0.013, "box-wingwall-0", 20, 1.0), 2.5, 20, 0},
    {"outlet_control",
     culvert(English, Circular, 3, 0, 300, 0.001, 0.013, "concrete-square-headwall", 80, 2.0), 4, 30, 0},
};

class OvertoppingSplit : public ::testing::TestWithParam<OvertoppingCase> {};

TEST_P(OvertoppingSplit, FlowsAddUpToTheTotal)
{
    const OvertoppingCase &c = GetParam();
    CulvertInputs in = c.inputs;
    in.crestHeight = c.crestHeight;
    in.crestLength = c.crestLength;
    if (in.units == SI)
        in.barrels = 2;
    const CulvertResult r = computed(in);
    ASSERT_TRUE(r.overtopping);
    const Overtopping &o = *r.overtopping;
    EXPECT_NEAR(o.culvertDischarge + o.roadwayDischarge, in.discharge, 1e-6);
    EXPECT_GT(o.roadwayDischarge, 0);
    EXPECT_NEAR(r.headwater, c.crestHeight + o.headOverCrest, 1e-9);
    const double weir = (in.units == SI ? 1.66 : 3.0) * c.crestLength * std::pow(o.headOverCrest, 1.5);
    EXPECT_NEAR(o.roadwayDischarge, weir, 1e-9);
    // The barrels need the same headwater for their share.
    const double barrels =
        r.control == CulvertControl::Inlet ? r.inletControl.headwater : r.outletControl.headwater;
    EXPECT_NEAR(barrels, r.headwater, 1e-6);
    if (c.culvertDischarge > 0)
        expectWithin(o.culvertDischarge, c.culvertDischarge);
}

INSTANTIATE_TEST_SUITE_P(Culvert, OvertoppingSplit, ::testing::ValuesIn(kOvertopping),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(Culvert, NoOvertoppingBelowTheCrest)
{
    CulvertInputs in =
        culvert(English, Circular, 3, 0, 100, 0.01, 0.013, "concrete-square-headwall", 20, 0.5);
    in.crestHeight = 6;
    in.crestLength = 40;
    in.weirCoefficient = 2.8;
    const CulvertResult r = computed(in);
    EXPECT_FALSE(r.overtopping);
    EXPECT_EQ(r.notes.back(), "The road does not overtop: the headwater stays 3.945 ft below its crest.");
}

TEST(Culvert, RoadUnderWaterAtAnyFlowIsNotSplit)
{
    // An adverse barrel 100 ft long rising 5 ft: the tailwater pool alone
    // stands 6 ft above the inlet invert, over a crest at 4 ft.
    CulvertInputs in = culvert(English, Circular, 3, 0, 100, -0.05, 0.013, "concrete-square-headwall", 20, 1);
    in.crestHeight = 4;
    in.crestLength = 30;
    const CulvertResult r = computed(in);
    EXPECT_FALSE(r.overtopping);
    EXPECT_EQ(r.notes.back(),
              "The water stands above the road's crest even with almost no flow through the "
              "barrels: the road is under water, and its share of the flow is not computed.");
}

TEST(Culvert, Refusals)
{
    const CulvertInputs good =
        culvert(English, Circular, 3, 0, 100, 0.01, 0.013, "concrete-square-headwall", 20, 0.5);
    struct Case {
        const char *why;
        CulvertInputs inputs;
        const char *text;
    };
    CulvertInputs boxOnPipe = good, pipeOnBox = good, noTailwater = good, bothTailwaters = good,
                  negativeLength = good, crestAlone = good, unknown = good, noSpan = good, badChannel = good;
    boxOnPipe.inlet = "box-wingwall-0";
    pipeOnBox.barrel = Box;
    pipeOnBox.span = 4;
    noTailwater.tailwater.reset();
    bothTailwaters.tailwaterChannel = TailwaterChannel{10, 2, 0.03, 0.001};
    negativeLength.crestHeight = 5;
    negativeLength.crestLength = -1;
    crestAlone.crestHeight = 5;
    unknown.inlet = "weir";
    noSpan.barrel = Box;
    noSpan.inlet = "box-wingwall-0";
    const std::string unknownError = messages::UnknownError().text;
    CulvertInputs tiny = good, huge = good;
    tiny.diameter = 1e-300;
    huge.length = 1e39;
    badChannel.tailwater.reset();
    badChannel.tailwaterChannel = TailwaterChannel{10, 2, 0, 0.001};
    const Case cases[] = {
        {"box inlet on a pipe", boxOnPipe,
         "The inlet \"box-wingwall-0\" is for a box barrel, not a circular one."},
        {"pipe inlet on a box", pipeOnBox,
         "The inlet \"concrete-square-headwall\" is for a circular barrel, not a box one."},
        {"no tailwater", noTailwater, "Give the tailwater: a depth, or the channel downstream."},
        {"two tailwaters", bothTailwaters,
         "Give the tailwater as a depth or as the channel downstream, not both."},
        {"negative crest length", negativeLength, "The crest length cannot be negative."},
        {"crest height alone", crestAlone,
         "The road's crest height and crest length go together: give both, or neither."},
        {"unknown inlet", unknown, "There is no inlet configuration named \"weir\"."},
        {"box without span", noSpan, "A box barrel needs its span, greater than zero."},
        {"overflowing hydraulics", tiny,
         "The headwater cannot be computed from these inputs: recheck their sizes."},
        {"beyond single precision", huge, unknownError.c_str()},
        {"channel without n", badChannel,
         "The channel downstream needs a width, n and slope greater than zero, and a side slope of zero or "
         "more."},
    };
    for (const Case &c : cases) {
        const CulvertOutcome outcome = ComputeCulvert(c.inputs);
        ASSERT_TRUE(outcome.error) << c.why;
        EXPECT_EQ(outcome.error->title, c.inputs.length > 1e38 ? "Unknown error" : "Culvert Error") << c.why;
        EXPECT_EQ(outcome.error->text, c.text) << c.why;
    }
}

TEST(Culvert, InletTableHasHds5Coefficients)
{
    ASSERT_EQ(InletConfigurations().size(), 11u);
    const InletConfiguration *mitered = FindInlet("CMP-Mitered");
    ASSERT_NE(mitered, nullptr);
    EXPECT_EQ(mitered->K, 0.0210);
    EXPECT_EQ(mitered->M, 1.33);
    EXPECT_EQ(mitered->Ks, 0.7);
    EXPECT_EQ(mitered->ke, 0.7);
    const InletConfiguration *bevel = FindInlet("box-headwall-bevel-45");
    ASSERT_NE(bevel, nullptr);
    EXPECT_EQ(bevel->form, 2);
    EXPECT_EQ(bevel->ke, 0.2);
    EXPECT_EQ(FindInlet("box"), nullptr);
}

TEST(CulvertCurve, RowsRiseWithDischargeAndSplitAtTheCrest)
{
    CulvertInputs in = culvert(English, Circular, 3, 0, 100, 0.02, 0.013, "concrete-square-headwall", 1, 1);
    in.crestHeight = 5;
    in.crestLength = 50;
    const CulvertCurve curve = ComputeCulvertCurve(in, 10, 150, 100);
    ASSERT_FALSE(curve.error);
    ASSERT_EQ(curve.rows.size(), 100u);
    EXPECT_EQ(curve.rows.front().discharge, 10);
    EXPECT_EQ(curve.rows.back().discharge, 150);
    ASSERT_TRUE(curve.crestHeight);
    for (std::size_t i = 1; i < curve.rows.size(); ++i)
        EXPECT_GE(curve.rows[i].result.headwater, curve.rows[i - 1].result.headwater) << i;
    ASSERT_TRUE(curve.rows.back().result.overtopping);
    EXPECT_NEAR(curve.rows.back().result.overtopping->culvertDischarge, 68.0464, 68.0464 * 0.005);
    EXPECT_FALSE(curve.rows.front().result.overtopping);
}

TEST(CulvertCurve, Refusals)
{
    const CulvertInputs in =
        culvert(English, Circular, 3, 0, 100, 0.01, 0.013, "concrete-square-headwall", 20, 0.5);
    EXPECT_EQ(ComputeCulvertCurve(in, 0, 10, 5).error->text,
              "The discharges of a performance curve must be greater than zero.");
    EXPECT_EQ(ComputeCulvertCurve(in, 1, 10, 1).error->text,
              "A performance curve has from 2 to 100000 discharges.");
    CulvertInputs noTailwater = in;
    noTailwater.tailwater.reset();
    EXPECT_EQ(ComputeCulvertCurve(noTailwater, 1, 10, 5).error->text,
              "Give the tailwater: a depth, or the channel downstream.");
}

// ---- Named texts

NamedTexts pipeTexts()
{
    return {{"units", "english"}, {"barrel", "circular"},
            {"diameter", "3"},    {"length", "100"},
            {"slope", "0.01"},    {"n", "0.013"},
            {"discharge", "20"},  {"inlet", "concrete-square-headwall"},
            {"tailwater", "0.5"}};
}

NamedTexts with(NamedTexts texts, const std::string &name, const std::string &value)
{
    for (auto &[n, v] : texts)
        if (n == name) {
            v = value;
            return texts;
        }
    texts.emplace_back(name, value);
    return texts;
}

TEST(CulvertTexts, ReadsEveryInput)
{
    NamedTexts texts = with(with(pipeTexts(), "units", "SI"), "barrels", "2");
    texts = with(texts, "crest-height", "4.5");
    texts = with(texts, "crest-length", "12");
    texts = with(texts, "weir-coefficient", "1.5");
    texts.erase(texts.begin() + 8);  // the tailwater depth
    texts = with(texts, "tailwater-channel", "width=3,side=1.5,n=0.035,slope=0.002");
    CulvertInputs in;
    ASSERT_FALSE(ReadCulvertInputs(texts, in));
    EXPECT_EQ(in.units, SI);
    EXPECT_EQ(in.barrels, 2);
    EXPECT_EQ(in.diameter, 3);
    EXPECT_EQ(in.slope, 0.01);
    EXPECT_EQ(in.crestLength, 12);
    EXPECT_EQ(in.weirCoefficient, 1.5);
    ASSERT_TRUE(in.tailwaterChannel);
    EXPECT_EQ(in.tailwaterChannel->side, 1.5);
    EXPECT_EQ(in.tailwaterChannel->slope, 0.002);
    EXPECT_FALSE(in.tailwater);
}

TEST(CulvertTexts, SharedFieldsGetComputesMessages)
{
    struct Case {
        const char *name, *value, *title;
    };
    const Case cases[] = {
        {"diameter", "3x", "Input Error"},
        {"n", "abc", "Input Error"},
        {"discharge", "0", "Insufficient Input Data"},
        {"length", "", "Insufficient Input Data"},
        {"diameter", "0.0", "Insufficient Input Data"},
        {"slope", "0", "Slope Error"},
        {"n", "1e39", "Unknown error"},
    };
    for (const Case &c : cases) {
        CulvertInputs in;
        const auto error = ReadCulvertInputs(with(pipeTexts(), c.name, c.value), in);
        ASSERT_TRUE(error) << c.name << "=" << c.value;
        EXPECT_EQ(error->title, c.title) << c.name << "=" << c.value;
    }
}

TEST(CulvertTexts, OwnFieldsGetClearMessages)
{
    struct Case {
        const char *name, *value, *text;
    };
    const Case cases[] = {
        {"units", "metric", "The units are english or si, not \"metric\"."},
        {"barrel", "arch", "The barrel is circular or box, not \"arch\"."},
        {"barrels", "1.5", "The number of barrels must be a whole number from 1 to 100, not \"1.5\"."},
        {"tailwater", "high", "The tailwater must be a number, not \"high\"."},
        {"crest-length", "-", "The crest length must be a number, not \"-\"."},
        {"tailwater-channel", "width=3,n=0.03",
         "The channel downstream is given as width=..,side=..,n=..,slope=.., not \"width=3,n=0.03\"."},
        {"tailwater-channel", "width=3,side=x,n=0.03,slope=0.001",
         "The channel's side must be a number, not \"x\"."},
        {"culvert", "1", "There is no culvert input named \"culvert\"."},
        {"inlet", "box-wingwall-0", "The inlet \"box-wingwall-0\" is for a box barrel, not a circular one."},
    };
    for (const Case &c : cases) {
        CulvertInputs in;
        const auto error = ReadCulvertInputs(with(pipeTexts(), c.name, c.value), in);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->text, c.text) << c.name;
    }
    CulvertInputs in;
    NamedTexts twice = pipeTexts();
    twice.emplace_back("n", "0.02");
    EXPECT_EQ(ReadCulvertInputs(twice, in)->text, "The culvert input \"n\" is given twice.");
}

}  // namespace
