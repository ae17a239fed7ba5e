// sluvara-cli show: reads a profile file as Open does and prints it.
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/profilefile.h"

#include "files/floformat.h"
#include "files/profileformats.h"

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
    "the profile it holds. A FILE named - is read from standard input.\n"
    "\n"
    "  --format FORMAT  text (the default), csv, json, or flo (the file Save\n"
    "                   would write after opening it)\n"
    "  -h, --help       show this text\n"
    "\n"
    "Exit status: 0 shown, 1 wrong usage, 2 the file is refused (Open's message\n"
    "on standard error), 5 output not written.\n";

const CommandUsage kShowUsage{"show", kUsage};

}  // namespace

int RunShow(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeAt(1);  // "show"
    QCommandLineParser parser;
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("value"));
    parser.addOption(format);
    if (const std::optional<int> done = ParseCommandLine(parser, arguments, kShowUsage))
        return *done;
    const std::optional<QString> file =
        OneProfileFile(parser, kShowUsage, "only one profile file can be shown");
    if (!file)
        return kExitUsage;
    if (parser.values(format).size() > 1)
        return kShowUsage.wrong("--format is given more than once");
    const std::string formatName = parser.isSet(format) ? parser.value(format).toStdString() : "text";
    if (formatName != "text" && formatName != "csv" && formatName != "json" && formatName != "flo")
        return kShowUsage.wrong("unknown format '" + formatName + "' (text, csv, json or flo)");

    const std::optional<ProfileRecord> profile = OpenProfileFileOrSay(*file);
    if (!profile)
        return kExitRefused;

    std::string out;
    if (formatName == "csv")
        out = StationsCsv(*profile);
    else if (formatName == "json")
        out = ProfileJson(*profile, std::nullopt) + "\n";
    else if (formatName == "flo")
        out = WriteProfileFile(*profile);
    else
        out = ProfileText(*profile);

    if (const auto failure = WriteOutput(out, QString())) {
        PrintProblem("show", *failure);
        return kExitOutputFailed;
    }
    return kExitOk;
}

}  // namespace sluvara::cli
