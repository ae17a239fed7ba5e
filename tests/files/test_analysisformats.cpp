// The analysis's printed forms: numbers that read back exactly, null where a
// value does not exist, and the marks of the text form.
#include "files/analysisformats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace sluvara;

TEST(AnalysisFormats, NumbersAreTheShortestTextThatReadsBackTheSame)
{
    EXPECT_EQ(jsonNumber(0.1), "0.1");
    EXPECT_EQ(jsonNumber(2.5944327913951852), "2.5944327913951852");
    EXPECT_EQ(jsonNumber(1e-9), "1e-09");
    EXPECT_EQ(jsonNumber(0.0), "0");
    // A single-precision station value as the table held it.
    EXPECT_EQ(jsonNumber(220.03f), "220.03");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
    for (const double value : {1.0 / 3, 4543.000412, 6.02e23, -0.0049})
        EXPECT_EQ(std::strtod(jsonNumber(value).c_str(), nullptr), value);

    const char *old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_EQ(jsonNumber(1.5), "1.5");
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(AnalysisFormats, MissingValuesAndMarkedStations)
{
    ProfileAnalysis analysis;
    analysis.shape = ChannelShape::Circular;
    analysis.units = UnitSystem::SI;
    analysis.conduit = ConduitAnalysis{};
    analysis.conduit->note = "No capacity.";
    analysis.accuracy.stations = {{0, 1.5f, 0.0, 0.0},
                                  {10, 1.6f, 9.0, 1.0 / 9},
                                  {20, 1.7f, std::nullopt, std::nullopt}};
    analysis.accuracy.maxError = 1.0 / 9;

    const std::string json = analysisJson(analysis);
    EXPECT_EQ(
        json.rfind(
            R"({"shape": "circular", "units": "si", "profile": null, "normal": null, "critical": null, )"
            R"("conduit": {"fullDischarge": null, "fullVelocity": null, "maxDischarge": null, )"
            R"("maxDischargeDepth": null, "maxVelocity": null, "maxVelocityDepth": null, )"
            R"("dischargeRatio": null, "normalDepths": [], "status": null, "note": "No capacity."}, )"
            R"("accuracy": {"stations": [{"distance": 0, "depth": 1.5, "converged": 0, "error": 0}, )"
            R"({"distance": 10, "depth": 1.6, "converged": 9, "error": 0.1111111111111111}, )"
            R"({"distance": 20, "depth": 1.7, "converged": null, "error": null}], )"
            R"("maxError": 0.1111111111111111}})",
            0),
        0u)
        << json;

    const std::string text = analysisText(analysis, "Culvert 7");
    EXPECT_NE(text.find("Channel name:  Culvert 7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("           10.00        1.6000            9.00    11.111 %  *\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("           20.00        1.7000               -           -\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  * the table's distance is off by more than 1 %\n"), std::string::npos);
    EXPECT_NE(text.find("Distance (m)"), std::string::npos);
}

// A jump is placed as the table counts (from the control) and, beside it, from
// the upstream end; the older key keeps its meaning.
TEST(AnalysisFormats, AJumpFromTheControlAndFromTheUpstreamEnd)
{
    ProfileAnalysis analysis;
    analysis.shape = ChannelShape::Trapezoidal;
    analysis.units = UnitSystem::English;
    HydraulicJump jump;
    jump.formed = true;
    jump.location = 141.65;
    jump.fromControl = 858.35;
    jump.upstreamDepth = 0.98;
    jump.sequentDepth = 1.75;
    jump.froude = 2.5;
    jump.energyLoss = 0.5;
    jump.length = 10.675;
    analysis.jump = jump;

    const std::string json = analysisJson(analysis);
    EXPECT_NE(json.find(R"("jump": {"location": 141.65, "fromControl": 858.35, "upstreamDepth": 0.98, )"
                        R"("sequentDepth": 1.75, "froude": 2.5, "energyLoss": 0.5, "length": 10.675})"),
              std::string::npos)
        << json;

    const std::string text = analysisText(analysis, "Worked");
    EXPECT_NE(text.find("Hydraulic jump\n"
                        "  Location, from the control (ft)                   858.35\n"
                        "  Location, from the upstream end (ft)              141.65\n"
                        "  Depth before the jump (ft)                        0.9800\n"),
              std::string::npos)
        << text;
}
