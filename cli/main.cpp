// sluvara-cli: the calculator from a terminal, on the same code as the window.
// compute and batch run here, on the engine alone; what needs Qt runs in a
// helper program (see helpers.h).
#include "cli/commands.h"
#include "cli/computerequest.h"
#include "cli/helpers.h"

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "usage: sluvara-cli COMMAND [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  compute   compute one profile from the seven input texts\n"
    "  analyze   the profile's type, section properties, accuracy and jump\n"
    "  show      read a profile file (.flo) as Open does and print it\n"
    "  report    write the printed report of a profile file as a PDF\n"
    "  plot      render the plot of a profile file (png, svg or pdf)\n"
    "  batch     compute many profiles from a CSV file\n"
    "  design    solve uniform flow for one unknown, or size a pipe\n"
    "  rating    normal and critical depths over a series of discharges\n"
    "  serve     answer json requests, one per line, until the end of the input\n"
    "\n"
    "'sluvara-cli COMMAND --help' describes a command's options.\n";

}  // namespace

int main(int argc, char *argv[])
{
    using namespace sluvara::cli;
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const char *command = argv[1];
    if (std::strcmp(command, "compute") == 0) {
        if (const auto status = RunQuickCompute(argc, argv))
            return *status;
        return RunHelper(kFilesHelper, argv);
    }
    if (std::strcmp(command, "analyze") == 0 || std::strcmp(command, "design") == 0 ||
        std::strcmp(command, "rating") == 0 || std::strcmp(command, "serve") == 0)
        return RunHelper(kFilesHelper, argv);
    if (std::strcmp(command, "show") == 0)
        return RunHelper(kFilesHelper, argv);
    if (std::strcmp(command, "report") == 0 || std::strcmp(command, "plot") == 0)
        return RunHelper(kDrawHelper, argv);
    if (std::strcmp(command, "batch") == 0)
        return RunBatch(argc, argv);
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    std::fprintf(stderr, "sluvara-cli: unknown command '%s'\n\n%s", command, kUsage);
    return kExitUsage;
}
