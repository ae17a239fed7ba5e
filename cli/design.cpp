// sluvara-cli design and rating: uniform flow solved for one unknown, and a
// table of normal and critical depths over a series of discharges.
#include "cases/format.h"
#include "cases/refusals.h"
#include "cli/commands.h"
#include "cli/output.h"

#include "engine/hydraulics/design.h"
#include "engine/hydraulics/irregularsection.h"
#include "engine/numerictext.h"
#include "engine/profile/shapes.h"
#include "engine/text.h"
#include "files/designformats.h"
#include "files/profileformats.h"
#include "files/sectionfile.h"
#include "files/sectionformats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

namespace sluvara::cli {

namespace {

const char kDesignUsage[] =
    "usage: sluvara-cli design --shape SHAPE [--units english|si] --solve QUANTITY\n"
    "           [--discharge TEXT] [--depth TEXT] [--diameter TEXT | --width TEXT]\n"
    "           [--n TEXT] [--slope TEXT] [--side TEXT] [--max-depth-ratio R]\n"
    "           [--format text|json] [--output FILE]\n"
    "\n"
    "Solves Manning's equation of uniform flow for one unknown. Give every\n"
    "quantity but the one --solve names; each TEXT goes through the checks and\n"
    "messages of the window's fields.\n"
    "\n"
    "  --shape SHAPE          trapezoidal, circular, u-shaped or elongated-circular\n"
    "  --units UNITS          english (feet, cfs; the default) or si (metres, m3/s)\n"
    "  --solve QUANTITY       discharge, depth, diameter (or width), n, slope, or\n"
    "                         side (trapezoidal and elongated circular)\n"
    "  --discharge TEXT       discharge\n"
    "  --depth TEXT           depth of uniform flow\n"
    "  --diameter TEXT        diameter, or the bottom width of a trapezoidal channel\n"
    "  --width TEXT           the same quantity under its other name\n"
    "  --n TEXT               Manning's n\n"
    "  --slope TEXT           invert slope\n"
    "  --side TEXT            side slope m (trapezoidal) or side height (elongated\n"
    "                         circular); empty is 0\n"
    "  --max-depth-ratio R    closed conduits, --solve diameter, instead of --depth:\n"
    "                         the smallest conduit whose normal depth is at most R\n"
    "                         times its full height (0 < R <= 1), and the smallest\n"
    "                         standard pipe size that meets it\n"
    "  --format FORMAT        text (the default) or json\n"
    "  -o, --output FILE      write there instead of standard output\n"
    "  --section FILE         an irregular or compound section from a section file\n"
    "                         (JSON, or CSV lines station,elevation[,n] in --units)\n"
    "  -h, --help             show this text\n"
    "\n"
    "Exit status: 0 solved, 1 wrong usage, 2 input refused, 3 no value of the\n"
    "unknown carries the flow (the answer says why), 5 output not written.\n";

const char kRatingUsage[] =
    "usage: sluvara-cli rating --shape SHAPE [--units english|si]\n"
    "           (--diameter TEXT | --width TEXT) --n TEXT --slope TEXT [--side TEXT]\n"
    "           (--from TEXT --to TEXT --steps N | --discharges TEXT,TEXT,...)\n"
    "           [--format text|csv|json] [--output FILE]\n"
    "       sluvara-cli rating --section FILE [--units english|si] --slope TEXT\n"
    "           (--from TEXT --to TEXT --steps N | --discharges TEXT,TEXT,...)\n"
    "           [--format text|csv|json] [--output FILE]\n"
    "\n"
    "Lists the normal and critical depth, the velocity and the Froude number\n"
    "of uniform flow for a series of discharges. Closed conduits mark the rows\n"
    "above their full-flow discharge and above the most they carry part full.\n"
    "\n"
    "  --shape SHAPE          trapezoidal, circular, u-shaped or elongated-circular\n"
    "  --units UNITS          english (the default) or si\n"
    "  --diameter TEXT        diameter, or the bottom width of a trapezoidal channel\n"
    "  --width TEXT           the same quantity under its other name\n"
    "  --n TEXT               Manning's n\n"
    "  --slope TEXT           invert slope\n"
    "  --side TEXT            side slope m (trapezoidal) or side height (elongated\n"
    "                         circular); empty is 0\n"
    "  --from TEXT, --to TEXT the first and last discharge\n"
    "  --steps N              how many discharges, evenly spaced (2 to 100000)\n"
    "  --discharges LIST      the discharges, separated by commas\n"
    "  --format FORMAT        text (the default), csv or json\n"
    "  -o, --output FILE      write there instead of standard output\n"
    "  -h, --help             show this text\n"
    "\n"
    "Exit status: 0 listed, 1 wrong usage, 2 input refused, 5 output not written.\n";

constexpr int kMaxRatingRows = 100000;

struct Help {};

// The options of one command, each given at most once.
class Options {
public:
    Options(int argc, char *const argv[], std::initializer_list<const char *> names)
    {
        m_specs.push_back(kHelpOption);
        for (const char *name : names)
            m_specs.push_back({name, std::string_view(name) == "output" ? 'o' : '\0'});
        m_parsed = ParseArguments(argc, argv, 2, m_specs);
        if (m_parsed.problem)
            m_problem = *m_parsed.problem;
        else if (!m_parsed.positional.empty())
            m_problem = "unexpected argument '" + ValidUtf8(m_parsed.positional.front()) + "'";
    }

