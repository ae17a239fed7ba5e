// sluvara-cli culvert and culvert-curve: the headwater a culvert needs to
// pass a flow (engine/hydraulics/culvert.h), and its performance curve.
#include "cases/format.h"
#include "cases/refusals.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/printing.h"
#include "cli/profilefile.h"

#include "engine/hydraulics/culvert.h"
#include "engine/numerictext.h"
#include "engine/text.h"
#include "files/culvertformats.h"
#include "files/sectionfile.h"
#include "plot/plotfileformat.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace sluvara::cli {

using cases::Format;
using cases::FormatList;
using cases::FormatNamed;

namespace {

#define SLUVARA_CULVERT_OPTIONS                                                                              \
    "  --units UNITS          english (feet, cfs, g = 32.2; the default) or si\n"                            \
    "                         (metres, m3/s, g = 9.81)\n"                                                    \
    "  --barrel SHAPE         circular (the default) or box\n"                                               \
    "  --diameter D           a pipe's diameter, or a box's rise\n"                                          \
    "  --span B               a box's width\n"                                                               \
    "  --barrels N            identical barrels sharing the flow (1 to 100; 1)\n"                            \
    "  --length L             barrel length\n"                                                               \
    "  --slope S              barrel slope\n"                                                                \
    "  --n n                  Manning's n of the barrel\n"                                                   \
    "  --inlet NAME           inlet configuration (culvert --list-inlets)\n"                                 \
    "  --tailwater TW         tailwater depth above the outlet invert\n"                                     \
    "  --tailwater-channel width=..,side=..,n=..,slope=..\n"                                                 \
    "                         or the normal depth of this trapezoidal channel\n"                             \
    "  --tailwater-section FILE  or the normal depth of this section file's section\n"                       \
    "                         (as section --section reads it), above its lowest point\n"                     \
    "  --tailwater-slope S    the slope of the section downstream\n"                                         \
    "  --crest-height H       the road's crest above the inlet invert\n"                                     \
    "  --crest-length Lw      the road's crest length (with --crest-height)\n"                               \
    "  --weir-coefficient Cr  the road's weir coefficient (3.0 English, 1.66 SI)\n"

const char kCulvertUsage[] =
    "usage: sluvara-cli culvert [--units english|si] [--barrel circular|box]\n"
    "           --diameter D [--span B] [--barrels N] --length L --slope S --n n\n"
    "           --inlet NAME --discharge Q (--tailwater TW | --tailwater-channel ... |\n"
    "           --tailwater-section FILE --tailwater-slope S)\n"
    "           [--crest-height H --crest-length Lw [--weir-coefficient Cr]]\n"
    "           [--format text|json] [--output FILE]\n"
    "       sluvara-cli culvert --list-inlets\n"
    "\n"
    "The headwater a culvert needs to pass a flow, by FHWA HDS-5: inlet and\n"
    "outlet control, the one that governs, and the road's overtopping.\n"
    "\n" SLUVARA_CULVERT_OPTIONS
    "  --discharge Q          the flow\n"
    "  --list-inlets          list the inlet configurations and their coefficients\n"
    "  --format FORMAT        text (the default) or json\n"
    "  -o, --output FILE      write there instead of standard output\n"
    "  -h, --help             show this text\n"
    "\n"
    "Exit status: 0 computed, 1 wrong usage, 2 input refused, 5 output not written.\n";

const char kCurveUsage[] =
    "usage: sluvara-cli culvert-curve [--units english|si] [--barrel circular|box]\n"
    "           --diameter D [--span B] [--barrels N] --length L --slope S --n n\n"
    "           --inlet NAME (--tailwater TW | --tailwater-channel ... |\n"
    "           --tailwater-section FILE --tailwater-slope S)\n"
    "           [--crest-height H --crest-length Lw [--weir-coefficient Cr]]\n"
    "           --from Q1 --to Q2 --steps N [--format text|csv|json] [--output FILE]\n"
    "           [--plot PICTURE]\n"
    "\n"
    "A culvert's performance curve: the headwater, the control and the flow\n"
    "over the road at evenly spaced discharges.\n"
    "\n" SLUVARA_CULVERT_OPTIONS
    "  --from Q1, --to Q2     the first and last discharge\n"
    "  --steps N              how many discharges (2 to 100000)\n"
    "  --format FORMAT        text (the default), csv or json\n"
    "  -o, --output FILE      write there instead of standard output\n"
    "  --plot PICTURE         also draw the curve into a .png, .svg or .pdf file\n"
    "                         (replaced only once it is complete)\n"
    "  -h, --help             show this text\n"
    "\n"
    "Exit status: 0 computed, 1 wrong usage, 2 input refused, 5 output not written.\n";

#undef SLUVARA_CULVERT_OPTIONS

// The culvert's inputs, named as ReadCulvertInputsWithFiles names them.
constexpr std::array kInputNames = {"units",
                                    "barrel",
                                    "diameter",
                                    "span",
                                    "barrels",
                                    "length",
                                    "slope",
                                    "n",
                                    "inlet",
                                    "discharge",
                                    "tailwater",
                                    "tailwater-channel",
                                    "tailwater-section",
                                    "tailwater-slope",
                                    "crest-height",
                                    "crest-length",
                                    "weir-coefficient"};

struct Parsed {
    std::vector<OptionRule> optionRules;
    ParsedArguments arguments;
};

std::vector<OptionRule> SpecsWith(std::initializer_list<OptionRule> extra)
{
    std::vector<OptionRule> optionRules{kHelpOption};
    for (const char *name : kInputNames)
        optionRules.push_back({name});
    for (const OptionRule &rule : extra)
        optionRules.push_back(rule);
    return optionRules;
}

std::size_t IndexOf(const std::vector<OptionRule> &optionRules, std::string_view name)
{
    std::size_t i = 0;
    while (i < optionRules.size() && optionRules[i].name != name)
        ++i;
    return i;
}

// The named texts given, and the problem of one given twice ("" when none).
NamedTexts NamedInputs(const Parsed &p, std::string &problem, bool withDischarge)
{
    NamedTexts texts;
    for (const char *name : kInputNames) {
        if (!withDischarge && std::string_view(name) == "discharge")
            continue;
        if (const auto value = SingleValue(p.arguments, p.optionRules, IndexOf(p.optionRules, name), problem))
            texts.emplace_back(name, *value);
    }
    return texts;
}

std::optional<std::string> Value(const Parsed &p, std::string_view name, std::string &problem)
{
    return SingleValue(p.arguments, p.optionRules, IndexOf(p.optionRules, name), problem);
}

// The option of the input a refusal is about ("" when the message names it
// itself), the discharge's given as `dischargeOption`.
std::string RefusedOption(const NamedTexts &texts, const Message &refusal, const char *dischargeOption)
{
    const std::optional<std::string> input = cases::RefusedCulvertInput(texts, refusal);
    if (!input)
        return {};
    return *input == "discharge" ? std::string(dischargeOption) : "--" + *input;
}

int Finish(std::string_view command, const std::string &output, const std::string &path, int status)
{
    if (const auto failure = WriteOutput(output, path)) {
        PrintProblem(command, *failure);
        return kExitOutputFailed;
    }
    return status;
}

// What is wrong with --plot's picture ("" when nothing): its format comes
// from its extension, as plot's does.
std::string PlotProblem(const std::string &picture, const std::string &output)
{
    if (picture.empty() || IsStandardStream(picture))
        return "--plot needs a .png, .svg or .pdf file";
    if (!CurvePictureFormat(picture))
        return "the picture must be a .png, .svg or .pdf file";
    if (picture == output)
        return "--plot and --output name the same file";
    return {};
}

}  // namespace

