#include "cli/profilefile.h"

#include "cli/output.h"

#include "engine/text.h"
#include "files/floformat.h"
#include "files/savefile.h"

namespace sluvara::cli {

bool IsStandardStream(std::string_view path)
{
    return path == "-";
}

std::string CannotRead(std::string_view path, std::string_view reason)
{
    std::string problem = "cannot read '";
    problem += ValidUtf8(path);
    problem += "': ";
    problem += reason;
    return problem;
}

std::optional<ProfileRecord> OpenProfileFileOrSay(std::string_view command, const std::string &path)
{
    std::string reason;
    const std::optional<std::string> bytes = ReadWholeFile(path, kMaxProfileFileBytes, &reason);
    // A FIFO is refused as Open refuses a file it cannot use, and so is a
    // file too large for a profile (no reason): neither is the system's
    // failure to read.
    if (!bytes && !reason.empty() && reason != kFifoRefusal) {
        PrintProblem(command, CannotRead(path, reason));
        return std::nullopt;
    }
    FloReadResult read = bytes ? ReadProfileFile(*bytes) : FloReadResult{};
    if (!read.ok()) {
        PrintMessage(FloFailureMessage(read.failure).value_or(messages::FileOpenGeneral()));
        return std::nullopt;
    }
    return std::move(read.profile);
}

}  // namespace sluvara::cli
