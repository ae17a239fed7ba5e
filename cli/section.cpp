// sluvara-cli section: uniform and critical flow in an irregular or compound
// section read from a section file.
#include "cases/format.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/printing.h"
#include "engine/hydraulics/irregularsection.h"
#include "files/jsonwriter.h"
#include "files/sectionfile.h"
#include "files/sectionformats.h"

#include "engine/hydraulics/design.h"
#include "engine/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sluvara::cli {

using cases::Format;
using cases::FormatList;
using cases::FormatNamed;

constexpr Format kTextOrJson[] = {Format::Text, Format::Json};

namespace {

const char kSectionUsage[] =
    "usage: sluvara-cli section --section FILE (--discharge Q | --depth Y) --slope S\n"
    "                           [--units english|si] [--format text|json] [-o FILE]\n"
    "\n"
    "Normal depth, every critical depth (the least energy first) and the section's\n"
    "values at the normal depth (or at --depth, with the discharge it carries) of a\n"
    "section file: JSON {\"units\", \"points\", \"roughness\", \"banks\"} or CSV lines\n"
    "station,elevation[,n]. --units gives a CSV file's units (english when not given).\n";

const OptionRule kOptions[] = {kHelpOption, {"section"}, {"discharge"}, {"depth"},
                               {"slope"},   {"units"},   {"format"},    {"output", 'o'}};
enum { kHelp, kSection, kDischarge, kDepth, kSlope, kUnits, kFormat, kOutput };

std::optional<double> numberOf(const std::string &text)
{
    double value = 0;
    const char *begin = text.data(), *end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    if (begin == end || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

int RunSection(int argc, char *argv[])
{
    const CommandUsage usage{"section", kSectionUsage};
    ParsedArguments parsed;
    if (const auto status = ParseCommandLine(argc, argv, kOptions, usage, parsed))
        return *status;
    if (!parsed.positional.empty())
        return usage.wrong("unexpected argument '" + ValidUtf8(parsed.positional.front()) + "'");
    std::string problem;
    const auto value = [&](std::size_t option) { return SingleValue(parsed, kOptions, option, problem); };
    const auto file = value(kSection), discharge = value(kDischarge), depth = value(kDepth),
               slope = value(kSlope), units = value(kUnits), format = value(kFormat), output = value(kOutput);
    if (!problem.empty())
        return usage.wrong(problem);
    if (!file)
        return usage.wrong("--section is required");
    if (discharge.has_value() == depth.has_value())
        return usage.wrong("give --discharge or --depth, one of them");
    if (!slope)
        return usage.wrong("--slope is required");
    if (units && *units != "english" && *units != "si")
        return usage.wrong("--units must be english or si");
    if (format && !FormatNamed(*format, kTextOrJson))
        return usage.wrong("--format must be " + FormatList(kTextOrJson));
    const auto number = [&](const std::optional<std::string> &text,
                            const char *name) -> std::optional<double> {
        const auto v = numberOf(*text);
        if (!v)
            problem = std::string("--") + name + " must be a number, not '" + ValidUtf8(*text) + "'";
        return v;
    };
    const auto S = number(slope, "slope");
    const auto Q = discharge ? number(discharge, "discharge") : std::nullopt;
    const auto y = depth ? number(depth, "depth") : std::nullopt;
    if (!problem.empty())
        return usage.wrong(problem);

    const SectionFileRead read =
        ReadSectionFile(*file, units && *units == "si" ? UnitSystem::SI : UnitSystem::English);
    if (!read.section) {
        PrintMessage(Message{"Section Error", read.error, MessageIcon::Warning});
        return kExitRefused;
    }
    const SectionOutcome outcome = SolveSection({*read.section, *S, Q, y});
    if (!outcome.answer) {
        PrintMessage(Message{"Section Error", outcome.error, MessageIcon::Information});
        return kExitRefused;
    }
    const std::string text = format && FormatNamed(*format, kTextOrJson) == Format::Json
                                 ? SectionAnswerJson(*outcome.answer) + "\n"
                                 : SectionAnswerText(*outcome.answer);
    if (const auto failure = WriteOutput(text, output ? *output : std::string())) {
        PrintProblem("section", *failure);
        return kExitOutputFailed;
    }
    return outcome.answer->normalDepth ? kExitOk : kExitFailed;
}

namespace {

const char kDesignSectionUsage[] =
    "usage: sluvara-cli design --section FILE --solve discharge|depth|slope|n\n"
    "                          [--discharge Q] [--depth Y] [--slope S]\n"
    "                          [--units english|si] [--format text|json] [-o FILE]\n"
    "\n"
    "Uniform flow in the section of a section file solved for one unknown, from\n"
    "the others (n for a section of one n).\n";

const OptionRule kDesignOptions[] = {kHelpOption, {"section"}, {"solve"},  {"discharge"},  {"depth"},
                                     {"slope"},   {"units"},   {"format"}, {"output", 'o'}};
enum { kDHelp, kDSection, kDSolve, kDDischarge, kDDepth, kDSlope, kDUnits, kDFormat, kDOutput };

}  // namespace

bool NamesSectionFile(int argc, char *argv[])
{
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "--section" || argument.rfind("--section=", 0) == 0)
            return true;
    }
    return false;
}

int RunDesignSection(int argc, char *argv[])
{
    const CommandUsage usage{"design", kDesignSectionUsage};
    ParsedArguments parsed;
    if (const auto status = ParseCommandLine(argc, argv, kDesignOptions, usage, parsed))
        return *status;
    if (!parsed.positional.empty())
        return usage.wrong("unexpected argument '" + ValidUtf8(parsed.positional.front()) + "'");
    std::string problem;
    const auto value = [&](std::size_t option) {
        return SingleValue(parsed, kDesignOptions, option, problem);
    };
    const auto file = value(kDSection), solve = value(kDSolve), units = value(kDUnits),
               format = value(kDFormat), output = value(kDOutput);
    const std::optional<std::string> texts[3] = {value(kDDischarge), value(kDDepth), value(kDSlope)};
    if (!problem.empty())
        return usage.wrong(problem);
    const std::pair<const char *, SectionUnknown> names[] = {{"discharge", SectionUnknown::Discharge},
                                                             {"depth", SectionUnknown::Depth},
                                                             {"slope", SectionUnknown::Slope},
                                                             {"n", SectionUnknown::ManningsN}};
    const auto named = solve ? std::find_if(std::begin(names), std::end(names),
                                            [&](const auto &name) { return *solve == name.first; })
                             : std::end(names);
    if (!solve)
        return usage.wrong("--solve is required");
    if (named == std::end(names))
        return usage.wrong("unknown quantity '" + ValidUtf8(*solve) +
                           "' for --solve with a --section (discharge, depth, "
                           "slope or n)");
    if (units && *units != "english" && *units != "si")
        return usage.wrong("--units must be english or si");
    if (format && !FormatNamed(*format, kTextOrJson))
        return usage.wrong("--format must be " + FormatList(kTextOrJson));
    const char *optionNames[3] = {"discharge", "depth", "slope"};
    double values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const bool unknown = (i == 0 && named->second == SectionUnknown::Discharge) ||
                             (i == 1 && named->second == SectionUnknown::Depth) ||
                             (i == 2 && named->second == SectionUnknown::Slope);
        if (unknown)
            continue;
        if (!texts[i])
            return usage.wrong(std::string("--") + optionNames[i] + " is required");
        const auto number = numberOf(*texts[i]);
        if (!number)
            return usage.wrong(std::string("--") + optionNames[i] + " must be a number, not '" +
                               ValidUtf8(*texts[i]) + "'");
        values[i] = *number;
    }
    const SectionFileRead read =
        ReadSectionFile(*file, units && *units == "si" ? UnitSystem::SI : UnitSystem::English);
    if (!read.section) {
        PrintMessage(Message{"Section Error", read.error, MessageIcon::Warning});
        return kExitRefused;
    }
    const SectionDesign design =
        DesignSection({*read.section, named->second, values[0], values[1], values[2]});
    if (!design.answer && !design.value) {
        PrintMessage(Message{"Section Error", design.error, MessageIcon::Information});
        return kExitRefused;
    }
    std::string text;
    const std::string shown = design.value ? FormatSignificant(*design.value) : std::string("none");
    if (format && FormatNamed(*format, kTextOrJson) == Format::Json) {
        {
            JsonObject o(text);
            o.text("solve", *solve);
            o.optional("value", design.value);
            o.member("answer").raw(design.answer ? SectionAnswerJson(*design.answer) : std::string("null"));
        }
        text += '\n';
    } else {
        text = "Solved for:     " + *solve + " = " + shown + "\n\n" +
               (design.answer ? SectionAnswerText(*design.answer) : std::string());
    }
    if (const auto failure = WriteOutput(text, output ? *output : std::string())) {
        PrintProblem("design", *failure);
        return kExitOutputFailed;
    }
    return design.value ? kExitOk : kExitFailed;
}

}  // namespace sluvara::cli
