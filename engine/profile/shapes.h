// What each channel shape implies, said once: every layer asks this table
// instead of telling the shapes apart itself.
#pragma once

#include "engine/messages.h"
#include "engine/profile/profile.h"
#include "engine/types.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sluvara {

// What the seventh input field holds for a shape.
enum class SideField {
    None,  // no side field: hidden in the window, not read, not saved
    SideSlope,  // side slope m, horizontal per unit rise [-]
    SideHeight,  // height of the straight walls [ft|m]
};

// How far both depth searches reach.
enum class SearchCeiling {
    Fixed,  // kOpenChannelCeiling
    FullHeight,  // the conduit's full height (FullHeight below)
};

// The ceiling of the open channels' depth searches [ft|m].
constexpr float kOpenChannelCeiling = 100.0f;

struct ShapeInfo {
    ChannelShape shape;
    const char *defaultChannelName;  // "Trapezoidal Channel": the name until the user gives one
    const char *fileKeyword;  // "TRAPEZOIDAL CHANNEL": the first line of a .flo file
    const char *cliName;  // "trapezoidal": compute --shape, batch's column, json "shape"
    const char *title;  // "Trapezoidal": the text summary's Shape line
    const char *sizeName;  // "Width" or "Diameter": what the third field is
    SideField side;
    Message (*geometryMessage)();  // the "Invalid Channel Geometry" a failed profile shows
    SearchCeiling searchCeiling;
    bool depthCapped;  // stepped depths held at the full height
};

// The row of a shape. ChannelShape::None has a row too: empty texts (its
// title is "none chosen"), no side field, no geometry message.
const ShapeInfo &ShapeInfoOf(ChannelShape shape);

// The four shapes, in the Channel Type menu's order.
std::span<const ShapeInfo> ChannelShapes();

// The shape of a command-line name, compared ignoring ASCII case.
std::optional<ChannelShape> ShapeFromCliName(std::string_view name);

// The shape whose file keyword is exactly `keyword`.
std::optional<ChannelShape> ShapeFromFileKeyword(std::string_view keyword);

inline bool HasSideField(ChannelShape shape)
{
    return ShapeInfoOf(shape).side != SideField::None;
}

// The side field's label in the window and the text summary: "Side Slope, m",
// "Side Height, ft" or "Side Height, m"; "" without one.
const char *SideFieldLabel(SideField side, UnitSystem units);

// The side field's name in a .flo file and the printed report: "Side Slope"
// or "Side Height"; "" without one.
const char *SideFieldName(SideField side);

// The default channel name of a shape ("Trapezoidal Channel", ...; "" for None).
std::string DefaultChannelName(ChannelShape shape);

// A closed conduit's full height [ft|m] as the searches and the depth cap
// use it: D, plus the side height where the shape has one, in single
// precision. Throws checked::ArithmeticFailure when it does not fit.
float FullHeight(const ShapeInfo &shape, const ProfileInputs &inputs);

}  // namespace sluvara
