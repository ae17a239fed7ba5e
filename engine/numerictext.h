// What counts as a number in an input field, and the value of a field's text.
#pragma once

#include <string_view>

namespace sluvara {

// Blanks at either end, an optional sign, digits with at most one point and at
// least one digit, then optionally E or e, an optional sign and digits.
bool IsNumericText(std::string_view text);

// The rule an input field applies on every change: empty, ".", "-" and "-."
// (a number being typed) pass, and so does any numeric text.
bool PassesNumericField(std::string_view text);

// The number formed by the longest leading part of the text that reads as a
// number, after leading blanks; 0 when there is none ("", ".", "-", "-.").
// Out of double range gives +-infinity (too large) or 0 (too small).
double ValueOfText(std::string_view text);

}  // namespace sluvara
