#include "plot/longitudinal.h"

#include "engine/numerictext.h"
#include "engine/shapes.h"

namespace sluvara {

namespace {

std::optional<double> DepthOf(const std::string &text)
{
    // "----" (no normal depth) and an empty label both mean none.
    if (text.empty() || text == "----")
        return std::nullopt;
    return ValueOfText(text);
}

}  // namespace

LongitudinalProfile LongitudinalFromRecord(const ProfileRecord &profile)
{
    LongitudinalProfile longitudinal;
    for (const auto &row : profile.rows) {
        if (row[0].empty())
            break;
        longitudinal.stations.push_back({ValueOfText(row[0]), ValueOfText(row[1]), ValueOfText(row[2])});
    }
    longitudinal.slope = ValueOfText(profile.inputs.invertSlope);
    longitudinal.downstreamControl = profile.outputs.control != "upstream";
    longitudinal.normalDepth = DepthOf(profile.outputs.normalDepth);
    longitudinal.criticalDepth = DepthOf(profile.outputs.criticalDepth);
    // A closed conduit's crown: its full height, the diameter plus any walls.
    const ShapeInfo &shape = ShapeInfoOf(profile.shape);
    if (shape.searchCeiling == SearchCeiling::FullHeight) {
        double height = ValueOfText(profile.inputs.diameterOrWidth);
        if (shape.side == SideField::SideHeight)
            height += ValueOfText(profile.inputs.side);
        longitudinal.crownHeight = height;
    }
    longitudinal.channelName = profile.channelName;
    longitudinal.units = profile.units;
    return longitudinal;
}

}  // namespace sluvara
