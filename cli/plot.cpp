// sluvara-cli plot: the plot of a profile file, drawn with no window.
#include "cli/commands.h"
#include "cli/headless.h"
#include "cli/output.h"
#include "cli/profilefile.h"

#include "engine/messages.h"
#include "files/floformat.h"
#include "files/savefile.h"
#include "plot/plotdata.h"
#include "plot/plotexport.h"
#include "report/reportfont.h"

#include <QApplication>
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
    "  -o, --output PICTURE  the picture to write: a .png, .svg or .pdf file\n"
    "                        (replaced only once it is complete), or - for\n"
    "                        standard output\n"
    "  --format FORMAT       png, svg or pdf; the default is the picture's\n"
    "                        extension, and - needs it\n"
    "  --size WxH            its size in pixels (default: the plot window's graph,\n"
    "                        8385 by 5055 twips at the screen's resolution)\n"
    "  --view VIEW           graph (the default): the plot above; profile: the\n"
    "                        longitudinal profile of the plot window's Profile\n"
    "                        View, the bed, water surface and energy grade line\n"
    "                        along the channel\n"
    "  -h, --help            show this text\n"
    "\n"
    "Exit status: 0 written, 1 wrong usage, 2 the file cannot be read, was\n"
    "refused or holds no profile, 5 the picture could not be written.\n";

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
    static constexpr OptionRule kOptions[] = {kHelpOption, {"output", 'o'}, {"size"}, {"format"}, {"view"}};
    enum { kOutput = 1, kSize, kFormat, kView };
    ParsedArguments parsed;
    if (const std::optional<int> done = ParseCommandLine(argc, argv, kOptions, kPlotUsage, parsed))
        return *done;
    const std::optional<std::string> profileFile =
        OneProfileFile(parsed, kPlotUsage, "give one profile file");
    if (!profileFile)
        return kExitUsage;
    if (parsed.values[kOutput].size() != 1)
        return kPlotUsage.wrong(parsed.given(kOutput) ? "--output is given more than once"
                                                      : "--output is required");
    const QString picture = QFile::decodeName(parsed.values[kOutput].front().c_str());
    if (picture.isEmpty())
        return kPlotUsage.wrong("--output needs a file name");
    std::optional<PlotFileFormat> format;
    if (parsed.given(kFormat)) {
        format = PlotFileFormatNamed(parsed.values[kFormat].back());
        if (!format || parsed.values[kFormat].size() != 1)
            return kPlotUsage.wrong("--format takes one of png, svg or pdf");
    } else if (IsStandardStream(parsed.values[kOutput].front())) {
        return kPlotUsage.wrong("--output - needs --format png, svg or pdf");
    } else {
        format = PlotFileFormatOf(picture);
        if (!format)
            return kPlotUsage.wrong("the picture must be a .png, .svg or .pdf file");
    }
    PlotView plotView = PlotView::Graph;
    if (parsed.given(kView)) {
        const std::vector<std::string> &views = parsed.values[kView];
        if (views.size() != 1 || (views[0] != "graph" && views[0] != "profile"))
            return kPlotUsage.wrong("--view takes one of graph or profile");
        if (views[0] == "profile")
            plotView = PlotView::Profile;
    }
    QSize pixels;
    if (parsed.given(kSize)) {
        const std::optional<QSize> chosen = ParseSize(QString::fromStdString(parsed.values[kSize].back()));
        if (!chosen || parsed.values[kSize].size() != 1)
            return kPlotUsage.wrong("--size takes one WxH, each from 1 to 10000 pixels");
        pixels = *chosen;
    }

    const std::optional<ProfileRecord> profile = OpenProfileFileOrSay("plot", *profileFile);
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
    if (const std::optional<Message> warning = ReportFontWarning())
        PrintMessage(*warning, "warning: ");
    if (!parsed.given(kSize))
        pixels = DefaultPlotPixelSize();

    const PlotRequest request = PlotRequestFromRecord(*profile);
    if (const auto failure = RenderPlotFile(request, picture, *format, pixels, plotView)) {
        PrintProblem("plot", *failure);
        return kExitOutputFailed;
    }
    return kExitOk;
}

}  // namespace sluvara::cli
