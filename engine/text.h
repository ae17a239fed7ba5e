// The byte-level rules every layer applies to a user's text: what is UTF-8,
// what may reach a terminal, and names compared without regard to case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sluvara {

// The length of the valid UTF-8 sequence that starts at `p` (before `end`),
// or 0 when none does: no overlong forms, no surrogates, nothing above
// U+10FFFF. An ASCII byte is a sequence of 1.
std::size_t Utf8SequenceLength(const unsigned char *p, const unsigned char *end);

bool IsValidUtf8(std::string_view text);

// `text` with each byte that starts no valid UTF-8 sequence replaced by
// U+FFFD, one each.
std::string ValidUtf8(std::string_view text);

// `text` with each control character (C0, DEL and C1, as UTF-8 or as a lone
// byte) replaced by `replacement`, so that a user's text written to a
// terminal or shown in a message cannot move the cursor, retitle or clear it.
std::string ReplaceControlCharacters(std::string_view text, std::string_view replacement);

// The same with the control characters left out.
inline std::string WithoutControlCharacters(std::string_view text)
{
    return ReplaceControlCharacters(text, {});
}

// Whether `a` and `b` are the same but for the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace sluvara
