// The records that travel between the input fields, the computation and
// everything that shows, saves, prints or plots a profile.
#pragma once

#include "engine/messages.h"
#include "engine/profiletable.h"
#include "engine/types.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sluvara {

// What Compute hands to the computation. Lengths in feet or metres, Q in cfs
// or m3/s, all single precision. `side` is the side slope m (trapezoidal) or
// the side height h (elongated circular); the other shapes ignore it.
struct ProfileInputs {
    bool units = false;  // false English, true SI
    float XL = 0;        // channel length
    float D = 0;         // diameter, or bottom width of a trapezoid
    float n = 0;         // Manning's n
    float So = 0;        // invert slope
    float Q = 0;         // discharge
    float YCont = 0;     // control depth; 0 asks for critical depth, replaced by it
    float side = 0;
};

// The texts of the seven input fields, in tab order.
struct FieldTexts {
    std::string XL, Q, D, RN, SO, YCont, Slope;

    std::array<std::string, 6> required() const { return {XL, Q, D, RN, SO, YCont}; }
    bool operator==(const FieldTexts &) const = default;
};

// The five output labels; an empty text is a label not (yet) written.
struct ProfileOutputs {
    std::string normalDepth, normalArea, criticalDepth, criticalArea, control;

    bool operator==(const ProfileOutputs &) const = default;
};

// The numbers behind the labels and rows, as the computation held them, for
// what is worked out beside the profile. Filled as far as the computation got.
struct ProfileTrace {
    static constexpr int kMaxStations = 31;  // 1 + 60 / 2
    struct Station {
        float x = 0, y = 0;  // distance from the control section, depth
    };

    bool planned = false;   // the depths and the plan below were reached
    float yc = 0, yn = 0;   // yn is 3 yc when So <= 0
    float y0 = 0;           // the control depth used
    bool upstream = false;  // where the control section lies
    int stationCount = 0;
    std::array<Station, kMaxStations> stations{};
};

// What one computation produced, besides the rows it wrote onto the table.
// After a failure it holds everything written before it.
struct ProfileRun {
    ProfileOutputs outputs;
    std::optional<std::string> controlDepthText;  // the control depth used, "0.00"
    std::optional<Message> failure;               // "Invalid Channel Geometry"
    ProfileTrace trace;
};

// Runs the profile computation of `shape` (not None). Writes the stations onto
// `table` from row 1 (the caller has cleared it) and replaces a zero
// inputs.YCont by the critical depth.
ProfileRun ComputeProfile(ChannelShape shape, ProfileInputs &inputs, ProfileTable &table);

// One profile as displayed: everything Save writes, Open restores, the report
// prints and the plot draws.
struct ProfileRecord {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    std::string channelName;
    FieldTexts inputs;
    ProfileOutputs outputs;
    std::vector<std::array<std::string, ProfileTable::kColumns>> rows;

    bool operator==(const ProfileRecord &) const = default;
};

// The default channel name of a shape ("Trapezoidal Channel", ...; "" for None).
std::string DefaultChannelName(ChannelShape shape);

}  // namespace sluvara
