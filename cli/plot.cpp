// sluvara-cli plot: the plot of a profile file, drawn with no window.
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/profilefile.h"

#include "engine/messages.h"
#include "files/floformat.h"
#include "files/savefile.h"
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
    "usage: sluvara-cli plot FILE.flo --output PICTURE [--format png|svg|pdf]\n"
    "           [--size WxH] [--view graph|profile]\n"
    "\n"
    "Opens a profile file as the window's Open does (- reads standard input)\n"
    "and draws the plot that Plot would show: Depth, Energy, Area, Velocity and\n"
    "Top against distance, titled with the channel name and the channel\n"
    "length's unit.\n"
    "\n"
    "  --output PICTURE  the picture to write: a .png, .svg or .pdf file (replaced\n"
    "                    only once it is complete), or - for standard output\n"
    "  --format FORMAT   png, svg or pdf; the default is the picture's extension,\n"
    "                    and - needs it\n"
    "  --size WxH        its size in pixels (default: the plot window's graph,\n"
    "                    8385 by 5055 twips at the screen's resolution)\n"
    "  --view VIEW       graph (the default): the plot above; profile: the\n"
    "                    longitudinal profile of the plot window's Profile View,\n"
    "                    the bed, water surface and energy grade line along the\n"
    "                    channel\n"
    "  -h, --help        show this text\n"
    "\n"
    "Exit status: 0 written, 1 wrong usage, 2 the file was refused or holds no\n"
    "profile, 5 the picture could not be written.\n";

constexpr int kMaxSide = 10000;

const CommandUsage kPlotUsage{"plot", kUsage};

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

}  // namespace

int RunPlot(int argc, char *argv[])
{
    QCommandLineParser parser;
    const QCommandLineOption output("output", QString(), "picture");
    const QCommandLineOption size("size", QString(), "WxH");
    const QCommandLineOption formatOption("format", QString(), "format");
    const QCommandLineOption view("view", QString(), "view");
    parser.addOptions({output, size, formatOption, view});
    if (const std::optional<int> done = ParseCommandLine(parser, CommandArguments(argc, argv), kPlotUsage))
        return *done;
    const std::optional<QString> profileFile = OneProfileFile(parser, kPlotUsage, "give one profile file");
    if (!profileFile)
        return kExitUsage;
    if (parser.values(output).size() != 1)
        return kPlotUsage.wrong(parser.isSet(output) ? "--output is given more than once"
                                                     : "--output is required");
    const QString picture = parser.value(output);
    if (picture.isEmpty())
        return kPlotUsage.wrong("--output needs a file name");
    std::optional<PlotFileFormat> format;
    if (parser.isSet(formatOption)) {
        format = PlotFileFormatNamed(parser.value(formatOption));
        if (!format || parser.values(formatOption).size() != 1)
            return kPlotUsage.wrong("--format takes one of png, svg or pdf");
    } else if (IsStandardStream(picture)) {
        return kPlotUsage.wrong("--output - needs --format png, svg or pdf");
    } else {
        format = PlotFileFormatOf(picture);
        if (!format)
            return kPlotUsage.wrong("the picture must be a .png, .svg or .pdf file");
    }
    PlotView plotView = PlotView::Graph;
    if (parser.isSet(view)) {
        const QStringList views = parser.values(view);
        if (views.size() != 1 || (views[0] != "graph" && views[0] != "profile"))
            return kPlotUsage.wrong("--view takes one of graph or profile");
        if (views[0] == "profile")
            plotView = PlotView::Profile;
    }
    QSize pixels;
    if (parser.isSet(size)) {
        const std::optional<QSize> chosen = ParseSize(parser.value(size));
        if (!chosen || parser.values(size).size() != 1)
            return kPlotUsage.wrong("--size takes one WxH, each from 1 to 10000 pixels");
        pixels = *chosen;
    }

    // Unlike Open, a file that cannot be read is named with the system's reason.
    std::string reason;
    const std::optional<std::string> bytes =
        ReadWholeFile(QFile::encodeName(*profileFile).toStdString(), kMaxProfileFileBytes, &reason);
    if (!bytes && !reason.empty()) {
        PrintProblem("plot", "cannot read " + profileFile->toStdString() + ": " + reason);
        return kExitRefused;
    }
    const std::optional<ProfileRecord> profile = ReadProfileFileOrSay(bytes.value_or(std::string()));
    if (!profile)
        return kExitRefused;
    if (!HoldsProfile(*profile)) {
        PrintMessage(messages::PlottingError());
        return kExitRefused;
    }

    const HeadlessGui headless;
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    if (!parser.isSet(size))
        pixels = DefaultPlotPixelSize();

    const PlotRequest request = PlotRequestFromRecord(*profile);
    if (const auto failure = RenderPlotFile(request, picture, *format, pixels, plotView)) {
        PrintProblem("plot", *failure);
        return kExitOutputFailed;
    }
    return kExitOk;
}

}  // namespace sluvara::cli
