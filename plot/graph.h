// The plot window's graph, kept behind an interface of its own so that the
// charting library can be replaced (only chartsgraph.cpp knows which one).
#pragma once

#include "plot/plotdata.h"
#include "plot/plotpicture.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QWidget;

namespace sluvara {

enum class GraphStyle { Line, Area };

// A setter may throw std::exception when the component fails; callers that
// show such failures catch them.
class Graph : public PlotPicture {
public:
    virtual ~Graph() = default;

    // N points of S sets with one shared X position per point. False, and the
    // graph left as it was, when the data cannot be drawn (sets of different
    // lengths, values that are not finite).
    virtual bool setData(const PlotData &data) = 0;
    virtual const PlotData &data() const = 0;

    // An empty title is not shown. A new graph has empty titles.
    virtual void setChartTitle(const QString &title) = 0;
    virtual QString chartTitle() const = 0;
    virtual void setBottomTitle(const QString &title) = 0;
    virtual QString bottomTitle() const = 0;
    virtual void setLeftTitle(const QString &title) = 0;
    virtual QString leftTitle() const = 0;

    // A new graph is a line graph with solid lines. Patterned: every set
    // drawn with a broken line of its own.
    virtual void setStyle(GraphStyle style) = 0;
    virtual GraphStyle style() const = 0;
    virtual void setPatterned(bool patterned) = 0;
    virtual bool patterned() const = 0;

    virtual void redraw() = 0;

    // The widget that shows the graph; its owner places and sizes it.
    virtual QWidget *widget() = 0;

    // image() and render() (PlotPicture): the chart on its own background,
    // white unless the application's palette is dark.
};

// The graph the program uses.
std::unique_ptr<Graph> CreateChartsGraph();

}  // namespace sluvara
