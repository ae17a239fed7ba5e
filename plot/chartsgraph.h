// The graph drawn with Qt Charts. Nothing else in the program includes Qt
// Charts, so moving to another charting library touches this pair only.
#pragma once

#include "plot/graph.h"

#include <memory>

namespace sluvara {

class ChartsGraph final : public Graph {
public:
    ChartsGraph();
    ~ChartsGraph() override;

    bool setData(const PlotData &data) override;
    const PlotData &data() const override;

    void setChartTitle(const QString &title) override;
    QString chartTitle() const override;
    void setBottomTitle(const QString &title) override;
    QString bottomTitle() const override;
    void setLeftTitle(const QString &title) override;
    QString leftTitle() const override;

    void setStyle(GraphStyle style) override;
    GraphStyle style() const override;
    void setPatterned(bool patterned) override;
    bool patterned() const override;

    void redraw() override;
    QWidget *widget() override;
    QImage image(qreal devicePixelRatio = 1.0) override;
    void render(QPainter &painter, const QRectF &target) override;

private:
    struct Parts;
    void rebuildSeries();
    void layOut();

    std::unique_ptr<Parts> m;
};

}  // namespace sluvara
