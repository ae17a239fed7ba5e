#include "cli/caseoptions.h"

#include "files/profileformats.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <utility>

namespace sluvara::cli {

namespace {

const char *FormatName(Format format)
{
    switch (format) {
    case Format::Text: return "text";
    case Format::Csv: return "csv";
    case Format::Json: return "json";
    case Format::Flo: return "flo";
    }
    return "";
}

// "text, csv, json or flo"
std::string FormatList(std::span<const Format> formats)
{
    std::string list;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0)
            list += i + 1 == formats.size() ? " or " : ", ";
        list += FormatName(formats[i]);
    }
    return list;
}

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

}  // namespace

ParsedCase ParseCaseArguments(const QStringList &arguments, std::span<const char *const> extraOptions,
                              std::span<const Format> formats)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    parser.addOption(help);
    for (const char *name : {"shape", "units", "length", "discharge", "diameter", "width", "n", "slope",
                             "control-depth", "side", "name", "format", "output"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), "value"));
    for (const char *name : extraOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), "value"));

    if (!parser.parse(arguments))
        return parser.errorText().toStdString();
    if (parser.isSet(help))
        return HelpRequest{};
    if (!parser.positionalArguments().isEmpty())
        return "unexpected argument '" + parser.positionalArguments().constFirst().toStdString() + "'";

    std::string problem;
    const auto value = [&](const char *name) {
        return SingleValue(parser, QString::fromLatin1(name), problem);
    };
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
    std::vector<std::optional<std::string>> extra;
    for (const char *option : extraOptions)
        extra.push_back(value(option));
    if (!problem.empty())
        return problem;

    CaseRequest request;
    request.extra = std::move(extra);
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
    if (name)
        input.name = WithoutLineBreaks(*name);  // one line, as the name field holds it

    if (formatText) {
        const auto chosen = std::find_if(formats.begin(), formats.end(),
                                         [&](Format f) { return *formatText == FormatName(f); });
        if (chosen == formats.end())
            return "unknown format '" + *formatText + "' (" + FormatList(formats) + ")";
        request.format = *chosen;
    }
    if (output) {
        if (output->empty())
            return std::string("--output needs a file name");
        request.outputPath = QString::fromStdString(*output);
    }
    return request;
}

}  // namespace sluvara::cli
