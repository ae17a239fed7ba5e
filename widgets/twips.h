// Window layouts are given in twips (1/1440 inch); the screen's logical DPI
// turns them into pixels. Shared by the main window's dialogs and the plot's.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace sluvara {

inline constexpr double kTwipsPerInch = 1440.0;

// A window laid out in twips can be drawn larger, for a larger desktop font:
// every length its widgets convert is multiplied by the window's scale (1
// unless set). Set it before the window's widgets are placed.
void SetLayoutScale(QWidget *window, double scale);
double LayoutScale(const QWidget *widget);

// Lengths in twips through the widget's logical DPI (96 without a widget)
// and its window's layout scale.
int TwipsToPixelsX(double twips, const QWidget *widget);
int TwipsToPixelsY(double twips, const QWidget *widget);
double PixelsToTwipsX(int pixels, const QWidget *widget);
double PixelsToTwipsY(int pixels, const QWidget *widget);
QRect TwipsRect(double left, double top, double width, double height, const QWidget *widget);
QSize TwipsSize(double width, double height, const QWidget *widget);

// Centres a window in its normal state on its screen, in whole twips (a half
// going to the even neighbour); a minimised or maximised window stays.
void CenterForm(QWidget *window);

}  // namespace sluvara
