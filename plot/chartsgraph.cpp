#include "plot/chartsgraph.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPalette>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace sluvara {

namespace {

// Every set gets a broken line of its own when the lines are patterned.
QPen PatternedPen(QPen pen, int setIndex)
{
    switch (setIndex % 5) {
    case 0: pen.setStyle(Qt::DashLine); break;
    case 1: pen.setStyle(Qt::DotLine); break;
    case 2: pen.setStyle(Qt::DashDotLine); break;
    case 3: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setDashPattern({8.0, 3.0, 2.0, 3.0, 2.0, 3.0}); break;
    }
    return pen;
}

bool IsDrawable(const PlotData &data)
{
    const auto finite = [](double value) { return std::isfinite(value); };
    if (!std::all_of(data.x.begin(), data.x.end(), finite))
        return false;
    for (const auto &set : data.sets) {
        if (set.values.size() != data.x.size())
            return false;
        if (!std::all_of(set.values.begin(), set.values.end(), finite))
            return false;
    }
    return true;
}

// A range that shows every point of every set (a shared axis would follow
// only the first series it is attached to). Y starts at 0 at the latest, so
// that areas have their base on the chart.
void FitAxes(const PlotData &data, QValueAxis &xAxis, QValueAxis &yAxis)
{
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    if (!data.x.empty()) {
        const auto [lo, hi] = std::minmax_element(data.x.begin(), data.x.end());
        xMin = *lo;
        xMax = *hi;
    }
    bool anyValue = false;
    for (const auto &set : data.sets) {
        for (double value : set.values) {
            yMin = anyValue ? std::min(yMin, value) : std::min(0.0, value);
            yMax = anyValue ? std::max(yMax, value) : value;
            anyValue = true;
        }
    }
    if (xMax <= xMin)
        xMax = xMin + 1;
    if (yMax <= yMin)
        yMax = yMin + 1;
    // Nice numbers start from the default tick count every time, or each
    // rebuild would widen the range again.
    for (QValueAxis *axis : {&xAxis, &yAxis})
        axis->setTickCount(5);
    xAxis.setRange(xMin, xMax);
    yAxis.setRange(yMin, yMax);
    xAxis.applyNiceNumbers();
    yAxis.applyNiceNumbers();
}

void SetAxisTitle(QValueAxis &axis, const QString &title)
{
    axis.setTitleText(title);
    axis.setTitleVisible(!title.isEmpty());
}

}  // namespace

struct ChartsGraph::Parts {
    QChart *chart = nullptr;  // owned by the view
    QValueAxis *xAxis = nullptr;  // owned by the chart
    QValueAxis *yAxis = nullptr;
    std::unique_ptr<QChartView> view;
    PlotData data;
    GraphStyle style = GraphStyle::Line;
    bool patterned = false;
};

ChartsGraph::ChartsGraph() : m(std::make_unique<Parts>())
{
    m->chart = new QChart;
    // A dark desktop gets a dark chart; the theme comes first, since it
    // resets the fonts and colours set below.
    if (QGuiApplication::palette().color(QPalette::Window).lightness() < 128)
        m->chart->setTheme(QChart::ChartThemeDark);
    m->chart->setBackgroundRoundness(0);
    // The background fills the whole widget (and the whole printed place).
    m->chart->layout()->setContentsMargins(0, 0, 0, 0);
    m->chart->legend()->setVisible(true);
    m->chart->legend()->setAlignment(Qt::AlignBottom);
    QFont titleFont = m->chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    m->chart->setTitleFont(titleFont);

    m->xAxis = new QValueAxis;
    m->yAxis = new QValueAxis;
    m->xAxis->setLabelFormat("%g");
    m->yAxis->setLabelFormat("%g");
    SetAxisTitle(*m->xAxis, {});
    SetAxisTitle(*m->yAxis, {});
    m->chart->addAxis(m->xAxis, Qt::AlignBottom);
    m->chart->addAxis(m->yAxis, Qt::AlignLeft);

    m->view = std::make_unique<QChartView>(m->chart);
    m->view->setRenderHint(QPainter::Antialiasing);
    m->view->setFrameShape(QFrame::NoFrame);
}

