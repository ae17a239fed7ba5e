// The analysis beside the profile: the profile's type, a conduit's capacity,
// the accuracy of the table's distances against an independent fine
// integration, and where a hydraulic jump forms.
#include "engine/hydraulics/analysis.h"
#include "engine/profile/computeprofile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

using namespace sluvara;

namespace {

std::string Rounded(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

struct Analysed {
    ProfileRun run;
    ProfileAnalysis analysis;
};

Analysed Analyse(ChannelShape shape, const ProfileInputs &inputs, AnalysisOptions options = {})
{
    ProfileInputs copy = inputs;
    ProfileTable table;
    Analysed result;
    result.run = ComputeProfile(shape, copy, table);
    result.analysis = analyzeProfile(shape, inputs, result.run.trace, options);
    return result;
}

ProfileInputs Trapezoid(float length, float slope, float controlDepth)
{
    return {UnitSystem::English, length, 10, 0.013f, slope, 100, controlDepth, 2};
}

// ---- An independent integration of the same equation, written plainly for
// the trapezoid: composite Simpson with many panels in t = ln|y - yn|.

struct PlainTrapezoid {
    // The single-precision inputs, as the profile reads them.
    double b = 10, m = 2, Q = 100, n = 0.013f, So = 0.001f, g = 32.2f;
    // Manning's exponents: the profile's decimals, or textbook's 10/3 and 4/3.
    double areaExponent = 3.333, perimeterExponent = 1.333;

    double frictionSlope(double y) const
    {
        const double A = (b + m * y) * y, P = b + 2 * y * std::sqrt(1 + m * m);
        const double k = n / 1.486;
        return k * k * Q * Q * std::pow(P, perimeterExponent) / std::pow(A, areaExponent);
    }
    double ratio(double y) const
    {
        const double A = (b + m * y) * y, T = b + 2 * m * y;
        return (1 - Q * Q * T / (g * A * A * A)) / (So - frictionSlope(y));
    }
    double normalDepth() const
    {
        double lo = 1e-6, hi = 100;
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            (So - frictionSlope(mid) > 0 ? hi : lo) = mid;
        }
        return (lo + hi) / 2;
    }
    double force(double y) const
    {
        const double A = (b + m * y) * y;
        return Q * Q / (g * A) + b * y * y / 2 + m * y * y * y / 3;
    }
    // The distance from depth ya to yb along the profile.
    double distance(double ya, double yb) const
    {
        const double yn = normalDepth();
        const double side = ya > yn ? 1 : -1;
        const double ta = std::log(std::fabs(ya - yn)), tb = std::log(std::fabs(yb - yn));
        const int panels = 20000;
        const double h = (tb - ta) / panels;
        const auto f = [&](double t) { return ratio(yn + side * std::exp(t)) * side * std::exp(t); };
        double sum = f(ta) + f(tb);
        for (int i = 1; i < panels; ++i)
            sum += f(ta + i * h) * (i % 2 ? 4 : 2);
        return sum * h / 3;
    }
};

}  // namespace

TEST(ProfileClassification, EveryType)
{
    const struct {
        double So;
        std::optional<double> yn;
        double yc, y;
        const char *slope;
        std::optional<int> zone;
        const char *type;
    } cases[] = {
        {0.001, 2.0, 1.0, 3.0, "mild", 1, "M1"},
        {0.001, 2.0, 1.0, 1.5, "mild", 2, "M2"},
        {0.001, 2.0, 1.0, 1.0, "mild", 2, "M2"},  // starting at critical depth, toward normal
        {0.001, 2.0, 1.0, 0.5, "mild", 3, "M3"},
        {0.001, 2.0, 1.0, 2.0, "mild", std::nullopt, ""},  // uniform
        {0.001, std::nullopt, 1.0, 2.5, "mild", 2, "M2"},  // a conduit above its capacity
        {0.02, 1.0, 2.0, 3.0, "steep", 1, "S1"},
        {0.02, 1.0, 2.0, 1.5, "steep", 2, "S2"},
        {0.02, 1.0, 2.0, 2.0, "steep", 2, "S2"},
        {0.02, 1.0, 2.0, 0.5, "steep", 3, "S3"},
        {0.005, 1.005, 1.0, 2.0, "critical", 1, "C1"},
        {0.005, 0.995, 1.0, 0.5, "critical", 3, "C3"},
        {0.005, 1.0, 1.0, 1.0, "critical", std::nullopt, ""},
        {0.005, 1.0051, 1.0, 2.0, "mild", 1, "M1"},  // just beyond the 0.5 % tolerance
        {0.0, std::nullopt, 1.0, 2.0, "horizontal", 2, "H2"},
        {0.0, std::nullopt, 1.0, 0.5, "horizontal", 3, "H3"},
        {-0.001, std::nullopt, 1.0, 2.0, "adverse", 2, "A2"},
        {-0.001, std::nullopt, 1.0, 0.5, "adverse", 3, "A3"},
    };
    for (const auto &c : cases) {
        const ProfileClassification k = classifyProfile(c.So, c.yn, c.yc, c.y);
        SCOPED_TRACE(std::string(c.type) + " at y " + std::to_string(c.y));
        EXPECT_STREQ(slopeClassName(k.slope), c.slope);
        EXPECT_EQ(k.zone, c.zone);
        EXPECT_EQ(k.type, c.type);
        ASSERT_FALSE(k.note.empty());
        EXPECT_EQ(k.note.rfind(c.type, 0), 0u) << k.note;
        // Where the profile runs into critical depth, the user is told a jump
        // or another control must occur.
        const std::string type = c.type;
        const bool needsJump = type == "M3" || type == "S1" || type == "H3" || type == "A3";
        EXPECT_EQ(k.note.find("jump") != std::string::npos, needsJump) << k.note;
    }
}

