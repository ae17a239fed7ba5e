// Printing the plot: the graph drawn as vectors straight onto the printer,
// larger than on screen, once per copy with a page each.
#pragma once

#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPaintDevice;
class QPrinter;

namespace sluvara {

class PlotPicture;

// The print dialog on the given printer: the number of copies asked for, or
// nullopt when cancelled.
using ChoosePrint = std::function<std::optional<int>(QPrinter &)>;

// 1.25 in portrait, 1.5 in landscape.
double PlotPrintScale(QPageLayout::Orientation orientation);

// Where the plot goes on the paper, in the units of the two sizes: s times
// the graph's size, centred across, and a quarter of the spare height from the
// top in portrait or centred in landscape.
QRectF PlotPrintRect(QPageLayout::Orientation orientation, const QSizeF &paperSize, const QSizeF &graphSize);

// The same on a printer, in its painter's coordinates (which start at the
// printable area, not at the paper's corner). The graph's on-screen size in
// twips is turned into printer units.
QRectF PlotPrintRectOn(const QPrinter &printer, const QSizeF &graphTwips);

// Draws `copies` pictures of the graph into `target` of `device`, calling
// `newPage` before every copy but the first and `processEvents` after each.
// False when the painter cannot start or a page cannot be begun.
bool DrawPlotCopies(QPaintDevice &device, PlotPicture &graph, const QRectF &target, int copies,
                    const std::function<bool()> &newPage, const std::function<void()> &processEvents);

// After a job was sent to a real printer: why the print system refused it,
// or nullopt.
using CheckPrintJob = std::function<std::optional<QString>(QPrinter &)>;

// The Print command of the plot window. Cancelling the dialog ends it
// silently; otherwise the description of a failure (a PDF file that could not
// be written, a printer that failed), or nullopt when printed. A PDF file is
// replaced only once the whole plot is written.
std::optional<QString> PrintPlot(PlotPicture &graph, QPrinter &printer, const ChoosePrint &choosePrint);

}  // namespace sluvara
