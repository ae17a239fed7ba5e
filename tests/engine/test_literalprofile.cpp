// A second, deliberately plain computation of the profiles of the three
// round shapes: every section function evaluates everything it needs
// from scratch, every double step evaluates dx/dy three times, every
// bisection runs its 50 halvings. ComputeProfile shares half angles, reuses
// dx/dy from the previous station and stops bisections early; on many random
// channels it must still write exactly the same texts, and fail at the same
// cell.
#include "profiletesting.h"

#include "engine/profile/checkedmath.h"
#include "engine/profile/modCircular.h"
#include "engine/profile/modElongated.h"
#include "engine/numberformat.h"
#include "engine/profile/computeprofile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <sstream>

using namespace sluvara;
using namespace sluvara::enginetest;

namespace {

namespace plain {

struct Failure {};

float single(double v)
{
    if (!(std::fabs(v) <= FLT_MAX))
        throw Failure{};
    return static_cast<float>(v);
}
double div(double a, double b)
{
    if (b == 0)
        throw Failure{};
    return a / b;
}
double root(double v)
{
    if (v < 0)
        throw Failure{};
    return std::sqrt(v);
}
double power(double base, double exponent)
{
    if (base < 0)
        throw Failure{};
    return std::pow(base, exponent);
}

// The circular pipe.
float HalfAngle(float y, float r)
{
    if (y == 2.0 * r)
        return 3.1416f;
    if (y == 0)
        return 0;
    const double X = 1.0 - div(y, r);
    return single(std::atan(div(-X, root(1.0 - X * X))) + 1.5708);
}
float FlowArea(float y, float r, float pi)
{
    if (y >= 2.0 * r)
        return single(static_cast<double>(pi) * r * r);
    if (y <= 0)
        return 0;
    const double D = 2.0 * r, t = HalfAngle(y, r);
    return single((t - std::sin(t) * std::cos(t)) * D * (D * 0.25));
}
float TopWidth(float y, float r)
{
    return single(2.0 * r * std::sin(static_cast<double>(HalfAngle(y, r))));
}
float WettedPerimeter(float y, float r)
{
    return single(2.0 * r * HalfAngle(y, r));
}
double Energy(double y, double A, double Q, double g)
{
    return y + div(Q * Q, A * A * (2.0 * g));
}
double Froude(double T, double A, double Q, double g)
{
    return 1.0 - div(T * Q * Q, A * A * A * g);
}
double Friction(double A, double P, double Q, double K)
{
    return 1.0 - div(K * Q * Q, div(power(A, 3.333), power(P, 1.333)));
}

// The U-shaped channel's SpecificForce, on which the elongated conduit builds.
float UHalfAngle(float y, float r)
{
    const double X = 1.0 - div(y, r);
    return single(std::atan(div(-X, root(1.0 - X * X))) + 1.5708);
}
float UFlowArea(float y, float r, float pi)
{
    if (y >= r)
        return single(static_cast<double>(r) * r * (pi * 0.5) + (static_cast<double>(y) - r) * 2.0 * r);
    if (y <= 0)
        return 0;
    const double D = 2.0 * r, t = UHalfAngle(y, r);
    return single((t - std::sin(t) * std::cos(t)) * D * (D * 0.25));
}
double USpecificForce(float y, float r, float pi, float Q, float g)
{
    double moment = 0;
    if (y > 0 && y <= r) {
        const double D = 2.0 * r, t = UHalfAngle(y, r), s = std::sin(t);
        moment = r * ((D * D / 6.0) * (s * s * s) - UFlowArea(y, r, pi) * std::cos(t));
    } else if (y > r) {
        moment = (static_cast<double>(y) - r + 0.4244 * r) * (static_cast<double>(r) * r * pi * 0.5) +
                 r * ((static_cast<double>(y) - r) * (static_cast<double>(y) - r));
    }
    if (!(y > 0))
        return 0;
    return moment + div(static_cast<double>(Q) * Q, UFlowArea(y, r, pi) * static_cast<double>(g));
}

struct UShaped {
    float r, pi, Q, g, K, So;

