#include "plot/plotprint.h"

#include "plot/graph.h"
#include "plot/plotwindow.h"
#include "report/printjob.h"
#include "widgets/twips.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include <exception>

namespace sluvara {

double PlotPrintScale(QPageLayout::Orientation orientation)
{
    return orientation == QPageLayout::Landscape ? 1.5 : 1.25;
}

QRectF PlotPrintRect(QPageLayout::Orientation orientation, const QSizeF &paperSize, const QSizeF &graphSize)
{
    const double scale = PlotPrintScale(orientation);
    const QSizeF size = graphSize * scale;
    const double x = (paperSize.width() - size.width()) / 2;
    const double spare = paperSize.height() - size.height();
    const double y = orientation == QPageLayout::Landscape ? spare / 2 : spare / 4;
    return {QPointF(x, y), size};
}

QRectF PlotPrintRectOn(const QPrinter &printer, const QSizeF &graphTwips)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF graph(graphTwips.width() * printer.logicalDpiX() / kTwipsPerInch,
                       graphTwips.height() * printer.logicalDpiY() / kTwipsPerInch);
    const QRectF onPaper = PlotPrintRect(printer.pageLayout().orientation(), paper.size(), graph);
    return onPaper.translated(paper.topLeft() - printable.topLeft());
}

bool DrawPlotCopies(QPaintDevice &device, PlotPicture &graph, const QRectF &target, int copies,
                    const std::function<bool()> &newPage, const std::function<void()> &processEvents)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0 && !newPage())
            return false;
        graph.render(painter, target);
        if (processEvents)
            processEvents();
    }
    return painter.end();
}

std::optional<QString> PrintPlot(PlotPicture &graph, QPrinter &printer, const ChoosePrint &choosePrint)
{
    if (!choosePrint)
        return std::nullopt;
    try {
        const std::optional<int> chosen = choosePrint(printer);
        if (!chosen)
            return std::nullopt;
        const int copies = *chosen > 0 ? *chosen : 1;
        // The copies are drawn here, one page each; the printer must not
        // multiply them again.
        printer.setCopyCount(1);
        QCoreApplication::processEvents();

        const QRectF target = PlotPrintRectOn(printer, {kGraphWidthTwips, kGraphHeightTwips});
        return RunPrintJob(printer,
                           [&](QPagedPaintDevice &device, PageControl &pages) -> std::optional<QString> {
                               if (!DrawPlotCopies(
                                       device, graph, target, copies, [&pages] { return pages.newPage(); },
                                       [] { QCoreApplication::processEvents(); }))
                                   return pages.failureDescription();
                               return std::nullopt;
                           });
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}

}  // namespace sluvara
