// The notes that go with a computed profile wherever its numbers are shown
// (the window's warning strip, the end of the printed report): what the
// table alone does not say, worked out from the profile's analysis.
#pragma once

#include "engine/hydraulics/analysis.h"
#include "engine/profile/profile.h"

#include <optional>
#include <string>
#include <vector>

namespace sluvara {

// Inputs outside these are uncommon enough to be worth a word; none blocks Compute.
inline constexpr double kUsualLowestN = 0.008;
inline constexpr double kUsualHighestN = 0.2;
inline constexpr double kHighVelocityEnglish = 20;  // ft/s
inline constexpr double kHighVelocitySI = 6;  // m/s
// Uniform flow this close to critical has an unstable, wavy surface.
inline constexpr double kUnstableFroudeLow = 0.86;
inline constexpr double kUnstableFroudeHigh = 1.13;

struct ProfileNotes {
    std::vector<std::string> lines;  // UTF-8, one sentence each, no line ends
    std::optional<HydraulicJump> jump;  // a jump that forms, for a drawing to mark
};

// `inputs` and `trace` as Compute produced them (ComputeCommandResult);
// `upstreamDepth` a supercritical depth at the upstream end, when one is
// known, to look for a jump.
ProfileNotes NotesForProfile(ChannelShape shape, const ProfileInputs &inputs, const ProfileTrace &trace,
                             std::optional<double> upstreamDepth = std::nullopt);

// The same for the field texts of a profile on display: computed again on
// a table of its own. No notes when the texts do not compute.
ProfileNotes NotesForFields(const FieldTexts &fields, ChannelShape shape, UnitSystem units,
                            std::optional<double> upstreamDepth = std::nullopt);

// The notes of a profile file: those of its field texts when its stations
// are the ones those texts compute, none otherwise (a table edited by hand
// or from another program is not the profile the notes would speak of).
ProfileNotes NotesForSavedProfile(const ProfileRecord &record);

}  // namespace sluvara
