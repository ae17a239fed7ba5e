#include "ui/startup.h"

#include "ui/mainwindow.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTimer>

namespace sluvara {

namespace {

const char kMeasureStartup[] = "measure-startup";

}  // namespace

void AddStartupOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Gradually varied flow profiles in open channels and part-full pipes."));
    parser.addHelpOption();
    QCommandLineOption measure{QString::fromLatin1(kMeasureStartup)};
    measure.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(measure);
    parser.addPositionalArgument(QStringLiteral("FILE.flo"),
                                 QStringLiteral("A profile file to open, as File > Open Profile would."),
                                 QStringLiteral("[FILE.flo]"));
}

StartupArguments ParseStartupArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    StartupArguments parsed;
    if (!parser.parse(arguments)) {
        parsed.usageError = parser.errorText();
        return parsed;
    }
    parsed.helpRequested = parser.isSet(QStringLiteral("help"));
    parsed.measureStartup = parser.isSet(QLatin1String(kMeasureStartup));
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        parsed.usageError = QStringLiteral("only one profile file can be opened");
    else if (!files.isEmpty())
        parsed.profileFile = files.constFirst();
    return parsed;
}

void OpenStartupFile(MainWindow &window, const StartupArguments &arguments)
{
    if (!arguments.profileFile)
        return;
    const QString file = *arguments.profileFile;
    QTimer::singleShot(0, &window, [&window, file] { window.OpenFileFromOutside(file); });
}

void ShowStartupWarning(MainWindow &window, const std::optional<Message> &warning)
{
    if (!warning)
        return;
    QTimer::singleShot(0, &window, [&window, message = *warning] { window.prompts().showMessage(message); });
}

}  // namespace sluvara
