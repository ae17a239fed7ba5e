#include "cli/profilefile.h"

#include "cli/output.h"

#include "files/floformat.h"
#include "files/savefile.h"

#include <QFile>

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

bool IsStandardStream(const QString &path)
{
    return path == QLatin1String("-");
}

std::optional<ProfileRecord> OpenProfileFileOrSay(const QString &path)
{
    const std::optional<std::string> bytes =
        ReadWholeFile(QFile::encodeName(path).toStdString(), kMaxProfileFileBytes);
    return ProfileOrSay(bytes ? ReadProfileFile(*bytes) : FloReadResult{});
}

std::optional<ProfileRecord> ReadProfileFileOrSay(std::string_view bytes)
{
    return ProfileOrSay(ReadProfileFile(bytes));
}

}  // namespace sluvara::cli
