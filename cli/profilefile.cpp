#include "cli/profilefile.h"

#include "cli/output.h"

#include "files/floformat.h"
#include "files/savefile.h"

#include <cerrno>

#include <unistd.h>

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

std::optional<QByteArray> ReadStandardInput()
{
    QByteArray bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        if (bytes.size() + got > kMaxProfileFileBytes)
            return std::nullopt;
        bytes.append(buffer, got);
    }
}

std::optional<ProfileRecord> OpenProfileFileOrSay(const QString &path)
{
    const std::optional<QByteArray> bytes = IsStandardStream(path) ? ReadStandardInput() : ReadWholeFile(path);
    return ProfileOrSay(bytes ? ReadProfileFile(*bytes) : FloReadResult{});
}

std::optional<ProfileRecord> ReadProfileFileOrSay(QByteArrayView bytes)
{
    return ProfileOrSay(ReadProfileFile(bytes));
}

}  // namespace sluvara::cli
