// sluvara-cli: the calculator from a terminal, on the same code as the window.
// compute and batch run here, on the engine alone; what needs Qt runs in a
// helper program (see helpers.h).
#include "cli/commands.h"
#include "cli/computerequest.h"
#include "cli/helpers.h"
#include "cli/printing.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage: sluvara-cli COMMAND [OPTIONS]\n"
    "       sluvara-cli help COMMAND\n"
    "       sluvara-cli --version\n"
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
    "A FILE named - is standard input, an --output named - standard output.\n"
    "'sluvara-cli help COMMAND' or 'sluvara-cli COMMAND --help' describes a\n"
    "command's options. 'man sluvara-cli' describes them all.\n";

const char *const kCommands[] = {"compute", "analyze", "show",   "report", "plot",
                                 "batch",   "design",  "rating", "serve"};

bool IsCommand(const char *name)
{
    for (const char *command : kCommands)
        if (std::strcmp(name, command) == 0)
            return true;
    return false;
}

// Runs the command argv[1], here or in the helper that has what it needs.
int RunCommand(int argc, char *argv[])
{
    using namespace sluvara::cli;
    const char *command = argv[1];
    if (std::strcmp(command, "compute") == 0) {
        if (const auto status = RunQuickCompute(argc, argv))
            return *status;
        return RunHelper(kFilesHelper, argv);
    }
    if (std::strcmp(command, "report") == 0 || std::strcmp(command, "plot") == 0)
        return RunHelper(kDrawHelper, argv);
    if (std::strcmp(command, "batch") == 0)
        return RunBatch(argc, argv);
    if (std::strcmp(command, "serve") == 0)
        return RunServe(argc, argv);
    return RunHelper(kFilesHelper, argv);  // analyze, show, design, rating
}

int UsageProblem(const std::string &problem)
{
    sluvara::cli::PrintProblem({}, problem);
    sluvara::cli::PrintHelpPointer({});
    return sluvara::cli::kExitUsage;
}

}  // namespace

int main(int argc, char *argv[])
{
    using namespace sluvara::cli;
    if (argc < 2)
        return UsageProblem(
            "a command is required (compute, analyze, show, report, plot, batch, design, rating or serve)");
    const char *name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (std::strcmp(name, "--version") == 0) {
        std::fputs("sluvara-cli " SLUVARA_VERSION "\n", stdout);
        return kExitOk;
    }
    if (std::strcmp(name, "help") == 0) {
        if (argc == 2) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (argc > 3)
            return UsageProblem("help takes one command");
        if (!IsCommand(argv[2]))
            return UsageProblem("unknown command '" + std::string(argv[2]) + "'");
        // The same as "COMMAND --help".
        char help[] = "--help";
        char *helpArgv[] = {argv[0], argv[2], help, nullptr};
        return RunCommand(3, helpArgv);
    }
    if (IsCommand(name))
        return RunCommand(argc, argv);
    return UsageProblem("unknown command '" + std::string(name) + "'");
}
