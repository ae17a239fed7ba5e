// The printed forms of a design answer and of a rating table: json (numbers
// in full precision, as jsonNumber writes them), csv and a text for a person.
// Locale-independent.
#pragma once

#include "engine/hydraulics/design.h"
#include "files/jsonwriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace sluvara {

// What a design answer is about, beside the answer itself.
struct DesignAnswer {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    DesignQuantity unknown = DesignQuantity::Depth;
    std::string solveName;  // the unknown as the user named it: "diameter", "width", "n", ...
    DesignResult result;
};

// One object on one line, no line end: shape, units, solve, value (null when
// none), standardSize (when sizing a pipe; null when no listed size fits),
// properties (null without a value), notes.
std::string DesignJson(const DesignAnswer &answer);

// The answer for a person, lines ending in "\n".
std::string DesignText(const DesignAnswer &answer);

// "discharge,normal_depth,critical_depth,velocity,froude,flag" and one line
// per row, each ending in "\n"; a value that does not exist is empty.
std::string RatingCsv(const std::vector<RatingRow> &rows);

// The rows as a json array of objects named as the csv columns, on one line
// with no line end; a value that does not exist is null.
std::string RatingJson(const std::vector<RatingRow> &rows);

// The rows in aligned columns for a person.
std::string RatingText(const std::vector<RatingRow> &rows, UnitSystem units);

// One rating row's json members, the shapes' rows and a section's alike:
// the first names as the rating was first written, then the camelCase names
// every other json uses.
template <class Row>
void WriteRatingRow(JsonObject &o, const Row &row, std::string_view flag)
{
    o.number("discharge", row.discharge);
    o.optional("normal_depth", row.normalDepth);
    o.optional("critical_depth", row.criticalDepth);
    o.optional("velocity", row.velocity);
    o.optional("froude", row.froude);
    o.text("flag", flag);
    o.optional("normalDepth", row.normalDepth);
    o.optional("criticalDepth", row.criticalDepth);
}

}  // namespace sluvara
