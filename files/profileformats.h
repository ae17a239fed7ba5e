// The command line's printed forms of one profile: a json object, csv lines
// and a readable text summary.
#pragma once

#include "engine/profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sluvara {

// The shape's command-line name from the shape table: "trapezoidal", "circular",
// "u-shaped", "elongated-circular" ("" for None).
const char *ShapeName(ChannelShape shape);
// "english", "si".
const char *UnitsName(UnitSystem units);

// The inverses, ignoring ASCII case; nullopt for any other text ("" too).
std::optional<ChannelShape> ShapeFromName(std::string_view name);
std::optional<UnitSystem> UnitsFromName(std::string_view name);

// One json object on one line, no line end: shape, units, channelName,
// inputs, outputs, stations, error (null or {"title", "text"}).
std::string ProfileJson(const ProfileRecord &profile, const std::optional<Message> &error);

// The same object appended to `out`, with "case": N as its first member when
// a case number is given (a batch reuses one buffer for all its lines).
void AppendProfileJson(std::string &out, const ProfileRecord &profile,
                       const std::optional<Message> &error,
                       std::optional<std::int64_t> caseNumber = std::nullopt);

// `text` as a json string, quotes included. Quotes, backslashes and control
// characters are escaped; valid UTF-8 passes through, and each byte of an
// invalid sequence becomes U+FFFD so that the output stays valid json.
void AppendJsonString(std::string &out, std::string_view text);

// "Distance,Depth,Energy,Area,Velocity,Top,F+M" and one line per station,
// each ending in "\n".
std::string StationsCsv(const ProfileRecord &profile);

// A summary for a person: shape, units, name, inputs, results, station table.
std::string ProfileText(const ProfileRecord &profile);

}  // namespace sluvara
