// The helper programs sluvara-cli runs for the commands that need Qt, with
// its own arguments (argv[1] is the command).
#include "cli/commands.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    using namespace sluvara::cli;
    const char *command = argc >= 2 ? argv[1] : "";
#ifdef SLUVARA_DRAW_HELPER
    if (std::strcmp(command, "report") == 0)
        return RunReport(argc, argv);
    if (std::strcmp(command, "plot") == 0)
        return RunPlot(argc, argv);
#else
    if (std::strcmp(command, "compute") == 0)
        return RunCompute(argc, argv);
    if (std::strcmp(command, "show") == 0)
        return RunShow(argc, argv);
    if (std::strcmp(command, "analyze") == 0)
        return RunAnalyze(argc, argv);
    if (std::strcmp(command, "design") == 0)
        return RunDesign(argc, argv);
    if (std::strcmp(command, "rating") == 0)
        return RunRating(argc, argv);
#endif
    std::fprintf(stderr, "%s: run by sluvara-cli, not for '%s'\n", argc >= 1 ? argv[0] : "helper", command);
    return kExitUsage;
}
