#include "cli/caseoptions.h"

#include "cases/caseinput.h"

#include "files/profileformats.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <utility>

namespace sluvara::cli {

using namespace sluvara::cases;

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
    CaseOptions options;
    for (std::size_t i = 0; i < kCaseOptionCount; ++i)
        options[i] = value(CaseOptionName(static_cast<CaseOption>(i)));
    const auto formatText = value("format");
    const auto output = value("output");
    std::vector<std::optional<std::string>> extra;
    for (const char *option : extraOptions)
        extra.push_back(value(option));
    if (!problem.empty())
        return problem;

    CaseRequest request;
    request.extra = std::move(extra);
    auto input = CaseInputFromOptions(std::move(options));
    if (const auto *wrong = std::get_if<CaseOptionsProblem>(&input))
        return DescribeProblem(*wrong, [](std::string_view option) { return "--" + std::string(option); });
    request.input = std::move(std::get<CaseInput>(input));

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
