// Section files on arbitrary bytes, and the section hydraulics on whatever
// they hold: never a crash, a read section writes and reads back the same,
// and every depth found is a number above 0.
#include "engine/hydraulics/irregularsection.h"
#include "files/sectionfile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace sluvara;

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_sectionfile: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const SectionFileRead read = ParseSectionFile(text);
    Require(read.section.has_value() == read.error.empty(), "a section or an error");
    if (!read.section)
        return 0;
    const SectionFileRead again = ParseSectionFile(SectionFileJson(*read.section));
    Require(again.section && *again.section == *read.section, "written and read back the same");
    if (sectionFault(*read.section) || read.section->points.size() > 400)
        return 0;
    const SectionOutcome outcome = SolveSection({*read.section, 0.001, 10.0, std::nullopt});
    Require(outcome.answer.has_value(), "a sound section has an answer");
    for (const double y : outcome.answer->normalDepths)
        Require(!(y <= 0), "normal depths above 0");
    for (const double y : outcome.answer->criticalDepths)
        Require(!(y <= 0), "critical depths above 0");
    return 0;
}
