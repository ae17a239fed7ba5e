#include "engine/hydraulics/design.h"

#include "engine/hydraulics/rootfinding.h"
#include "engine/numerictext.h"
#include "engine/profile/shapes.h"
#include "engine/units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace sluvara {

std::optional<DesignQuantity> DesignQuantityNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, DesignQuantity> names[] = {
        {"discharge", DesignQuantity::Discharge},
        {"depth", DesignQuantity::Depth},
        {"diameter", DesignQuantity::Size},
        {"width", DesignQuantity::Size},
        {"n", DesignQuantity::ManningsN},
        {"slope", DesignQuantity::Slope},
        {"side", DesignQuantity::Side}};
    for (const auto &[word, quantity] : names)
        if (name == word)
            return quantity;
    return std::nullopt;
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A discharge this close (relative) to the one to carry is that discharge:
// the end of a search range is then the answer itself.
constexpr double kRoundOff = 1e-12;

SectionGeometry GeometryOf(ChannelShape shape, const DesignValues &values)
{
    return {shape, values.size, HasSideField(shape) ? values.side : 0.0};
}

double DischargeOf(ChannelShape shape, UnitSystem units, const DesignValues &values)
{
    return uniformDischarge(GeometryOf(shape, values), values.manningsN, values.slope, units, values.depth);
}

