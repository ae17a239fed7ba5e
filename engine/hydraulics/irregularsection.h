// Irregular and compound sections: a surveyed cross section given as
// station-elevation points, with one Manning's n, n values between break
// stations, or left overbank / channel / right overbank n split at two bank
// stations.
//
// The section is split into roughness subsections by vertical lines at the
// break (or bank) stations; those lines are no wetted perimeter. Conveyance
// is summed by subsection, K = sum (Cm / n_i) A_i R_i^(2/3), or taken for the
// whole section with Horton's composite n when asked. Everything below the
// water surface is wet (islands and several wet parts included). Water above
// an end point is held by a vertical wall standing there, whose wetted
// height counts in the perimeter of the end subsection.
//
// Depths are measured from the lowest point. Units are the chosen system's
// (feet and cfs, or metres and m³/s); g and Cm are the section properties'.
#pragma once

#include "engine/types.h"

#include <optional>
#include <string>
#include <vector>

namespace sluvara {

struct SectionPoint {
    double station = 0, elevation = 0;
    bool operator==(const SectionPoint &) const = default;
};

enum class RoughnessKind { Single, Breaks, Banks };

struct NBreak {
    double station = 0, n = 0;  // n from this station to the next break
    bool operator==(const NBreak &) const = default;
};

struct SectionRoughness {
    RoughnessKind kind = RoughnessKind::Single;
    double n = 0;  // Single
    std::vector<NBreak> breaks;  // Breaks, ascending; the first at or left of the first point
    double left = 0, channel = 0, right = 0;  // Banks
    double leftBank = 0, rightBank = 0;  // Banks: the bank stations
    bool operator==(const SectionRoughness &) const = default;
};

struct IrregularSection {
    UnitSystem units = UnitSystem::English;
    std::vector<SectionPoint> points;  // left to right
    SectionRoughness roughness;
    bool compositeN = false;  // Horton's composite n for the whole section
    bool operator==(const IrregularSection &) const = default;
};

// The first fault of a section, as a sentence for the user; nullopt when it
// can be computed.
std::optional<std::string> sectionFault(const IrregularSection &section);

// The values at one depth.
struct IrregularProperties {
    double depth = 0, elevation = 0;
    double area = 0, wettedPerimeter = 0, topWidth = 0, hydraulicRadius = 0, hydraulicDepth = 0;
    double conveyance = 0, alpha = 1;
    double velocity = 0, froude = 0, specificEnergy = 0;  // with the discharge (NaN with no area)
    int wetParts = 0;  // separate stretches of water surface
    // A subsection's share of the flow: its n, area, perimeter, conveyance.
    struct Subsection {
        double fromStation = 0, toStation = 0, n = 0, area = 0, wettedPerimeter = 0, conveyance = 0;
    };
    std::vector<Subsection> subsections;
};

// A section made ready for many depths: its geometry tabulated once between
// the elevations of its points, so that a depth costs a search and a few
// formulas, whatever the number of points. Build only from a section with no
// fault.
class PreparedSection {
public:
    explicit PreparedSection(const IrregularSection &section);

    UnitSystem units() const { return m_units; }
    double lowestElevation() const { return m_levels.front(); }
    // The lower of the two end points, above which a wall holds the water.
    double spillElevation() const { return m_spill; }
    double highestElevation() const { return m_levels.back(); }
    std::size_t subsectionCount() const { return m_subsections.size(); }

    IrregularProperties properties(double depth, double discharge) const;
    double conveyance(double depth) const;
    double specificEnergy(double depth, double discharge) const;  // y + alpha Q² / (2 g A²)

