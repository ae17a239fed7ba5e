#include "plot/plotexport.h"

#include "files/savefile.h"
#include "plot/graph.h"
#include "plot/plotwindow.h"
#include "plot/profileview.h"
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
    return PlotFileFormatNamed(QFileInfo(path).suffix().toStdString());
}

QSize DefaultPlotPixelSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    return {static_cast<int>(std::lround(kGraphWidthTwips * dpiX / kTwipsPerInch)),
            static_cast<int>(std::lround(kGraphHeightTwips * dpiY / kTwipsPerInch))};
}

std::optional<QByteArray> PictureFileBytes(PlotPicture &picture, PlotFileFormat format, QSize size,
                                           const QString &title)
{
    if (size.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    switch (format) {
    case PlotFileFormat::Png: {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            picture.render(painter, whole);
        }
        if (!image.save(&buffer, "PNG"))
            return std::nullopt;
        return bytes;
    }
    case PlotFileFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(whole);
        svg.setTitle(title);
        QPainter painter;
        if (!painter.begin(&svg))
            return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(whole, Qt::white);
        picture.render(painter, whole);
        if (!painter.end())
            return std::nullopt;
        return bytes;
    }
    case PlotFileFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        const int dpi = 96;
        pdf.setResolution(dpi);
        const QSizeF points(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi);
        pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        pdf.setTitle(title);
        QPainter painter;
        if (!painter.begin(&pdf))
            return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing);
        picture.render(painter, QRectF(0, 0, pdf.width(), pdf.height()));
        if (!painter.end())
            return std::nullopt;
        return bytes;
    }
    }
    return std::nullopt;
}

std::optional<std::string> RenderPlotFile(const PlotRequest &request, const QString &path,
                                          PlotFileFormat format, QSize size, PlotView view)
{
    if (size.isEmpty())
        return "the picture size must be at least 1x1";
    if (request.data.pointCount() == 0)
        return "the profile has no stations that can be plotted";
    const QString title = QString::fromStdString(request.channelName);

    std::optional<QByteArray> bytes;
    if (view == PlotView::Profile) {
        ProfileView profile;
        profile.setProfile(request.longitudinal);
        profile.resize(size);
        bytes = PictureFileBytes(profile, format, size, title);
    } else {
        std::unique_ptr<Graph> graph = CreateChartsGraph();
        if (!graph->setData(request.data))
            return "the profile has no stations that can be plotted";
        graph->setChartTitle(title);
        graph->setBottomTitle(QString::fromStdString(DefaultBottomTitle(request.units)));
        graph->widget()->resize(size);
        bytes = PictureFileBytes(*graph, format, size, title);
    }
    if (!bytes)
        return "cannot draw " + path.toStdString();
    // Written by the one atomic writer: a failed write never costs an earlier file.
    const SaveOutcome saved = SaveFileAtomically(QFile::encodeName(path).toStdString(), bytes->toStdString());
    if (!saved.saved)
        return "cannot write " + path.toStdString() + ": " + saved.error;
    return std::nullopt;
}

}  // namespace sluvara
