/*
 * Recognises and reads decimal numbers typed as text. One scanner, leadingNumberLength, defines
 * what a number is: IsNumericText requires it to cover the whole trimmed text, while ValueOfText
 * converts just the leading part and ignores what follows.
 */
#include "engine/numerictext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace sluvara {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the longest leading number in text (which starts at its sign or
// first digit), or 0 when there is none.
std::size_t leadingNumberLength(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the point count, so "5." and ".5" are numbers but "." and "-" are
    // not.
    if (digits == 0)
        return 0;
    // The exponent is included only once it has a digit: "12e+" yields length 2, "12e+3" length 5.
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    return end;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool IsNumericText(std::string_view text)
{
    text = trimmed(text);
    return !text.empty() && leadingNumberLength(text) == text.size();
}

bool PassesNumericField(std::string_view text)
{
    // Also lets through the beginnings of a number still being typed, which IsNumericText rejects.
    return text.empty() || text == "." || text == "-" || text == "-." || IsNumericText(text);
}

double ValueOfText(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    const std::size_t length = leadingNumberLength(text);
    if (length == 0)
        return 0.0;

    std::string_view number = text.substr(0, length);
    bool negative = false;
    // from_chars does not accept a leading plus, so the sign is taken off here and a minus is
    // applied at the end.
    if (number.front() == '+' || number.front() == '-') {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // from_chars wants a digit before the point.
    std::string buffer;
    if (number.front() == '.') {
        buffer = "0";
        buffer += number;
        // The view now points into buffer, which must therefore outlive the conversion below.
        number = buffer;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the exponent's sign.
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        // from_chars leaves value untouched when out of range, so it is set here: "1e999" becomes
        // infinity, "1e-999" becomes 0.
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

}  // namespace sluvara
