#include "app/measure.h"
#include "report/reportfont.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const char kUsage[] =
    "usage: sluvara [OPTIONS] [FILE.flo]\n"
    "\n"
    "Opens the Sluvara window: gradually varied flow profiles in open channels\n"
    "and part-full pipes. A profile file named here opens as File > Open would\n"
    "open it. Qt's own options (-platform, -style ...) apply too.\n"
    "\n"
    "  -h, --help  show this text\n"
    "  --version   show the program's name and version\n";

bool HasDisplay()
{
    // An explicitly chosen platform (offscreen, vnc, ...) needs none.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char *value = std::getenv(name); value && *value)
            return true;
    return false;
}

// --version and --help answer before any window, and with no display.
std::optional<int> AnswerWithoutWindow(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    sluvara::AddStartupOptions(parser);
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(version);
    // Qt's own options (-platform, -style...) are the application's to take.
    if (!parser.parse(arguments))
        return std::nullopt;
    if (parser.isSet(version)) {
        std::fputs("sluvara " SLUVARA_VERSION "\n", stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = AnswerWithoutWindow(argc, argv))
        return *status;
    if (!HasDisplay()) {
        std::fputs(
            "sluvara: no display found, so the window cannot open here.\n"
            "The command-line calculator works anywhere, for example:\n"
            "  sluvara-cli compute --shape trapezoidal --length 1000 --discharge 100 \\\n"
            "      --width 10 --n 0.013 --slope 0.001 --control-depth 5 --side 2\n",
            stderr);
        return 1;
    }
    // Qt takes its own options (-style, -platform) only from what comes
    // before "--": after it every argument is the user's, a file named
    // -style=x.flo too.
    int qtArgc = argc;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            qtArgc = i;
            break;
        }
    }
    QStringList afterOptions;
    for (int i = qtArgc; i < argc; ++i)
        afterOptions << QString::fromLocal8Bit(argv[i]);
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Sluvara"));
    QApplication::setOrganizationName(QStringLiteral("Sluvara"));
    QApplication::setDesktopFileName(QStringLiteral("sluvara"));

    QCommandLineParser parser;
    sluvara::AddStartupOptions(parser);
    const sluvara::StartupArguments arguments =
        sluvara::ParseStartupArguments(parser, QApplication::arguments() + afterOptions);
    if (arguments.usageError) {
        std::fprintf(stderr, "sluvara: %s\nTry 'sluvara --help' for more information.\n",
                     qPrintable(*arguments.usageError));
        return 1;
    }
    if (arguments.helpRequested) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    sluvara::MainWindow window;
    if (arguments.measureStartup) {
        sluvara::MeasureStartupAndCompute(window);
    } else {
        // Recent files, the dialogs' last folder and the window's place.
        window.useSettings(std::make_unique<QSettings>());
    }
    window.show();
    // A report printed without the report's font would come out clipped; the
    // measured start-up must not wait on a message box.
    if (!arguments.measureStartup)
        sluvara::ShowStartupWarning(window, sluvara::ReportFontWarning());
    sluvara::OpenStartupFile(window, arguments);
    return app.exec();
}
