// The described profile computation: critical and normal depth by halving,
// the control plan, and the stations stepped from the control section.
#pragma once

#include "engine/profile/profile.h"
#include "engine/profile/section.h"
#include "engine/types.h"

namespace sluvara {

// Runs the profile computation of `shape` (not None). Writes the stations onto
// `table` from row 1 (the caller has cleared it) and replaces a zero
// inputs.controlDepth by the critical depth.
ProfileRun ComputeProfile(ChannelShape shape, ProfileInputs &inputs, ProfileTable &table);
// The same into `cells`.
ProfileRun ComputeProfile(ChannelShape shape, ProfileInputs &inputs, StationCells &cells);

// The flow record of a computation's inputs. Throws checked::ArithmeticFailure
// when K does not fit in single precision.
Flow MakeFlow(const ProfileInputs &inputs);

}  // namespace sluvara
