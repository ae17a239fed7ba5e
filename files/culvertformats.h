// The printed forms of a culvert's answer and of its performance curve:
// json for programs (numbers the shortest way that reads back the same,
// whatever the locale), csv, and aligned text for a person; and the table
// of inlet configurations.
#pragma once

#include "engine/hydraulics/culvert.h"

#include <string>

namespace sluvara {

// One object on one line, no line end: units, barrel, barrels, inlet,
// discharge, control, headwater, inletControl{headwater, condition, form},
// outletControl{headwater, tailwater, ho, barrelFlow, crownDistance},
// outlet{depth, velocity}, criticalDepth, normalDepth, overtopping
// ({culvertDischarge, roadwayDischarge, headOverCrest} or null), notes.
std::string CulvertJson(const CulvertInputs &inputs, const CulvertResult &result);

// The answer for a person, lines ending in "\n".
std::string CulvertText(const CulvertInputs &inputs, const CulvertResult &result);

// "discharge,headwater,control,inlet_headwater,outlet_headwater,barrel_flow,
// culvert_discharge,roadway_discharge,outlet_velocity" and one line per row.
std::string CulvertCurveCsv(const CulvertCurve &curve);
// The rows as a json array of objects named as the csv columns, one line,
// no line end.
std::string CulvertCurveJson(const CulvertCurve &curve);
// The rows in aligned columns for a person.
std::string CulvertCurveText(const CulvertCurve &curve, UnitSystem units);

// Every inlet configuration with its form and coefficients, one a line.
std::string InletListText();

}  // namespace sluvara