TEST(ProfileAnalysis, TypeFollowsTheComputedPlan)
{
    // A zero control depth starts at critical depth: downstream on a mild
    // channel (M2), upstream on a steep one (S2).
    EXPECT_EQ(Analyse(ChannelShape::Trapezoidal, Trapezoid(1000, 0.001f, 0)).analysis.profile->type, "M2");
    EXPECT_EQ(Analyse(ChannelShape::Trapezoidal, Trapezoid(100, 0.02f, 0)).analysis.profile->type, "S2");
    EXPECT_EQ(Analyse(ChannelShape::Trapezoidal, Trapezoid(1000, 0.001f, 5)).analysis.profile->type, "M1");
    EXPECT_EQ(Analyse(ChannelShape::Trapezoidal, Trapezoid(1000, -0.001f, 0.5f)).analysis.profile->type,
              "A3");
}

TEST(ProfileAnalysis, PipeWithTwoNormalDepthsAndAbovePartFullCapacity)
{
    const ProfileInputs pipe{UnitSystem::English, 500, 3, 0.013f, 0.001f, 22, 0, 0};
    const Analysed two = Analyse(ChannelShape::Circular, pipe);
    EXPECT_EQ(two.run.outputs.normalDepth, "2.59");  // the profile shows the lower only
    ASSERT_TRUE(two.analysis.conduit);
    const ConduitAnalysis &conduit = *two.analysis.conduit;
    EXPECT_EQ(conduit.status, "two depths");
    ASSERT_EQ(conduit.normalDepths.size(), 2u);
    EXPECT_EQ(Rounded(conduit.normalDepths[0], 2), "2.59");
    EXPECT_EQ(Rounded(conduit.normalDepths[1], 2), "2.97");
    ASSERT_TRUE(two.analysis.normal);
    EXPECT_DOUBLE_EQ(two.analysis.normal->depth, conduit.normalDepths[0]);
    EXPECT_GT(*conduit.dischargeRatio, 1.0);
    EXPECT_EQ(Rounded(conduit.capacity->maxDischargeDepth / 3, 3), "0.938");

    ProfileInputs above = pipe;
    above.discharge = 23;
    const Analysed over = Analyse(ChannelShape::Circular, above);
    EXPECT_EQ(over.run.outputs.normalDepth, "3.00");  // the diameter, shown as if normal
    ASSERT_TRUE(over.analysis.conduit);
    EXPECT_EQ(over.analysis.conduit->status, "exceeds capacity");
    EXPECT_TRUE(over.analysis.conduit->normalDepths.empty());
    EXPECT_FALSE(over.analysis.normal);
    EXPECT_NE(over.analysis.conduit->note.find("full"), std::string::npos);

    EXPECT_FALSE(Analyse(ChannelShape::Trapezoidal, Trapezoid(1000, 0.001f, 5)).analysis.conduit);
}

TEST(ProfileAccuracy, LongMildProfileIsOffOnlyInItsLastDoubleStep)
{
    const Analysed a = Analyse(ChannelShape::Trapezoidal, Trapezoid(10000, 0.001f, 5));
    const auto &stations = a.analysis.accuracy.stations;
    ASSERT_EQ(stations.size(), 16u);
    EXPECT_EQ(Rounded(stations.back().distance, 2), "5487.35");
    ASSERT_TRUE(stations.back().converged);
    EXPECT_EQ(Rounded(*stations.back().converged, 1), "4543.0");
    EXPECT_GT(*stations.back().error, 0.2);
    EXPECT_DOUBLE_EQ(*a.analysis.accuracy.maxError, *stations.back().error);
    EXPECT_EQ(*stations.front().converged, 0);
    EXPECT_EQ(*stations.front().error, 0);

    const PlainTrapezoid plain;
    for (std::size_t k = 1; k < stations.size(); ++k) {
        SCOPED_TRACE(k);
        if (k + 1 < stations.size()) {
            EXPECT_LT(*stations[k].error, 2e-4);
        }
        // The converged distance is the exact integral: the independent fine
        // integration agrees far inside the 1e-7 asked of it.
        const double exact = -plain.distance(5, stations[k].depth);  // computed upstream
        EXPECT_NEAR(*stations[k].converged, exact, 1e-8 * std::fabs(exact));
    }
}

