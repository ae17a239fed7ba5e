#include "plot/plotexport.h"

#include "files/savefile.h"
#include "plot/graph.h"
#include "plot/plotwindow.h"
#include "widgets/twips.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QSvgGenerator>
#include <QWidget>

#include <cmath>

namespace sluvara {

std::optional<PlotFileFormat> PlotFileFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png")
        return PlotFileFormat::Png;
    if (suffix == "svg")
        return PlotFileFormat::Svg;
    if (suffix == "pdf")
        return PlotFileFormat::Pdf;
    return std::nullopt;
}

QSize DefaultPlotPixelSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    return {static_cast<int>(std::lround(kGraphWidthTwips * dpiX / kTwipsPerInch)),
            static_cast<int>(std::lround(kGraphHeightTwips * dpiY / kTwipsPerInch))};
}

std::optional<std::string> RenderPlotFile(const PlotRequest &request, const QString &path,
                                          PlotFileFormat format, QSize size)
{
    if (size.isEmpty())
        return "the picture size must be at least 1x1";
    std::unique_ptr<Graph> graph = CreateChartsGraph();
    if (request.data.pointCount() == 0 || !graph->setData(request.data))
        return "the profile has no stations that can be plotted";
    graph->setChartTitle(QString::fromStdString(request.channelName));
    graph->setBottomTitle(QString::fromStdString(DefaultBottomTitle(request.units)));
    graph->widget()->resize(size);

    // The picture is made in memory and written by the one atomic writer: a
    // failed write never costs an earlier file.
    const std::string cannotDraw = "cannot draw " + path.toStdString();
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    switch (format) {
    case PlotFileFormat::Png:
        if (!graph->image().save(&picture, "PNG"))
            return cannotDraw;
        break;
    case PlotFileFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&picture);
        svg.setSize(size);
        svg.setViewBox(whole);
        svg.setTitle(QString::fromStdString(request.channelName));
        QPainter painter;
        if (!painter.begin(&svg))
            return cannotDraw;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(whole, Qt::white);
        graph->render(painter, whole);
        if (!painter.end())
            return cannotDraw;
        break;
    }
    case PlotFileFormat::Pdf: {
        QPdfWriter pdf(&picture);
        const int dpi = 96;
        pdf.setResolution(dpi);
        const QSizeF points(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi);
        pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(),
                                                QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        pdf.setTitle(QString::fromStdString(request.channelName));
        QPainter painter;
        if (!painter.begin(&pdf))
            return cannotDraw;
        painter.setRenderHint(QPainter::Antialiasing);
        graph->render(painter, QRectF(0, 0, pdf.width(), pdf.height()));
        if (!painter.end())
            return cannotDraw;
        break;
    }
    }
    const SaveOutcome saved = SaveFileAtomically(path, picture.data());
    if (!saved.saved)
        return "cannot write " + path.toStdString() + ": " + saved.error.toStdString();
    return std::nullopt;
}

}  // namespace sluvara
