#include "python/section.h"

#include "engine/hydraulics/irregularsection.h"
#include "files/jsonwriter.h"
#include "files/sectionfile.h"
#include "files/sectionformats.h"

namespace sluvara::python {

std::string SectionJson(const std::string &sectionText, double slope, std::optional<double> discharge,
                        std::optional<double> depth)
{
    const auto error = [](const std::string &text) {
        std::string out;
        JsonObject(out).text("error", text);
        return out;
    };
    const SectionFileRead read = ParseSectionFile(sectionText);
    if (!read.section)
        return error(read.error);
    const SectionOutcome outcome = SolveSection({*read.section, slope, discharge, depth});
    if (!outcome.answer)
        return error(outcome.error);
    return SectionAnswerJson(*outcome.answer);
}

}  // namespace sluvara::python
