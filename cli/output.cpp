#include "cli/output.h"

#include "cli/commands.h"

#include "files/savefile.h"

namespace sluvara::cli {

std::optional<std::string> WriteOutput(std::string_view data, const std::string &path)
{
    if (path.empty() || path == "-") {
        if (StandardOutputIsClosed())
            return "cannot write to standard output: " + std::string(kClosedOutputReason);
        const SaveOutcome outcome = SaveFileAtomically("-", data);
        if (!outcome.saved)
            return "cannot write to standard output: " + outcome.error;
        return std::nullopt;
    }
    const SaveOutcome outcome = SaveFileAtomically(path, data);
    if (!outcome.saved)
        return "cannot write " + path + ": " + outcome.error;
    return std::nullopt;
}

int CommandUsage::wrong(std::string_view problem) const
{
    PrintProblem(command, problem);
    PrintHelpPointer(command);
    return kExitUsage;
}

int CommandUsage::help() const
{
    if (const auto failure = WriteStandardOutput(text)) {
        PrintProblem(command, *failure);
        return kExitOutputFailed;
    }
    return kExitOk;
}

std::optional<int> ParseCommandLine(int argc, char *const argv[], std::span<const OptionRule> options,
                                    const CommandUsage &usage, ParsedArguments &parsed)
{
    parsed = ParseArguments(argc, argv, 2, options);
    if (parsed.problem)
        return usage.wrong(*parsed.problem);
    if (parsed.given(0))
        return usage.help();
    return std::nullopt;
}

std::optional<std::string> OneProfileFile(const ParsedArguments &parsed, const CommandUsage &usage,
                                          std::string_view tooMany)
{
    if (parsed.positional.size() == 1)
        return parsed.positional.front();
    usage.wrong(parsed.positional.empty() ? std::string_view("a profile file is required") : tooMany);
    return std::nullopt;
}

}  // namespace sluvara::cli
