// What the profile computation does not say, worked out beside it from the
// same inputs: the profile's type, the section at normal and critical depth,
// a conduit's capacity, how far the table's distances are from the exact
// integral of the same equation, and where a hydraulic jump forms.
//
// The section values come from engine/hydraulics/sectionproperties.h (double
// precision, exact hydraulics). The integrals are adaptive Gauss-Kronrod
// quadratures of the profile's own dx/dy = (1 - Fr^2) / (So - Sf), with its
// constants, to a relative accuracy better than 1e-7, with a logarithmic substitution toward a normal depth, where
// dx/dy grows without bound.
#pragma once

#include "engine/hydraulics/sectionproperties.h"
#include "engine/profile/profile.h"

#include <optional>
#include <string>
#include <vector>

namespace sluvara {

enum class SlopeClass { Mild, Steep, Critical, Horizontal, Adverse };

// "mild", "steep", "critical", "horizontal", "adverse".
const char *slopeClassName(SlopeClass slope);

struct ProfileClassification {
    SlopeClass slope = SlopeClass::Mild;
    std::optional<int> zone;  // 1, 2 or 3; none for uniform flow
    std::string type;  // "M1" ... "A3"; empty with no zone
    std::string note;  // what the type means for the user
};

// The type of the profile through depth y (Chow, ch. 9). The slope is
// critical when normal and critical depth differ by 0.5 % of critical depth
// or less. yn is none on a slope that is not positive, and on a positive
// slope where uniform flow is impossible (a conduit above its capacity,
// taken as a normal depth above the crown). A depth at critical depth
// counts in zone 2, where a profile starting there runs.
ProfileClassification classifyProfile(double So, std::optional<double> yn, double yc, double y);

struct ConduitAnalysis {
    std::optional<ConduitCapacity> capacity;  // none on a slope that is not positive
    std::optional<double> dischargeRatio;  // Q / full discharge
    std::vector<double> normalDepths;  // ascending
    std::string status;  // "one depth", "two depths", "exceeds capacity"; empty with no capacity
    std::string note;
};

struct AccuracyStation {
    float distance = 0, depth = 0;  // the table's station, unrounded
    // The distance at which the exact integral reaches the station's depth,
    // and |distance - converged| / |converged|; none past a normal depth,
    // which the equation cannot cross.
    std::optional<double> converged, error;
};

struct ProfileAccuracy {
    std::vector<AccuracyStation> stations;
    std::optional<double> maxError;
};

// Where the supercritical profile from an upstream control meets, in
// specific force, the subcritical profile from the computation's downstream
// control.
struct HydraulicJump {
    bool formed = false;
    // When formed: the distance from the upstream end, the depths either
    // side, the Froude number before it, the energy it takes, and its length
    // as the rectangular-channel estimate 6.1 x sequent depth.
    double location = 0, upstreamDepth = 0, sequentDepth = 0, froude = 0, energyLoss = 0, length = 0;
    // The same place measured from the control section, as the table's distances are.
    double fromControl = 0;
    // Otherwise: "swept out", "drowned", "not supercritical" or "undular"
    // (the values above filled in as for a formed jump), with a note.
    std::string status, note;
};

constexpr double kJumpLengthRatio = 6.1;
// Below this upstream Froude number a jump is "undular", not formed.
constexpr double kUndularFroude = 1.02;
// Stations whose distance is off by more than this share are marked.
constexpr double kMarkedError = 0.01;

struct AnalysisOptions {
    std::optional<double> atDepth;  // properties at one more depth
    std::optional<double> upstreamDepth;  // a supercritical control upstream
};

struct ProfileAnalysis {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    std::optional<ProfileClassification> profile;  // none when the computation failed before its plan
    std::optional<SectionProperties> normal;  // none without a normal depth
    std::optional<SectionProperties> critical;
    std::optional<double> criticalSlope;
    std::optional<SectionProperties> atDepth;
    std::optional<ConduitAnalysis> conduit;  // the two closed conduits only
    ProfileAccuracy accuracy;
    std::optional<HydraulicJump> jump;  // only with an upstream depth
};

// The geometry and flow of the inputs, read as the profile reads them.
SectionGeometry sectionGeometry(ChannelShape shape, const ProfileInputs &inputs);
SectionFlow sectionFlow(const ProfileInputs &inputs);

// `inputs` as Compute read them (before a zero control depth was replaced),
// `trace` what the computation held (ComputeCommandResult has both).
ProfileAnalysis analyzeProfile(ChannelShape shape, const ProfileInputs &inputs, const ProfileTrace &trace,
                               const AnalysisOptions &options);

}  // namespace sluvara
