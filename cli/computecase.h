// One profile computed from the texts a user would type, as the compute and
// batch commands run it.
#pragma once

#include "engine/computecommand.h"

#include <optional>
#include <string>

namespace sluvara::cli {

struct CaseInput {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    FieldTexts fields;                   // an absent control depth or side is ""
    std::optional<std::string> name;     // nullopt: the shape's default name
};

enum class CaseOutcome {
    Computed,  // a full profile
    Refused,   // a field's text is not a number, or Compute refused the inputs
    Failed,    // the computation stopped part way ("Invalid Channel Geometry")
};

struct CaseResult {
    CaseOutcome outcome = CaseOutcome::Computed;
    ProfileRecord profile;                // the fields after Compute, outputs, stations so far
    std::optional<Message> message;       // what the window would have shown
    // The inputs as Compute read them and what the computation held, once
    // the checks passed and a shape was chosen (for the analysis).
    std::optional<ProfileInputs> inputs;
    ProfileTrace trace;
};

// The numeric test of every field first (in tab order; "Input Error"), then
// the Compute command.
CaseResult ComputeCase(const CaseInput &input);

}  // namespace sluvara::cli
