#include "app/measure.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool HasDisplay()
{
    // An explicitly chosen platform (offscreen, vnc, ...) needs none.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char *value = std::getenv(name); value && *value)
            return true;
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (!HasDisplay()) {
        std::fputs("sluvara: no display found, so the window cannot open here.\n"
                   "The command-line calculator works anywhere, for example:\n"
                   "  sluvara-cli compute --shape trapezoidal --length 1000 --discharge 100 \\\n"
                   "      --width 10 --n 0.013 --slope 0.001 --control-depth 5 --side 2\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sluvara"));
    QApplication::setOrganizationName(QStringLiteral("Sluvara"));
    QApplication::setDesktopFileName(QStringLiteral("sluvara"));

    QCommandLineParser parser;
    sluvara::AddStartupOptions(parser);
    const sluvara::StartupArguments arguments =
        sluvara::ParseStartupArguments(parser, QApplication::arguments());
    if (arguments.usageError) {
        std::fprintf(stderr, "sluvara: %s\n\n%s", qPrintable(*arguments.usageError),
                     qPrintable(parser.helpText()));
        return 1;
    }
    if (arguments.helpRequested) {
        std::fputs(qPrintable(parser.helpText()), stdout);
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
    sluvara::OpenStartupFile(window, arguments);
    return app.exec();
}
