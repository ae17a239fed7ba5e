// sluvara-cli compute: one profile from the seven texts a user would type.
#include "cli/commands.h"
#include "cli/computecase.h"
#include "cli/output.h"

#include "files/floformat.h"
#include "files/profileformats.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <string>
#include <variant>

namespace sluvara::cli {

namespace {

const char kUsage[] =
    "usage: sluvara-cli compute --shape SHAPE [--units english|si]\n"
    "           --length TEXT --discharge TEXT (--diameter TEXT | --width TEXT)\n"
    "           --n TEXT --slope TEXT [--control-depth TEXT] [--side TEXT]\n"
    "           [--name TEXT] [--format text|csv|json|flo] [--output FILE]\n"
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
    "  --output FILE         write there instead of standard output\n"
    "  -h, --help            show this text\n"
    "\n"
    "Exit status: 0 computed, 1 wrong usage, 2 input refused, 3 computation\n"
    "failed (what was computed is still written), 5 output not written.\n";

enum class Format { Text, Csv, Json, Flo };

struct Request {
    CaseInput input;
    Format format = Format::Text;
    QString outputPath;
};

struct Help {};
using Parsed = std::variant<Request, Help, std::string>;  // std::string: the usage problem

// The option's one value; a problem when it is given more than once.
std::optional<std::string> SingleValue(const QCommandLineParser &parser, const QString &name,
                                       std::string &problem)
{
    const QStringList values = parser.values(name);
    if (values.isEmpty())
        return std::nullopt;
    if (values.size() > 1 && problem.empty())
        problem = "--" + name.toStdString() + " is given more than once";
    return values.constLast().toStdString();
}

Parsed ParseArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    parser.addOption(help);
    for (const char *name : {"shape", "units", "length", "discharge", "diameter", "width", "n",
                             "slope", "control-depth", "side", "name", "format", "output"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), "value"));

    if (!parser.parse(arguments))
        return parser.errorText().toStdString();
    if (parser.isSet(help))
        return Help{};
    if (!parser.positionalArguments().isEmpty())
        return "unexpected argument '" + parser.positionalArguments().constFirst().toStdString() + "'";

    std::string problem;
    const auto value = [&](const char *name) { return SingleValue(parser, QString::fromLatin1(name), problem); };
    const auto shapeText = value("shape");
    const auto unitsText = value("units");
    const auto length = value("length");
    const auto discharge = value("discharge");
    const auto diameter = value("diameter");
    const auto width = value("width");
    const auto n = value("n");
    const auto slope = value("slope");
    const auto controlDepth = value("control-depth");
    const auto side = value("side");
    const auto name = value("name");
    const auto formatText = value("format");
    const auto output = value("output");
    if (!problem.empty())
        return problem;

    Request request;
    CaseInput &input = request.input;
    if (!shapeText)
        return std::string("--shape is required");
    const auto shape = ShapeFromName(*shapeText);
    if (!shape)
        return "unknown shape '" + *shapeText + "' (trapezoidal, circular, u-shaped or elongated-circular)";
    input.shape = *shape;

    if (unitsText) {
        const auto units = UnitsFromName(*unitsText);
        if (!units)
            return "unknown units '" + *unitsText + "' (english or si)";
        input.units = *units;
    }

    if (diameter && width)
        return std::string("give --diameter or --width, not both");
    for (const auto &[option, text] : {std::pair{"--length", &length}, std::pair{"--discharge", &discharge},
                                       std::pair{"--diameter (or --width)", diameter ? &diameter : &width},
                                       std::pair{"--n", &n}, std::pair{"--slope", &slope}})
        if (!*text)
            return std::string(option) + " is required";

    input.fields.length = *length;
    input.fields.discharge = *discharge;
    input.fields.diameterOrWidth = diameter ? *diameter : *width;
    input.fields.manningsN = *n;
    input.fields.invertSlope = *slope;
    input.fields.controlDepth = controlDepth.value_or("");
    input.fields.side = side.value_or("");
    if (name) {
        // A channel name is one line, as the name field holds it.
        std::string oneLine;
        for (const char c : *name)
            if (c != '\r' && c != '\n')
                oneLine += c;
        input.name = std::move(oneLine);
    }

    if (formatText) {
        if (*formatText == "text")
            request.format = Format::Text;
        else if (*formatText == "csv")
            request.format = Format::Csv;
        else if (*formatText == "json")
            request.format = Format::Json;
        else if (*formatText == "flo")
            request.format = Format::Flo;
        else
            return "unknown format '" + *formatText + "' (text, csv, json or flo)";
    }
    if (output) {
        if (output->empty())
            return std::string("--output needs a file name");
        request.outputPath = QString::fromStdString(*output);
    }
    return request;
}

std::string Render(const CaseResult &result, Format format)
{
    switch (format) {
    case Format::Csv:
        return StationsCsv(result.profile);
    case Format::Json: {
        std::string json = ProfileJson(result.profile, result.message);
        json += '\n';
        return json;
    }
    case Format::Flo:
        return WriteProfileFile(result.profile).toStdString();
    case Format::Text:
        break;
    }
    return ProfileText(result.profile);
}

}  // namespace

int RunCompute(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Qt takes the locale from the environment; numbers are always written with a point.
    std::setlocale(LC_NUMERIC, "C");

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeAt(1);  // "compute"
    const Parsed parsed = ParseArguments(arguments);
    const CommandUsage usage{"compute", kUsage};
    if (std::holds_alternative<Help>(parsed))
        return usage.help();
    if (const auto *problem = std::get_if<std::string>(&parsed))
        return usage.wrong(*problem);
    const Request &request = std::get<Request>(parsed);

    const CaseResult result = ComputeCase(request.input);
    if (result.outcome == CaseOutcome::Refused) {
        if (result.message)
            PrintMessage(*result.message);
        return kExitRefused;
    }

    // Save refuses a profile that is not there, as the window does.
    if (request.format == Format::Flo && !HoldsProfile(result.profile)) {
        if (result.message)
            PrintMessage(*result.message);
        PrintMessage(messages::SavingError());
        return result.outcome == CaseOutcome::Failed ? kExitFailed : kExitRefused;
    }

    const auto writeFailure = WriteOutput(Render(result, request.format), request.outputPath);
    if (writeFailure)
        PrintProblem("compute", *writeFailure);
    if (result.message)
        PrintMessage(*result.message);
    if (writeFailure)
        return kExitOutputFailed;
    return result.outcome == CaseOutcome::Failed ? kExitFailed : kExitOk;
}

}  // namespace sluvara::cli
