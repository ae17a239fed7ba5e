#include "engine/hydraulics/irregularsection.h"

#include "engine/hydraulics/design.h"
#include "engine/hydraulics/rootfinding.h"
#include "engine/hydraulics/sectionproperties.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The conventions are those of HEC-RAS's cross-section hydraulics (US Army
// Corps of Engineers, HEC-RAS Hydraulic Reference Manual, ch. 2): conveyance
// summed over the roughness subsections, whose dividing lines are no wetted
// perimeter, alpha from the subsection conveyances, and critical depth at the
// minimum of specific energy; Horton's composite n as in Chow, Open-Channel
// Hydraulics (1959), section 6-7.

namespace sluvara {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::string number(double value)
{
    return FormatSignificant(value);
}

std::string length(UnitSystem units, double value)
{
    return FormatSignificant(value) + " " + UnitNamesOf(units).length;
}

// Well below glass (about 0.009); a smaller n makes a normal depth so shallow
// that it is lost in the rounding of the elevations.
constexpr double kLeastN = 0.001;

std::optional<std::string> nFault(double n, const std::string &whose)
{
    if (!std::isfinite(n) || !(n > 0))
        return "Manning's n must be greater than 0; " + whose + " is " +
               (std::isfinite(n) ? number(n) : "not a number") + ".";
    if (n < kLeastN)
        return "Manning's n must be at least 0.001; " + whose + " is " + number(n) + ".";
    return std::nullopt;
}

constexpr double kMaxCoordinate = 1e8;

bool finite(double value)
{
    return std::isfinite(value);
}

}  // namespace

