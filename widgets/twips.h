// Window layouts are given in twips (1/1440 inch); the screen's logical DPI
// turns them into pixels. Shared by the main window's dialogs and the plot's.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace sluvara {

inline constexpr double kTwipsPerInch = 1440.0;

// Lengths in twips through the widget's logical DPI (96 without a widget).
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
