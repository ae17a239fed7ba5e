// One profile computed from the texts a user would type, as the compute and
// batch commands run it.
#pragma once

#include "engine/profile/computecommand.h"

#include <optional>
#include <span>
#include <string>

namespace sluvara::cases {

struct CaseInput {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    FieldTexts fields;  // an absent control depth or side is ""
    std::optional<std::string> name;  // nullopt: the shape's default name
};

enum class CaseOutcome {
    Computed,  // a full profile
    Refused,  // a field's text is not a number, or Compute refused the inputs
    Failed,  // the computation stopped part way ("Invalid Channel Geometry")
};

struct CaseResult {
    CaseOutcome outcome = CaseOutcome::Computed;
    ProfileRecord profile;  // the fields after Compute, outputs, stations so far
    std::optional<Message> message;  // what the window would have shown
    // The inputs as Compute read them and what the computation held, once
    // the checks passed and a shape was chosen (for the analysis).
    std::optional<ProfileInputs> inputs;
    ProfileTrace trace;
    // The single-precision numbers behind the outputs and the stations; none
    // when the inputs were refused.
    ProfileValues values;
};

// The numeric test of every field first (in tab order; "Input Error"), then
// the Compute command.
CaseResult ComputeCase(const CaseInput &input);

// The same into storage kept from case to case (a batch's worker): `result`
// is replaced except for profile.rows, which stays empty; the stations stay
// in `table` and are returned in place.
std::span<const std::array<std::string, ProfileTable::kColumns>>
ComputeCaseInto(const CaseInput &input, ProfileTable &table, CaseResult &result);

// The same with the stations going to `cells`. False when they are not the
// case's (the inputs were refused before Compute cleared them).
bool ComputeCaseInto(const CaseInput &input, StationCells &cells, CaseResult &result);
// The same, the name taken out of `input` rather than copied (a long one
// would otherwise be held twice).
bool ComputeCaseInto(CaseInput &&input, StationCells &cells, CaseResult &result);

// The Compute command alone, without the numeric test, for texts no
// non-number reaches: the window's fields refuse one as it is typed, and a
// profile file's inputs are numbers. True once Compute cleared the table and
// the labels; false when it refused first (both keep what they had).
bool ComputeCheckedCaseInto(const CaseInput &input, StationCells &cells, CaseResult &result);

}  // namespace sluvara::cases
