// sluvara-cli show: reads a profile file as Open does and prints it.
#include "cli/commands.h"
#include "cli/output.h"

#include "files/floformat.h"
#include "files/profileformats.h"
#include "files/savefile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <string>

namespace sluvara::cli {

namespace {

const char kUsage[] =
    "usage: sluvara-cli show FILE [--format text|csv|json|flo]\n"
    "\n"
    "Reads a profile file (.flo) as the window's Open command does and prints\n"
    "the profile it holds.\n"
    "\n"
    "  --format FORMAT  text (the default), csv, json, or flo (the file Save\n"
    "                   would write after opening it)\n"
    "  -h, --help       show this text\n"
    "\n"
    "Exit status: 0 shown, 1 wrong usage, 2 the file is refused (Open's message\n"
    "on standard error), 5 output not written.\n";

int Usage(const std::string &problem)
{
    PrintProblem("show", problem);
    std::fputs("\n", stderr);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

}  // namespace

int RunShow(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeAt(1);  // "show"
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("value"));
    parser.addOption(help);
    parser.addOption(format);
    if (!parser.parse(arguments))
        return Usage(parser.errorText().toStdString());
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return Usage(files.isEmpty() ? "a profile file is required" : "only one profile file can be shown");
    if (parser.values(format).size() > 1)
        return Usage("--format is given more than once");
    const std::string formatName = parser.isSet(format) ? parser.value(format).toStdString() : "text";
    if (formatName != "text" && formatName != "csv" && formatName != "json" && formatName != "flo")
        return Usage("unknown format '" + formatName + "' (text, csv, json or flo)");

    const std::optional<QByteArray> bytes = ReadWholeFile(files.constFirst());
    const FloReadResult read = bytes ? ReadProfileFile(*bytes) : FloReadResult{};
    if (!read.ok()) {
        PrintMessage(*FloFailureMessage(read.failure));
        return kExitRefused;
    }

    std::string out;
    if (formatName == "csv")
        out = StationsCsv(read.profile);
    else if (formatName == "json")
        out = ProfileJson(read.profile, std::nullopt) + "\n";
    else if (formatName == "flo")
        out = WriteProfileFile(read.profile).toStdString();
    else
        out = ProfileText(read.profile);

    if (const auto failure = WriteOutput(out, QString())) {
        PrintProblem("show", *failure);
        return kExitOutputFailed;
    }
    return kExitOk;
}

}  // namespace sluvara::cli
