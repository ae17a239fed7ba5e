// cli/: sluvara-cli, the command line on the case layer (cases/cases.h).
// The commands of sluvara-cli. Each takes the whole command line (argv[1] is
// the command's name) and returns the process exit status.
#pragma once

#include <optional>
#include <string>

namespace sluvara {
struct CulvertInputs;
struct CulvertCurve;
}  // namespace sluvara

namespace sluvara::cli {

// Exit statuses shared by every command.
enum ExitStatus {
    kExitOk = 0,
    kExitUsage = 1,
    kExitRefused = 2,  // input refused, or a file that Open would refuse
    kExitFailed = 3,  // the computation failed part way
    kExitSomeCasesBad = 4,  // batch: some cases refused or failed
    kExitOutputFailed = 5,  // the output could not be written (full disk, missing folder)
};

// The names of the commands the drawing helper runs, as sluvara-cli hands
// them over.
inline constexpr const char kReportCommand[] = "report";
inline constexpr const char kPlotCommand[] = "plot";
inline constexpr const char kCulvertCurveCommand[] = "culvert-curve";

int RunCompute(int argc, char *argv[]);
int RunAnalyze(int argc, char *argv[]);
int RunShow(int argc, char *argv[]);
int RunReport(int argc, char *argv[]);
int RunPlot(int argc, char *argv[]);
int RunBatch(int argc, char *argv[]);
int RunDesign(int argc, char *argv[]);
int RunRating(int argc, char *argv[]);
int RunCulvert(int argc, char *argv[]);
// culvert-curve. Its --plot picture is drawn in the drawing helper: there
// `draw` gives the picture's file bytes (nullopt after saying why it could not
// be drawn); in sluvara-cli, where there is no `draw`, `handOver` runs the
// whole command line in the helper once its usage is known to be right.
struct CurvePicture {
    int (*handOver)(char *argv[]) = nullptr;
    std::optional<std::string> (*draw)(const CulvertInputs &inputs, const CulvertCurve &curve,
                                       const std::string &picture) = nullptr;
};
int RunCulvertCurve(int argc, char *argv[], const CurvePicture &picture);
// culvert-curve in the drawing helper, which draws its --plot.
int RunCulvertCurveDrawn(int argc, char *argv[]);
// "png", "svg" or "pdf" by the picture's extension (any case), or nullopt.
std::optional<std::string> CurvePictureFormat(const std::string &picture);
int RunServe(int argc, char *argv[]);
int RunSection(int argc, char *argv[]);
// design with a --section: a section file's uniform flow solved for one unknown.
bool NamesSectionFile(int argc, char *argv[]);
int RunDesignSection(int argc, char *argv[]);

}  // namespace sluvara::cli