std::optional<std::string> sectionFault(const IrregularSection &section)
{
    const std::vector<SectionPoint> &p = section.points;
    if (p.size() < 3)
        return "A section needs at least 3 points; it has " + std::to_string(p.size()) + ".";
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!finite(p[i].station) || !finite(p[i].elevation))
            return "Point " + std::to_string(i + 1) + " has a station or elevation that is not a number.";
        // Beyond this a depth of flow is lost in the rounding of the coordinates.
        if (std::abs(p[i].station) > kMaxCoordinate || std::abs(p[i].elevation) > kMaxCoordinate)
            return "Point " + std::to_string(i + 1) + " has a station or elevation beyond 100000000 in size.";
        if (i > 0 && p[i].station < p[i - 1].station)
            return "The stations go back at point " + std::to_string(i + 1) + ": station " +
                   number(p[i].station) + " lies left of the station before it, " + number(p[i - 1].station) +
                   ".";
    }
    const double left = p.front().station, right = p.back().station;
    if (!(right > left))
        return "The section has no width: every point stands at station " + number(left) + ".";
    const std::string extent = " (stations " + number(left) + " to " + number(right) + ")";
    const SectionRoughness &r = section.roughness;
    switch (r.kind) {
    case RoughnessKind::Single: return nFault(r.n, "the section's");
    case RoughnessKind::Breaks:
        if (r.breaks.empty())
            return std::string("The roughness has no n break stations.");
        for (std::size_t i = 0; i < r.breaks.size(); ++i) {
            const NBreak &b = r.breaks[i];
            const std::string which = "n break " + std::to_string(i + 1);
            if (!finite(b.station))
                return "The station of " + which + " is not a number.";
            if (auto fault = nFault(b.n, "that of " + which))
                return fault;
            if (i == 0 && b.station > left)
                return "The first n break (station " + number(b.station) +
                       ") lies right of the section's left end" + extent +
                       ": no n covers the ground left of it.";
            if (i > 0 && !(b.station > r.breaks[i - 1].station))
                return "The n break stations must rise from left to right: " + which + " (station " +
                       number(b.station) + ") does not lie right of the one before it.";
            if (i > 0 && b.station >= right)
                return "The station of " + which + ", " + number(b.station) + ", lies outside the section" +
                       extent + ".";
        }
        return std::nullopt;
    case RoughnessKind::Banks:
        if (auto fault = nFault(r.left, "the left overbank's"))
            return fault;
        if (auto fault = nFault(r.channel, "the channel's"))
            return fault;
        if (auto fault = nFault(r.right, "the right overbank's"))
            return fault;
        for (const auto &[name, station] : {std::pair{"left", r.leftBank}, std::pair{"right", r.rightBank}})
            if (!finite(station) || station < left || station > right)
                return std::string("The ") + name + " bank station, " +
                       (finite(station) ? number(station) : std::string("not a number")) +
                       ", lies outside the section" + extent + ".";
        if (r.leftBank > r.rightBank)
            return "The left bank station (" + number(r.leftBank) +
                   ") lies right of the right bank station (" + number(r.rightBank) + ").";
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- The prepared section

struct PreparedSection::Evaluation {
    double depth = 0;
    double area = 0, perimeter = 0, top = 0;
    double conveyance = 0, alpha = 1;
    // d/dy of alpha and of the conveyance, on the interval evaluated.
    double alphaRate = 0, conveyanceRate = 0;
};

PreparedSection::PreparedSection(const IrregularSection &section)
    : m_units(section.units), m_cm(manningFactor(section.units)), m_g(gravity(section.units)),
      m_composite(section.compositeN)
{
    const std::vector<SectionPoint> &given = section.points;
    const double left = given.front().station, right = given.back().station;
    m_spill = std::min(given.front().elevation, given.back().elevation);

    // Subsections left to right, each with its n; empty ones are left out.
    const SectionRoughness &r = section.roughness;
    const auto add = [&](double from, double to, double n) {
        from = std::max(from, left);
        to = std::min(to, right);
        if (to > from)
            m_subsections.push_back({from, to, n});
    };
    switch (r.kind) {
    case RoughnessKind::Single: add(left, right, r.n); break;
    case RoughnessKind::Breaks:
        for (std::size_t i = 0; i < r.breaks.size(); ++i)
            add(r.breaks[i].station, i + 1 < r.breaks.size() ? r.breaks[i + 1].station : right,
                r.breaks[i].n);
        break;
    case RoughnessKind::Banks:
        add(left, r.leftBank, r.left);
        add(r.leftBank, r.rightBank, r.channel);
        add(r.rightBank, right, r.right);
        break;
    }
    if (m_subsections.empty())
        m_subsections.push_back({left, right, r.kind == RoughnessKind::Banks ? r.channel : r.n});

    // A point on each dividing line, so that every piece of ground lies in
    // one subsection.
    m_points.reserve(given.size() + m_subsections.size());
    std::size_t next = 1;
    m_points.push_back(given.front());
    for (std::size_t i = 1; i < given.size(); ++i) {
        const SectionPoint a = given[i - 1], b = given[i];
        for (; next < m_subsections.size() && m_subsections[next].from <= b.station; ++next) {
            const double x = m_subsections[next].from;
            if (x > a.station && x < b.station) {
                const double t = (x - a.station) / (b.station - a.station);
                m_points.push_back({x, a.elevation + t * (b.elevation - a.elevation)});
            }
        }
        m_points.push_back(b);
    }

    // The subsection of a piece of ground: by its middle; a vertical piece
    // belongs to the side its face looks at.
    const std::size_t S = m_subsections.size();
    const auto subsectionOf = [&](double x, bool faceRight) {
        for (std::size_t s = 0; s < S; ++s) {
            const bool inside = faceRight ? x >= m_subsections[s].from && x < m_subsections[s].to
                                          : x > m_subsections[s].from && x <= m_subsections[s].to;
            if (inside)
                return s;
        }
        return faceRight ? S - 1 : std::size_t{0};
    };

    for (const SectionPoint &p : m_points)
        m_levels.push_back(p.elevation);
    std::sort(m_levels.begin(), m_levels.end());
    m_levels.erase(std::unique(m_levels.begin(), m_levels.end()), m_levels.end());
    const std::size_t L = m_levels.size();
    const auto levelOf = [&](double z) {
        return static_cast<std::size_t>(std::lower_bound(m_levels.begin(), m_levels.end(), z) -
                                        m_levels.begin());
    };

    // Changes at each level, then summed upward.
    struct Change {
        double topRate = 0, perimeterRate = 0, topJump = 0, perimeterJump = 0;
    };
    std::vector<Change> changes(L * S);
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        const SectionPoint a = m_points[i - 1], b = m_points[i];
        const double dx = b.station - a.station, dz = b.elevation - a.elevation;
        if (dx == 0 && dz == 0)
            continue;
        const std::size_t s =
            dx > 0 ? subsectionOf((a.station + b.station) / 2, true) : subsectionOf(a.station, dz < 0);
        const double lo = std::min(a.elevation, b.elevation), hi = std::max(a.elevation, b.elevation);
        Change &start = changes[levelOf(lo) * S + s];
        if (dz == 0) {
            start.topJump += dx;
            start.perimeterJump += dx;
            continue;
        }
        const double rise = std::fabs(dz);
        const double topRate = dx / rise, perimeterRate = std::sqrt(dx * dx + dz * dz) / rise;
        Change &end = changes[levelOf(hi) * S + s];
        start.topRate += topRate;
        start.perimeterRate += perimeterRate;
        end.topRate -= topRate;
        end.perimeterRate -= perimeterRate;
    }
    // The walls at the two ends, up without end.
    changes[levelOf(m_points.front().elevation) * S].perimeterRate += 1;
    changes[levelOf(m_points.back().elevation) * S + S - 1].perimeterRate += 1;

    m_table.assign(L * S, Level{});
    m_flat.assign(L, false);
    for (std::size_t s = 0; s < S; ++s) {
        double topRate = 0, perimeterRate = 0;
        for (std::size_t k = 0; k < L; ++k) {
            Level &level = m_table[k * S + s];
            const Change &c = changes[k * S + s];
            if (k > 0) {
                const Level &below = m_table[(k - 1) * S + s];
                const double h = m_levels[k] - m_levels[k - 1];
                const double top = below.top + below.topJump;
                level.area = below.area + top * h + 0.5 * below.topRate * h * h;
                level.top = top + below.topRate * h;
                level.perimeter = below.perimeter + below.perimeterJump + below.perimeterRate * h;
            }
            // Pieces ending here leave the rates with rounding: a rate that
            // should be 0 is made so where every piece has ended.
            topRate += c.topRate;
            perimeterRate += c.perimeterRate;
            if (std::fabs(topRate) < 1e-12 * std::fabs(c.topRate))
                topRate = 0;
            if (std::fabs(perimeterRate) < 1e-12 * std::fabs(c.perimeterRate))
                perimeterRate = 0;
            level.topRate = topRate;
            level.perimeterRate = perimeterRate;
            level.topJump = c.topJump;
            level.perimeterJump = c.perimeterJump;
            if (c.topJump != 0 || c.perimeterJump != 0)
                m_flat[k] = true;
        }
    }
}