    float Top(float y) const
    {
        if (y >= r)
            return single(2.0 * r);
        return y > 0 ? single(2.0 * r * std::sin(static_cast<double>(UHalfAngle(y, r)))) : 0;
    }
    float Perimeter(float y) const
    {
        if (y >= r)
            return single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
        return y > 0 ? single(2.0 * r * UHalfAngle(y, r)) : 0;
    }
    float Area(float y) const { return UFlowArea(y, r, pi); }
    float SpecificEnergy(float y) const { return single(Energy(y, Area(y), Q, g)); }
    float FroudeTerm(float y) const { return single(Froude(Top(y), Area(y), Q, g)); }
    float FrictionTerm(float y) const { return single(Friction(Area(y), Perimeter(y), Q, K)); }
    float StepRatio(float y) const
    {
        return single(div(FroudeTerm(y), static_cast<double>(So) * FrictionTerm(y)));
    }
    double SpecificForce(float y) const { return USpecificForce(y, r, pi, Q, g); }
};

struct Circular {
    float r, pi, Q, g, K, So;

    float Top(float y) const { return TopWidth(y, r); }
    float Area(float y) const { return FlowArea(y, r, pi); }
    float SpecificEnergy(float y) const { return single(Energy(y, Area(y), Q, g)); }
    float FroudeTerm(float y) const { return single(Froude(Top(y), Area(y), Q, g)); }
    float FrictionTerm(float y) const { return single(Friction(Area(y), WettedPerimeter(y, r), Q, K)); }
    double StepRatio(float y) const { return div(FroudeTerm(y), static_cast<double>(So) * FrictionTerm(y)); }
    double SpecificForce(float y) const
    {
        const double t = HalfAngle(y, r), s = std::sin(t), D = 2.0 * r, A = Area(y);
        return r * ((D * D / 6.0) * (s * s * s) - A * std::cos(t)) + div(static_cast<double>(Q) * Q, A * g);
    }
};

// The elongated conduit. Its crown is the depth cap itself, 2r + h in single
// precision, where the half circle on top is taken at depth 2r exactly and
// the dry segment above the water at depth 0. The wall top r + h is formed
// in single precision the same way.
struct Elongated {
    float r, pi, h, Q, g, K, So;

    bool wall(float y) const { return r <= y && y <= static_cast<float>(r + h); }
    bool top(float y) const { return y > static_cast<float>(r + h); }
    bool crown(float y) const { return y == static_cast<float>(2 * r + h); }
    float shifted(float y) const { return crown(y) ? 2 * r : y - h; }

