#include "plot/longitudinal.h"

#include "engine/numerictext.h"
#include "engine/profile/shapes.h"

#include <cmath>

namespace sluvara {

namespace {

std::optional<double> DepthOf(const std::string &text)
{
    // "----" (no normal depth) and an empty label both mean none.
    if (text.empty() || text == "----")
        return std::nullopt;
    const double depth = ValueOfText(text);
    if (!std::isfinite(depth))
        return std::nullopt;
    return depth;
}

}  // namespace

LongitudinalProfile LongitudinalFromRecord(const ProfileRecord &profile)
{
    LongitudinalProfile longitudinal;
    for (const auto &row : profile.rows) {
        if (row[0].empty())
            break;
        const LongitudinalStation station{ValueOfText(row[0]), ValueOfText(row[1]), ValueOfText(row[2])};
        // A value no drawing can place (from an edited file) leaves its station out.
        if (std::isfinite(station.distance) && std::isfinite(station.depth) && std::isfinite(station.energy))
            longitudinal.stations.push_back(station);
    }
    longitudinal.slope = ValueOfText(profile.inputs.invertSlope);
    if (!std::isfinite(longitudinal.slope))
        longitudinal.slope = 0;
    longitudinal.downstreamControl = profile.outputs.control != "upstream";
    longitudinal.normalDepth = DepthOf(profile.outputs.normalDepth);
    longitudinal.criticalDepth = DepthOf(profile.outputs.criticalDepth);
    // A closed conduit's crown: its full height, the diameter plus any walls.
    const ShapeInfo &shape = ShapeInfoOf(profile.shape);
    if (shape.searchCeiling == SearchCeiling::FullHeight) {
        double height = ValueOfText(profile.inputs.diameterOrWidth);
        if (shape.side == SideField::SideHeight)
            height += ValueOfText(profile.inputs.side);
        if (std::isfinite(height))
            longitudinal.crownHeight = height;
    }
    longitudinal.channelName = profile.channelName;
    longitudinal.units = profile.units;
    return longitudinal;
}

}  // namespace sluvara
