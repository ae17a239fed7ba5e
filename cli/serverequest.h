// serve's reading of one request line and its answer, without the loop that
// reads and writes the lines: the fuzzer and the command share it.
#pragma once

#include <string>
#include <string_view>

namespace sluvara::cli {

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

}  // namespace sluvara::cli
