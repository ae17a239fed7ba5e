#include "cli/output.h"

#include "cli/commands.h"

#include "files/savefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sluvara::cli {

std::optional<std::string> WriteOutput(std::string_view data, const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("-")) {
        const SaveOutcome outcome = SaveFileAtomically("-", data);
        if (!outcome.saved)
            return "cannot write to standard output: " + outcome.error;
        return std::nullopt;
    }
    const SaveOutcome outcome = SaveFileAtomically(QFile::encodeName(path).toStdString(), data);
    if (!outcome.saved)
        return "cannot write " + path.toStdString() + ": " + outcome.error;
    return std::nullopt;
}

HeadlessGui::HeadlessGui()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return;
    m_runtime = std::make_unique<QTemporaryDir>();  // only its owner may enter it
    if (m_runtime->isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

HeadlessGui::~HeadlessGui() = default;

int CommandUsage::wrong(std::string_view problem) const
{
    PrintProblem(command, problem);
    PrintHelpPointer(command);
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
