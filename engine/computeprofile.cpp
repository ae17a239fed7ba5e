// Placeholder until the section modules land.
#include "engine/profile.h"

namespace sluvara {

ProfileRun ComputeProfile(ChannelShape, ProfileInputs &, ProfileTable &)
{
    return {};
}

std::string DefaultChannelName(ChannelShape shape)
{
    switch (shape) {
    case ChannelShape::Trapezoidal: return "Trapezoidal Channel";
    case ChannelShape::Circular: return "Circular Channel";
    case ChannelShape::UShaped: return "U-shaped Channel";
    case ChannelShape::ElongatedCircular: return "Elongated Circular Channel";
    case ChannelShape::None: break;
    }
    return {};
}

}  // namespace sluvara
