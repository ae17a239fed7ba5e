// sluvara-cli compute: one profile from the seven texts a user would type.
#include "cli/commands.h"
#include "cli/computecase.h"
#include "cli/computerequest.h"
#include "cli/output.h"

#include "files/floformat.h"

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

struct Help {};
using Parsed = std::variant<ComputeRequest, Help, std::string>;  // std::string: the usage problem

Parsed ParseArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    parser.addOption(help);
    for (const char *name : kComputeOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), "value"));

    if (!parser.parse(arguments))
        return parser.errorText().toStdString();
    if (parser.isSet(help))
        return Help{};
    if (!parser.positionalArguments().isEmpty())
        return "unexpected argument '" + parser.positionalArguments().constFirst().toStdString() + "'";

    // Each option's one value; a problem when one is given more than once.
    ComputeValues values;
    for (std::size_t i = 0; i < kComputeOptions.size(); ++i) {
        const QString name = QString::fromLatin1(kComputeOptions[i]);
        const QStringList given = parser.values(name);
        if (given.size() > 1)
            return "--" + name.toStdString() + " is given more than once";
        if (!given.isEmpty())
            values[i] = given.constLast().toStdString();
    }
    std::variant<ComputeRequest, std::string> made = MakeComputeRequest(values);
    if (auto *problem = std::get_if<std::string>(&made))
        return std::move(*problem);
    return std::get<ComputeRequest>(std::move(made));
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
    const ComputeRequest &request = std::get<ComputeRequest>(parsed);

    const CaseResult result = ComputeCase(request.input);
    const bool flo = request.format == ComputeFormat::Flo;
    const QString outputPath = request.output ? QString::fromStdString(*request.output) : QString();
    return FinishCompute(
        result, flo && !HoldsProfile(result.profile),
        [&] { return flo ? WriteProfileFile(result.profile).toStdString() : RenderComputed(result, request.format); },
        [&](std::string_view data) { return WriteOutput(data, outputPath); });
}

}  // namespace sluvara::cli
