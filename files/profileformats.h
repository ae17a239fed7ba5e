// The command line's printed forms of one profile: a json object, csv lines
// and a readable text summary.
#pragma once

#include "engine/profile.h"

#include <optional>
#include <string>

namespace sluvara {

// "trapezoidal", "circular", "u-shaped", "elongated-circular" ("" for None).
const char *ShapeName(ChannelShape shape);
// "english", "si".
const char *UnitsName(UnitSystem units);

// One json object on one line, no line end: shape, units, channelName,
// inputs, outputs, stations, error (null or {"title", "text"}).
std::string ProfileJson(const ProfileRecord &profile, const std::optional<Message> &error);

// "Distance,Depth,Energy,Area,Velocity,Top,F+M" and one line per station,
// each ending in "\n".
std::string StationsCsv(const ProfileRecord &profile);

// A summary for a person: shape, units, name, inputs, results, station table.
std::string ProfileText(const ProfileRecord &profile);

}  // namespace sluvara
