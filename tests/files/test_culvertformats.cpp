// The culvert answer, its performance curve and the inlet table, byte for
// byte, and the same bytes under a German locale.
#include "files/culvertformats.h"
#include "tests/common/culvertcases.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace sluvara;

namespace {

using testcases::overtoppedPipe;

CulvertInputs siBox()
{
    CulvertInputs in;
    in.units = UnitSystem::SI;
    in.barrel = BarrelShape::Box;
    in.diameter = 1.5;
    in.span = 2;
    in.length = 30;
    in.slope = 0.01;
    in.n = 0.012;
    in.inlet = "box-headwall-chamfer";
    in.discharge = 5;
    in.tailwater = 0.3;
    return in;
}

CulvertResult resultOf(const CulvertInputs &in)
{
    const CulvertOutcome outcome = ComputeCulvert(in);
    EXPECT_FALSE(outcome.error);
    return outcome.result;
}

const std::string kPipeJson =
    "{\"units\": \"english\", \"barrel\": \"circular\", \"barrels\": 1, \"inlet\": "
    "\"concrete-square-headwall\", \"discharge\": 150, \"control\": \"inlet\", \"headwater\": "
    "5.66832008949319, \"inletControl\": {\"headwater\": 5.668320089493192, \"condition\": \"submerged\", "
    "\"form\": 1}, \"outletControl\": {\"headwater\": 5.1294133158657615, \"tailwater\": 1, \"ho\": "
    "2.6305183341546976, \"barrelFlow\": \"supercritical\", \"crownDistance\": null}, \"outlet\": "
    "{\"depth\": 2.001849485662888, \"velocity\": 13.578696831860844}, \"criticalDepth\": "
    "2.6305183341546976, \"normalDepth\": 1.8873256982452034, \"overtopping\": {\"culvertDischarge\": "
    "68.0464004787925, \"roadwayDischarge\": 81.9535995212075, \"headOverCrest\": 0.6683200894931906}, "
    "\"notes\": [\"The inlet controls: the headwater is 5.668 ft, 1.889 times the barrel's rise.\", \"The "
    "barrel is steep and its flow supercritical throughout, so the inlet controls.\", \"The road overtops: "
    "81.95 cfs of the 150 cfs flow over the crest, 0.6683 ft deep.\"]}";

const std::string kBoxJson =
    "{\"units\": \"si\", \"barrel\": \"box\", \"barrels\": 1, \"inlet\": \"box-headwall-chamfer\", "
    "\"discharge\": 5, \"control\": \"inlet\", \"headwater\": 1.4098625531663957, \"inletControl\": "
    "{\"headwater\": 1.4098625531663957, \"condition\": \"unsubmerged\", \"form\": 2}, \"outletControl\": "
    "{\"headwater\": 1.5058269032022606, \"tailwater\": 0.3, \"ho\": 0.8604725161155776, \"barrelFlow\": "
    "\"supercritical\", \"crownDistance\": null}, \"outlet\": {\"depth\": 0.6474946948598931, \"velocity\": "
    "3.8610354954969286}, \"criticalDepth\": 0.8604725161155776, \"normalDepth\": 0.5836246935139011, "
    "\"overtopping\": null, \"notes\": [\"The inlet controls: the headwater is 1.41 m, 0.9399 times the "
    "barrel's rise.\", \"The barrel is steep and its flow supercritical throughout, so the inlet "
    "controls.\"]}";

TEST(CulvertFormats, JsonHasEveryMemberWithShortestNumbers)
{
    EXPECT_EQ(CulvertJson(overtoppedPipe(), resultOf(overtoppedPipe())), kPipeJson);
    EXPECT_EQ(CulvertJson(siBox(), resultOf(siBox())), kBoxJson);
}

TEST(CulvertFormats, TextForAPerson)
{
    EXPECT_EQ(CulvertText(overtoppedPipe(), resultOf(overtoppedPipe())),
              "Barrel:         1 circular barrel, 3 ft diameter, 100 ft long, slope 0.02, n 0.013\n"
              "Inlet:          concrete-square-headwall (Concrete pipe, square edge with headwall), ke 0.5\n"
              "Discharge:      150 cfs\n"
              "\n"
              "  Control             inlet\n"
              "  Headwater           5.66832 ft\n"
              "  Inlet control       5.66832 ft (submerged, form 1)\n"
              "  Outlet control      5.12941 ft (supercritical)\n"
              "  Tailwater           1 ft\n"
              "  ho                  2.63052 ft\n"
              "  Outlet depth        2.00185 ft\n"
              "  Outlet velocity     13.5787 ft/s\n"
              "  Critical depth      2.63052 ft\n"
              "  Normal depth        1.88733 ft\n"
              "  Culvert discharge   68.0464 cfs\n"
              "  Roadway discharge   81.9536 cfs\n"
              "  Head over crest     0.66832 ft\n"
              "\n"
              "Notes\n"
              "  The inlet controls: the headwater is 5.668 ft, 1.889 times the barrel's rise.\n"
              "  The barrel is steep and its flow supercritical throughout, so the inlet controls.\n"
              "  The road overtops: 81.95 cfs of the 150 cfs flow over the crest, 0.6683 ft deep.\n");
    EXPECT_EQ(CulvertText(siBox(), resultOf(siBox())),
              "Barrel:         1 box barrel, 2 m span x 1.5 m rise, 30 m long, slope 0.01, n 0.012\n"
              "Inlet:          box-headwall-chamfer (Concrete box, 90 degree headwall with 3/4 in chamfers), "
              "ke 0.5\n"
              "Discharge:      5 m³/s\n"
              "\n"
              "  Control             inlet\n"
              "  Headwater           1.40986 m\n"
              "  Inlet control       1.40986 m (unsubmerged, form 2)\n"
              "  Outlet control      1.50583 m (supercritical)\n"
              "  Tailwater           0.3 m\n"
              "  ho                  0.860473 m\n"
              "  Outlet depth        0.647495 m\n"
              "  Outlet velocity     3.86104 m/s\n"
              "  Critical depth      0.860473 m\n"
              "  Normal depth        0.583625 m\n"
              "\n"
              "Notes\n"
              "  The inlet controls: the headwater is 1.41 m, 0.9399 times the barrel's rise.\n"
              "  The barrel is steep and its flow supercritical throughout, so the inlet controls.\n");
}

TEST(CulvertFormats, PerformanceCurve)
{
    const CulvertCurve curve = ComputeCulvertCurve(overtoppedPipe(), 50, 150, 3);
    EXPECT_EQ(CulvertCurveCsv(curve),
              "discharge,headwater,control,inlet_headwater,outlet_headwater,barrel_flow,culvert_discharge,"
              "roadway_discharge,outlet_velocity\n"
              "50,3.971399066155577,inlet,3.971399066155577,4.021451574483023,supercritical,50,0,12."
              "630583334171684\n"
              "100,5.376825982922378,inlet,5.3768259829223775,4.949876132809173,supercritical,65."
              "30215361094466,34.69784638905534,13.443978438446878\n"
              "150,5.66832008949319,inlet,5.668320089493192,5.1294133158657615,supercritical,68."
              "0464004787925,81.9535995212075,13.578696831860844\n");
    EXPECT_EQ(
        CulvertCurveJson(curve),
        "[{\"discharge\": 50, \"headwater\": 3.971399066155577, \"control\": \"inlet\", \"inlet_headwater\": "
        "3.971399066155577, \"outlet_headwater\": 4.021451574483023, \"barrel_flow\": \"supercritical\", "
        "\"culvert_discharge\": 50, \"roadway_discharge\": 0, \"outlet_velocity\": 12.630583334171684, "
        "\"inletHeadwater\": 3.971399066155577, \"outletHeadwater\": 4.021451574483023, \"barrelFlow\": "
        "\"supercritical\", \"culvertDischarge\": 50, \"roadwayDischarge\": 0, \"outletVelocity\": "
        "12.630583334171684}, "
        "{\"discharge\": 100, \"headwater\": 5.376825982922378, \"control\": \"inlet\", \"inlet_headwater\": "
        "5.3768259829223775, \"outlet_headwater\": 4.949876132809173, \"barrel_flow\": \"supercritical\", "
        "\"culvert_discharge\": 65.30215361094466, \"roadway_discharge\": 34.69784638905534, "
        "\"outlet_velocity\": 13.443978438446878, \"inletHeadwater\": 5.3768259829223775, \"outletHeadwater\": "
        "4.949876132809173, \"barrelFlow\": \"supercritical\", \"culvertDischarge\": 65.30215361094466, "
        "\"roadwayDischarge\": 34.69784638905534, \"outletVelocity\": 13.443978438446878}, "
        "{\"discharge\": 150, \"headwater\": 5.66832008949319, "
        "\"control\": \"inlet\", \"inlet_headwater\": 5.668320089493192, \"outlet_headwater\": "
        "5.1294133158657615, \"barrel_flow\": \"supercritical\", \"culvert_discharge\": 68.0464004787925, "
        "\"roadway_discharge\": 81.9535995212075, \"outlet_velocity\": 13.578696831860844, \"inletHeadwater\": "
        "5.668320089493192, \"outletHeadwater\": 5.1294133158657615, \"barrelFlow\": \"supercritical\", "
        "\"culvertDischarge\": 68.0464004787925, \"roadwayDischarge\": 81.9535995212075, "
        "\"outletVelocity\": 13.578696831860844}]");
    EXPECT_EQ(CulvertCurveText(curve, UnitSystem::English),
              "Discharge, cfs  Headwater, ft  Inlet, ft  Outlet, ft  Roadway, cfs  Velocity, ft/s  Control  "
              "Barrel\n"
              "            50         3.9714     3.9714     4.02145             0         12.6306  inlet    "
              "supercritical\n"
              "           100        5.37683    5.37683     4.94988       34.6978          13.444  inlet    "
              "supercritical\n"
              "           150        5.66832    5.66832     5.12941       81.9536         13.5787  inlet    "
              "supercritical\n");
}

TEST(CulvertFormats, InletList)
{
    EXPECT_EQ(InletListText(),
              "Inlet                       Barrel    Form       K      M       c     Y    Ks   ke\n"
              "concrete-square-headwall    circular     1  0.0098      2  0.0398  0.67  -0.5  0.5\n"
              "concrete-groove-headwall    circular     1  0.0018      2  0.0292  0.74  -0.5  0.2\n"
              "concrete-groove-projecting  circular     1  0.0045      2  0.0317  0.69  -0.5  0.2\n"
              "cmp-headwall                circular     1  0.0078      2  0.0379  0.69  -0.5  0.5\n"
              "cmp-mitered                 circular     1   0.021   1.33  0.0463  0.75   0.7  0.7\n"
              "cmp-projecting              circular     1   0.034    1.5  0.0553  0.54  -0.5  0.9\n"
              "box-wingwall-30-75          box          1   0.026      1  0.0347  0.81  -0.5  0.4\n"
              "box-wingwall-90-15          box          1   0.061   0.75    0.04   0.8  -0.5  0.5\n"
              "box-wingwall-0              box          1   0.061   0.75  0.0423  0.82  -0.5  0.7\n"
              "box-headwall-chamfer        box          2   0.515  0.667  0.0375  0.79  -0.5  0.5\n"
              "box-headwall-bevel-45       box          2   0.495  0.667  0.0314  0.82  -0.5  0.2\n");
}

TEST(CulvertFormats, GermanLocaleChangesNothing)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const std::string json = CulvertJson(overtoppedPipe(), resultOf(overtoppedPipe()));
    const std::string csv = CulvertCurveCsv(ComputeCulvertCurve(siBox(), 1, 5, 2));
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(json, kPipeJson);
    EXPECT_EQ(csv, CulvertCurveCsv(ComputeCulvertCurve(siBox(), 1, 5, 2)));
}

}  // namespace
