// Design calculations on uniform flow: Manning's equation solved for any one
// of discharge, uniform depth, size (diameter or bottom width), n, slope or
// side; the sizing of a closed conduit to a depth ratio with its standard
// size; and a rating table of normal and critical depth over discharges.
//
// Everything is in double precision with the constants of the section
// properties (1.486, g = 32.2 or 9.806001), in the chosen units. Implicit
// unknowns are bracketed and found by Brent's method to a few units in the
// last place, far inside a relative 1e-9.
#pragma once

#include "engine/hydraulics/sectionproperties.h"
#include "engine/messages.h"
#include "engine/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sluvara {

// The quantities of uniform flow, in the order of the input fields.
enum class DesignQuantity { Discharge, Size, ManningsN, Slope, Depth, Side };

// The quantity a solve word names ("diameter" and "width" both the size);
// none for any other word.
std::optional<DesignQuantity> DesignQuantityNamed(std::string_view name);
// The words DesignQuantityNamed knows, for a refusal.
inline constexpr const char *kDesignQuantityWords = "discharge, depth, diameter, width, n, slope or side";

// Every quantity of one uniform flow.
struct DesignValues {
    double discharge = 0;  // Q [cfs|m³/s]
    double size = 0;  // diameter, or bottom width of a trapezoid [ft|m]
    double manningsN = 0;  // n
    double slope = 0;  // invert slope [-]
    double depth = 0;  // uniform-flow depth [ft|m]
    double side = 0;  // side slope m (trapezoidal), side height h (elongated circular)

    double &operator[](DesignQuantity quantity);
    double operator[](DesignQuantity quantity) const;
};

struct DesignRequest {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    DesignQuantity unknown = DesignQuantity::Depth;
    DesignValues known;  // the unknown's own slot is not read
    // Closed conduits solving for the size only: the depth is not given; the
    // conduit found is the smallest whose normal depth is at most this share
    // of its full height (the diameter, plus the side height when elongated).
    std::optional<double> maxDepthRatio;
};

// The smallest listed pipe size that carries the discharge within the ratio.
struct StandardSize {
    std::string label;  // "33 in", "825 mm"
    double diameter = 0;  // [ft|m]
    double depth = 0;  // its normal depth [ft|m]
    double velocity = 0;  // at that depth [ft/s|m/s]
};

struct DesignResult {
    // The unknown; nullopt when no value of it carries the flow (the notes
    // say why).
    std::optional<double> value;
    // Every quantity with the unknown filled in (when found).
    DesignValues solved;
    // Closed conduits solving for the size.
    bool sizesPipe = false;
    std::optional<StandardSize> standardSize;
    // At the uniform depth, when found.
    std::optional<SectionProperties> properties;
    std::optional<double> criticalDepth, criticalSlope;
    // Sentences for the user: supercritical flow, a conduit's two depths,
    // why no value can carry the flow.
    std::vector<std::string> notes;
};

DesignResult SolveDesign(const DesignRequest &request);

// The listed sizes of the unit system, ascending: 12 ... 120 in, or
// 300 ... 3000 mm, as diameters in feet or metres.
struct ListedSize {
    const char *label;
    double diameter;
};
std::vector<ListedSize> StandardPipeSizes(UnitSystem units);

// ---- Rating table

struct RatingRequest {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    double size = 0, manningsN = 0, slope = 0, side = 0;
    std::vector<double> discharges;
};

enum class RatingFlag {
    None,
    AboveFullFlow,  // a closed conduit above its full-flow discharge: it still has a depth part full
    AboveCapacity,  // above the most it carries part full: no normal depth
};

struct RatingRow {
    double discharge = 0;
    std::optional<double> normalDepth, criticalDepth, velocity,
        froude;  // velocity and Froude at normal depth
    RatingFlag flag = RatingFlag::None;
};

std::vector<RatingRow> ComputeRating(const RatingRequest &request);

// "above full flow", "above capacity", "".
const char *RatingFlagText(RatingFlag flag);

// ---- From the texts a user types

// The texts of the quantities given; nullopt for one not given.
struct DesignTexts {
    std::optional<std::string> discharge, size, manningsN, slope, depth, side;

    std::optional<std::string> &operator[](DesignQuantity quantity);
    const std::optional<std::string> &operator[](DesignQuantity quantity) const;
};

// Reads the given texts under the input fields' rules and Compute's
// checks: "Input Error" for a text that is not a number (in field order),
// then "Insufficient Input Data" for a zero discharge, size, n or depth,
// "Slope Error" for a zero slope, "Unknown error" beyond single precision.
// The values themselves are kept in double precision. Texts not given read
// as 0. nullopt when every text passed.
std::optional<Message> ReadDesignTexts(const DesignTexts &texts, DesignValues &values);

// A number of `digits` significant digits for a person, whatever the locale.
std::string FormatSignificant(double value, int digits = 6);

// "ft" or "m", "cfs" or "m³/s", and so on.
struct UnitNames {
    const char *length, *discharge, *area, *velocity, *shear;
};
UnitNames UnitNamesOf(UnitSystem units);

}  // namespace sluvara