    bool help() const { return m_problem.empty() && m_parsed.given(0); }
    const std::string &problem() const { return m_problem; }

    std::optional<std::string> value(std::string_view name)
    {
        std::size_t index = 1;
        while (index < m_specs.size() && m_specs[index].name != name)
            ++index;
        return SingleValue(m_parsed, m_specs, index, m_problem);
    }

private:
    std::vector<OptionRule> m_specs;
    ParsedArguments m_parsed;
    std::string m_problem;
};

constexpr cases::Format kTextOrJson[] = {cases::Format::Text, cases::Format::Json};
constexpr cases::Format kTextCsvOrJson[] = {cases::Format::Text, cases::Format::Csv, cases::Format::Json};

struct Common {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    cases::Format format = cases::Format::Text;
    std::string outputPath;
};

// --shape, --units, --format and --output; a usage problem or "".
std::string ReadCommon(Options &options, Common &common, std::span<const cases::Format> formats,
                       bool sectionFile = false)
{
    const auto shapeText = options.value("shape");
    const auto unitsText = options.value("units");
    const auto formatText = options.value("format");
    const auto output = options.value("output");
    if (!options.problem().empty())
        return options.problem();
    if (sectionFile && shapeText)
        return "a --section is its own shape: give no --shape";
    if (!shapeText && !sectionFile)
        return "--shape is required";
    if (shapeText) {
        const auto shape = ShapeFromName(*shapeText);
        if (!shape)
            return "unknown shape '" + *shapeText +
                   "' (trapezoidal, circular, u-shaped or elongated-circular)";
        common.shape = *shape;
    }
    if (unitsText) {
        const auto units = UnitsFromName(*unitsText);
        if (!units)
            return "unknown units '" + *unitsText + "' (english or si)";
        common.units = *units;
    }
    if (formatText) {
        const std::optional<cases::Format> format = cases::FormatNamed(*formatText, formats);
        if (!format)
            return "unknown format '" + *formatText + "' (" + cases::FormatList(formats, ", ") + ")";
        common.format = *format;
    }
    if (output) {
        if (output->empty())
            return "--output needs a file name";
        common.outputPath = *output;
    }
    return {};
}

// --diameter or --width, as compute takes them; `option` is the one given.
std::string ReadSize(Options &options, std::optional<std::string> &size, bool &named, std::string &option)
{
    const auto diameter = options.value("diameter");
    const auto width = options.value("width");
    if (diameter && width)
        return "give --diameter or --width, not both";
    size = diameter ? diameter : width;
    named = diameter || width;
    option = width ? "--width" : "--diameter";
    return {};
}

// The option of a quantity refused in `texts` ("" when none is named).
std::string RefusedOption(const DesignTexts &texts, const Message &refusal, const std::string &sizeOption)
{
    const std::optional<DesignQuantity> quantity = cases::RefusedQuantity(texts, refusal);
    if (!quantity)
        return {};
    switch (*quantity) {
    case DesignQuantity::Discharge: return "--discharge";
    case DesignQuantity::Size: return sizeOption;
    case DesignQuantity::ManningsN: return "--n";
    case DesignQuantity::Slope: return "--slope";
    case DesignQuantity::Depth: return "--depth";
    case DesignQuantity::Side: return "--side";
    }
    return {};
}

int Finish(std::string_view command, const std::string &output, const std::string &path, int status)
{
    if (const auto failure = WriteOutput(output, path)) {
        PrintProblem(command, *failure);
        return kExitOutputFailed;
    }
    return status;
}

// ---- design

struct DesignCommand {
    Common common;
    DesignQuantity unknown = DesignQuantity::Depth;
    std::string solveName;
    DesignTexts texts;
    std::string sizeOption;  // --diameter or --width
    std::optional<double> maxDepthRatio;
};

std::variant<DesignCommand, Help, std::string> ParseDesign(int argc, char *const argv[])
{
    Options options(argc, argv,
                    {"shape", "units", "solve", "discharge", "depth", "diameter", "width", "n", "slope",
                     "side", "max-depth-ratio", "format", "output"});
    if (options.help())
        return Help{};
    DesignCommand command;
    std::string problem = ReadCommon(options, command.common, kTextOrJson);
    const auto solve = options.value("solve");
    DesignTexts &texts = command.texts;
    texts.discharge = options.value("discharge");
    texts.depth = options.value("depth");
    texts.manningsN = options.value("n");
    texts.slope = options.value("slope");
    texts.side = options.value("side");
    const auto ratio = options.value("max-depth-ratio");
    bool sizeNamed = false;
    if (problem.empty())
        problem = ReadSize(options, texts.size, sizeNamed, command.sizeOption);
    if (problem.empty())
        problem = options.problem();
    if (!problem.empty())
        return problem;

    const ChannelShape shape = command.common.shape;
    const bool hasSide = HasSideField(shape);
    if (!hasSide)
        texts.side.reset();  // as compute, the shapes without one ignore it

    if (!solve)
        return std::string("--solve is required");
    const std::optional<DesignQuantity> named = DesignQuantityNamed(*solve);
    if (!named)
        return "unknown quantity '" + *solve + "' for --solve (" + kDesignQuantityWords + ")";
    command.unknown = *named;
    command.solveName = *solve;
    if (command.unknown == DesignQuantity::Side && !hasSide)
        return "--solve side: a " + std::string(ShapeName(shape)) +
               " section has no side slope or side height";

    const bool closed = isClosedConduit({shape, 1, 0});
    if (ratio) {
        if (command.unknown != DesignQuantity::Size || !closed)
            return std::string(
                "--max-depth-ratio sizes a closed conduit: it needs --solve diameter and a circular or "
                "elongated-circular shape");
        if (texts.depth)
            return std::string("give --depth or --max-depth-ratio, not both");
        const double value = IsNumericText(*ratio) ? ValueOfText(*ratio) : std::nan("");
        if (!(value > 0 && value <= 1))
            return "--max-depth-ratio must be a number above 0 and at most 1, not '" + *ratio + "'";
        command.maxDepthRatio = value;
    }

    // Every quantity but the unknown, once.
    const std::pair<const char *, DesignQuantity> required[] = {
        {"--discharge", DesignQuantity::Discharge},
        {"--depth", DesignQuantity::Depth},
        {"--diameter (or --width)", DesignQuantity::Size},
        {"--n", DesignQuantity::ManningsN},
        {"--slope", DesignQuantity::Slope},
        {"--side", DesignQuantity::Side}};
    for (const auto &[option, quantity] : required) {
        if (quantity == DesignQuantity::Side && !hasSide)
            continue;
        const bool present = quantity == DesignQuantity::Size ? sizeNamed : texts[quantity].has_value();
        if (quantity == command.unknown) {
            if (present)
                return std::string(option) + " is what --solve finds: leave it out";
            continue;
        }
        if (quantity == DesignQuantity::Depth && command.maxDepthRatio)
            continue;
        if (!present)
            return std::string(option) + " is required";
    }
    return command;
}

// ---- rating

struct RatingCommand {
    Common common;
    DesignTexts geometry;  // size, n, slope, side
    std::string sizeOption;  // --diameter or --width
    std::vector<std::string> discharges;  // the texts of a list
    std::optional<std::string> from, to;
    int steps = 0;
    std::optional<std::string> sectionPath;  // a section file instead of a shape
};

std::variant<RatingCommand, Help, std::string> ParseRating(int argc, char *const argv[])
{
    Options options(argc, argv,
                    {"shape", "units", "diameter", "width", "n", "slope", "side", "from", "to", "steps",
                     "discharges", "format", "output", "section"});
    if (options.help())
        return Help{};
    RatingCommand command;
    command.sectionPath = options.value("section");
    std::string problem =
        ReadCommon(options, command.common, kTextCsvOrJson, command.sectionPath.has_value());
    DesignTexts &texts = command.geometry;
    texts.manningsN = options.value("n");
    texts.slope = options.value("slope");
    texts.side = options.value("side");
    command.from = options.value("from");
    command.to = options.value("to");
    const auto steps = options.value("steps");
    const auto list = options.value("discharges");
    bool sizeNamed = false;
    if (problem.empty())
        problem = ReadSize(options, texts.size, sizeNamed, command.sizeOption);
    if (problem.empty())
        problem = options.problem();
    if (!problem.empty())
        return problem;

    const bool hasSide = HasSideField(command.common.shape);
    if (!hasSide)
        texts.side.reset();
    else if (!texts.side)
        texts.side = "";  // as compute: an absent side is an empty field
    if (command.sectionPath && (sizeNamed || texts.manningsN))
        return std::string("a --section has its own size and n: give no --diameter, --width or --n");
    if (!sizeNamed && !command.sectionPath)
        return std::string("--diameter (or --width) is required");
    if (!texts.manningsN && !command.sectionPath)
        return std::string("--n is required");
    if (!texts.slope)
        return std::string("--slope is required");

    const bool spaced = command.from || command.to || steps;
    if (spaced && list)
        return std::string("give --from, --to and --steps, or --discharges, not both");
    if (list) {
        std::string text;
        for (const char c : *list + ",") {
            if (c != ',') {
                text += c;
                continue;
            }
            command.discharges.push_back(text);
            text.clear();
        }
        if (command.discharges.size() > static_cast<std::size_t>(kMaxRatingRows))
            return "--discharges lists more than " + std::to_string(kMaxRatingRows) + " discharges";
        return command;
    }
    if (!command.from || !command.to || !steps)
        return std::string("give --from, --to and --steps, or --discharges");
    char *end = nullptr;
    const long count = std::strtol(steps->c_str(), &end, 10);
    if (steps->empty() || *end != '\0' || count < 2 || count > kMaxRatingRows)
        return "--steps must be a whole number from 2 to " + std::to_string(kMaxRatingRows) + ", not '" +
               *steps + "'";
    command.steps = static_cast<int>(count);
    return command;
}

// The discharges of the command, through the Discharge field's rules; the
// geometry texts too. A refusal when one is refused, `option` then naming
// what it refuses.
std::optional<Message> ReadRating(const RatingCommand &command, RatingRequest &request, std::string &option)
{
    std::vector<std::string> texts = command.discharges;
    if (command.from) {
        texts = {*command.from, *command.to};
    }
    const auto dischargeOption = [&](std::size_t i) {
        return command.from ? (i == 0 ? "--from" : "--to") : "--discharges";
    };
    // The numeric test of every text first, as the fields apply it while typing.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!PassesNumericField(texts[i])) {
            option = dischargeOption(i);
            return messages::InputError();
        }
    DesignTexts geometry = command.geometry;
    geometry.discharge = texts.front();
    if (command.sectionPath) {
        // The section file holds the size and n: only the slope is read here.
        geometry = DesignTexts{};
        geometry.slope = command.geometry.slope;
        if (!PassesNumericField(*geometry.slope)) {
            option = "--slope";
            return messages::InputError();
        }
    }
    DesignValues values;
    if (auto refusal = ReadDesignTexts(geometry, values)) {
        option = RefusedOption(geometry, *refusal, command.sizeOption);
        if (option == "--discharge")
            option = dischargeOption(0);
        return refusal;
    }
    std::vector<double> discharges;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        DesignTexts one;
        one.discharge = texts[i];
        DesignValues value;
        if (auto refusal = ReadDesignTexts(one, value)) {
            option = dischargeOption(i);
            return refusal;
        }
        discharges.push_back(value.discharge);
    }
    request.size = values.size;
    request.manningsN = values.manningsN;
    request.slope = values.slope;
    request.side = values.side;
    if (command.from) {
        const double from = discharges[0], to = discharges[1];
        discharges.clear();
        for (int i = 0; i < command.steps; ++i)
            discharges.push_back(i == command.steps - 1 ? to : from + (to - from) * i / (command.steps - 1));
    }
    request.discharges = std::move(discharges);
    return std::nullopt;
}

}  // namespace