PreparedSection::Evaluation PreparedSection::evaluate(double depth) const
{
    return evaluateAt(m_levels.front() + depth);
}

PreparedSection::Evaluation PreparedSection::evaluateAt(double ws, bool rates) const
{
    Evaluation e;
    if (!(ws > m_levels.front()))
        return e;
    const std::size_t S = m_subsections.size();
    // The level below the water surface (the water at a level is not yet
    // over flat ground there).
    const std::size_t k =
        static_cast<std::size_t>(std::lower_bound(m_levels.begin(), m_levels.end(), ws) - m_levels.begin()) -
        1;
    const double u = ws - m_levels[k];
    double weight = 0, weightRate = 0;
    double sumCube = 0, sumCubeRate = 0;
    double K = 0, Krate = 0;
    struct Part {
        double A, P, T, Prate, K, Krate;
    };
    Part parts[8];
    std::vector<Part> many;
    Part *part = parts;
    if (S > std::size(parts)) {
        many.resize(S);
        part = many.data();
    }
    for (std::size_t s = 0; s < S; ++s) {
        const Level &l = m_table[k * S + s];
        const double top = l.top + l.topJump;
        Part &p = part[s];
        p.T = top + l.topRate * u;
        p.P = l.perimeter + l.perimeterJump + l.perimeterRate * u;
        p.A = l.area + top * u + 0.5 * l.topRate * u * u;
        p.Prate = l.perimeterRate;
        e.area += p.A;
        e.perimeter += p.P;
        e.top += p.T;
        const double n = m_subsections[s].n;
        if (m_composite) {
            const double w = std::pow(n, 1.5);
            weight += p.P * w;
            weightRate += p.Prate * w;
        }
        p.K = 0;
        p.Krate = 0;
        if (p.A > 0 && p.P > 0) {
            const double R = p.A / p.P;
            p.K = m_cm / n * p.A * std::cbrt(R * R);
            if (rates)
                p.Krate = p.K * (5.0 / 3.0 * p.T / p.A - 2.0 / 3.0 * p.Prate / p.P);
        }
        K += p.K;
        Krate += p.Krate;
    }
    if (m_composite) {
        // With n_c = (sum P_i n_i^1.5 / P)^(2/3), K = Cm A^(5/3) / (sum P_i n_i^1.5)^(2/3).
        e.conveyance =
            e.area > 0 && weight > 0 ? m_cm * std::pow(e.area, 5.0 / 3.0) / std::cbrt(weight * weight) : 0;
        e.conveyanceRate = e.conveyance > 0
                               ? e.conveyance * (5.0 / 3.0 * e.top / e.area - 2.0 / 3.0 * weightRate / weight)
                               : 0;
    } else {
        e.conveyance = K;
        e.conveyanceRate = Krate;
        if (rates && S > 1 && K > 0) {
            for (std::size_t s = 0; s < S; ++s) {
                const Part &p = part[s];
                if (!(p.K > 0))
                    continue;
                const double cube = p.K * p.K * p.K / (p.A * p.A);
                sumCube += cube;
                sumCubeRate += cube * (3.0 * p.Krate / p.K - 2.0 * p.T / p.A);
            }
            e.alpha = sumCube * e.area * e.area / (K * K * K);
            e.alphaRate = e.alpha * (sumCubeRate / sumCube + 2.0 * e.top / e.area - 3.0 * Krate / K);
        }
    }
    return e;
}

