#include "cli/printing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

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
    // Whatever was printed through stdio comes first; then every byte
    // straight to the descriptor, as the profile-file writer does.
    std::fflush(stdout);
    const char *p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::string("cannot write to standard output: ") + std::strerror(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

}  // namespace sluvara::cli
