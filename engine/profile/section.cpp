#include "engine/profile/section.h"

#include "engine/profile/mathcalls.h"

#include <cmath>

namespace sluvara {

FrictionSearch::FrictionSearch(Flow flow)
    : m_flow(flow), m_KQQ(static_cast<double>(flow.K) * flow.Q * flow.Q), m_logKQQ(0),
      m_usable(m_KQQ > 0 && std::isfinite(m_KQQ))
{
    if (m_usable)
        m_logKQQ = mathcalls::Log(m_KQQ);
}

}  // namespace sluvara
