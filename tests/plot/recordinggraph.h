// A graph that draws nothing and remembers what it was given, for tests of
// what the plot code puts into its graph.
#pragma once

#include "plot/graph.h"

#include <QPainter>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sluvara::test {

class RecordingGraph final : public Graph {
public:
    struct Render {
        QPaintDevice *device;
        QRectF target;
        QTransform transform;
    };

    RecordingGraph() : m_widget(std::make_unique<QWidget>()) {}

    bool setData(const PlotData &data) override
    {
        ++setDataCalls;
        if (refuseData)
            return false;
        m_data = data;
        return true;
    }
    const PlotData &data() const override { return m_data; }

    void setChartTitle(const QString &title) override
    {
        check("chart");
        m_chart = title;
    }
    QString chartTitle() const override { return m_chart; }
    void setBottomTitle(const QString &title) override
    {
        check("bottom");
        m_bottom = title;
    }
    QString bottomTitle() const override { return m_bottom; }
    void setLeftTitle(const QString &title) override
    {
        check("left");
        m_left = title;
    }
    QString leftTitle() const override { return m_left; }

    void setStyle(GraphStyle style) override
    {
        check("style");
        m_style = style;
    }
    GraphStyle style() const override { return m_style; }
    void setPatterned(bool patterned) override
    {
        check("pattern");
        m_patterned = patterned;
    }
    bool patterned() const override { return m_patterned; }

    void redraw() override { ++redraws; }
    QWidget *widget() override { return m_widget.get(); }
    QImage image(qreal) override { return {}; }
    void render(QPainter &painter, const QRectF &target) override
    {
        if (onRender)
            onRender();
        renders.push_back({painter.device(), target, painter.transform()});
    }

    // A setter named here throws, as a failing component would.
    std::string failingSetter;
    bool refuseData = false;
    int setDataCalls = 0;
    int redraws = 0;
    std::vector<Render> renders;
    std::function<void()> onRender;

private:
    void check(const std::string &setter) const
    {
        if (setter == failingSetter)
            throw std::runtime_error("The graph refused the " + setter + " setting.");
    }

    std::unique_ptr<QWidget> m_widget;
    PlotData m_data;
    QString m_chart, m_bottom, m_left;
    GraphStyle m_style = GraphStyle::Line;
    bool m_patterned = false;
};

}  // namespace sluvara::test
