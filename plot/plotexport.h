// The default plot of a profile written to a picture file, with no window:
// PNG, SVG or PDF (one page the size of the picture).
#pragma once

#include "plot/plotdata.h"

#include <QSize>
#include <QString>

#include <optional>
#include <string>

namespace sluvara {

enum class PlotFileFormat { Png, Svg, Pdf };

// From the file name's extension (any case); nullopt for anything else.
std::optional<PlotFileFormat> PlotFileFormatOf(const QString &path);

// From a format's name, "png", "svg" or "pdf" (any case); nullopt for anything else.
std::optional<PlotFileFormat> PlotFileFormatNamed(const QString &name);

// The graph's on-screen size at the primary screen's logical DPI.
QSize DefaultPlotPixelSize();

// Draws the plot as a Plot that was never customised would (chart title the
// channel name, bottom title by the units) at `size` pixels into `path`.
// A description of the failure, or nullopt when written.
std::optional<std::string> RenderPlotFile(const PlotRequest &request, const QString &path,
                                          PlotFileFormat format, QSize size);

}  // namespace sluvara