TEST(ProfileAccuracy, SteepProfileAgainstAFineIntegration)
{
    const Analysed a = Analyse(ChannelShape::Trapezoidal, Trapezoid(100, 0.02f, 0));
    const auto &stations = a.analysis.accuracy.stations;
    ASSERT_EQ(stations.size(), 29u);  // the worked steep case, the last one at L
    PlainTrapezoid plain;
    plain.So = 0.02f;
    const double y0 = stations.front().depth;
    for (std::size_t k = 1; k < stations.size(); ++k) {
        const double exact = plain.distance(y0, stations[k].depth);
        EXPECT_NEAR(*stations[k].converged, exact, 1e-8 * exact) << k;
        EXPECT_NEAR(*stations[k].error, std::fabs(stations[k].distance - exact) / exact, 1e-6) << k;
    }
    // The last station is interpolated inside its double step.
    EXPECT_EQ(stations.back().distance, 100.0f);
    EXPECT_GT(*stations.back().error, 1e-3);
}

TEST(ProfileAccuracy, StationsBeyondANormalDepthHaveNoConvergedDistance)
{
    // Above the upper normal depth of a part-full pipe the table steps down
    // through it, which the equation cannot do.
    const Analysed a =
        Analyse(ChannelShape::Circular, {UnitSystem::English, 5000, 3, 0.013f, 0.001f, 22, 2.99f, 0});
    const auto &stations = a.analysis.accuracy.stations;
    ASSERT_GT(stations.size(), 2u);
    EXPECT_TRUE(stations[0].converged);
    EXPECT_FALSE(stations.back().converged);
    EXPECT_FALSE(stations.back().error);
}

// Just below critical depth the flow passes to subcritical through standing
// waves: reported as undular, with the place it stands.
TEST(HydraulicJump, BarelySupercriticalIsUndular)
{
    const Analysed a = Analyse(ChannelShape::Trapezoidal, Trapezoid(1000, 0.0026f, 2), {std::nullopt, 1.32});
    ASSERT_TRUE(a.analysis.jump);
    const HydraulicJump &jump = *a.analysis.jump;
    EXPECT_FALSE(jump.formed);
    EXPECT_EQ(jump.status, "undular");
    EXPECT_EQ(
        jump.note,
        "The flow before the jump is barely supercritical (Froude number below 1.02): it rises to the "
        "subcritical depth through a train of standing waves, an undular jump, with no roller and almost "
        "no loss of energy.");
    EXPECT_GT(jump.froude, 1);
    EXPECT_LT(jump.froude, 1.02);
    EXPECT_GT(jump.sequentDepth, jump.upstreamDepth);
}

TEST(HydraulicJump, FormsWhereBothBranchesMeetInSpecificForce)
{
    const Analysed a = Analyse(ChannelShape::Trapezoidal, Trapezoid(1000, 0.001f, 2), {std::nullopt, 0.5});
    ASSERT_TRUE(a.analysis.jump);
    const HydraulicJump &jump = *a.analysis.jump;
    ASSERT_TRUE(jump.formed) << jump.status;
    EXPECT_GT(jump.location, 0);
    EXPECT_LT(jump.location, 1000);

    // Checked with the independent integration: the supercritical branch from
    // 0.5 ft reaches the depth before the jump at its location, the
    // subcritical branch from 2 ft at L = 1000 has the sequent depth there,
    // and the two have the same specific force. The branches follow
    // textbook Manning.
    PlainTrapezoid plain;
    plain.areaExponent = 10.0 / 3.0;
    plain.perimeterExponent = 4.0 / 3.0;
    EXPECT_NEAR(plain.distance(0.5, jump.upstreamDepth), jump.location, 1e-6 * jump.location);
    EXPECT_NEAR(1000 + plain.distance(2, jump.sequentDepth), jump.location, 1e-6 * jump.location);
    EXPECT_NEAR(plain.force(jump.upstreamDepth), plain.force(jump.sequentDepth),
                1e-9 * plain.force(jump.sequentDepth));

    EXPECT_GT(jump.froude, 1);
    EXPECT_GT(jump.energyLoss, 0);
    EXPECT_DOUBLE_EQ(jump.length, 6.1 * jump.sequentDepth);
}