    float Top(float y) const
    {
        if (wall(y))
            return single(2.0 * r);
        return TopWidth(top(y) ? shifted(y) : y, r);
    }
    float Perimeter(float y) const
    {
        if (wall(y))
            return single(static_cast<double>(r) * pi + 2.0 * (static_cast<double>(y) - r));
        if (top(y))
            return single(2.0 * r * HalfAngle(shifted(y), r) + 2.0 * h);
        return WettedPerimeter(y, r);
    }
    float Area(float y) const
    {
        if (wall(y))
            return single((static_cast<double>(y) - r) * 2.0 * r + static_cast<double>(r) * r * (pi * 0.5));
        if (top(y))
            return single(h * 2.0 * r + FlowArea(shifted(y), r, pi));
        return y <= 0 ? 0 : FlowArea(y, r, pi);
    }
    float SpecificEnergy(float y) const { return single(Energy(y, Area(y), Q, g)); }
    float FroudeTerm(float y) const { return single(Froude(Top(y), Area(y), Q, g)); }
    float FrictionTerm(float y) const { return single(Friction(Area(y), Perimeter(y), Q, K)); }
    float StepRatio(float y) const
    {
        return single(div(FroudeTerm(y), static_cast<double>(So) * FrictionTerm(y)));
    }
    double SpecificForce(float y) const
    {
        if (y > 0 && y <= static_cast<float>(r + h))
            return USpecificForce(y, r, pi, Q, g);
        const double D = 2.0 * r, A = Area(y), T = Top(y);
        const double z = crown(y) ? r : static_cast<double>(y) - h - r;
        const double halfDisc = static_cast<double>(r) * r * pi * 0.5;
        const double M1 = ((y + h / 2.0 - r) - h) * (h * D);
        const double M2 = (y + div(r * 4.0, pi * 3.0) - r) * halfDisc;
        const double Aw = halfDisc - Area(crown(y) ? 0.0f : single(2.0 * r + h - y));
        const double Mc = (z * (T * z)) / 2.0;
        const double Ms = ((z * 0.6) * ((Aw - T * z) / 2.0)) * 2.0;
        return div(static_cast<double>(Q) * Q, A * g) + ((Mc + Ms) + (M2 + M1));
    }
};

// What a computation leaves behind.
struct Sheet {
    ProfileOutputs outputs;
    std::optional<std::string> controlDepth;
    std::vector<Row> rows;
    bool failed = false;
};

std::string text(double v)
{
    if (!std::isfinite(v))
        throw Failure{};
    return FormatFixed2(v);
}

template <class Term>
float Bisect(float ceiling, Term term)
{
    float lo = 0, hi = ceiling, y = single(ceiling / 2.0);
    for (int i = 0; i < 50; ++i) {
        const float v = term(y);
        if (v == 0)
            break;
        (v < 0 ? lo : hi) = y;
        y = single((static_cast<double>(lo) + hi) / 2.0);
    }
    return y;
}

template <class Section>
void Profile(const Section &S, float ceiling, bool capped, float L, float So, float &y0, Sheet &out)
{
    auto row = [&](float x, float y) {
        Row &cells = out.rows.emplace_back();
        cells[0] = text(x);
        cells[1] = text(y);
        cells[2] = text(S.SpecificEnergy(y));
        cells[3] = text(S.Area(y));
        cells[4] = text(single(div(S.Q, S.Area(y))));
        cells[5] = text(S.Top(y));
        cells[6] = text(S.SpecificForce(y));
    };
    const float yc = Bisect(ceiling, [&](float y) { return S.FroudeTerm(y); });
    if (y0 == 0)
        y0 = yc;
    float yn;
    if (So <= 0) {
        yn = single(3.0 * yc);
        out.outputs.normalDepth = out.outputs.normalArea = "----";
    } else {
        yn = Bisect(ceiling, [&](float y) { return S.FrictionTerm(y); });
        out.outputs.normalDepth = text(yn);
        out.outputs.normalArea = text(S.Area(yn));
    }
    out.outputs.criticalDepth = text(yc);
    out.outputs.criticalArea = text(S.Area(yc));

    const bool steep = yc > yn;
    const bool upstream = steep ? y0 <= yc : y0 < yc;
    const int N = steep && upstream ? 60 : 30;
    const bool toNormal = steep == upstream;
    const float d =
        single(toNormal ? 0.998 * (static_cast<double>(yn) - y0) / N : (static_cast<double>(yc) - y0) / N);
    const double s = upstream ? 1 : -1;
    out.outputs.control = upstream ? "upstream" : "downstream";
    out.controlDepth = text(y0);

    auto cap = [&](float y) { return capped && y > ceiling ? ceiling : y; };
    float x = 0, y = y0;
    row(x, y);
    for (int j = 1; j <= N - 1; j += 2) {
        const float yEnd = cap(single(y0 + (j + 1.0) * d));
        const float yMid = single(y0 + static_cast<double>(j) * d);
        const double sum = static_cast<double>(S.StepRatio(y)) + S.StepRatio(yEnd) + 4.0 * S.StepRatio(yMid);
        const float dx = single(s * d * sum / 3);
        x = single(static_cast<double>(x) + dx);
        if (x > L) {
            const float yL = cap(single(yEnd - div(2.0 * d * (static_cast<double>(x) - L), dx)));
            row(L, yL);
            return;
        }
        y = yEnd;
        if (j == N - 1 && x < 0)
            x = L;
        row(x, y);
    }
}

// ComputeProfile's inputs, in its order: units, L, D, n, So, Q, y0, side.
Sheet Compute(ChannelShape shape, ProfileInputs &in)
{
    Sheet out;
    try {
        const float g = in.units == UnitSystem::SI ? 9.806001f : 32.2f;
        const double nn = in.units == UnitSystem::SI ? in.manningsN : in.manningsN / 1.486;
        const float K = single(div(nn * nn, in.invertSlope));
        const float r = single(0.5 * in.diameterOrWidth), pi = 3.141593f;
        if (shape == ChannelShape::Circular) {
            Profile(Circular{r, pi, in.discharge, g, K, in.invertSlope}, in.diameterOrWidth, true, in.length,
                    in.invertSlope, in.controlDepth, out);
        } else if (shape == ChannelShape::UShaped) {
            Profile(UShaped{r, pi, in.discharge, g, K, in.invertSlope}, 100, false, in.length, in.invertSlope,
                    in.controlDepth, out);
        } else {
            const float height = single(static_cast<double>(in.diameterOrWidth) + in.side);
            Profile(Elongated{r, pi, in.side, in.discharge, g, K, in.invertSlope}, height, true, in.length,
                    in.invertSlope, in.controlDepth, out);
        }
    } catch (const Failure &) {
        out.failed = true;  // a row cut short keeps the cells written before
    }
    return out;
}

}  // namespace plain

std::string Describe(const ProfileInputs &in)
{
    std::ostringstream s;
    s.precision(9);
    s << "units " << (in.units == UnitSystem::SI) << " L " << in.length << " D " << in.diameterOrWidth
      << " n " << in.manningsN << " So " << in.invertSlope << " Q " << in.discharge << " y0 "
      << in.controlDepth << " side " << in.side;
    return s.str();
}

void ExpectSameAsPlain(ChannelShape shape, const ProfileInputs &in)
{
    ProfileInputs engineInputs = in;
    ProfileTable table;
    table.InitProfileTable();
    const ProfileRun run = ComputeProfile(shape, engineInputs, table);
    Result engine{engineInputs, run, table};

    ProfileInputs plainInputs = in;
    const plain::Sheet expected = plain::Compute(shape, plainInputs);

    SCOPED_TRACE(Describe(in));
    EXPECT_EQ(run.outputs, expected.outputs);
    EXPECT_EQ(run.controlDepthText, expected.controlDepth);
    EXPECT_EQ(engine.rows(), expected.rows);
    EXPECT_EQ(run.failure.has_value(), expected.failed);
    EXPECT_EQ(engineInputs.controlDepth, plainInputs.controlDepth);
}

// Channels of every kind: mild and steep, adverse slopes, control depths
// from 0 to above the crown, short and long reaches, tiny and huge flows.
class RandomChannels {
public:
    explicit RandomChannels(std::uint64_t seed) : m_random(seed) {}

