// culvert-curve --plot, in the drawing helper: the curve computed as
// sluvara-cli computes it, and its chart drawn with no window.
#include "cli/commands.h"
#include "cli/headless.h"
#include "cli/printing.h"

#include "engine/hydraulics/culvert.h"
#include "plot/culvertchart.h"

#include <QApplication>

namespace sluvara::cli {

namespace {

std::optional<std::string> DrawCurve(const CulvertInputs &inputs, const CulvertCurve &curve,
                                     const std::string &picture)
{
    const std::optional<PlotFileFormat> format =
        PlotFileFormatNamed(CurvePictureFormat(picture).value_or(""));
    if (!format) {
        PrintProblem("culvert-curve", "the picture must be a .png, .svg or .pdf file");
        return std::nullopt;
    }
    const HeadlessGui headless;
    int qtArgc = 1;
    char name[] = "sluvara-cli";
    char *qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    const CulvertChartData data = CulvertChartDataOf(inputs, curve);
    const QSize size = CulvertChart().sizeHint();
    const std::optional<QByteArray> bytes = CulvertChartFileBytes(data, *format, size);
    if (!bytes) {
        PrintProblem("culvert-curve", "cannot draw the curve's picture");
        return std::nullopt;
    }
    return bytes->toStdString();
}

}  // namespace

int RunCulvertCurveDrawn(int argc, char *argv[])
{
    return RunCulvertCurve(argc, argv, {.draw = DrawCurve});
}

}  // namespace sluvara::cli
