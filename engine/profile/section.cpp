#include "engine/profile/section.h"
#include "engine/constants.h"

#include "engine/profile/checkedmath.h"

#include <cmath>

namespace sluvara {

using namespace checked;

namespace {

// The logarithms stand in for the powers only where the sign they give
// cannot be the wrong one: they and the powers differ by far less than this
// (about 1e-13 in log x for any single-precision A and P).
constexpr double kSignMargin = 1e-9;
// Beyond x = KQ²/conveyance = e^80 the full term may not fit in single
// precision (it fails there), so it is computed in full.
constexpr double kLargestLogX = 80;

}  // namespace

float FrictionOfAreaAndPerimeter(double A, double P, Flow flow)
{
    const float Q = flow.Q, K = flow.K;
    const double conveyance = Div(FractionalPow(A, constants::kProfileAreaExponent),
                                  FractionalPow(P, constants::kProfilePerimeterExponent));
    return Single(1.0 - Div(static_cast<double>(K) * Q * Q, conveyance));
}

FrictionSearch::FrictionSearch(Flow flow)
    : m_flow(flow), m_KQQ(static_cast<double>(flow.K) * flow.Q * flow.Q), m_logKQQ(0),
      m_usable(m_KQQ > 0 && std::isfinite(m_KQQ))
{
    if (m_usable)
        m_logKQQ = mathcalls::Log(m_KQQ);
}

float FrictionSearch::operator()(double A, double P) const
{
    // A and P come from single precision: positive ones keep both powers,
    // the conveyance and its quotient in range, except for a very large x.
    if (m_usable && A > 0 && P > 0) {
        const double logX = m_logKQQ - constants::kProfileAreaExponent * mathcalls::Log(A) +
                            constants::kProfilePerimeterExponent * mathcalls::Log(P);
        // 1 where x < 1 (1 - x is positive), -1 where x > 1: the sign is
        // copied, not branched on, since it is the search's coin toss.
        if (std::fabs(logX) > kSignMargin && logX < kLargestLogX)
            return std::copysign(1.0f, static_cast<float>(-logX));
    }
    return FrictionOfAreaAndPerimeter(A, P, m_flow);
}

}  // namespace sluvara
