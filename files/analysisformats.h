// The printed forms of a profile's analysis: one json object for programs,
// a text for a person (the command line's and the Analysis window's).
#pragma once

#include "engine/hydraulics/analysis.h"
#include "files/jsonwriter.h"  // jsonNumber, the numbers of its json

#include <string>
#include <string_view>

namespace sluvara {

// One json object on one line, no line end: shape, units, profile, normal,
// critical, atDepth (when asked), conduit, accuracy, jump (when asked).
// Numbers in full precision (the shortest text that reads back the same),
// null where a value does not exist.
std::string analysisJson(const ProfileAnalysis &analysis);
// Its members, into an object that may take more after them.
void writeAnalysisMembers(JsonObject &object, const ProfileAnalysis &analysis);
inline constexpr std::size_t kAnalysisJsonBytes = 4096;

// Sections for a person, each line ending in "\n". A station whose distance
// is off by more than 1 % ends its line with kAnalysisMark.
std::string analysisText(const ProfileAnalysis &analysis, std::string_view channelName);

inline constexpr std::string_view kAnalysisMark = "  *";

}  // namespace sluvara
