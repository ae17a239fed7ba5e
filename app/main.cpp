#include "app/measure.h"
#include "ui/mainwindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    const bool measure = argc > 1 && std::strcmp(argv[1], "--measure-startup") == 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sluvara"));
    QApplication::setDesktopFileName(QStringLiteral("sluvara"));
    sluvara::MainWindow window;
    if (measure)
        sluvara::MeasureStartupAndCompute(window);
    window.show();
    return app.exec();
}
