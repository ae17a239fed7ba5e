#include "cases/batchmessages.h"

#include <string>

namespace sluvara::messages {

namespace {

// A user's text shown inside a one-line message: control characters as '?',
// at most 40 bytes, never cut inside a UTF-8 sequence.
std::string quoteRowText(std::string_view text)
{
    constexpr std::size_t kMax = 40;
    std::size_t length = text.size();
    if (length > kMax) {
        length = kMax;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::string quoted = "'";
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        quoted += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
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
