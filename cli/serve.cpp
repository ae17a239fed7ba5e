// sluvara-cli serve: one json request per line on standard input, one json
// answer per line on standard output, so that any program can hold a
// conversation with one process.
#include "cases/caserequest.h"
#include "cli/commands.h"
#include "cli/output.h"

#include "cases/csvreader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

namespace sluvara::cli {

using namespace sluvara::cases;

namespace {

const char kUsage[] =
    "usage: sluvara-cli serve\n"
    "\n"
    "Answers one json request per line of standard input with one json line on\n"
    "standard output, written before the next request is read, until the end of\n"
    "the input. A request names the command and gives compute's options by name:\n"
    "  {\"command\": \"compute\", \"shape\": \"circular\", \"length\": \"500\", ...}\n"
    "(\"control-depth\" may also be spelt \"control_depth\"). Each value is the\n"
    "text typed in the window's field; a number is written in its shortest form.\n"
    "The answer is the object of compute --format json, its error member set when\n"
    "the inputs are refused or the computation fails. {\"command\": \"analyze\", ...}\n"
    "also takes \"at-depth\" and \"upstream-depth\" and is answered with the object\n"
    "of analyze --format json and an error member last. A line that is no such\n"
    "request is answered {\"error\": {\"title\": \"Request Error\", \"text\": ...}}.\n"
    "Blank lines are skipped; a line may hold at most 1 MiB.\n"
    "\n"
    "Exit status: 0 at the end of the input, 1 wrong usage or unreadable input,\n"
    "5 the answers could not be written.\n";

// Writes all of `data` to standard output, unbuffered: the client is waiting
// for this answer.
bool WriteAll(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool IsBlank(std::string_view line)
{
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

}  // namespace

int RunServe(int argc, char *argv[])
{
    static constexpr OptionRule kOptions[] = {kHelpOption};
    const ParsedArguments parsed = ParseArguments(argc, argv, 2, kOptions);
    if (parsed.problem) {
        PrintProblem("serve", *parsed.problem);
        std::fputs("\n", stderr);
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    if (parsed.given(0))
        return CommandUsage{"serve", kUsage}.help();
    if (!parsed.positional.empty()) {
        PrintProblem("serve", "unexpected argument '" + parsed.positional.front() + "'");
        std::fputs("\n", stderr);
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }

    // Each read takes what the pipe holds, so a request is answered as soon as
    // its line is complete; a line longer than kMaxRequestBytes is dropped up to
    // its end and answered with an error. As in a batch, a line whose end does
    // not come within as many bytes as a batch skips (/dev/zero) ends the input.
    constexpr std::size_t kBlock = 64 * 1024;
    constexpr std::size_t kMaxLineBytes = kMaxRequestBytes + cases::CsvReader::kMaxSkippedBytes;
    const auto block = std::make_unique<char[]>(kBlock);
    std::string line;
    bool overlong = false;
    std::size_t lineBytes = 0;
    long long lineNumber = 1;
    std::string answer;
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, block.get(), kBlock);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "sluvara-cli serve: reading the requests failed: %s\n",
                         std::strerror(errno));
            return kExitUsage;
        }
        const bool atEnd = count == 0;
        std::string_view data(block.get(), static_cast<std::size_t>(count));
        while (!data.empty() || (atEnd && (!line.empty() || overlong))) {
            const std::size_t newline = data.find('\n');
            const std::string_view piece = data.substr(0, newline);
            if (!overlong && line.size() + piece.size() > kMaxRequestBytes) {
                overlong = true;
                std::string().swap(line);
            }
            if (!overlong)
                line.append(piece);
            lineBytes += piece.size();
            const bool endless = newline == std::string_view::npos && lineBytes > kMaxLineBytes;
            if (newline == std::string_view::npos && !atEnd && !endless)
                break;  // the rest of this line is still to come
            data.remove_prefix(newline == std::string_view::npos ? data.size() : newline + 1);

            answer.clear();
            if (overlong)
                answer = RequestError("The request is longer than " + std::to_string(kMaxRequestBytes) +
                                      " bytes.");
            else if (!IsBlank(line))
                answer = AnswerRequest(line);
            line.clear();
            overlong = false;
            lineBytes = 0;
            if (!answer.empty()) {
                answer += '\n';
                if (!WriteAll(answer)) {
                    std::fprintf(stderr, "sluvara-cli serve: writing the answers failed: %s\n",
                                 std::strerror(errno));
                    return kExitOutputFailed;
                }
            }
            if (endless) {
                std::fprintf(stderr,
                             "sluvara-cli serve: line %lld has no line end within %zu bytes; "
                             "the rest of the input is not read\n",
                             lineNumber, kMaxLineBytes);
                return kExitUsage;
            }
            ++lineNumber;
        }
        if (atEnd)
            return kExitOk;
    }
}

}  // namespace sluvara::cli
