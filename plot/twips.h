// Window layouts are given in twips (1/1440 inch); the screen's logical DPI
// turns them into pixels.
#pragma once

#include <QRect>

class QWidget;

namespace sluvara {

inline constexpr double kTwipsPerInch = 1440.0;

int TwipsToPixelsX(const QWidget &widget, double twips);
int TwipsToPixelsY(const QWidget &widget, double twips);
QRect TwipsRect(const QWidget &widget, double x, double y, double width, double height);
QSize TwipsSize(const QWidget &widget, double width, double height);

// Centres a window on its screen, as every window is when it is created.
void CenterOnScreen(QWidget &window);

}  // namespace sluvara
