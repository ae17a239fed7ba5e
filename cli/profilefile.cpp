#include "cli/profilefile.h"

#include "cli/output.h"

#include "files/floformat.h"
#include "files/savefile.h"

namespace sluvara::cli {

namespace {

std::optional<ProfileRecord> ProfileOrSay(FloReadResult read)
{
    if (!read.ok()) {
        PrintMessage(FloFailureMessage(read.failure).value_or(messages::FileOpenGeneral()));
        return std::nullopt;
    }
    return std::move(read.profile);
}

}  // namespace

bool IsStandardStream(std::string_view path)
{
    return path == "-";
}

std::optional<ProfileRecord> OpenProfileFileOrSay(const std::string &path)
{
    const std::optional<std::string> bytes = ReadWholeFile(path, kMaxProfileFileBytes);
    return ProfileOrSay(bytes ? ReadProfileFile(*bytes) : FloReadResult{});
}

std::optional<ProfileRecord> ReadProfileFileOrSay(std::string_view bytes)
{
    return ProfileOrSay(ReadProfileFile(bytes));
}

}  // namespace sluvara::cli
