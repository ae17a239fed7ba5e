#include "widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace sluvara {

namespace {

const char *const kScaleProperty = "sluvaraLayoutScale";

double dpiX(const QWidget *widget)
{
    return widget ? widget->logicalDpiX() * LayoutScale(widget) : 96;
}
double dpiY(const QWidget *widget)
{
    return widget ? widget->logicalDpiY() * LayoutScale(widget) : 96;
}

}  // namespace

void SetLayoutScale(QWidget *window, double scale)
{
    window->setProperty(kScaleProperty, scale);
}

double LayoutScale(const QWidget *widget)
{
    bool ok = false;
    const double scale = widget->window()->property(kScaleProperty).toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

int TwipsToPixelsX(double twips, const QWidget *widget)
{
    return static_cast<int>(std::lround(twips * dpiX(widget) / kTwipsPerInch));
}

int TwipsToPixelsY(double twips, const QWidget *widget)
{
    return static_cast<int>(std::lround(twips * dpiY(widget) / kTwipsPerInch));
}

double PixelsToTwipsX(int pixels, const QWidget *widget)
{
    return pixels * kTwipsPerInch / dpiX(widget);
}

double PixelsToTwipsY(int pixels, const QWidget *widget)
{
    return pixels * kTwipsPerInch / dpiY(widget);
}

QRect TwipsRect(double left, double top, double width, double height, const QWidget *widget)
{
    return {TwipsToPixelsX(left, widget), TwipsToPixelsY(top, widget), TwipsToPixelsX(width, widget),
            TwipsToPixelsY(height, widget)};
}

QSize TwipsSize(double width, double height, const QWidget *widget)
{
    return {TwipsToPixelsX(width, widget), TwipsToPixelsY(height, widget)};
}

void CenterForm(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const double screenWidth = PixelsToTwipsX(area.width(), window);
    const double screenHeight = PixelsToTwipsY(area.height(), window);
    const double width = PixelsToTwipsX(window->frameGeometry().width(), window);
    const double height = PixelsToTwipsY(window->frameGeometry().height(), window);
    // nearbyint rounds a half to the even neighbour.
    const double left = std::nearbyint((screenWidth - width) / 2.0);
    const double top = std::nearbyint((screenHeight - height) / 2.0);
    window->move(area.left() + TwipsToPixelsX(left, window), area.top() + TwipsToPixelsY(top, window));
}

}  // namespace sluvara
