// sluvara-cli: the calculator from a terminal, on the same code as the window.
// Every command runs here without Qt, except report and plot, which draw and
// run in the drawing helper (see helpers.h).
#include "cli/commands.h"
#include "cli/helpers.h"
#include "cli/printing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using sluvara::cli::RunHelper;

// A command run in the drawing helper rather than here.
int RunDrawing(int, char *argv[])
{
    return RunHelper(sluvara::cli::kDrawHelper, argv);
}

// culvert-curve computes here, and draws its --plot in the helper.
int RunCulvertCurveHere(int argc, char *argv[])
{
    return sluvara::cli::RunCulvertCurve(
        argc, argv, {.handOver = [](char *args[]) { return RunHelper(sluvara::cli::kDrawHelper, args); }});
}

struct Command {
    const char *name;
    const char *summary;  // its line in the usage text
    int (*run)(int argc, char *argv[]);
};

// Every command, once: the usage text, the usage problems and the dispatch
// are made from this table.
const Command kCommands[] = {
    {"compute", "compute one profile from the seven input texts", sluvara::cli::RunCompute},
    {"analyze", "the profile's type, section properties, accuracy and jump", sluvara::cli::RunAnalyze},
    {"show", "read a profile file (.flo) as Open does and print it", sluvara::cli::RunShow},
    {sluvara::cli::kReportCommand, "write the printed report of a profile file as a PDF", RunDrawing},
    {sluvara::cli::kPlotCommand, "render the plot of a profile file (png, svg or pdf)", RunDrawing},
    {"batch", "compute many profiles from a CSV file", sluvara::cli::RunBatch},
    {"design", "solve uniform flow for one unknown, or size a pipe", sluvara::cli::RunDesign},
    {"rating", "normal and critical depths over a series of discharges", sluvara::cli::RunRating},
    {"culvert", "the headwater a culvert needs, inlet or outlet control (HDS-5)", sluvara::cli::RunCulvert},
    {sluvara::cli::kCulvertCurveCommand, "a culvert's headwater over a series of discharges",
     RunCulvertCurveHere},
    {"section", "uniform and critical flow in an irregular or compound section", sluvara::cli::RunSection},
    {"serve", "answer json requests, one per line, until the end of the input", sluvara::cli::RunServe},
};

std::string Usage()
{
    std::string usage =
        "usage: sluvara-cli COMMAND [OPTIONS]\n"
        "       sluvara-cli help COMMAND\n"
        "       sluvara-cli --version\n"
        "\n"
        "commands:\n";
    // The summaries in one column, two blanks after the longest name.
    std::size_t longest = 0;
    for (const Command &command : kCommands)
        longest = std::max(longest, std::strlen(command.name));
    for (const Command &command : kCommands) {
        usage += "  ";
        usage += command.name;
        usage += std::string(longest + 2 - std::strlen(command.name), ' ');
        usage += command.summary;
        usage += '\n';
    }
    usage +=
        "\n"
        "A FILE named - is standard input, an --output named - standard output.\n"
        "'sluvara-cli help COMMAND' or 'sluvara-cli COMMAND --help' describes a\n"
        "command's options. 'man sluvara-cli' describes them all.\n";
    return usage;
}

// "compute, analyze, ... or serve"
std::string CommandList()
{
    std::string list;
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        if (i > 0)
            list += i + 1 == std::size(kCommands) ? " or " : ", ";
        list += kCommands[i].name;
    }
    return list;
}

const Command *CommandNamed(const char *name)
{
    for (const Command &command : kCommands)
        if (std::strcmp(name, command.name) == 0)
            return &command;
    return nullptr;
}

// The text on standard output; a write that fails is said and exits 5.
int PrintText(const std::string &text)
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
        return UsageProblem("a command is required (" + CommandList() + ")");
    const char *name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0)
        return PrintText(Usage());
    if (std::strcmp(name, "--version") == 0)
        return PrintText("sluvara-cli " SLUVARA_VERSION "\n");
    if (std::strcmp(name, "help") == 0) {
        if (argc == 2)
            return PrintText(Usage());
        if (argc > 3)
            return UsageProblem("help takes one command");
        const Command *command = CommandNamed(argv[2]);
        if (!command)
            return UsageProblem("unknown command '" + std::string(argv[2]) + "'");
        // The same as "COMMAND --help".
        char help[] = "--help";
        char *helpArgv[] = {argv[0], argv[2], help, nullptr};
        return command->run(3, helpArgv);
    }
    if (const Command *command = CommandNamed(name))
        return command->run(argc, argv);
    return UsageProblem("unknown command '" + std::string(name) + "'");
}
