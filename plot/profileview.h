// The longitudinal profile view of the plot window: the channel bed at the
// invert slope, the water surface and the energy grade line against the
// distance from the control section, with the normal- and critical-depth
// lines, the crown of a closed conduit, the stations, the direction of flow
// and the values of the station under the mouse. Drawn with QPainter in the
// application palette's colours.
#pragma once

#include "plot/longitudinal.h"
#include "plot/plotpicture.h"

#include <QStringList>
#include <QWidget>

namespace sluvara {

class ProfileView : public QWidget, public PlotPicture {
    Q_OBJECT
public:
    explicit ProfileView(QWidget *parent = nullptr);

    void setProfile(const LongitudinalProfile &profile);
    const LongitudinalProfile &profile() const { return m_profile; }

    QImage image(qreal devicePixelRatio = 1.0) override;
    void render(QPainter &painter, const QRectF &target) override;

    // The station nearest to a point of the widget inside the plot area, or -1.
    int stationAt(const QPointF &position) const;
    // The station under the mouse, or -1, and its values as shown.
    int hoveredStation() const { return m_hover; }
    QString hoverText() const;
    // "Distance 0.00 ft", "Depth 5.00 ft", ... for station i.
    QStringList stationValues(int i) const;
    // The names in the legend, in their order.
    QStringList legend() const;

    // The axis titles ("Distance from the control section, ft", "Elevation, ft").
    QString bottomTitle() const;
    QString leftTitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Frame;
    Frame frameFor(const QRectF &canvas) const;
    void draw(QPainter &painter, const QRectF &canvas, int hover) const;

    LongitudinalProfile m_profile;
    int m_hover = -1;
};

}  // namespace sluvara
