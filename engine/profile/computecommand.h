// The Compute command as a function of the seven field texts, the shape and
// the unit system: the checks and messages, the clearing, the computation.
#pragma once

#include "engine/profile/profile.h"

namespace sluvara {

struct ComputeCommandResult {
    // The field texts after the command: an empty side becomes "0" for the
    // trapezoidal and elongated circular shapes, the control depth is
    // rewritten by the computation.
    FieldTexts fields;
    // True once the table and the output labels were cleared; `outputs` then
    // replaces all five labels. False when an input check refused: labels and
    // table keep what they had.
    bool cleared = false;
    ProfileOutputs outputs;
    // The one message to show, if any: a refusal, "Channel Type Unknown",
    // "Unknown error" or the computation's "Invalid Channel Geometry".
    std::optional<Message> message;
    // The inputs as Compute read them, before the computation replaced a zero
    // control depth; set once the checks passed and a shape was chosen.
    std::optional<ProfileInputs> inputs;
    ProfileTrace trace;
    ProfileValues values;  // the numbers behind `outputs` and the stations
};

ComputeCommandResult RunComputeCommand(const FieldTexts &fields, ChannelShape shape, UnitSystem units,
                                       ProfileTable &table);
// The same with the stations going to `cells`.
ComputeCommandResult RunComputeCommand(const FieldTexts &fields, ChannelShape shape, UnitSystem units,
                                       StationCells &cells);

}  // namespace sluvara