double PreparedSection::conveyance(double depth) const
{
    return evaluate(depth).conveyance;
}

double PreparedSection::discharge(double depth, double slope) const
{
    return slope > 0 ? conveyance(depth) * std::sqrt(slope) : kNaN;
}

double PreparedSection::specificEnergy(double depth, double discharge) const
{
    const Evaluation e = evaluate(depth);
    if (!(e.area > 0))
        return kInfinity;
    return depth + e.alpha * discharge * discharge / (2.0 * m_g * e.area * e.area);
}

double PreparedSection::energySlopeAt(double ws, double discharge) const
{
    const Evaluation e = evaluateAt(ws);
    if (!(e.area > 0))
        return -kInfinity;
    const double A = e.area;
    return 1.0 + discharge * discharge / (2.0 * m_g) *
                     (e.alphaRate / (A * A) - 2.0 * e.alpha * e.top / (A * A * A));
}

IrregularProperties PreparedSection::properties(double depth, double discharge) const
{
    IrregularProperties p;
    const Evaluation e = evaluate(depth);
    p.depth = depth;
    p.elevation = m_levels.front() + depth;
    p.area = e.area;
    p.wettedPerimeter = e.perimeter;
    p.topWidth = e.top;
    p.hydraulicRadius = e.perimeter > 0 ? e.area / e.perimeter : kNaN;
    p.hydraulicDepth = e.top > 0 ? e.area / e.top : kNaN;
    p.conveyance = e.conveyance;
    p.alpha = e.alpha;
    if (e.area > 0) {
        p.velocity = discharge / e.area;
        p.froude = std::sqrt(e.alpha * discharge * discharge * e.top / (m_g * e.area * e.area * e.area));
        p.specificEnergy = depth + e.alpha * discharge * discharge / (2.0 * m_g * e.area * e.area);
    } else {
        p.velocity = p.froude = p.specificEnergy = kNaN;
    }

    // Subsections, and the stretches of water surface.
    const double ws = p.elevation;
    // A depth too small to raise the elevation has no water.
    const bool wet = ws > m_levels.front();
    const std::size_t S = m_subsections.size();
    const std::size_t k =
        wet ? static_cast<std::size_t>(std::lower_bound(m_levels.begin(), m_levels.end(), ws) -
                                       m_levels.begin()) -
                  1
            : 0;
    const double u = wet ? ws - m_levels[k] : 0;
    for (std::size_t s = 0; s < S; ++s) {
        IrregularProperties::Subsection part;
        part.fromStation = m_subsections[s].from;
        part.toStation = m_subsections[s].to;
        part.n = m_subsections[s].n;
        if (wet) {
            const Level &l = m_table[k * S + s];
            const double top = l.top + l.topJump;
            part.area = l.area + top * u + 0.5 * l.topRate * u * u;
            part.wettedPerimeter = l.perimeter + l.perimeterJump + l.perimeterRate * u;
            if (part.area > 0 && part.wettedPerimeter > 0) {
                const double R = part.area / part.wettedPerimeter;
                part.conveyance = m_cm / part.n * part.area * std::cbrt(R * R);
            }
        }
        p.subsections.push_back(part);
    }
    bool inWater = false;
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        const SectionPoint a = m_points[i - 1], b = m_points[i];
        if (a.elevation >= ws)
            inWater = false;
        if (b.station > a.station && std::min(a.elevation, b.elevation) < ws) {
            if (!inWater)
                ++p.wetParts;
            inWater = b.elevation < ws;
        }
    }
    return p;
}

