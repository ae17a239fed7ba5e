#include "cases/batchmessages.h"

#include "engine/text.h"

#include <string>

namespace sluvara::messages {

namespace {

// A user's text shown inside a one-line message: control characters as '?',
// at most 40 bytes, never cut inside a UTF-8 sequence.
std::string quoteRowText(std::string_view row)
{
    constexpr std::size_t kMax = 40;
    const std::string text = ReplaceControlCharacters(row, "?");
    std::size_t length = text.size();
    if (length > kMax) {
        length = kMax;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::string quoted = "'";
    quoted.append(text, 0, length);
    if (length < text.size())
        quoted += "...";
    return quoted + "'";
}

}  // namespace

Message BatchUnknownShape(std::string_view shapeText)
{
    return {"Channel Type Unknown",
            quoteRowText(shapeText) +
                " is not a channel type: use trapezoidal, "
                "circular, u-shaped or elongated-circular.",
            MessageIcon::Information};
}

Message BatchUnknownUnits(std::string_view unitsText)
{
    return {"Units Unknown", quoteRowText(unitsText) + " is not a unit system: use english or si.",
            MessageIcon::Information};
}

Message BatchRowFieldCount(std::size_t fields, std::size_t columns)
{
    return {"Row Error",
            "The row has " + std::to_string(fields) + " field" + (fields == 1 ? "" : "s") +
                "; the header names " + std::to_string(columns) + " columns.",
            MessageIcon::Information};
}

Message BatchRowUnclosedQuote()
{
    return {"Row Error", "The input ends inside a quoted field of this row.", MessageIcon::Information};
}

Message BatchRowTooLong(std::size_t maxBytes, std::size_t maxFields)
{
    return {"Row Error",
            "The row is too long: more than " + std::to_string(maxBytes) + " bytes or " +
                std::to_string(maxFields) + " fields.",
            MessageIcon::Information};
}

}  // namespace sluvara::messages
