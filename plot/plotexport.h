// The plot of a profile written to a picture file: PNG, SVG or PDF (one page
// the size of the picture). The command line draws it with no window; the
// plot window's Save Picture uses the same code on the view it shows.
#pragma once

#include "plot/plotdata.h"
#include "plot/plotfileformat.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

namespace sluvara {

class PlotPicture;

// The graph of the five curves (the default) or the longitudinal profile.
enum class PlotView { Graph, Profile };

// From the file name's extension (any case); nullopt for anything else.
std::optional<PlotFileFormat> PlotFileFormatOf(const QString &path);

// The graph's on-screen size at the primary screen's logical DPI.
QSize DefaultPlotPixelSize();

// The picture drawn at `size` pixels, as the bytes of a file of `format`
// (`title` names an SVG or PDF document). nullopt when it cannot be drawn.
std::optional<QByteArray> PictureFileBytes(PlotPicture &picture, PlotFileFormat format, QSize size,
                                           const QString &title);

// Draws the view as a Plot that was never customised would (chart title the
// channel name, bottom title by the units) at `size` pixels into `path`,
// which is replaced only once the whole picture is written. A description
// of the failure, or nullopt when written.
std::optional<std::string> RenderPlotFile(const PlotRequest &request, const QString &path,
                                          PlotFileFormat format, QSize size, PlotView view = PlotView::Graph);

}  // namespace sluvara
