// What every command of sluvara-cli shares for its output: the result on
// standard output or in a file, messages and errors on standard error.
#pragma once

#include "cli/arguments.h"
#include "cli/printing.h"
#include "engine/messages.h"

#include <optional>
#include <string>
#include <string_view>

namespace sluvara::cli {

// Writes `data` to standard output when `path` is empty or "-", otherwise to
// `path` through SaveFileAtomically (a failed write leaves an earlier file as
// it was; a device or FIFO is written in place). Returns the failure's
// description with the system's reason, or nullopt.
std::optional<std::string> WriteOutput(std::string_view data, const std::string &path);

// A command's usage text, and the two ways it is printed.
struct CommandUsage {
    std::string_view command;  // "show", as in "sluvara-cli show: ..."
    const char *text;  // the whole usage text, ending with a line end

    // The problem as PrintProblem writes it and the line pointing to --help,
    // on standard error; returns kExitUsage.
    int wrong(std::string_view problem) const;
    // The usage text on standard output (-h, --help); returns kExitOk, or
    // kExitOutputFailed when it could not be written.
    int help() const;
};

// Parses the command's own arguments (argv[2] on) by `options`, -h/--help
// first among them. nullopt when the command goes on; otherwise its exit
// status, the help or the usage problem printed.
std::optional<int> ParseCommandLine(int argc, char *const argv[], std::span<const OptionRule> options,
                                    const CommandUsage &usage, ParsedArguments &parsed);

// The one profile file named among the positional arguments. Otherwise prints
// the usage problem ("a profile file is required", or `tooMany`) and gives
// nullopt: the command then exits with kExitUsage.
std::optional<std::string> OneProfileFile(const ParsedArguments &parsed, const CommandUsage &usage,
                                          std::string_view tooMany);

}  // namespace sluvara::cli
