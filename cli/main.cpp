// sluvara-cli: the calculator from a terminal, on the same code as the window.
// Every command runs here without Qt, except report and plot, which draw and
// run in the drawing helper (see helpers.h).
#include "cli/commands.h"
#include "cli/helpers.h"
#include "cli/printing.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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

// Runs the command argv[1], here or in the drawing helper.
int RunCommand(int argc, char *argv[])
{
    using namespace sluvara::cli;
    const std::string_view command = argv[1];
    if (command == "report" || command == "plot")
        return RunHelper(kDrawHelper, argv);
    if (command == "compute")
        return RunCompute(argc, argv);
    if (command == "analyze")
        return RunAnalyze(argc, argv);
    if (command == "show")
        return RunShow(argc, argv);
    if (command == "batch")
        return RunBatch(argc, argv);
    if (command == "design")
        return RunDesign(argc, argv);
    if (command == "rating")
        return RunRating(argc, argv);
    return RunServe(argc, argv);
}

// The text on standard output; a write that fails is said and exits 5.
int PrintText(const char *text)
{
    if (const auto failure = sluvara::cli::WriteStandardOutput(text)) {
        sluvara::cli::PrintProblem({}, *failure);
        return sluvara::cli::kExitOutputFailed;
    }
    return sluvara::cli::kExitOk;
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
    GuardStandardDescriptors();
    if (argc < 2)
        return UsageProblem(
            "a command is required (compute, analyze, show, report, plot, batch, design, rating or serve)");
    const char *name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0)
        return PrintText(kUsage);
    if (std::strcmp(name, "--version") == 0)
        return PrintText("sluvara-cli " SLUVARA_VERSION "\n");
    if (std::strcmp(name, "help") == 0) {
        if (argc == 2)
            return PrintText(kUsage);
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
