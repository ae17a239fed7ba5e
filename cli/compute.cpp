// sluvara-cli compute: one profile from the seven texts a user would type.
#include "cases/computecase.h"
#include "cli/caseoptions.h"
#include "cli/commands.h"
#include "cli/output.h"

#include "files/floformat.h"
#include "files/profileformats.h"

#include <cstdio>
#include <string>
#include <variant>

namespace sluvara::cli {

using namespace sluvara::cases;

namespace {

const char kUsage[] =
    "usage: sluvara-cli compute --shape SHAPE [--units english|si]\n"
    "           --length TEXT --discharge TEXT (--diameter TEXT | --width TEXT)\n"
    "           --n TEXT --slope TEXT [--control-depth TEXT] [--side TEXT]\n"
    "           [--name TEXT] [--format text|csv|json|flo] [--numbers texts|full]\n"
    "           [--output FILE]\n"
    "\n"
    "Computes one water-surface profile. Each TEXT is what you would type into\n"
    "the window's field and goes through the same checks and messages.\n"
    "\n"
    "  --shape SHAPE         trapezoidal, circular, u-shaped or elongated-circular\n"
    "  --units UNITS         english (feet, cfs; the default) or si (metres, m3/s)\n"
    "  --length TEXT         channel length\n"
    "  --discharge TEXT      discharge\n"
    "  --diameter TEXT       diameter, or the bottom width of a trapezoidal channel\n"
    "  --width TEXT          the same field under its other name\n"
    "  --n TEXT              Manning's n\n"
    "  --slope TEXT          invert slope (a negative value: --slope=-0.001)\n"
    "  --control-depth TEXT  control depth; empty or 0 starts at critical depth\n"
    "  --side TEXT           side slope m (trapezoidal) or side height (elongated\n"
    "                        circular); empty is 0\n"
    "  --name TEXT           channel name (default: the shape's name)\n"
    "  --format FORMAT       text (the default), csv, json, or flo (the profile\n"
    "                        file Save would write after this Compute)\n"
    "  --numbers full        csv cells as the computed numbers, shortest exact\n"
    "                        (1.7213), instead of the two-decimal texts\n"
    "  -o, --output FILE     write there instead of standard output (- is\n"
    "                        standard output)\n"
    "  -h, --help            show this text\n"
    "\n"
    "Exit status: 0 computed, 1 wrong usage, 2 input refused, 3 computation\n"
    "failed (what was computed is still written), 5 output not written.\n";

std::string Render(const CaseResult &result, Format format, bool fullNumbers)
{
    switch (format) {
    case Format::Csv: return StationsCsv(result.profile, fullNumbers ? &result.values : nullptr);
    case Format::Json: {
        std::string json = ProfileJson(result.profile, result.message, &result.values);
        json += '\n';
        return json;
    }
    case Format::Flo: return WriteProfileFile(result.profile);
    case Format::Text:
    case Format::Jsonl: break;  // compute takes no jsonl
    }
    return ProfileText(result.profile);
}

}  // namespace

int RunCompute(int argc, char *argv[])
{
    static constexpr Format kFormats[] = {Format::Text, Format::Csv, Format::Json, Format::Flo};
    static constexpr const char *kExtraOptions[] = {"numbers"};
    const ParsedCase parsed = ParseCaseArguments(argc, argv, kExtraOptions, kFormats);
    const CommandUsage usage{"compute", kUsage};
    if (std::holds_alternative<HelpRequest>(parsed))
        return usage.help();
    if (const auto *problem = std::get_if<std::string>(&parsed))
        return usage.wrong(*problem);
    const CaseRequest &request = std::get<CaseRequest>(parsed);
    const std::optional<bool> fullNumbers = FullNumbersOption(request.extra[0]);
    if (!fullNumbers)
        return usage.wrong(NumbersProblem(*request.extra[0]));

    const CaseResult result = ComputeCase(request.input);
    if (result.outcome == CaseOutcome::Refused) {
        if (result.message)
            PrintRefusal(*result.message, RefusedOption(request, result));
        return kExitRefused;
    }

    // Save refuses a profile that is not there, as the window does.
    if (request.format == Format::Flo && !HoldsProfile(result.profile)) {
        if (result.message)
            PrintMessage(*result.message);
        PrintMessage(messages::SavingError());
        return result.outcome == CaseOutcome::Failed ? kExitFailed : kExitRefused;
    }

    const auto writeFailure = WriteOutput(Render(result, request.format, *fullNumbers), request.outputPath);
    if (writeFailure)
        PrintProblem("compute", *writeFailure);
    if (result.message)
        PrintMessage(*result.message);
    if (writeFailure)
        return kExitOutputFailed;
    return result.outcome == CaseOutcome::Failed ? kExitFailed : kExitOk;
}

}  // namespace sluvara::cli