// The quantity's name in a sentence: "diameter" or "width", "side slope" or
// "side height" as the shape has them.
std::string QuantityName(ChannelShape shape, DesignQuantity quantity)
{
    switch (quantity) {
    case DesignQuantity::Discharge: return "discharge";
    case DesignQuantity::ManningsN: return "Manning's n";
    case DesignQuantity::Slope: return "invert slope";
    case DesignQuantity::Depth: return "uniform depth";
    case DesignQuantity::Size: {
        std::string name = ShapeInfoOf(shape).sizeName;
        for (char &c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return name;
    }
    case DesignQuantity::Side:
        return ShapeInfoOf(shape).side == SideField::SideHeight ? "side height" : "side slope";
    }
    return {};
}

// A value with its unit for a sentence: "2.25 ft", "20 cfs".
std::string Length(UnitSystem units, double value)
{
    return FormatSignificant(value) + " " + UnitNamesOf(units).length;
}
std::string Flow(UnitSystem units, double value)
{
    return FormatSignificant(value) + " " + UnitNamesOf(units).discharge;
}

std::string NoValue(ChannelShape shape, DesignQuantity unknown, const std::string &reason)
{
    return "No " + QuantityName(shape, unknown) + " carries this flow: " + reason + ".";
}

std::string NoRoot(double lo, double hi)
{
    return "the search between " + FormatSignificant(lo) + " and " + FormatSignificant(hi) + " holds no root";
}

// A root of f, rising through zero above `lo` where f(lo) < 0: the bracket is
// widened by doubling. nullopt with `searched` set to the last upper end when
// f never turns positive.
template <class F>
std::optional<double> RootAbove(F &&f, double lo, double start, double &searched)
{
    const double fLo = f(lo);
    double fLoNow = fLo;
    double hi = std::max(start, lo);
    for (int i = 0; i < 1100 && std::isfinite(hi); ++i) {
        const double fHi = f(hi);
        searched = hi;
        if (std::isnan(fHi))
            return std::nullopt;
        if (fHi >= 0) {
            const double root = numerics::findRoot(f, lo, hi, fLoNow, fHi);
            return std::isfinite(root) ? std::optional(root) : std::nullopt;
        }
        lo = hi;
        fLoNow = fHi;
        hi *= 2;
    }
    return std::nullopt;
}

// A root of f rising through zero somewhere in (0, inf): halving from
// `start` until f < 0, doubling until f > 0. For a size that makes the
// section carry more as it grows.
template <class F>
std::optional<double> RootOfGrowth(F &&f, double start, double &searchedLo, double &searchedHi)
{
    double lo = start, hi = start;
    double fLo = f(lo);
    searchedLo = searchedHi = start;
    for (int i = 0; i < 1100 && !(fLo < 0) && lo > 0; ++i) {
        if (std::isnan(fLo))
            return std::nullopt;
        hi = lo;
        lo /= 2;
        fLo = f(lo);
        searchedLo = lo;
    }
    if (!(fLo < 0))
        return std::nullopt;
    double fHi = f(hi);
    for (int i = 0; i < 1100 && !(fHi >= 0) && std::isfinite(hi); ++i) {
        if (std::isnan(fHi))
            return std::nullopt;
        lo = hi;
        fLo = fHi;
        hi *= 2;
        fHi = f(hi);
        searchedHi = hi;
    }
    if (!(fHi >= 0))
        return std::nullopt;
    const double root = numerics::findRoot(f, lo, hi, fLo, fHi);
    return std::isfinite(root) ? std::optional(root) : std::nullopt;
}

// The lower depth of uniform flow of Q in a conduit whose greatest part-full
// discharge is at `peakDepth`; the caller has checked that Q is at most it.
double LowerConduitDepth(const SectionGeometry &geometry, double n, double So, UnitSystem units, double Q,
                         double peakDepth)
{
    const auto excess = [&](double y) { return uniformDischarge(geometry, n, So, units, y) - Q; };
    double lo = peakDepth / 2;
    double fLo = excess(lo);
    for (int i = 0; i < 1100 && !(fLo < 0) && lo > 0; ++i) {
        lo /= 2;
        fLo = excess(lo);
    }
    if (!(fLo < 0))
        return kNaN;
    // Q at the greatest discharge itself, to within the maximum's accuracy.
    const double fPeak = excess(peakDepth);
    if (!(fPeak > 0))
        return peakDepth;
    return numerics::findRoot(excess, lo, peakDepth, fLo, fPeak);
}

class Solver {
public:
    explicit Solver(const DesignRequest &request)
        : m_request(request), m_shape(request.shape), m_units(request.units), m_unknown(request.unknown)
    {
        m_result.solved = request.known;
        m_result.sizesPipe = isClosedConduit({m_shape, 1, 0}) && m_unknown == DesignQuantity::Size;
    }

    DesignResult run()
    {
        if (!checkKnowns())
            return std::move(m_result);
        std::optional<double> value;
        switch (m_unknown) {
        case DesignQuantity::Discharge: value = solveDischarge(); break;
        case DesignQuantity::Depth: value = solveDepth(); break;
        case DesignQuantity::ManningsN: value = solveN(); break;
        case DesignQuantity::Slope: value = solveSlope(); break;
        case DesignQuantity::Size: value = m_request.maxDepthRatio ? solveSizeForRatio() : solveSize(); break;
        case DesignQuantity::Side: value = solveSide(); break;
        }
        if (!value)
            return std::move(m_result);
        m_result.value = *value;
        m_result.solved[m_unknown] = *value;
        describeFlow();
        if (m_result.sizesPipe)
            chooseStandardSize();
        return std::move(m_result);
    }

private:
    DesignValues &values() { return m_result.solved; }
    SectionGeometry geometry() const { return GeometryOf(m_shape, m_result.solved); }
    double discharge() const { return DischargeOf(m_shape, m_units, m_result.solved); }
    bool given(DesignQuantity quantity) const
    {
        if (quantity == m_unknown)
            return false;
        if (quantity == DesignQuantity::Side && !HasSideField(m_shape))
            return false;
        if (quantity == DesignQuantity::Depth && m_request.maxDepthRatio)
            return false;
        return true;
    }
    bool fail(const std::string &reason)
    {
        m_result.notes.push_back(NoValue(m_shape, m_unknown, reason));
        return false;
    }

    // Values no uniform flow can have.
    bool checkKnowns()
    {
        if (m_shape == ChannelShape::None)
            return fail("no channel type is chosen");
        if (given(DesignQuantity::Slope) && !(values().slope > 0))
            return fail("the invert slope is not positive, so there is no uniform flow");
        for (const DesignQuantity quantity : {DesignQuantity::Discharge, DesignQuantity::Size,
                                              DesignQuantity::ManningsN, DesignQuantity::Depth})
            if (given(quantity) && !(values()[quantity] > 0))
                return fail("the " + QuantityName(m_shape, quantity) + " is not positive");
        if (given(DesignQuantity::Side) && !(values().side >= 0))
            return fail("the " + QuantityName(m_shape, DesignQuantity::Side) + " is negative");
        if (m_request.maxDepthRatio && (m_unknown != DesignQuantity::Size || !isClosedConduit(geometry())))
            return fail("a depth ratio sizes closed conduits only");
        if (m_request.maxDepthRatio && !(*m_request.maxDepthRatio > 0 && *m_request.maxDepthRatio <= 1))
            return fail("the depth ratio must lie above 0 and not above 1");
        // (A side height to be found is chosen to hold the depth.)
        if (given(DesignQuantity::Depth) && given(DesignQuantity::Size) &&
            m_unknown != DesignQuantity::Side) {
            const double full = fullDepth(geometry());
            if (values().depth > full)
                return fail("the depth " + Length(m_units, values().depth) + " lies above the crown at " +
                            Length(m_units, full));
        }
        return true;
    }

    std::optional<double> solveDischarge()
    {
        const double Q = discharge();
        if (!std::isfinite(Q)) {
            fail("the section has no flow area at this depth");
            return std::nullopt;
        }
        return Q;
    }

    std::optional<double> solveDepth()
    {
        const SectionGeometry geo = geometry();
        const auto depths =
            normalDepths(geo, {m_units, values().discharge, values().manningsN, values().slope});
        if (!depths.empty())
            return depths.front();
        if (const auto capacity = conduitCapacity(geo, values().manningsN, values().slope, m_units)) {
            fail("the discharge exceeds the most the conduit carries part full, " +
                 Flow(m_units, capacity->maxDischarge) + " at a depth of " +
                 Length(m_units, capacity->maxDischargeDepth));
        } else {
            fail(NoRoot(0, std::ldexp(values().size, 400)));
        }
        return std::nullopt;
    }

    std::optional<double> solveN()
    {
        const SectionGeometry geo = geometry();
        const double n =
            uniformDischarge(geo, 1.0, values().slope, m_units, values().depth) / values().discharge;
        if (!(std::isfinite(n) && n > 0)) {
            fail("the section has no flow area at this depth");
            return std::nullopt;
        }
        return n;
    }

    std::optional<double> solveSlope()
    {
        const double S =
            frictionSlope(geometry(), {m_units, values().discharge, values().manningsN, 0}, values().depth);
        if (!(std::isfinite(S) && S > 0)) {
            fail("the section has no flow area at this depth");
            return std::nullopt;
        }
        return S;
    }

    // The discharge at a trial value of the unknown, less the one to carry.
    double excessWith(double trial)
    {
        DesignValues v = values();
        v[m_unknown] = trial;
        const double Q = DischargeOf(m_shape, m_units, v);
        return (std::isfinite(Q) ? Q : 0.0) - values().discharge;
    }

    // The size at a given depth: the section carries more the wider it is,
    // from the smallest size that holds the depth (a conduit flowing full).
    std::optional<double> solveSize()
    {
        const double y = values().depth;
        double smallest = 0;
        if (isClosedConduit(geometry()))
            smallest = std::max(0.0, y - (HasSideField(m_shape) ? values().side : 0.0));
        const auto f = [&](double D) { return excessWith(D); };
        const double atSmallest = f(smallest);
        if (std::fabs(atSmallest) <= kRoundOff * values().discharge && smallest > 0)
            return smallest;
        if (atSmallest >= 0) {
            if (smallest > 0)
                fail("even the smallest " + QuantityName(m_shape, DesignQuantity::Size) +
                     " that holds this depth, " + Length(m_units, smallest) + " flowing full, carries " +
                     Flow(m_units, atSmallest + values().discharge));
            else
                fail("even a " + QuantityName(m_shape, DesignQuantity::Size) + " of 0 carries " +
                     Flow(m_units, atSmallest + values().discharge) + " at this depth");
            return std::nullopt;
        }
        double searched = 0;
        const auto root = RootAbove(f, smallest, std::max(2 * smallest, y), searched);
        if (!root)
            fail(NoRoot(smallest, searched));
        return root;
    }

    // A closed conduit sized to a depth ratio: the smallest conduit whose
    // normal depth is at most ratio x its full height.
    std::optional<double> solveSizeForRatio()
    {
        const double ratio = *m_request.maxDepthRatio;
        const double h = HasSideField(m_shape) ? values().side : 0.0;
        const double Q = values().discharge, n = values().manningsN, So = values().slope;
        const auto atRatio = [&](double D) {
            const SectionGeometry geo{m_shape, D, h};
            const double q = uniformDischarge(geo, n, So, m_units, ratio * fullDepth(geo));
            return (std::isfinite(q) ? q : 0.0) - Q;
        };
        double lo = 0, hi = 0;
        auto D = RootOfGrowth(atRatio, 1.0, lo, hi);
        if (!D) {
            fail(NoRoot(lo, hi));
            return std::nullopt;
        }
        const SectionGeometry found{m_shape, *D, h};
        const auto capacity = conduitCapacity(found, n, So, m_units);
        if (!capacity) {
            fail("the conduit's capacity cannot be found");
            return std::nullopt;
        }
        if (ratio * fullDepth(found) <= capacity->maxDischargeDepth) {
            values().depth = ratio * fullDepth(found);
            return D;
        }
        // Filled beyond its greatest discharge a conduit carries less: the
        // smallest one that carries Q does so at that greatest discharge.
        const auto greatest = [&](double d) {
            const auto c = conduitCapacity({m_shape, d, h}, n, So, m_units);
            return (c ? c->maxDischarge : 0.0) - Q;
        };
        D = RootOfGrowth(greatest, *D, lo, hi);
        if (!D) {
            fail(NoRoot(lo, hi));
            return std::nullopt;
        }
        const SectionGeometry smaller{m_shape, *D, h};
        const auto peak = conduitCapacity(smaller, n, So, m_units);
        if (!peak) {
            fail("the conduit's capacity cannot be found");
            return std::nullopt;
        }
        values().depth = peak->maxDischargeDepth;
        m_result.notes.push_back(
            "Filled above " + FormatSignificant(peak->maxDischargeDepth / fullDepth(smaller), 4) +
            " of its height a conduit carries less: the smallest that carries " + Flow(m_units, Q) +
            " does so at its greatest part-full discharge, at a depth of " +
            Length(m_units, peak->maxDischargeDepth) + ".");
        return D;
    }

    std::optional<double> solveSide()
    {
        const auto f = [&](double side) { return excessWith(side); };
        const double y = values().depth;
        if (ShapeInfoOf(m_shape).side == SideField::SideSlope) {
            const double vertical = f(0);
            if (std::fabs(vertical) <= kRoundOff * values().discharge)
                return 0.0;
            if (vertical >= 0) {
                fail("even vertical sides (side slope 0) carry " +
                     Flow(m_units, vertical + values().discharge) + " at this depth");
                return std::nullopt;
            }
            double searched = 0;
            const auto root = RootAbove(f, 0.0, 1.0, searched);
            if (!root)
                fail(NoRoot(0, searched));
            return root;
        }

        // Elongated: the side height changes the flow only while the water
        // stands above the walls, h < y - r; it must also keep the crown
        // above the water, h >= y - D.
        const double r = values().size / 2;
        if (!(y > r)) {
            fail("the depth lies in the bottom half circle, where the side height does not change the flow");
            return std::nullopt;
        }
        const double lo = std::max(0.0, y - values().size), hi = y - r;
        constexpr int kSamples = 64;
        double previous = f(lo), least = previous, most = previous;
        if (previous == 0)
            return lo;
        for (int i = 1; i <= kSamples; ++i) {
            const double h = lo + (hi - lo) * i / kSamples;
            const double value = f(h);
            least = std::min(least, value);
            most = std::max(most, value);
            if (value == 0)
                return h;
            if ((value > 0) != (previous > 0)) {
                const double hPrevious = lo + (hi - lo) * (i - 1) / kSamples;
                const double root = numerics::findRoot(f, hPrevious, h, previous, value);
                if (std::isfinite(root))
                    return root;
            }
            previous = value;
        }
        fail("at this depth a side height from " + Length(m_units, lo) + " to " + Length(m_units, hi) +
             " carries from " + Flow(m_units, least + values().discharge) + " to " +
             Flow(m_units, most + values().discharge) + " (a greater one carries the same as " +
             Length(m_units, hi) + "); " + NoRoot(lo, hi));
        return std::nullopt;
    }

    // The section at the uniform depth, its critical flow, and what the user
    // should know about it.
    void describeFlow()
    {
        const SectionGeometry geo = geometry();
        const SectionFlow flow{m_units, values().discharge, values().manningsN, values().slope};
        const double y = values().depth;
        m_result.properties = sectionProperties(geo, flow, y);
        m_result.criticalDepth = criticalDepth(geo, flow.Q, m_units);
        m_result.criticalSlope = criticalSlope(geo, flow.Q, flow.n, m_units);

        if (isClosedConduit(geo)) {
            const auto depths = normalDepths(geo, flow);
            // Two depths apart: at the greatest discharge itself they are one.
            if (depths.size() == 2 && depths[1] - depths[0] > 1e-7 * fullDepth(geo))
                m_result.notes.push_back("The conduit carries this discharge uniformly at two depths, " +
                                         Length(m_units, depths[0]) + " and " + Length(m_units, depths[1]) +
                                         ": part full it carries most just below its crown.");
        }
        const double froude = m_result.properties->froude;
        if (m_result.criticalDepth && y < *m_result.criticalDepth && froude > 1)
            m_result.notes.push_back("The flow is supercritical: the uniform depth " + Length(m_units, y) +
                                     " lies below the critical depth " +
                                     Length(m_units, *m_result.criticalDepth) + " (Froude number " +
                                     FormatSignificant(froude, 4) + ").");
    }

    void chooseStandardSize()
    {
        const double D = values().size;
        const double h = HasSideField(m_shape) ? values().side : 0.0;
        const auto sizes = StandardPipeSizes(m_units);
        const auto listed =
            std::find_if(sizes.begin(), sizes.end(), [&](const ListedSize &s) { return s.diameter >= D; });
        if (listed == sizes.end()) {
            m_result.notes.push_back(std::string("The ") + QuantityName(m_shape, DesignQuantity::Size) +
                                     " is larger than the largest standard size, " + sizes.back().label +
                                     ".");
            return;
        }
        const SectionGeometry geo{m_shape, listed->diameter, h};
        const double Q = values().discharge;
        const auto capacity = conduitCapacity(geo, values().manningsN, values().slope, m_units);
        if (!capacity || !(Q <= capacity->maxDischarge))
            return;
        const double y = LowerConduitDepth(geo, values().manningsN, values().slope, m_units, Q,
                                           capacity->maxDischargeDepth);
        if (!std::isfinite(y))
            return;
        m_result.standardSize = StandardSize{listed->label, listed->diameter, y, velocity(geo, Q, y)};
    }

    const DesignRequest &m_request;
    ChannelShape m_shape;
    UnitSystem m_units;
    DesignQuantity m_unknown;
    DesignResult m_result;
};

// A field's value as Compute reads it into single precision; nullopt beyond it.
std::optional<float> SingleOf(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

double &DesignValues::operator[](DesignQuantity quantity)
{
    switch (quantity) {
    case DesignQuantity::Discharge: return discharge;
    case DesignQuantity::Size: return size;
    case DesignQuantity::ManningsN: return manningsN;
    case DesignQuantity::Slope: return slope;
    case DesignQuantity::Depth: return depth;
    case DesignQuantity::Side: break;
    }
    return side;
}

double DesignValues::operator[](DesignQuantity quantity) const
{
    return const_cast<DesignValues &>(*this)[quantity];
}

std::optional<std::string> &DesignTexts::operator[](DesignQuantity quantity)
{
    switch (quantity) {
    case DesignQuantity::Discharge: return discharge;
    case DesignQuantity::Size: return size;
    case DesignQuantity::ManningsN: return manningsN;
    case DesignQuantity::Slope: return slope;
    case DesignQuantity::Depth: return depth;
    case DesignQuantity::Side: break;
    }
    return side;
}

const std::optional<std::string> &DesignTexts::operator[](DesignQuantity quantity) const
{
    return const_cast<DesignTexts &>(*this)[quantity];
}

DesignResult SolveDesign(const DesignRequest &request)
{
    return Solver(request).run();
}

std::vector<ListedSize> StandardPipeSizes(UnitSystem units)
{
    struct Listed {
        const char *label;
        int number;  // inches or millimetres
    };
    static const Listed inches[] = {{"12 in", 12}, {"15 in", 15},   {"18 in", 18},  {"21 in", 21},
                                    {"24 in", 24}, {"27 in", 27},   {"30 in", 30},  {"33 in", 33},
                                    {"36 in", 36}, {"42 in", 42},   {"48 in", 48},  {"54 in", 54},
                                    {"60 in", 60}, {"66 in", 66},   {"72 in", 72},  {"84 in", 84},
                                    {"96 in", 96}, {"108 in", 108}, {"120 in", 120}};
    static const Listed millimetres[] = {
        {"300 mm", 300},   {"375 mm", 375},   {"450 mm", 450},   {"525 mm", 525},   {"600 mm", 600},
        {"675 mm", 675},   {"750 mm", 750},   {"825 mm", 825},   {"900 mm", 900},   {"1050 mm", 1050},
        {"1200 mm", 1200}, {"1350 mm", 1350}, {"1500 mm", 1500}, {"1650 mm", 1650}, {"1800 mm", 1800},
        {"2100 mm", 2100}, {"2400 mm", 2400}, {"2700 mm", 2700}, {"3000 mm", 3000}};
    std::vector<ListedSize> sizes;
    if (units == UnitSystem::SI)
        for (const Listed &size : millimetres)
            sizes.push_back({size.label, size.number / 1000.0});
    else
        for (const Listed &size : inches)
            sizes.push_back({size.label, size.number / 12.0});
    return sizes;
}

std::vector<RatingRow> ComputeRating(const RatingRequest &request)
{
    const SectionGeometry geo{request.shape, request.size, HasSideField(request.shape) ? request.side : 0.0};
    const auto capacity = conduitCapacity(geo, request.manningsN, request.slope, request.units);
    std::vector<RatingRow> rows;
    rows.reserve(request.discharges.size());
    for (const double Q : request.discharges) {
        RatingRow row;
        row.discharge = Q;
        row.criticalDepth = criticalDepth(geo, Q, request.units);
        std::optional<double> yn;
        if (capacity) {
            const double magnitude = std::fabs(Q);
            if (magnitude > capacity->maxDischarge) {
                row.flag = RatingFlag::AboveCapacity;
            } else {
                if (magnitude > capacity->fullDischarge)
                    row.flag = RatingFlag::AboveFullFlow;
                const double y = LowerConduitDepth(geo, request.manningsN, request.slope, request.units,
                                                   magnitude, capacity->maxDischargeDepth);
                if (std::isfinite(y))
                    yn = y;
            }
        } else if (!isClosedConduit(geo)) {
            const auto depths = normalDepths(geo, {request.units, Q, request.manningsN, request.slope});
            if (!depths.empty())
                yn = depths.front();
        }
        if (yn) {
            row.normalDepth = yn;
            const double v = velocity(geo, Q, *yn), froude = froudeNumber(geo, Q, request.units, *yn);
            if (std::isfinite(v))
                row.velocity = v;
            if (std::isfinite(froude))
                row.froude = froude;
        }
        rows.push_back(row);
    }
    return rows;
}

const char *RatingFlagText(RatingFlag flag)
{
    switch (flag) {
    case RatingFlag::AboveFullFlow: return "above full flow";
    case RatingFlag::AboveCapacity: return "above capacity";
    case RatingFlag::None: break;
    }
    return "";
}

std::optional<Message> ReadDesignTexts(const DesignTexts &texts, DesignValues &values)
{
    constexpr DesignQuantity kOrder[] = {DesignQuantity::Discharge, DesignQuantity::Size,
                                         DesignQuantity::ManningsN, DesignQuantity::Slope,
                                         DesignQuantity::Depth,     DesignQuantity::Side};
    for (const DesignQuantity quantity : kOrder)
        if (texts[quantity] && !PassesNumericField(*texts[quantity]))
            return messages::InputError();
    for (const DesignQuantity quantity : kOrder) {
        values[quantity] = 0;
        if (!texts[quantity])
            continue;
        const double value = ValueOfText(*texts[quantity]);
        const auto single = SingleOf(value);
        if (!single)
            return messages::UnknownError();
        if (*single == 0.0f) {
            if (quantity == DesignQuantity::Slope)
                return messages::SlopeError();
            if (quantity != DesignQuantity::Side)
                return messages::InsufficientInputData();
        }
        // Kept exact: what was typed, not its single-precision neighbour.
        values[quantity] = *single == 0.0f ? 0.0 : value;
    }
    return std::nullopt;
}

std::string FormatSignificant(double value, int digits)
{
    std::array<char, 64> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, std::clamp(digits, 1, 17));
    return {buffer.data(), result.ptr};
}

UnitNames UnitNamesOf(UnitSystem units)
{
    return {UnitText(Quantity::Length, units), UnitText(Quantity::Discharge, units),
            UnitText(Quantity::Area, units), UnitText(Quantity::Velocity, units),
            UnitText(Quantity::Shear, units)};
}

}  // namespace sluvara