TEST(HydraulicJump, SweptOutDrownedOrNotSupercritical)
{
    const struct {
        ProfileInputs inputs;
        double upstreamDepth;
        const char *status;
    } cases[] = {
        // Steep: the subcritical branch just above critical depth cannot hold it.
        {Trapezoid(100, 0.02f, 1.4f), 0.5, "swept out"},
        // Mild and short: the jump would stand beyond the downstream end.
        {Trapezoid(100, 0.001f, 1.5f), 0.5, "swept out"},
        // Deep water downstream pushes it back over the upstream control.
        {Trapezoid(1000, 0.001f, 5), 0.5, "drowned"},
        // Subcritical at the upstream end: no jump at all.
        {Trapezoid(1000, 0.001f, 2), 1.5, "not supercritical"},
        // The computed profile has its control upstream: nothing downstream holds a jump.
        {Trapezoid(1000, 0.001f, 0.5f), 0.5, "swept out"},
    };
    for (const auto &c : cases) {
        const Analysed a = Analyse(ChannelShape::Trapezoidal, c.inputs, {std::nullopt, c.upstreamDepth});
        SCOPED_TRACE(std::string(c.status) + " from control depth " + std::to_string(c.inputs.controlDepth));
        ASSERT_TRUE(a.analysis.jump);
        EXPECT_FALSE(a.analysis.jump->formed);
        EXPECT_EQ(a.analysis.jump->status, c.status);
        EXPECT_FALSE(a.analysis.jump->note.empty());
    }
    // Without an upstream depth there is no jump to speak of.
    EXPECT_FALSE(Analyse(ChannelShape::Trapezoidal, Trapezoid(1000, 0.001f, 2)).analysis.jump);
}

TEST(ProfileAnalysis, AFailedProfileKeepsWhatCanBeWorkedOut)
{
    // A control depth above the pipe's crown fails after the plan.
    const Analysed a = Analyse(ChannelShape::Circular,
                               {UnitSystem::English, 500, 3, 0.013f, 0.001f, 10, 3.5f, 0}, {1.0, 0.3});
    ASSERT_TRUE(a.run.failure);
    ASSERT_TRUE(a.analysis.profile);
    ASSERT_TRUE(a.analysis.normal);
    ASSERT_TRUE(a.analysis.critical);
    ASSERT_TRUE(a.analysis.atDepth);
    EXPECT_DOUBLE_EQ(a.analysis.atDepth->depth, 1.0);
    EXPECT_TRUE(a.analysis.accuracy.stations.empty());
    EXPECT_FALSE(a.analysis.accuracy.maxError);
}

// Any inputs the profile takes, the analysis finishes with values that make
// sense: a jump inside the channel, deeper after than before, losing energy;
// one accuracy row per station written.
TEST(ProfileAnalysis, RandomInputsGiveSoundResults)
{
    std::mt19937 random(20261220);
    const auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(random);
    };
    for (int i = 0; i < 400; ++i) {
        const auto shape = static_cast<ChannelShape>(1 + random() % 4);
        ProfileInputs inputs;
        inputs.units = random() % 2 ? UnitSystem::SI : UnitSystem::English;
        inputs.length = static_cast<float>(std::pow(10, uniform(0, 4.5)));
        inputs.diameterOrWidth = static_cast<float>(uniform(0.3, 20));
        inputs.manningsN = static_cast<float>(uniform(0.008, 0.06));
        inputs.invertSlope =
            static_cast<float>((random() % 5 == 0 ? -1 : 1) * std::pow(10, uniform(-5, -0.7)));
        inputs.discharge = static_cast<float>(std::pow(10, uniform(-1, 3)));
        inputs.controlDepth =
            random() % 3 == 0 ? 0.f : static_cast<float>(uniform(0.01, 1.2 * inputs.diameterOrWidth));
        inputs.side = static_cast<float>(uniform(0, 4));
        const double upstream = uniform(0.01, inputs.diameterOrWidth);
        const Analysed a = Analyse(shape, inputs, {uniform(0.01, inputs.diameterOrWidth), upstream});
        SCOPED_TRACE(testing::Message() << "case " << i << " shape " << static_cast<int>(shape));
        EXPECT_EQ(static_cast<int>(a.analysis.accuracy.stations.size()), a.run.trace.stationCount);
        for (const AccuracyStation &s : a.analysis.accuracy.stations)
            if (s.error) {
                EXPECT_GE(*s.error, 0);
            }
        ASSERT_TRUE(a.analysis.jump);
        const HydraulicJump &jump = *a.analysis.jump;
        if (jump.formed) {
            EXPECT_GE(jump.location, 0);
            EXPECT_LE(jump.location, inputs.length);
            EXPECT_GE(jump.sequentDepth, jump.upstreamDepth);
            EXPECT_GE(jump.energyLoss, -1e-6 * jump.sequentDepth);
            EXPECT_GE(jump.froude, 1 - 1e-9);
        } else {
            EXPECT_FALSE(jump.status.empty());
        }
    }
}
