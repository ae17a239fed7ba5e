#include "ui/modcommon.h"

#include "engine/messages.h"
#include "engine/numerictext.h"
#include "ui/userprompts.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace sluvara {

namespace {

constexpr double kTwipsPerInch = 1440.0;

int dpiX(const QWidget *widget) { return widget ? widget->logicalDpiX() : 96; }
int dpiY(const QWidget *widget) { return widget ? widget->logicalDpiY() : 96; }

}  // namespace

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

void SelectAllText(QLineEdit *field)
{
    field->setSelection(0, 100);
}

bool IsEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool EnterAsTab(QLineEdit *field, const QKeyEvent *event)
{
    if (!IsEnterKey(event))
        return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(field, &tab);
    return true;
}

bool ValidateNumericField(QLineEdit *field, UserPrompts &prompts)
{
    if (PassesNumericField(field->text().toStdString()))
        return true;
    prompts.beep();
    field->setText(QString());
    prompts.showMessage(messages::InputError());
    return false;
}

void ClearOutputLabels(QLabel *normalDepth, QLabel *normalArea, QLabel *criticalDepth,
                       QLabel *criticalArea, QLabel *control)
{
    for (QLabel *label : {normalDepth, normalArea, criticalDepth, criticalArea, control})
        label->clear();
}

void ShowUnknownError(UserPrompts &prompts)
{
    prompts.showMessage(messages::UnknownError());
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
    window->move(area.left() + TwipsToPixelsX(left, window),
                 area.top() + TwipsToPixelsY(top, window));
}

QFont ProgramFont()
{
    QFont font;
    // Liberation Sans has the metrics the layout was drawn for; the others
    // are what a desktop without it is likely to have.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace sluvara
