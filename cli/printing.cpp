#include "cli/printing.h"

#include "cases/refusals.h"
#include "engine/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace sluvara::cli {

namespace {

bool g_outputClosed = false;

}  // namespace

void GuardStandardDescriptors()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
        if (fd == STDOUT_FILENO)
            g_outputClosed = true;
    }
}

bool StandardOutputIsClosed()
{
    return g_outputClosed;
}

std::string StandardOutputError(int error)
{
    return g_outputClosed ? std::string(kClosedOutputReason) : std::string(std::strerror(error));
}

std::string MessageLines(const Message &message)
{
    std::string lines = WithoutControlCharacters(message.title);
    lines += ": ";
    // Each line on its own, so that the filter keeps the line breaks.
    std::string_view text = message.text;
    for (;;) {
        const std::size_t end = text.find('\r');
        lines += WithoutControlCharacters(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        lines += '\n';
        text.remove_prefix(end + 1);
    }
    return lines;
}

void PrintMessage(const Message &message, std::string_view prefix)
{
    std::string line(prefix);
    line += MessageLines(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void PrintRefusal(const Message &message, std::string_view option)
{
    std::string line = MessageLines(message);
    if (!option.empty())
        line += cases::FieldSuffix({}, WithoutControlCharacters(option));
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void PrintProblem(std::string_view command, std::string_view problem)
{
    std::string line = "sluvara-cli";
    if (!command.empty()) {
        line += ' ';
        line += command;
    }
    line += ": ";
    line += WithoutControlCharacters(problem);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void PrintHelpPointer(std::string_view command)
{
    std::string line = "Try 'sluvara-cli ";
    if (!command.empty()) {
        line += command;
        line += ' ';
    }
    line += "--help' for more information.\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::optional<std::string> WriteStandardOutput(std::string_view data)
{
    // Whatever was printed through stdio comes first; then every byte
    // straight to the descriptor, as the profile-file writer does.
    if (g_outputClosed)
        return "cannot write to standard output: " + std::string(kClosedOutputReason);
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