    ProfileInputs next(bool elongated)
    {
        ProfileInputs in;
        in.units = pick(2) == 1 ? UnitSystem::SI : UnitSystem::English;
        in.diameterOrWidth = static_cast<float>(logUniform(0.05, 30));
        in.side = elongated && pick(4) != 0 ? static_cast<float>(uniform(-0.5, 2) * in.diameterOrWidth) : 0;
        in.manningsN = static_cast<float>(logUniform(0.008, 0.06));
        in.invertSlope = static_cast<float>(logUniform(1e-5, 0.2)) * (pick(6) == 0 ? -1.0f : 1.0f);
        in.discharge = static_cast<float>(logUniform(1e-3, 1e4) * std::pow(in.diameterOrWidth, 2.5));
        in.length = static_cast<float>(logUniform(0.01, 1e5));
        // Compute lets negative values through; now and then one arrives.
        if (pick(20) == 0)
            in.diameterOrWidth = -in.diameterOrWidth;
        if (pick(20) == 0)
            in.discharge = -in.discharge;
        const float height = std::fabs(in.diameterOrWidth + in.side);
        switch (pick(6)) {
        case 0: in.controlDepth = 0; break;
        case 1: in.controlDepth = height; break;  // flowing full
        case 2: in.controlDepth = static_cast<float>(uniform(1, 1.2) * height); break;  // above the crown
        default: in.controlDepth = static_cast<float>(uniform(0.001, 1) * height); break;
        }
        return in;
    }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }
    double logUniform(double lo, double hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }
    std::mt19937_64 m_random;
};

TEST(PlainProfile, CircularAgreesOnRandomChannels)
{
    RandomChannels channels(7);
    for (int i = 0; i < 3000 && !HasFailure(); ++i)
        ExpectSameAsPlain(ChannelShape::Circular, channels.next(false));
}

TEST(PlainProfile, UShapedAgreesOnRandomChannels)
{
    RandomChannels channels(13);
    for (int i = 0; i < 3000 && !HasFailure(); ++i)
        ExpectSameAsPlain(ChannelShape::UShaped, channels.next(false));
}

TEST(PlainProfile, ElongatedAgreesOnRandomChannels)
{
    RandomChannels channels(11);
    for (int i = 0; i < 3000 && !HasFailure(); ++i)
        ExpectSameAsPlain(ChannelShape::ElongatedCircular, channels.next(true));
}

}  // namespace

namespace {

// A value, or that computing it failed.
template <class F>
std::optional<double> Outcome(F f)
{
    try {
        return f();
    } catch (const checked::ArithmeticFailure &) {
    } catch (const plain::Failure &) {
    }
    return std::nullopt;
}

// The depths where the zones meet, each with its neighbours one unit in
// the last place away, and the crown.
std::vector<float> BoundaryDepths(float r, float h)
{
    std::vector<float> depths;
    for (float y : {r, static_cast<float>(r + h), static_cast<float>(2 * r + h), 2 * r})
        for (float v : {std::nextafter(y, 0.0f), y, std::nextafter(y, FLT_MAX)})
            depths.push_back(v);
    return depths;
}

}  // namespace

