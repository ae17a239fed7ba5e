// sluvara-cli analyze: what the profile computation does not say, from the
// same inputs as compute.
#include "cases/computecase.h"
#include "cases/optioninputs.h"
#include "cli/caseoptions.h"
#include "cli/commands.h"
#include "cli/output.h"

#include "engine/hydraulics/analysis.h"
#include "files/analysisformats.h"

#include "engine/text.h"

#include <string>
#include <variant>

namespace sluvara::cli {

using namespace sluvara::cases;

namespace {

const char kUsage[] =
    "usage: sluvara-cli analyze --shape SHAPE [--units english|si]\n"
    "           --length TEXT --discharge TEXT (--diameter TEXT | --width TEXT)\n"
    "           --n TEXT --slope TEXT [--control-depth TEXT] [--side TEXT]\n"
    "           [--at-depth Y] [--upstream-depth Y]\n"
    "           [--name TEXT] [--format text|json] [--output FILE]\n"
    "\n"
    "Analyses the profile compute would compute from the same inputs: its type,\n"
    "the section at normal and critical depth, a conduit's capacity, how far the\n"
    "table's distances are from the exact integral, and a hydraulic jump.\n"
    "The inputs are compute's, with the same checks and messages.\n"
    "\n"
    "  --at-depth Y          the section's properties at one more depth\n"
    "  --upstream-depth Y    a supercritical depth at the upstream end: where\n"
    "                        the jump to the computed profile forms\n"
    "  --format FORMAT       text (the default) or json\n"
    "  -o, --output FILE     write there instead of standard output\n"
    "  -h, --help            show this text\n"
    "\n"
    "The other options are compute's (sluvara-cli compute --help).\n"
    "\n"
    "Exit status: 0 analysed, 1 wrong usage, 2 input refused, 3 computation\n"
    "failed (what could be analysed is still written), 5 output not written.\n";

constexpr const char *kExtraOptions[] = {"at-depth", "upstream-depth"};

}  // namespace

int RunAnalyze(int argc, char *argv[])
{
    static constexpr Format kFormats[] = {Format::Text, Format::Json};
    const ParsedCase parsed = ParseCaseArguments(argc, argv, kExtraOptions, kFormats);
    const CommandUsage usage{"analyze", kUsage};
    if (std::holds_alternative<HelpRequest>(parsed))
        return usage.help();
    if (const auto *problem = std::get_if<std::string>(&parsed))
        return usage.wrong(*problem);
    const CaseRequest &request = std::get<CaseRequest>(parsed);

    AnalysisOptions options;
    for (std::size_t i = 0; i < std::size(kExtraOptions); ++i) {
        if (!request.extra[i])
            continue;
        const auto depth = AnalysisDepth(*request.extra[i]);
        if (!depth)
            return usage.wrong("--" + std::string(kExtraOptions[i]) + " needs a depth above 0");
        (i == 0 ? options.atDepth : options.upstreamDepth) = depth;
    }

    const CaseResult result = ComputeCase(request.input);
    if (result.outcome == CaseOutcome::Refused || !result.inputs) {
        if (result.message)
            PrintRefusal(*result.message, RefusedOption(request, result));
        return kExitRefused;
    }

    const ProfileAnalysis analysis =
        analyzeProfile(request.input.shape, *result.inputs, result.trace, options);
    std::string out = request.format == Format::Json
                          ? analysisJson(analysis) + "\n"
                          : analysisText(analysis, WithoutControlCharacters(result.profile.channelName));
    const auto writeFailure = WriteOutput(out, request.outputPath);
    if (writeFailure)
        PrintProblem("analyze", *writeFailure);
    if (result.message)
        PrintMessage(*result.message);
    if (writeFailure)
        return kExitOutputFailed;
    return result.outcome == CaseOutcome::Failed ? kExitFailed : kExitOk;
}

}  // namespace sluvara::cli
