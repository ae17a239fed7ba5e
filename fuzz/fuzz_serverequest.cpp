// serve's reading of one request line on arbitrary bytes: it must never
// crash, and every answer must be one line of json holding no raw control
// character, as a client reads it.
#include "cases/caserequest.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_serverequest: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char *>(data), size);
    if (line.find('\n') != std::string_view::npos)
        return 0;  // serve hands over one line at a time
    const std::string answer = sluvara::cases::AnswerRequest(line);
    for (const char c : answer)
        Require(static_cast<unsigned char>(c) >= 0x20, "a raw control character in the answer");
    Require(nlohmann::json::accept(answer), "the answer is not json");
    Require(nlohmann::json::parse(answer).is_object(), "the answer is not a json object");
    return 0;
}