// The searches go up the levels by elevation, so that a level is met
// exactly: the value at a level has the flat ground there still dry, the
// value just above it (a billionth of the next interval higher) has it wet.
// Inside an interval: more looks the taller it is against the whole
// section, closer together near its foot, where water spreading over new
// ground changes the values fastest.
int PreparedSection::looksInside(double h) const
{
    const double share = h / std::max(m_levels.back() - m_levels.front(), 1e-300);
    return std::clamp(static_cast<int>(std::ceil(16 * share)), 1, 16);
}

double PreparedSection::lookAt(double from, double h, int i, int looks)
{
    const double t = static_cast<double>(i) / looks;
    return from + h * t * t;
}

double PreparedSection::justAbove(std::size_t k) const
{
    const double h = k + 1 < m_levels.size() ? m_levels[k + 1] - m_levels[k]
                                             : std::max(1.0, m_levels[k] - m_levels.front());
    return m_levels[k] + h * 1e-9;
}

std::vector<double> PreparedSection::normalDepths(double discharge, double slope) const
{
    std::vector<double> depths;
    if (!(discharge > 0) || !(slope > 0))
        return depths;
    const double root = std::sqrt(slope), base = m_levels.front();
    const auto excess = [&](double ws) { return evaluateAt(ws, false).conveyance * root - discharge; };
    const auto found = [&](double lo, double hi, double fLo, double fHi) {
        const double ws = numerics::findRoot(excess, lo, hi, fLo, fHi);
        if (std::isfinite(ws))
            depths.push_back(ws - base);
    };
    double lo = base, fLo = -discharge;
    for (std::size_t k = 1; k < m_levels.size(); ++k) {
        const double hi = m_levels[k], fHi = excess(hi);
        if ((fLo < 0) != (fHi < 0))
            found(lo, hi, fLo, fHi);
        lo = m_flat[k] ? justAbove(k) : hi;
        fLo = m_flat[k] ? excess(lo) : fHi;
        // Flat ground at the level: from carrying the flow to not carrying it.
        if (fHi >= 0 && fLo < 0)
            depths.push_back(hi - base);
    }
    // Above the highest point the conveyance only grows.
    if (fLo < 0) {
        double hi = lo + std::max(lo - base, 1.0);
        for (int i = 0; i < 200; ++i) {
            const double fHi = excess(hi);
            if (fHi >= 0) {
                found(lo, hi, fLo, fHi);
                break;
            }
            lo = hi;
            fLo = fHi;
            hi = base + 2 * (hi - base);
        }
    }
    return depths;
}

