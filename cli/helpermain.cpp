// The drawing helper sluvara-cli runs for report, plot and culvert-curve
// --plot, with its own arguments (argv[1] is the command).
#include "cli/commands.h"
#include "cli/printing.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    using namespace sluvara::cli;
    GuardStandardDescriptors();
    const char *command = argc >= 2 ? argv[1] : "";
    if (std::strcmp(command, kReportCommand) == 0)
        return RunReport(argc, argv);
    if (std::strcmp(command, kPlotCommand) == 0)
        return RunPlot(argc, argv);
    if (std::strcmp(command, kCulvertCurveCommand) == 0)
        return RunCulvertCurveDrawn(argc, argv);
    std::fprintf(stderr, "%s: run by sluvara-cli, not for '%s'\n", argc >= 1 ? argv[0] : "helper", command);
    return kExitUsage;
}