std::optional<std::string> CurvePictureFormat(const std::string &picture)
{
    const std::size_t dot = picture.rfind('.');
    const std::size_t slash = picture.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    const std::optional<PlotFileFormat> format =
        PlotFileFormatNamed(std::string_view(picture).substr(dot + 1));
    if (!format)
        return std::nullopt;
    return std::string(PlotFileExtension(*format));
}

int RunCulvert(int argc, char *argv[])
{
    const CommandUsage usage{"culvert", kCulvertUsage};
    Parsed p{SpecsWith({{"list-inlets", 0, false}, {"format"}, {"output", 'o'}}), {}};
    if (const auto status = ParseCommandLine(argc, argv, p.optionRules, usage, p.arguments))
        return *status;
    if (!p.arguments.positional.empty())
        return usage.wrong("unexpected argument '" + ValidUtf8(p.arguments.positional.front()) + "'");
    std::string problem;
    const std::string formatText = Value(p, "format", problem).value_or("text");
    const auto output = Value(p, "output", problem).value_or("");
    if (p.arguments.given(IndexOf(p.optionRules, "list-inlets"))) {
        if (!problem.empty())
            return usage.wrong(problem);
        return Finish("culvert", InletListText(), output, kExitOk);
    }
    const NamedTexts texts = NamedInputs(p, problem, true);
    static constexpr Format kFormats[] = {Format::Text, Format::Json};
    const std::optional<Format> format = FormatNamed(formatText, kFormats);
    if (problem.empty() && !format)
        problem = "--format must be " + FormatList(kFormats) + ", not '" + ValidUtf8(formatText) + "'";
    if (!problem.empty())
        return usage.wrong(problem);
    CulvertInputs inputs;
    if (const auto refusal = ReadCulvertInputsWithFiles(texts, inputs)) {
        PrintRefusal(*refusal, RefusedOption(texts, *refusal, "--discharge"));
        return kExitRefused;
    }
    const CulvertOutcome outcome = ComputeCulvert(inputs);
    if (outcome.error) {
        PrintMessage(*outcome.error);
        return kExitRefused;
    }
    const std::string text = format == Format::Json ? CulvertJson(inputs, outcome.result) + "\n"
                                                    : CulvertText(inputs, outcome.result);
    return Finish("culvert", text, output, kExitOk);
}