std::vector<double> PreparedSection::criticalDepths(double discharge) const
{
    std::vector<double> minima;
    if (!(discharge > 0))
        return minima;
    const double base = m_levels.front();
    const auto slope = [&](double ws) { return energySlopeAt(ws, discharge); };
    double previousWs = base, previous = -kInfinity;
    const auto visit = [&](double ws, double value, bool continuous) {
        if (previous < 0 && value >= 0) {
            if (!continuous) {
                minima.push_back(previousWs - base);  // at a kink
            } else {
                double lo = previousWs, fLo = previous;
                if (!std::isfinite(fLo)) {
                    // From the lowest point, where there is no area yet.
                    lo = ws;
                    for (int i = 0; i < 1100 && (fLo = slope(lo)) >= 0; ++i)
                        lo = base + (lo - base) / 2;
                }
                const double y = fLo < 0 ? numerics::findRoot(slope, lo, ws, fLo, value) : kNaN;
                if (std::isfinite(y) && y > base)
                    minima.push_back(y - base);
            }
        }
        previousWs = ws;
        previous = value;
    };
    for (std::size_t k = 1; k < m_levels.size(); ++k) {
        const double from = m_levels[k - 1], to = m_levels[k], h = to - from;
        if (k > 1 && m_flat[k - 1])
            visit(justAbove(k - 1), slope(justAbove(k - 1)), false);
        const int looks = looksInside(h);
        for (int i = 1; i < looks; ++i) {
            const double ws = lookAt(from, h, i, looks);
            visit(ws, slope(ws), true);
        }
        visit(to, slope(to), true);
    }
    const double top = justAbove(m_levels.size() - 1);
    visit(top, slope(top), false);
    // Above the highest point, between the walls, at most one more.
    for (int i = 0; i < 200 && previous < 0; ++i) {
        const double ws = base + std::max(2 * (previousWs - base), 1.0);
        visit(ws, slope(ws), true);
    }
    std::stable_sort(minima.begin(), minima.end(), [&](double a, double b) {
        return specificEnergy(a, discharge) < specificEnergy(b, discharge);
    });
    return minima;
}

std::vector<PreparedSection::Range> PreparedSection::conveyanceFalls() const
{
    std::vector<Range> falls;
    const double base = m_levels.front();
    const auto K = [&](double ws) { return evaluateAt(ws, false).conveyance; };
    double best = 0, bestWs = base, lastWs = base, last = 0;
    std::optional<double> fallFrom;
    const auto visit = [&](double ws, bool continuous) {
        const double value = K(ws);
        if (!fallFrom && value < best * (1 - 1e-12)) {
            fallFrom = bestWs;
        } else if (fallFrom && value >= best) {
            // Back at its earlier most: where, between the last two looks.
            double to = ws;
            if (continuous) {
                const auto back = [&](double z) { return K(z) - best; };
                to = numerics::findRoot(back, lastWs, ws, last - best, value - best);
            }
            falls.push_back({*fallFrom - base, to - base});
            fallFrom.reset();
        }
        if (!fallFrom && value >= best) {
            best = value;
            bestWs = ws;
        }
        lastWs = ws;
        last = value;
    };
    for (std::size_t k = 1; k < m_levels.size(); ++k) {
        const double from = m_levels[k - 1], to = m_levels[k], h = to - from;
        if (k > 1 && m_flat[k - 1])
            visit(justAbove(k - 1), false);
        const int looks = looksInside(h);
        for (int i = 1; i < looks; ++i)
            visit(lookAt(from, h, i, looks), true);
        visit(to, true);
    }
    if (fallFrom) {
        visit(justAbove(m_levels.size() - 1), false);
        for (int i = 0; i < 200 && fallFrom; ++i)
            visit(base + std::max(2 * (lastWs - base), 1.0), true);
    }
    return falls;
}

// ---- One question

namespace {

std::string depthList(UnitSystem units, const std::vector<double> &depths)
{
    std::string text;
    for (std::size_t i = 0; i < depths.size(); ++i)
        text += (i ? ", " : "") + length(units, depths[i]);
    return text;
}

void noteWall(const IrregularSection &section, double elevation, std::vector<std::string> &notes)
{
    const SectionPoint &left = section.points.front(), &right = section.points.back();
    const bool overLeft = elevation > left.elevation, overRight = elevation > right.elevation;
    if (!overLeft && !overRight)
        return;
    std::string where;
    if (overLeft && overRight)
        where = "two ends (elevations " + number(left.elevation) + " and " + number(right.elevation) + ")";
    else if (overLeft)
        where = "left end (elevation " + number(left.elevation) + ")";
    else
        where = "right end (elevation " + number(right.elevation) + ")";
    notes.push_back("The water surface (elevation " + number(elevation) + ") stands above the section's " +
                    where +
                    ": the water would spill out of the section there, and a vertical wall was assumed" +
                    (overLeft && overRight ? " at each end" : "") +
                    ". Survey the section wider or higher for " + "a true answer.");
}

}  // namespace