// The section functions one by one, and a station's shared values, where a
// shared angle or a depth's zone could be taken wrongly.
TEST(PlainSections, ElongatedAgreesAtZoneBoundaries)
{
    std::mt19937_64 random(5);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    const float pi = 3.141593f, g = 32.2f, So = 0.001f, K = 0.0765331f;
    for (int i = 0; i < 2000 && !HasFailure(); ++i) {
        const float r = static_cast<float>(uniform(0.05, 10));
        const float h = i % 5 == 0 ? 0 : static_cast<float>(uniform(-1, 3) * r);
        const float Q = static_cast<float>(uniform(0.1, 10) * r * r);
        const plain::Elongated E{r, pi, h, Q, g, K, So};
        for (float y : BoundaryDepths(r, h)) {
            SCOPED_TRACE(testing::Message() << "r " << r << " h " << h << " y " << y);
            const modElongated::Geometry geo{r, h};
            const Flow flow{Q, g, K, So};
            modElongated::Station st(y, geo, flow);
            using namespace modElongated;
            EXPECT_EQ(Outcome([&] { return TopWidth(y, geo); }), Outcome([&] { return E.Top(y); }));
            EXPECT_EQ(Outcome([&] { return WettedPerimeter(y, geo); }),
                      Outcome([&] { return E.Perimeter(y); }));
            EXPECT_EQ(Outcome([&] { return FlowArea(y, geo); }), Outcome([&] { return E.Area(y); }));
            EXPECT_EQ(Outcome([&] { return FroudeTerm(y, geo, flow); }),
                      Outcome([&] { return E.FroudeTerm(y); }));
            EXPECT_EQ(Outcome([&] { return FrictionTerm(y, geo, flow); }),
                      Outcome([&] { return E.FrictionTerm(y); }));
            EXPECT_EQ(Outcome([&] { return SpecificForce(y, geo, flow); }),
                      Outcome([&] { return E.SpecificForce(y); }));
            EXPECT_EQ(Outcome([&] { return st.StepRatio(); }), Outcome([&] { return E.StepRatio(y); }));
            EXPECT_EQ(Outcome([&] { return st.SpecificEnergy(); }),
                      Outcome([&] { return E.SpecificEnergy(y); }));
            EXPECT_EQ(Outcome([&] { return st.FlowArea(); }), Outcome([&] { return E.Area(y); }));
            EXPECT_EQ(Outcome([&] { return st.TopWidth(); }), Outcome([&] { return E.Top(y); }));
            EXPECT_EQ(Outcome([&] { return st.SpecificForce(); }),
                      Outcome([&] { return E.SpecificForce(y); }));
        }
    }
}

TEST(PlainSections, CircularAgreesNearInvertCentreAndCrown)
{
    std::mt19937_64 random(3);
    const float pi = 3.141593f, g = 9.806001f, So = 0.01f, K = 0.02f;
    for (int i = 0; i < 2000 && !HasFailure(); ++i) {
        const float r = static_cast<float>(std::uniform_real_distribution<double>(0.05, 10)(random));
        const float Q = r * r;
        const plain::Circular C{r, pi, Q, g, K, So};
        std::vector<float> depths = BoundaryDepths(r, 0);
        depths.push_back(std::nextafter(0.0f, 1.0f));
        for (float y : depths) {
            SCOPED_TRACE(testing::Message() << "r " << r << " y " << y);
            const modCircular::Geometry geo{r};
            const Flow flow{Q, g, K, So};
            modCircular::Station st(y, geo, flow);
            using namespace modCircular;
            EXPECT_EQ(Outcome([&] { return FroudeTerm(y, geo, flow); }),
                      Outcome([&] { return C.FroudeTerm(y); }));
            EXPECT_EQ(Outcome([&] { return FrictionTerm(y, geo, flow); }),
                      Outcome([&] { return C.FrictionTerm(y); }));
            EXPECT_EQ(Outcome([&] { return StepRatio(y, geo, flow); }),
                      Outcome([&] { return C.StepRatio(y); }));
            EXPECT_EQ(Outcome([&] { return st.StepRatio(); }), Outcome([&] { return C.StepRatio(y); }));
            EXPECT_EQ(Outcome([&] { return st.SpecificEnergy(); }),
                      Outcome([&] { return C.SpecificEnergy(y); }));
            EXPECT_EQ(Outcome([&] { return st.FlowArea(); }), Outcome([&] { return C.Area(y); }));
            EXPECT_EQ(Outcome([&] { return st.TopWidth(); }), Outcome([&] { return C.Top(y); }));
            EXPECT_EQ(Outcome([&] { return st.SpecificForce(); }),
                      Outcome([&] { return C.SpecificForce(y); }));
        }
    }
}