int RunCulvertCurve(int argc, char *argv[], const CurvePicture &picture)
{
    const CommandUsage usage{"culvert-curve", kCurveUsage};
    Parsed p{SpecsWith({{"from"}, {"to"}, {"steps"}, {"format"}, {"output", 'o'}, {"plot"}}), {}};
    if (const auto status = ParseCommandLine(argc, argv, p.optionRules, usage, p.arguments))
        return *status;
    if (!p.arguments.positional.empty())
        return usage.wrong("unexpected argument '" + ValidUtf8(p.arguments.positional.front()) + "'");
    std::string problem;
    const std::string formatText = Value(p, "format", problem).value_or("text");
    const auto output = Value(p, "output", problem).value_or("");
    const auto from = Value(p, "from", problem), to = Value(p, "to", problem),
               steps = Value(p, "steps", problem);
    const auto plot = Value(p, "plot", problem);
    if (p.arguments.given(IndexOf(p.optionRules, "discharge")) && problem.empty())
        problem = "--discharge is not an option of culvert-curve: give --from, --to and --steps";
    NamedTexts texts = NamedInputs(p, problem, false);
    static constexpr Format kFormats[] = {Format::Text, Format::Csv, Format::Json};
    const std::optional<Format> format = FormatNamed(formatText, kFormats);
    if (problem.empty() && !format)
        problem = "--format must be " + FormatList(kFormats) + ", not '" + ValidUtf8(formatText) + "'";
    if (problem.empty() && (!from || !to || !steps))
        problem = "give --from, --to and --steps";
    long count = 0;
    if (problem.empty()) {
        char *end = nullptr;
        count = std::strtol(steps->c_str(), &end, 10);
        if (steps->empty() || *end != '\0' || count < 2 || count > 100000)
            problem = "--steps must be a whole number from 2 to 100000, not '" + ValidUtf8(*steps) + "'";
    }
    if (problem.empty() && plot)
        problem = PlotProblem(*plot, output);
    if (!problem.empty())
        return usage.wrong(problem);
    if (plot && !picture.draw)
        return picture.handOver(argv);
    // The first discharge stands in for the culvert's own while its other
    // inputs are read; both ends go through the Discharge field's rules.
    for (const std::string *end : {&*from, &*to}) {
        NamedTexts one = texts;
        one.emplace_back("discharge", *end);
        CulvertInputs check;
        if (const auto refusal = ReadCulvertInputsWithFiles(one, check)) {
            PrintRefusal(*refusal, RefusedOption(one, *refusal, end == &*from ? "--from" : "--to"));
            return kExitRefused;
        }
    }
    texts.emplace_back("discharge", *from);
    CulvertInputs inputs;
    ReadCulvertInputsWithFiles(texts, inputs);
    const CulvertCurve curve =
        ComputeCulvertCurve(inputs, ValueOfText(*from), ValueOfText(*to), static_cast<int>(count));
    if (curve.error) {
        PrintMessage(*curve.error);
        return kExitRefused;
    }
    std::string text;
    if (format == Format::Csv)
        text = CulvertCurveCsv(curve);
    else if (format == Format::Json)
        text = CulvertCurveJson(curve) + "\n";
    else
        text = CulvertCurveText(curve, inputs.units);
    if (plot) {
        // The picture first: when it cannot be written, nothing is.
        const std::optional<std::string> bytes = picture.draw(inputs, curve, *plot);
        if (!bytes)
            return kExitOutputFailed;
        if (const auto failure = WriteOutput(*bytes, *plot)) {
            PrintProblem("culvert-curve", *failure);
            return kExitOutputFailed;
        }
    }
    return Finish("culvert-curve", text, output, kExitOk);
}

}  // namespace sluvara::cli
