// The printed forms of a section's answer and of its ratings: JSON (numbers
// the shortest way that reads back the same, null where a value does not
// exist), CSV, and a text for a person. Locale-independent.
#pragma once

#include "engine/hydraulics/irregularsection.h"

#include <string>

namespace sluvara {

// One object on one line, no line end: units, discharge, slope,
// lowestElevation, normalDepth, normalDepths, criticalDepth, criticalDepths
// (the lowest energy first), properties {depth, elevation, area,
// wettedPerimeter, topWidth, hydraulicRadius, hydraulicDepth, conveyance,
// alpha, velocity, froude, specificEnergy, wetParts, subsections [{from, to,
// n, area, wettedPerimeter, conveyance}]} (null without a depth), notes.
std::string SectionAnswerJson(const SectionAnswer &answer);

// The answer for a person, lines ending in "\n".
std::string SectionAnswerText(const SectionAnswer &answer);

// The rating rows as the shapes' rating writes them:
// "discharge,normal_depth,critical_depth,velocity,froude,flag" with one line
// per row (a value that does not exist is empty), a JSON array of objects of
// those names, or aligned columns.
std::string SectionRatingCsv(const SectionRating &rating);
std::string SectionRatingJson(const SectionRating &rating);
std::string SectionRatingText(const SectionRating &rating, UnitSystem units);

// "depth,elevation,area,top_width,discharge,velocity" and one line per row.
std::string StageDischargeCsv(const StageDischarge &table);

}  // namespace sluvara
