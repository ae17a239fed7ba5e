// The picture formats a plot is written in, named by their file extensions.
// No Qt: the command line checks a picture's name before it starts Qt.
#pragma once

#include "engine/text.h"

#include <array>
#include <optional>
#include <string_view>

namespace sluvara {

enum class PlotFileFormat { Png, Svg, Pdf };

// Each format's extension, in the enum's order.
inline constexpr std::array<std::string_view, 3> kPlotFileExtensions = {"png", "svg", "pdf"};

// From a format's name, "png", "svg" or "pdf" (any case); nullopt for anything else.
inline std::optional<PlotFileFormat> PlotFileFormatNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kPlotFileExtensions.size(); ++i)
        if (EqualsIgnoringCase(name, kPlotFileExtensions[i]))
            return static_cast<PlotFileFormat>(i);
    return std::nullopt;
}

inline std::string_view PlotFileExtension(PlotFileFormat format)
{
    return kPlotFileExtensions[static_cast<std::size_t>(format)];
}

}  // namespace sluvara
