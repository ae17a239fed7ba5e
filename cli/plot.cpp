// sluvara-cli plot: the plot of a profile file, drawn with no window.
#include "cli/commands.h"

#include "engine/messages.h"
#include "engine/profiletable.h"
#include "files/floformat.h"
#include "plot/plotdata.h"
#include "plot/plotexport.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <string>

namespace sluvara::cli {

namespace {

const char kUsage[] =
    "usage: sluvara-cli plot FILE.flo --output PICTURE [--size WxH]\n"
    "\n"
    "Opens a profile file as the window's Open does and draws the plot that\n"
    "Plot would show: Depth, Energy, Area, Velocity and Top against distance,\n"
    "titled with the channel name and the channel length's unit.\n"
    "\n"
    "  --output PICTURE  the picture to write: a .png, .svg or .pdf file\n"
    "  --size WxH        its size in pixels (default: the plot window's graph,\n"
    "                    8385 by 5055 twips at the screen's resolution)\n"
    "  -h, --help        show this text\n"
    "\n"
    "Exit status: 0 written, 1 wrong usage, 2 the file was refused or holds no\n"
    "profile, 5 the picture could not be written.\n";

constexpr int kMaxSide = 10000;

void Problem(const std::string &problem)
{
    std::fprintf(stderr, "sluvara-cli plot: %s\n", problem.c_str());
}

int Usage(const std::string &problem)
{
    Problem(problem);
    std::fputs("\n", stderr);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

// "Title: text", each carriage return a line break.
void PrintMessage(const Message &message)
{
    std::string text = message.text;
    for (char &c : text)
        if (c == '\r')
            c = '\n';
    std::fprintf(stderr, "%s: %s\n", message.title.c_str(), text.c_str());
}

std::optional<QSize> ParseSize(const QString &text)
{
    static const QRegularExpression pattern("^([0-9]{1,5})[xX]([0-9]{1,5})$");
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    return QSize(width, height);
}

// What Plot's profile check sees for a profile read from a file.
bool IsMissing(const ProfileRecord &profile)
{
    ProfileTable table;
    table.InitProfileTable();
    int row = 1;
    for (const auto &station : profile.rows) {
        if (row >= ProfileTable::kRows)
            break;
        for (int column = 0; column < ProfileTable::kColumns; ++column)
            table.setCell(row, column, station[static_cast<std::size_t>(column)]);
        ++row;
    }
    return IsProfileMissing(profile.inputs.required(), table);
}

}  // namespace

int RunPlot(int argc, char *argv[])
{
    QStringList arguments;
    arguments << QString::fromLocal8Bit(argv[0]);
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption output("output", QString(), "picture");
    const QCommandLineOption size("size", QString(), "WxH");
    parser.addOptions({help, output, size});
    if (!parser.parse(arguments))
        return Usage(parser.errorText().toStdString());
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return Usage(files.isEmpty() ? "a profile file is required" : "give one profile file");
    if (parser.values(output).size() != 1)
        return Usage(parser.isSet(output) ? "--output is given more than once"
                                          : "--output is required");
    const QString picture = parser.value(output);
    const std::optional<PlotFileFormat> format = PlotFileFormatOf(picture);
    if (!format)
        return Usage("the picture must be a .png, .svg or .pdf file");
    QSize pixels;
    if (parser.isSet(size)) {
        const std::optional<QSize> chosen = ParseSize(parser.value(size));
        if (!chosen || parser.values(size).size() != 1)
            return Usage("--size takes one WxH, each from 1 to 10000 pixels");
        pixels = *chosen;
    }

    QFile file(files.constFirst());
    if (!file.open(QIODevice::ReadOnly)) {
        Problem("cannot read " + file.fileName().toStdString() + ": "
                + file.errorString().toStdString());
        return kExitRefused;
    }
    const FloReadResult read = ReadProfileFile(file.readAll());
    if (!read.ok()) {
        if (const auto message = FloFailureMessage(read.failure))
            PrintMessage(*message);
        return kExitRefused;
    }
    if (IsMissing(read.profile)) {
        PrintMessage(messages::PlottingError());
        return kExitRefused;
    }

    // Drawing needs a GUI application, but no display: draw offscreen
    // unless a platform was chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    if (!parser.isSet(size))
        pixels = DefaultPlotPixelSize();

    const PlotRequest request = PlotRequestFromRecord(read.profile);
    if (const auto failure = RenderPlotFile(request, picture, *format, pixels)) {
        Problem(*failure);
        return kExitOutputFailed;
    }
    return kExitOk;
}

}  // namespace sluvara::cli
