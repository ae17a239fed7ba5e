// One case asked for by name in a json request, and its json answer: what
// serve reads on each line (without its loop that reads and writes the lines).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sluvara::cases {

// The longest request line serve reads; a longer one is answered with a
// Request Error and skipped up to its end.
inline constexpr std::size_t kMaxRequestBytes = 1 << 20;

// The json answer (one line, no line end) to the request `line`: compute's
// or analyze's object, or {"error": {"title": "Request Error", ...}} for a
// line that is no such request (not json, not an object, a key given twice,
// an unknown command or option, a value that is neither text nor number).
std::string AnswerRequest(std::string_view line);

// The Request Error object saying `why`.
std::string RequestError(std::string_view why);

}  // namespace sluvara::cases