SectionOutcome SolveSection(const SectionRequest &request)
{
    SectionOutcome outcome;
    if (auto fault = sectionFault(request.section)) {
        outcome.error = *fault;
        return outcome;
    }
    if (request.discharge.has_value() == request.depth.has_value()) {
        outcome.error = "Give either a discharge or a depth.";
        return outcome;
    }
    if (!(std::isfinite(request.slope) && request.slope > 0)) {
        outcome.error = "The slope must be greater than 0.";
        return outcome;
    }
    if (request.discharge && !(std::isfinite(*request.discharge) && *request.discharge > 0)) {
        outcome.error = "The discharge must be greater than 0.";
        return outcome;
    }
    if (request.depth && !(std::isfinite(*request.depth) && *request.depth > 0)) {
        outcome.error = "The depth must be greater than 0.";
        return outcome;
    }
    const IrregularSection &section = request.section;
    const UnitSystem units = section.units;
    const PreparedSection prepared(section);
    SectionAnswer a;
    a.units = units;
    a.lowestElevation = prepared.lowestElevation();
    a.slope = request.slope;
    a.discharge = request.discharge ? *request.discharge : prepared.discharge(*request.depth, request.slope);
    a.normalDepths = prepared.normalDepths(a.discharge, a.slope);
    if (!a.normalDepths.empty())
        a.normalDepth = a.normalDepths.front();
    a.criticalDepths = prepared.criticalDepths(a.discharge);
    if (!a.criticalDepths.empty())
        a.criticalDepth = a.criticalDepths.front();
    const std::optional<double> at = request.depth ? request.depth : a.normalDepth;
    if (at)
        a.properties = prepared.properties(*at, a.discharge);

    if (!a.normalDepth)
        a.notes.push_back("No depth of uniform flow carries this discharge at this slope.");
    if (a.properties)
        noteWall(section, a.properties->elevation, a.notes);
    if (a.normalDepths.size() > 1)
        a.notes.push_back("This discharge flows uniformly at " + std::to_string(a.normalDepths.size()) +
                          " depths: " + depthList(units, a.normalDepths) +
                          "; the normal depth is the lowest.");
    for (const PreparedSection::Range &fall : prepared.conveyanceFalls()) {
        a.notes.push_back(
            "Conveyance falls as the depth rises above " + length(units, fall.from) +
            " (the water spreads over flat ground faster than the flow area grows) and is back at " +
            "that value only at " + length(units, fall.to) +
            ": some discharges flow uniformly at more than one depth.");
    }
    if (a.criticalDepths.size() > 1)
        a.notes.push_back("Specific energy has " + std::to_string(a.criticalDepths.size()) +
                          " minima, so the section has as many critical depths: " +
                          depthList(units, a.criticalDepths) + ", the lowest energy first.");
    if (a.properties && a.properties->wetParts > 1)
        a.notes.push_back("At this depth the water stands in " + std::to_string(a.properties->wetParts) +
                          " separate parts of the section.");
    if (section.compositeN && prepared.subsectionCount() > 1)
        a.notes.push_back("Conveyance is the whole section's with Horton's composite n, and alpha is 1.");
    if (a.properties && a.properties->froude > 1)
        a.notes.push_back("The flow is supercritical at this depth (Froude number " +
                          number(a.properties->froude) + ").");
    outcome.answer = std::move(a);
    return outcome;
}

