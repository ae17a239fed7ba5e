#include "cli/printing.h"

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

std::optional<std::string> WriteStandardOutput(std::string_view data)
{
    errno = 0;
    const bool written = std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
    if (std::fflush(stdout) != 0 || !written || std::ferror(stdout)) {
        const int error = errno;
        return "cannot write to standard output: " +
               std::string(error != 0 ? std::strerror(error) : "write error");
    }
    return std::nullopt;
}

}  // namespace sluvara::cli
