#include "cli/output.h"

#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sluvara::cli {

std::string MessageLines(const Message &message)
{
    std::string lines;
    lines.reserve(message.title.size() + 2 + message.text.size());
    lines += message.title;
    lines += ": ";
    for (const char c : message.text)
        lines += c == '\r' ? '\n' : c;
    return lines;
}

void PrintMessage(const Message &message, std::string_view prefix)
{
    std::string line(prefix);
    line += MessageLines(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void PrintProblem(std::string_view command, std::string_view problem)
{
    std::string line = "sluvara-cli ";
    line += command;
    line += ": ";
    line += problem;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::optional<std::string> WriteOutput(std::string_view data, const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("-")) {
        errno = 0;
        const bool written = std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
        if (std::fflush(stdout) != 0 || !written || std::ferror(stdout)) {
            const int error = errno;
            return "cannot write to standard output: " +
                   std::string(error != 0 ? std::strerror(error) : "write error");
        }
        return std::nullopt;
    }

    QSaveFile file(path);
    const auto failure = [&file, &path]() {
        return "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure();
    const auto size = static_cast<qint64>(data.size());
    if (file.write(data.data(), size) != size) {
        std::string description = failure();
        file.cancelWriting();
        return description;
    }
    if (!file.commit())
        return failure();
    return std::nullopt;
}

}  // namespace sluvara::cli
