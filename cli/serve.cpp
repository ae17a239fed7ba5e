// sluvara-cli serve: one json request per line on standard input, one json
// answer per line on standard output, so that any program can hold a
// conversation with one process.
#include "cases/computecase.h"
#include "cases/optioninputs.h"
#include "cli/commands.h"

#include "engine/messages.h"
#include "files/profileformats.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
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

constexpr std::size_t kMaxRequestBytes = 1 << 20;

std::string ErrorAnswer(const Message &message)
{
    std::string answer = "{\"error\": {\"title\": ";
    AppendJsonString(answer, message.title);
    answer += ", \"text\": ";
    AppendJsonString(answer, message.text);
    answer += "}}";
    return answer;
}

// A line that is no request serve can answer.
std::string RequestError(std::string_view why)
{
    return ErrorAnswer(Message{"Request Error", std::string(why), MessageIcon::Information});
}

std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// The text of a request's value: a string as it is, a number in its
// shortest form; nullopt with `problem` set for anything else.
std::optional<std::string> ValueText(const QString &key, const QJsonValue &value, std::string &problem)
{
    if (value.isString())
        return value.toString().toStdString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return std::string(digits, end);
    }
    problem = "The value of " + Quoted(key.toStdString()) + " must be a text or a number";
    return std::nullopt;
}

std::string Answer(std::string_view line)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(line.data(), static_cast<qsizetype>(line.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return RequestError("The request is not valid json: " + parseError.errorString().toStdString() +
                            " at byte " + std::to_string(parseError.offset + 1) + ".");
    if (!document.isObject())
        return RequestError("The request must be a json object.");
    const QJsonObject request = document.object();

    const QJsonValue command = request.value(QStringLiteral("command"));
    if (command.isUndefined())
        return RequestError("The request names no \"command\".");
    const bool analyze = command.toString() == QLatin1String("analyze");
    if (!analyze && command.toString() != QLatin1String("compute"))
        return RequestError(
            "Unknown command " +
            (command.isString() ? Quoted(command.toString().toStdString()) : std::string("(not a text)")) +
            ": the commands are \"compute\" and \"analyze\".");

    CaseOptions options;
    AnalysisOptions analysis;
    std::array<bool, 2> depthGiven{};
    for (auto it = request.constBegin(); it != request.constEnd(); ++it) {
        const std::string key = it.key().toStdString();
        if (key == "command")
            continue;
        if (analyze &&
            (key == "at-depth" || key == "at_depth" || key == "upstream-depth" || key == "upstream_depth")) {
            const bool at = key[0] == 'a';
            const char *name = at ? "at-depth" : "upstream-depth";
            if (depthGiven[at ? 0 : 1])
                return RequestError("The option " + Quoted(name) + " is given twice.");
            depthGiven[at ? 0 : 1] = true;
            if (it.value().isNull())
                continue;
            std::string problem;
            const std::optional<std::string> text = ValueText(it.key(), it.value(), problem);
            if (!text)
                return RequestError(problem + ".");
            const std::optional<double> depth = AnalysisDepth(*text);
            if (!depth)
                return RequestError(Quoted(name) + " needs a depth above 0.");
            (at ? analysis.atDepth : analysis.upstreamDepth) = depth;
            continue;
        }
        auto option = CaseOptionFromName(key, '-');
        if (!option)
            option = CaseOptionFromName(key, '_');
        if (!option)
            return RequestError("Unknown option " + Quoted(key) + ".");
        std::optional<std::string> &slot = options[static_cast<std::size_t>(*option)];
        if (slot)
            return RequestError("The option " + Quoted(CaseOptionName(*option)) + " is given twice.");
        if (it.value().isNull())
            continue;  // as if it were not given
        std::string problem;
        slot = ValueText(it.key(), it.value(), problem);
        if (!slot)
            return RequestError(problem + ".");
    }

    auto input = CaseInputFromOptions(std::move(options));
    if (const auto *problem = std::get_if<CaseOptionsProblem>(&input)) {
        std::string why = DescribeProblem(*problem, Quoted);
        why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
        return RequestError(why + ".");
    }
    if (analyze)
        return AnalysisResultJson(std::get<CaseInput>(input), analysis);
    const CaseResult result = ComputeCase(std::get<CaseInput>(input));
    return ProfileJson(result.profile, result.message);
}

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
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        std::fprintf(stderr, "sluvara-cli serve: unexpected argument '%s'\n\n%s", argv[i], kUsage);
        return kExitUsage;
    }
    std::setlocale(LC_NUMERIC, "C");

    // Each read takes what the pipe holds, so a request is answered as soon as
    // its line is complete; a line longer than kMaxRequestBytes is dropped up to
    // its end and answered with an error.
    constexpr std::size_t kBlock = 64 * 1024;
    const auto block = std::make_unique<char[]>(kBlock);
    std::string line;
    bool overlong = false;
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
            if (newline == std::string_view::npos && !atEnd)
                break;  // the rest of this line is still to come
            data.remove_prefix(newline == std::string_view::npos ? data.size() : newline + 1);

            answer.clear();
            if (overlong)
                answer = RequestError("The request is longer than " + std::to_string(kMaxRequestBytes) +
                                      " bytes.");
            else if (!IsBlank(line))
                answer = Answer(line);
            line.clear();
            overlong = false;
            if (answer.empty())
                continue;
            answer += '\n';
            if (!WriteAll(answer)) {
                std::fprintf(stderr, "sluvara-cli serve: writing the answers failed: %s\n",
                             std::strerror(errno));
                return kExitOutputFailed;
            }
        }
        if (atEnd)
            return kExitOk;
    }
}

}  // namespace sluvara::cli