int RunDesign(int argc, char *argv[])
{
    if (NamesSectionFile(argc, argv))
        return RunDesignSection(argc, argv);
    const CommandUsage usage{"design", kDesignUsage};
    const auto parsed = ParseDesign(argc, argv);
    if (std::holds_alternative<Help>(parsed))
        return usage.help();
    if (const auto *problem = std::get_if<std::string>(&parsed))
        return usage.wrong(*problem);
    const DesignCommand &command = std::get<DesignCommand>(parsed);

    DesignRequest request;
    request.shape = command.common.shape;
    request.units = command.common.units;
    request.unknown = command.unknown;
    request.maxDepthRatio = command.maxDepthRatio;
    if (const auto refusal = ReadDesignTexts(command.texts, request.known)) {
        PrintRefusal(*refusal, RefusedOption(command.texts, *refusal, command.sizeOption));
        return kExitRefused;
    }

    DesignAnswer answer{request.shape, request.units, request.unknown, command.solveName,
                        SolveDesign(request)};
    std::string output =
        command.common.format == cases::Format::Json ? DesignJson(answer) + "\n" : DesignText(answer);
    return Finish("design", output, command.common.outputPath, answer.result.value ? kExitOk : kExitFailed);
}

int RunRating(int argc, char *argv[])
{
    const CommandUsage usage{"rating", kRatingUsage};
    const auto parsed = ParseRating(argc, argv);
    if (std::holds_alternative<Help>(parsed))
        return usage.help();
    if (const auto *problem = std::get_if<std::string>(&parsed))
        return usage.wrong(*problem);
    const RatingCommand &command = std::get<RatingCommand>(parsed);

    RatingRequest request;
    request.shape = command.common.shape;
    request.units = command.common.units;
    std::string refusedOption;
    if (const auto refusal = ReadRating(command, request, refusedOption)) {
        PrintRefusal(*refusal, refusedOption);
        return kExitRefused;
    }
    if (command.sectionPath) {
        const SectionFileRead read = ReadSectionFile(*command.sectionPath, request.units);
        if (!read.section) {
            PrintMessage(Message{"Section Error", read.error, MessageIcon::Warning});
            return kExitRefused;
        }
        const SectionRating rating = RateSection(*read.section, request.slope, request.discharges);
        if (!rating.error.empty()) {
            PrintMessage(Message{"Section Error", rating.error, MessageIcon::Information});
            return kExitRefused;
        }
        std::string output;
        if (command.common.format == cases::Format::Csv)
            output = SectionRatingCsv(rating);
        else if (command.common.format == cases::Format::Json)
            output = SectionRatingJson(rating) + "\n";
        else
            output = SectionRatingText(rating, read.section->units);
        return Finish("rating", output, command.common.outputPath, kExitOk);
    }
    const auto rows = ComputeRating(request);
    std::string output;
    if (command.common.format == cases::Format::Csv)
        output = RatingCsv(rows);
    else if (command.common.format == cases::Format::Json)
        output = RatingJson(rows) + "\n";
    else
        output = RatingText(rows, request.units);
    return Finish("rating", output, command.common.outputPath, kExitOk);
}

}  // namespace sluvara::cli
