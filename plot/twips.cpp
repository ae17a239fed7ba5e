#include "plot/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace sluvara {

int TwipsToPixelsX(const QWidget &widget, double twips)
{
    return static_cast<int>(std::lround(twips * widget.logicalDpiX() / kTwipsPerInch));
}

int TwipsToPixelsY(const QWidget &widget, double twips)
{
    return static_cast<int>(std::lround(twips * widget.logicalDpiY() / kTwipsPerInch));
}

QRect TwipsRect(const QWidget &widget, double x, double y, double width, double height)
{
    return {TwipsToPixelsX(widget, x), TwipsToPixelsY(widget, y),
            TwipsToPixelsX(widget, width), TwipsToPixelsY(widget, height)};
}

QSize TwipsSize(const QWidget &widget, double width, double height)
{
    return {TwipsToPixelsX(widget, width), TwipsToPixelsY(widget, height)};
}

void CenterOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), window.size());
    frame.moveCenter(screen->geometry().center());
    window.move(frame.topLeft());
}

}  // namespace sluvara
