// A culvert's performance curve drawn with QPainter: the headwater against
// the discharge, with the inlet- and outlet-control curves and the road's
// crest. Shown by the culvert dialog, printed and saved like the plot.
#pragma once

#include "engine/hydraulics/culvert.h"
#include "plot/plotexport.h"
#include "plot/plotpicture.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace sluvara {

struct CulvertChartData {
    std::vector<double> discharge;
    std::vector<double> headwater;  // the controlling one, with overtopping
    std::vector<double> inlet, outlet;  // each control at the barrels' share of it
    std::optional<double> crest;
    QString lengthUnit, dischargeUnit;
};

// The curve's rows, in the units of `inputs`.
CulvertChartData CulvertChartDataOf(const CulvertInputs &inputs, const CulvertCurve &curve);

class CulvertChart final : public QWidget, public PlotPicture {
    Q_OBJECT
public:
    explicit CulvertChart(QWidget *parent = nullptr);

    void setData(const CulvertChartData &data);
    const CulvertChartData &data() const { return m_data; }

    QImage image(qreal devicePixelRatio = 1.0) override;
    void render(QPainter &painter, const QRectF &target) override;

    // The axis ends and tick step of a range: round numbers around it.
    struct Axis {
        double low, high, step;
    };
    static Axis NiceAxis(double low, double high);

    // About 6 by 4 inches, and 3 by 2 at the least.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CulvertChartData m_data;
};

// The chart of `data` drawn at `size` pixels, with no window shown, as the
// bytes of a file of `format` (the command line's picture of a curve). Needs
// a QApplication. nullopt when it cannot be drawn.
std::optional<QByteArray> CulvertChartFileBytes(const CulvertChartData &data, PlotFileFormat format,
                                                QSize size);

}  // namespace sluvara
