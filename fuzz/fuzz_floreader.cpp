// The profile file reader on arbitrary bytes: it must never crash, and a
// profile it reads must survive a save and a second open.
#include "files/floformat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace sluvara;

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_floreader: %s\n", what);
        std::abort();
    }
}

// A label that shows zero reopens as "----".
void ZeroAsNoValue(std::string &label)
{
    if (label == "0.00" || label == "-0.00")
        label = "----";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const FloReadResult first = ReadProfileFile(bytes);

    Require(first.ok() == (first.reached == FloStage::Rows), "ok exactly when every stage was read");
    Require(first.ok() || first.profile.rows.empty(), "no rows from a refused file");
    Require(first.profile.rows.size() <= ProfileTable::kRows - 1u, "at most 49 rows");
    if (!first.ok())
        return 0;

    const std::string saved = WriteProfileFile(first.profile);
    const FloReadResult second = ReadProfileFile(saved);
    Require(second.ok(), "a saved profile reopens");

    ProfileRecord expected = first.profile;
    for (std::string *label : {&expected.outputs.normalDepth, &expected.outputs.normalArea,
                               &expected.outputs.criticalDepth, &expected.outputs.criticalArea})
        ZeroAsNoValue(*label);
    Require(second.profile == expected, "a saved profile reopens to the same state");
    Require(WriteProfileFile(second.profile) == WriteProfileFile(expected), "saving again is stable");
    return 0;
}
