// Plain-text columns for the answers' text forms: widths in characters, so
// the unit names' "³" and "²" (two bytes each) line up.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sluvara {

// Characters, not bytes: a UTF-8 continuation byte adds nothing.
inline std::size_t TextWidth(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// `text` with blanks before (PadLeft) or after (PadRight) to `width`
// characters; a longer text as it is.
inline std::string PadLeft(const std::string &text, std::size_t width)
{
    const std::size_t characters = TextWidth(text);
    return characters >= width ? text : std::string(width - characters, ' ') + text;
}

inline std::string PadRight(const std::string &text, std::size_t width)
{
    const std::size_t characters = TextWidth(text);
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

// Columns two spaces apart, each left-aligned where `isLeft(column)` and
// right-aligned elsewhere, no trailing blanks.
template <std::size_t N, class IsLeft>
std::string AlignedTable(const std::array<std::string, N> &headers,
                         const std::vector<std::array<std::string, N>> &rows, IsLeft isLeft)
{
    std::array<std::size_t, N> widths{};
    for (std::size_t c = 0; c < N; ++c) {
        widths[c] = TextWidth(headers[c]);
        for (const auto &row : rows)
            widths[c] = std::max(widths[c], TextWidth(row[c]));
    }
    std::string out;
    const auto append = [&](const std::array<std::string, N> &row) {
        for (std::size_t c = 0; c < N; ++c) {
            if (c)
                out += "  ";
            const std::size_t pad = widths[c] - TextWidth(row[c]);
            if (!isLeft(c))
                out.append(pad, ' ');
            out += row[c];
            if (isLeft(c))
                out.append(pad, ' ');
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '\n';
    };
    append(headers);
    for (const auto &row : rows)
        append(row);
    return out;
}

}  // namespace sluvara