ChartsGraph::~ChartsGraph() = default;

bool ChartsGraph::setData(const PlotData &data)
{
    if (!IsDrawable(data))
        return false;
    m->data = data;
    rebuildSeries();
    return true;
}

const PlotData &ChartsGraph::data() const
{
    return m->data;
}

void ChartsGraph::setChartTitle(const QString &title)
{
    m->chart->setTitle(title);
}
QString ChartsGraph::chartTitle() const
{
    return m->chart->title();
}
void ChartsGraph::setBottomTitle(const QString &title)
{
    SetAxisTitle(*m->xAxis, title);
}
QString ChartsGraph::bottomTitle() const
{
    return m->xAxis->titleText();
}
void ChartsGraph::setLeftTitle(const QString &title)
{
    SetAxisTitle(*m->yAxis, title);
}
QString ChartsGraph::leftTitle() const
{
    return m->yAxis->titleText();
}

void ChartsGraph::setStyle(GraphStyle style)
{
    if (style == m->style)
        return;
    m->style = style;
    rebuildSeries();
}

GraphStyle ChartsGraph::style() const
{
    return m->style;
}

void ChartsGraph::setPatterned(bool patterned)
{
    if (patterned == m->patterned)
        return;
    m->patterned = patterned;
    rebuildSeries();
}

bool ChartsGraph::patterned() const
{
    return m->patterned;
}

void ChartsGraph::redraw()
{
    layOut();
    m->view->viewport()->update();
}

QWidget *ChartsGraph::widget()
{
    return m->view.get();
}

QImage ChartsGraph::image(qreal devicePixelRatio)
{
    const QSize size = m->view->size() * devicePixelRatio;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(m->chart->backgroundBrush().color());
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

void ChartsGraph::render(QPainter &painter, const QRectF &target)
{
    layOut();
    const QRectF source(QPointF(0, 0), m->chart->size());
    m->view->scene()->render(&painter, target, source, Qt::IgnoreAspectRatio);
}

void ChartsGraph::rebuildSeries()
{
    m->chart->removeAllSeries();
    const auto &data = m->data;
    for (std::size_t k = 0; k < data.sets.size(); ++k) {
        const auto &set = data.sets[k];
        auto *line = new QLineSeries;
        for (std::size_t j = 0; j < data.x.size(); ++j)
            line->append(data.x[j], set.values[j]);
        const QString name = QString::fromStdString(set.legend);

        QAbstractSeries *series = line;
        if (m->style == GraphStyle::Area) {
            auto *area = new QAreaSeries(line);
            line->setParent(area);  // an area series does not own its lines
            series = area;
        }
        series->setName(name);
        m->chart->addSeries(series);
        series->attachAxis(m->xAxis);
        series->attachAxis(m->yAxis);

        if (auto *area = qobject_cast<QAreaSeries *>(series)) {
            QColor edge = area->color();
            QColor fill = edge;
            fill.setAlpha(90);  // so that the smaller areas show through the larger
            area->setColor(fill);
            QPen pen = area->pen();
            pen.setColor(edge);
            pen.setWidthF(2);
            area->setPen(m->patterned ? PatternedPen(pen, static_cast<int>(k)) : pen);
        } else {
            QPen pen = line->pen();
            pen.setWidthF(2);
            pen.setStyle(Qt::SolidLine);
            line->setPen(m->patterned ? PatternedPen(pen, static_cast<int>(k)) : pen);
        }
    }
    FitAxes(data, *m->xAxis, *m->yAxis);
}

// Gives the chart the widget's size and settles its layout now, so that a
// picture taken before the widget was ever shown is complete.
void ChartsGraph::layOut()
{
    const QSizeF size = m->view->size();
    if (m->chart->size() != size)
        m->chart->resize(size);
    QCoreApplication::sendPostedEvents(m->chart, QEvent::LayoutRequest);
    if (auto *layout = m->chart->layout())
        layout->activate();
}

std::unique_ptr<Graph> CreateChartsGraph()
{
    return std::make_unique<ChartsGraph>();
}

}  // namespace sluvara
