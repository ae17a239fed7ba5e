// The longitudinal profile of a computed profile: the channel bed, the water
// surface and the energy grade line against the distance from the control
// section. Elevations are relative to the bed at the control section.
#pragma once

#include "engine/profile/profile.h"
#include "engine/types.h"

#include <optional>
#include <string>
#include <vector>

namespace sluvara {

struct LongitudinalStation {
    double distance = 0;
    double depth = 0;
    double energy = 0;  // specific energy, above the bed
};

// A hydraulic jump on the profile: where it stands, from the control section,
// and the depths either side.
struct LongitudinalJump {
    double distance = 0;
    double upstreamDepth = 0, sequentDepth = 0;
};

struct LongitudinalProfile {
    std::vector<LongitudinalStation> stations;
    double slope = 0;  // invert slope So, drop per unit length in the direction of flow
    // Distance runs from the control section upstream (downstream control)
    // or downstream (upstream control).
    bool downstreamControl = true;
    std::optional<double> normalDepth;  // none when the slope gives none ("----")
    std::optional<double> criticalDepth;
    std::optional<double> crownHeight;  // closed conduits only
    std::optional<LongitudinalJump> jump;
    std::string channelName;
    UnitSystem units = UnitSystem::English;

    // Bed elevation at a distance from the control section.
    double bedAt(double distance) const { return (downstreamControl ? slope : -slope) * distance; }
    // Flow runs towards larger distances only when the control is upstream.
    bool flowsWithDistance() const { return !downstreamControl; }
};

// From a profile as displayed: the stations before the first empty
// Distance, the slope and diameter typed, the depths computed. A value that
// is not a number counts as 0, as the plot counts it.
LongitudinalProfile LongitudinalFromRecord(const ProfileRecord &profile);

}  // namespace sluvara
