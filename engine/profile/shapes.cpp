#include "engine/profile/shapes.h"

#include "engine/profile/checkedmath.h"
#include "engine/text.h"

#include <array>

namespace sluvara {

namespace {

constexpr ShapeInfo kNone{
    ChannelShape::None,   "",   "", "", "none chosen", "Diameter", SideField::None, nullptr,
    SearchCeiling::Fixed, false};

// Numbered as ChannelShape numbers them, from 1.
const std::array<ShapeInfo, 4> kShapes{{
    {ChannelShape::Trapezoidal, "Trapezoidal Channel", "TRAPEZOIDAL CHANNEL", "trapezoidal", "Trapezoidal",
     "Width", SideField::SideSlope, &messages::InvalidGeometryShort, SearchCeiling::Fixed, false},
    {ChannelShape::Circular, "Circular Channel", "CIRCULAR CHANNEL", "circular", "Circular", "Diameter",
     SideField::None, &messages::InvalidGeometryLong, SearchCeiling::FullHeight, true},
    {ChannelShape::UShaped, "U-shaped Channel", "U-SHAPED CHANNEL", "u-shaped", "U-shaped", "Diameter",
     SideField::None, &messages::InvalidGeometryShort, SearchCeiling::Fixed, false},
    {ChannelShape::ElongatedCircular, "Elongated Circular Channel", "ELONGATED CIRCULAR",
     "elongated-circular", "Elongated Circular", "Diameter", SideField::SideHeight,
     &messages::InvalidGeometryLong, SearchCeiling::FullHeight, true},
}};


}  // namespace

const ShapeInfo &ShapeInfoOf(ChannelShape shape)
{
    const int index = static_cast<int>(shape) - 1;
    if (index < 0 || index >= static_cast<int>(kShapes.size()))
        return kNone;
    return kShapes[static_cast<std::size_t>(index)];
}

std::span<const ShapeInfo> ChannelShapes()
{
    return kShapes;
}

std::optional<ChannelShape> ShapeFromCliName(std::string_view name)
{
    for (const ShapeInfo &info : kShapes)
        if (EqualsIgnoringCase(name, info.cliName))
            return info.shape;
    return std::nullopt;
}

std::optional<ChannelShape> ShapeFromFileKeyword(std::string_view keyword)
{
    for (const ShapeInfo &info : kShapes)
        if (keyword == info.fileKeyword)
            return info.shape;
    return std::nullopt;
}

const char *SideFieldLabel(SideField side, UnitSystem units)
{
    switch (side) {
    case SideField::SideSlope: return "Side Slope, m";
    case SideField::SideHeight: return units == UnitSystem::English ? "Side Height, ft" : "Side Height, m";
    case SideField::None: break;
    }
    return "";
}

const char *SideFieldName(SideField side)
{
    switch (side) {
    case SideField::SideSlope: return "Side Slope";
    case SideField::SideHeight: return "Side Height";
    case SideField::None: break;
    }
    return "";
}

std::string DefaultChannelName(ChannelShape shape)
{
    return ShapeInfoOf(shape).defaultChannelName;
}

float FullHeight(const ShapeInfo &shape, const ProfileInputs &inputs)
{
    if (shape.side == SideField::SideHeight)
        return checked::Single(static_cast<double>(inputs.diameterOrWidth) + inputs.side);
    return inputs.diameterOrWidth;
}

}  // namespace sluvara
