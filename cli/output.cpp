#include "cli/output.h"

#include "cli/commands.h"

#include "files/savefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sluvara::cli {

std::optional<std::string> WriteOutput(std::string_view data, const QString &path)
{
    const QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
    if (path.isEmpty()) {
        const SaveOutcome outcome = SaveFileAtomically(QStringLiteral("-"), bytes);
        if (!outcome.saved)
            return "cannot write to standard output: " + outcome.error.toStdString();
        return std::nullopt;
    }
    const SaveOutcome outcome = SaveFileAtomically(path, bytes);
    if (!outcome.saved)
        return "cannot write " + path.toStdString() + ": " + outcome.error.toStdString();
    return std::nullopt;
}

void PreferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int CommandUsage::wrong(std::string_view problem) const
{
    PrintProblem(command, problem);
    std::fputs("\n", stderr);
    std::fputs(text, stderr);
    return kExitUsage;
}

int CommandUsage::help() const
{
    std::fputs(text, stdout);
    return kExitOk;
}

QStringList CommandArguments(int argc, char *argv[])
{
    QStringList arguments;
    if (argc > 0)
        arguments << QString::fromLocal8Bit(argv[0]);
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

std::optional<int> ParseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    const CommandUsage &usage)
{
    const QCommandLineOption help(QStringList{"h", "help"});
    parser.addOption(help);
    if (!parser.parse(arguments))
        return usage.wrong(parser.errorText().toStdString());
    if (parser.isSet(help))
        return usage.help();
    return std::nullopt;
}

std::optional<QString> OneProfileFile(const QCommandLineParser &parser, const CommandUsage &usage,
                                      std::string_view tooMany)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() == 1)
        return files.constFirst();
    usage.wrong(files.isEmpty() ? std::string_view("a profile file is required") : tooMany);
    return std::nullopt;
}

}  // namespace sluvara::cli
