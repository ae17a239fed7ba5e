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

std::optional<ProfileRecord> OpenProfileFileOrSay(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path, kMaxProfileFileBytes);
    return ProfileOrSay(bytes ? ReadProfileFile(*bytes) : FloReadResult{});
}

std::optional<ProfileRecord> ReadProfileFileOrSay(QByteArrayView bytes)
{
    return ProfileOrSay(ReadProfileFile(bytes));
}

}  // namespace sluvara::cli