    // Uniform flow: every depth that carries Q at slope S (ascending; the
    // lowest is the normal depth), and the discharge at a depth.
    std::vector<double> normalDepths(double discharge, double slope) const;
    double discharge(double depth, double slope) const;
    // Every local minimum of specific energy, the lowest energy first.
    std::vector<double> criticalDepths(double discharge) const;
    // Ranges of depth over which conveyance falls as the depth rises.
    struct Range {
        double from, to;
    };
    std::vector<Range> conveyanceFalls() const;

private:
    struct Evaluation;
    Evaluation evaluate(double depth) const;
    // Without the rates (d/dy) and alpha, when only the conveyance is wanted.
    Evaluation evaluateAt(double elevation, bool rates = true) const;
    double energySlopeAt(double elevation, double discharge) const;  // dE/dy
    double justAbove(std::size_t level) const;
    int looksInside(double height) const;
    static double lookAt(double from, double height, int i, int looks);

    UnitSystem m_units;
    double m_cm, m_g, m_spill;
    bool m_composite;
    struct Subsection {
        double from, to, n;
    };
    std::vector<Subsection> m_subsections;
    std::vector<SectionPoint> m_points;  // with the break stations inserted
    // Distinct elevations, ascending; per level and subsection the sums at
    // the level (water just not over a flat piece there), the jumps as the
    // water rises over it, and the rates of top width and perimeter above it.
    std::vector<double> m_levels;
    struct Level {
        double area, top, perimeter;  // at the level
        double topJump, perimeterJump;  // flat ground at the level, wet just above it
        double topRate, perimeterRate;  // d/dy on the way to the next level
    };
    std::vector<Level> m_table;  // m_levels.size() x subsections, level-major
    std::vector<bool> m_flat;  // flat ground at the level: the values jump just above it
};

// ---- One question about a section

struct SectionRequest {
    IrregularSection section;
    double slope = 0;
    std::optional<double> discharge;  // find the normal depth for it
    std::optional<double> depth;  // or take this depth and find its discharge
};

struct SectionAnswer {
    UnitSystem units = UnitSystem::English;
    double lowestElevation = 0;
    double discharge = 0, slope = 0;
    std::optional<double> normalDepth;  // the lowest depth of uniform flow
    std::vector<double> normalDepths;
    std::optional<double> criticalDepth;  // the lowest-energy critical depth
    std::vector<double> criticalDepths;  // every one, the lowest energy first
    std::optional<IrregularProperties> properties;  // at the depth asked or the normal depth
    std::vector<std::string> notes;
};

struct SectionOutcome {
    std::optional<SectionAnswer> answer;
    std::string error;  // when there is no answer
};

SectionOutcome SolveSection(const SectionRequest &request);

// ---- Ratings

struct SectionRatingRow {
    double discharge = 0;
    std::optional<double> normalDepth, criticalDepth, velocity, froude;  // velocity, Froude at normal depth
    bool wallAssumed = false;  // the normal depth stands above an end point
};

struct SectionRating {
    std::vector<SectionRatingRow> rows;
    std::string error;
};
// The same rows as the shapes' rating table.
SectionRating RateSection(const IrregularSection &section, double slope,
                          const std::vector<double> &discharges);
// "wall assumed" or "".
const char *SectionRatingFlagText(const SectionRatingRow &row);

struct StageDischargeRow {
    double depth = 0, elevation = 0, area = 0, topWidth = 0, discharge = 0, velocity = 0;
};
struct StageDischarge {
    std::vector<StageDischargeRow> rows;
    std::string error;
};
// Rows at the depths given (those not above 0 have no flow).
StageDischarge StageDischargeTable(const IrregularSection &section, double slope,
                                   const std::vector<double> &depths);


// ---- Uniform flow solved for one unknown

enum class SectionUnknown { Discharge, Depth, Slope, ManningsN };

struct SectionDesignRequest {
    IrregularSection section;
    SectionUnknown unknown = SectionUnknown::Depth;
    double discharge = 0, depth = 0, slope = 0;  // the unknown's own is not read
};

struct SectionDesign {
    std::optional<double> value;  // the unknown
    std::optional<SectionAnswer> answer;  // the section's answer with it
    std::string error;  // when there is no value
};

// n only for a section of one n (a compound section's n are not one value).
SectionDesign DesignSection(const SectionDesignRequest &request);

}  // namespace sluvara