SectionRating RateSection(const IrregularSection &section, double slope,
                          const std::vector<double> &discharges)
{
    SectionRating rating;
    if (auto fault = sectionFault(section)) {
        rating.error = *fault;
        return rating;
    }
    if (!(std::isfinite(slope) && slope > 0)) {
        rating.error = "The slope must be greater than 0.";
        return rating;
    }
    const PreparedSection prepared(section);
    for (const double Q : discharges) {
        SectionRatingRow row;
        row.discharge = Q;
        const std::vector<double> normals = prepared.normalDepths(Q, slope);
        const std::vector<double> criticals = prepared.criticalDepths(Q);
        if (!normals.empty()) {
            row.normalDepth = normals.front();
            const IrregularProperties p = prepared.properties(normals.front(), Q);
            row.velocity = p.velocity;
            row.froude = p.froude;
            row.wallAssumed = p.elevation > prepared.spillElevation();
        }
        if (!criticals.empty())
            row.criticalDepth = criticals.front();
        rating.rows.push_back(row);
    }
    return rating;
}

const char *SectionRatingFlagText(const SectionRatingRow &row)
{
    return row.wallAssumed ? "wall assumed" : "";
}

StageDischarge StageDischargeTable(const IrregularSection &section, double slope,
                                   const std::vector<double> &depths)
{
    StageDischarge table;
    if (auto fault = sectionFault(section)) {
        table.error = *fault;
        return table;
    }
    if (!(std::isfinite(slope) && slope > 0)) {
        table.error = "The slope must be greater than 0.";
        return table;
    }
    const PreparedSection prepared(section);
    for (const double y : depths) {
        StageDischargeRow row;
        row.depth = y;
        row.elevation = prepared.lowestElevation() + y;
        if (y > 0) {
            const IrregularProperties p = prepared.properties(y, 0);
            row.area = p.area;
            row.topWidth = p.topWidth;
            row.discharge = p.conveyance * std::sqrt(slope);
            row.velocity = row.discharge / p.area;
        }
        table.rows.push_back(row);
    }
    return table;
}

SectionDesign DesignSection(const SectionDesignRequest &request)
{
    SectionDesign design;
    IrregularSection section = request.section;
    if (auto fault = sectionFault(section)) {
        design.error = *fault;
        return design;
    }
    const auto positive = [](double value) { return std::isfinite(value) && value > 0; };
    const bool needsDischarge = request.unknown != SectionUnknown::Discharge;
    const bool needsDepth = request.unknown != SectionUnknown::Depth;
    const bool needsSlope = request.unknown != SectionUnknown::Slope;
    if (needsDischarge && !positive(request.discharge))
        design.error = "The discharge must be greater than 0.";
    else if (needsDepth && !positive(request.depth))
        design.error = "The depth must be greater than 0.";
    else if (needsSlope && !positive(request.slope))
        design.error = "The slope must be greater than 0.";
    else if (request.unknown == SectionUnknown::ManningsN && section.roughness.kind != RoughnessKind::Single)
        design.error = "Solving for n needs a section of one n.";
    if (!design.error.empty())
        return design;

    double slope = request.slope;
    SectionOutcome outcome;
    switch (request.unknown) {
    case SectionUnknown::Discharge:
        outcome = SolveSection({section, slope, std::nullopt, request.depth});
        if (outcome.answer)
            design.value = outcome.answer->discharge;
        break;
    case SectionUnknown::Depth:
        outcome = SolveSection({section, slope, request.discharge, std::nullopt});
        if (outcome.answer)
            design.value = outcome.answer->normalDepth;
        break;
    case SectionUnknown::Slope:
    case SectionUnknown::ManningsN: {
        // Conveyance is in proportion to 1 / n, discharge to sqrt(S).
        const double K = PreparedSection(section).conveyance(request.depth);
        if (request.unknown == SectionUnknown::Slope) {
            slope = std::pow(request.discharge / K, 2);
            design.value = slope;
        } else {
            section.roughness.n *= K * std::sqrt(slope) / request.discharge;
            design.value = section.roughness.n;
        }
        if (!positive(*design.value)) {
            design.value.reset();
            design.error = "No value carries this flow at this depth.";
            return design;
        }
        outcome = SolveSection({section, slope, std::nullopt, request.depth});
        break;
    }
    }
    if (!outcome.answer) {
        design.value.reset();
        design.error = outcome.error;
        return design;
    }
    if (!design.value)
        design.error = "No depth of uniform flow carries this discharge at this slope.";
    design.answer = std::move(outcome.answer);
    return design;
}

}  // namespace sluvara
