// The window's command line, `sluvara [FILE.flo]`: a profile file named there
// opens as Open would open it, once the window is up.
#pragma once

#include "engine/messages.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace sluvara {

class MainWindow;

struct StartupArguments {
    std::optional<QString> profileFile;
    bool measureStartup = false;  // the hidden --measure-startup
    bool helpRequested = false;
    std::optional<QString> usageError;
};

// Sets `parser` up with the window's options and its FILE argument.
void AddStartupOptions(QCommandLineParser &parser);

// `arguments` as QCoreApplication::arguments() gives them, program name first.
StartupArguments ParseStartupArguments(QCommandLineParser &parser, const QStringList &arguments);

// Opens the file asked for as soon as the event loop runs; without one the
// window stays as it starts (no shape chosen, the caption blinking).
void OpenStartupFile(MainWindow &window, const StartupArguments &arguments);

// Shows `warning` (the report font's, report/reportfont.h) once, as soon as
// the event loop runs; nothing for nullopt.
void ShowStartupWarning(MainWindow &window, const std::optional<Message> &warning);

}  // namespace sluvara
