// Interface helpers shared by the main window and every dialog.
#pragma once

#include "widgets/twips.h"

#include <QString>

class QFont;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace sluvara {

class UserPrompts;

// Selects from the first character with a length of 100, so typing replaces
// any entry the field can hold.
void SelectAllText(QLineEdit *field);

// For Enter (Return or keypad Enter): sends one Tab keystroke to `field`, so
// the focus moves on in the tab order, and returns true (the Enter is to be
// discarded). Any other key: false.
bool EnterAsTab(QLineEdit *field, const QKeyEvent *event);

// True when `event` is Enter, from either key.
bool IsEnterKey(const QKeyEvent *event);

// The rule after every change of a field's text: a text that is not a number
// (or a number being typed) beeps, empties the field and shows "Input Error".
// Returns false when the text was refused.
bool ValidateNumericField(QLineEdit *field, UserPrompts &prompts);

// Empties the five output labels, in the order given.
void ClearOutputLabels(QLabel *normalDepth, QLabel *normalArea, QLabel *criticalDepth, QLabel *criticalArea,
                       QLabel *control);

void ShowUnknownError(UserPrompts &prompts);

// The regular 8.25-point sans-serif of every window's labels, fields and
// grid; `scale` times that size in a window drawn larger (LayoutScale).
QFont ProgramFont(double scale = 1.0);

// How much larger than the size desktops give by default (9 pt) the desktop
// font is; 1 for that size or smaller.
double DesktopFontScale();

}  // namespace sluvara
