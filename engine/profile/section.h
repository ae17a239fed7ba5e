// What every section function is handed besides the depth: the shape's
// geometry record (in the shape's own module) and the flow record below.
// Lengths are in feet or metres, as the unit system has them; the
// functions never convert.
#pragma once

#include "engine/constants.h"
#include "engine/profile/profile.h"

namespace sluvara {

// The pi of every round section, in single precision.
constexpr float kPi = constants::kProfilePi;

// The flow one profile computation sees at every depth.
struct Flow {
    float Q;  // discharge [cfs|m³/s]
    float g;  // gravity [ft/s²|m/s²]: 32.2 or 9.806001
    float K;  // friction coefficient: (n / 1.486)² / So (English) or n² / So (SI)
    float So;  // invert slope [-]
};

// The friction term 1 - KQ²P^1.333/A^3.333 of a flow area A [ft²|m²] and a
// wetted perimeter P [ft|m], as every shape has it.
float FrictionOfAreaAndPerimeter(double A, double P, Flow flow);

// The friction term as the normal-depth search asks for it. The search only
// looks at its sign (and at 0), and away from the root the sign is certain
// from logarithms, a third the cost of the two powers: log(KQ²) is taken
// once, then log A and log P at each trial. Near the root, or where the full
// term could fail, the term is computed in full. Either way the search sees
// a value of the full term's sign (+1 or -1 when taken from the logarithms),
// so it takes the same halvings to the same depth.
class FrictionSearch {
public:
    explicit FrictionSearch(Flow flow);
    float operator()(double A, double P) const;

private:
    Flow m_flow;
    double m_KQQ;
    double m_logKQQ;
    bool m_usable;  // KQ² positive and finite
};

}  // namespace sluvara
