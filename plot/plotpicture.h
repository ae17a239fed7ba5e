// Anything the plot window shows that can be copied, printed or saved as a
// picture: the graph and the longitudinal profile.
#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace sluvara {

class PlotPicture {
public:
    virtual ~PlotPicture() = default;

    // The current picture at the widget's size, on the picture's background.
    virtual QImage image(qreal devicePixelRatio = 1.0) = 0;

    // Draws the current picture, as vectors, scaled to fill `target`.
    virtual void render(QPainter &painter, const QRectF &target) = 0;
};

}  // namespace sluvara
