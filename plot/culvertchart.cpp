#include "plot/culvertchart.h"

#include "engine/hydraulics/design.h"
#include "widgets/twips.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace sluvara {

CulvertChartData CulvertChartDataOf(const CulvertInputs &inputs, const CulvertCurve &curve)
{
    CulvertChartData data;
    const UnitNames units = UnitNamesOf(inputs.units);
    data.lengthUnit = QString::fromUtf8(units.length);
    data.dischargeUnit = QString::fromUtf8(units.discharge);
    data.crest = curve.crestHeight;
    for (const CulvertCurveRow &row : curve.rows) {
        data.discharge.push_back(row.discharge);
        data.headwater.push_back(row.result.headwater);
        data.inlet.push_back(row.result.inletControl.headwater);
        data.outlet.push_back(row.result.outletControl.headwater);
    }
    return data;
}

CulvertChart::CulvertChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("grfCulvert"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

QSize CulvertChart::sizeHint() const
{
    return TwipsSize(8640, 5760, this);
}

QSize CulvertChart::minimumSizeHint() const
{
    return TwipsSize(4320, 2880, this);
}

void CulvertChart::setData(const CulvertChartData &data)
{
    m_data = data;
    update();
}

CulvertChart::Axis CulvertChart::NiceAxis(double low, double high)
{
    if (!(high > low))
        high = low + 1;
    const double raw = (high - low) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (magnitude * factor >= raw) {
            step = magnitude * factor;
            break;
        }
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

QImage CulvertChart::image(qreal devicePixelRatio)
{
    QImage picture(size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    render(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    return picture;
}

void CulvertChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render(painter, QRectF(rect()));
}

void CulvertChart::render(QPainter &painter, const QRectF &target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    painter.setFont(font());
    const QFontMetricsF metrics(font(), painter.device());
    const double line = metrics.height();
    const QRectF plot = target.adjusted(line * 4.5, line * 2.2, -line * 1.2, -line * 3.2);

    painter.setPen(Qt::black);
    painter.drawText(QRectF(target.left(), target.top(), target.width(), line * 2), Qt::AlignCenter,
                     tr("Culvert Performance"));
    if (m_data.discharge.size() < 2 || plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return;
    }

    double top = 0;
    for (const auto *values : {&m_data.headwater, &m_data.inlet, &m_data.outlet})
        for (const double value : *values)
            if (std::isfinite(value))
                top = std::max(top, value);
    if (m_data.crest)
        top = std::max(top, *m_data.crest);
    const Axis xAxis = NiceAxis(0, m_data.discharge.back());
    const Axis yAxis = NiceAxis(0, top * 1.05);
    const auto px = [&](double x) {
        return plot.left() + (x - xAxis.low) / (xAxis.high - xAxis.low) * plot.width();
    };
    const auto py = [&](double y) {
        return plot.bottom() - (y - yAxis.low) / (yAxis.high - yAxis.low) * plot.height();
    };

    // Grid, ticks and their numbers.
    QPen grid(QColor(220, 220, 220));
    grid.setWidthF(0);
    for (double x = xAxis.low; x <= xAxis.high + xAxis.step / 2; x += xAxis.step) {
        painter.setPen(grid);
        painter.drawLine(QPointF(px(x), plot.top()), QPointF(px(x), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(px(x) - line * 3, plot.bottom() + line * 0.2, line * 6, line),
                         Qt::AlignHCenter, QString::fromStdString(FormatSignificant(x, 6)));
    }
    for (double y = yAxis.low; y <= yAxis.high + yAxis.step / 2; y += yAxis.step) {
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), py(y)), QPointF(plot.right(), py(y)));
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(target.left(), py(y) - line / 2, plot.left() - target.left() - line * 0.4, line),
            Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(FormatSignificant(y, 6)));
    }
    painter.setPen(Qt::black);
    painter.drawRect(plot);
    painter.drawText(QRectF(plot.left(), plot.bottom() + line * 1.4, plot.width(), line * 1.5),
                     Qt::AlignCenter, tr("Discharge (%1)").arg(m_data.dischargeUnit));
    painter.save();
    painter.translate(target.left() + line * 0.9, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -line, plot.height(), line * 1.5), Qt::AlignCenter,
                     tr("Headwater (%1)").arg(m_data.lengthUnit));
    painter.restore();

    struct Curve {
        const std::vector<double> *values;
        QColor colour;
        Qt::PenStyle style;
        double width;
        QString name;
    };
    // The controlling headwater first, so that the control curves stay
    // visible on it where they coincide.
    const Curve curves[] = {
        {&m_data.headwater, QColor(150, 150, 150), Qt::SolidLine, 3.5, tr("Headwater")},
        {&m_data.inlet, QColor(0, 90, 200), Qt::DashLine, 1.5, tr("Inlet control")},
        {&m_data.outlet, QColor(200, 40, 40), Qt::DashDotLine, 1.5, tr("Outlet control")},
    };
    painter.save();
    painter.setClipRect(plot);
    for (const Curve &curve : curves) {
        QPainterPath path;
        bool started = false;
        for (std::size_t i = 0; i < m_data.discharge.size() && i < curve.values->size(); ++i) {
            const double y = (*curve.values)[i];
            if (!std::isfinite(y)) {
                started = false;
                continue;
            }
            const QPointF point(px(m_data.discharge[i]), py(y));
            if (started)
                path.lineTo(point);
            else
                path.moveTo(point);
            started = true;
        }
        QPen pen(curve.colour, curve.width, curve.style);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    if (m_data.crest) {
        painter.setPen(QPen(QColor(0, 140, 60), 1.5, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), py(*m_data.crest)), QPointF(plot.right(), py(*m_data.crest)));
    }
    painter.restore();

    // Legend, bottom right inside the plot, away from curves that rise with the discharge.
    const int entries = m_data.crest ? 4 : 3;
    QRectF entry(plot.right() - line * 10, plot.bottom() - line * (0.4 + 1.1 * entries), line * 9.6, line);
    const auto legend = [&](const QPen &pen, const QString &name) {
        painter.setPen(pen);
        painter.drawLine(QPointF(entry.left(), entry.center().y()),
                         QPointF(entry.left() + line * 2, entry.center().y()));
        painter.setPen(Qt::black);
        painter.drawText(entry.adjusted(line * 2.5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
        entry.translate(0, line * 1.1);
    };
    for (const Curve &curve : curves)
        legend(QPen(curve.colour, curve.width, curve.style), curve.name);
    if (m_data.crest)
        legend(QPen(QColor(0, 140, 60), 1.5, Qt::DotLine), tr("Road crest"));
    painter.restore();
}

std::optional<QByteArray> CulvertChartFileBytes(const CulvertChartData &data, PlotFileFormat format,
                                                QSize size)
{
    CulvertChart chart;
    chart.resize(size);
    chart.setData(data);
    return PictureFileBytes(chart, format, size,
                            QCoreApplication::translate("sluvara::CulvertChart", "Culvert Performance"));
}

}  // namespace sluvara
