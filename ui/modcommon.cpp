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

#include <algorithm>
#include <cmath>

namespace sluvara {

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

void ClearOutputLabels(QLabel *normalDepth, QLabel *normalArea, QLabel *criticalDepth, QLabel *criticalArea,
                       QLabel *control)
{
    for (QLabel *label : {normalDepth, normalArea, criticalDepth, criticalArea, control})
        label->clear();
}

void ShowUnknownError(UserPrompts &prompts)
{
    prompts.showMessage(messages::UnknownError());
}

QFont ProgramFont(double scale)
{
    QFont font;
    // Liberation Sans has the metrics the layout was drawn for; the others
    // are what a desktop without it is likely to have.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25 * scale);
    font.setWeight(QFont::Normal);
    return font;
}

double DesktopFontScale()
{
    // Qt's own default where the desktop sets none; the layout was drawn to
    // read well beside it.
    constexpr double kDefaultPoints = 9.0;
    const QFont desktop = QApplication::font();
    double points = desktop.pointSizeF();
    if (points <= 0 && desktop.pixelSize() > 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        points = desktop.pixelSize() * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0);
    }
    return std::max(1.0, points / kDefaultPoints);
}

}  // namespace sluvara
