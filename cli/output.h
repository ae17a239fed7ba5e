// What every command of sluvara-cli shares for its output: the result on
// standard output or in a file, messages and errors on standard error.
#pragma once

#include "cli/printing.h"
#include "engine/messages.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sluvara::cli {

// Writes `data` to standard output when `path` is empty or "-", otherwise to
// `path` through SaveFileAtomically (a failed write leaves an earlier file as
// it was; a device or FIFO is written in place). Returns the failure's
// description with the system's reason, or nullopt.
std::optional<std::string> WriteOutput(std::string_view data, const QString &path);

// Drawing needs a GUI application but no display. Made before the
// application, this chooses the offscreen platform unless QT_QPA_PLATFORM
// names one, and gives Qt a private runtime folder for as long as it lives
// when the session has none (under cron, in a container), so that Qt has
// nothing to say about it on standard error.
class HeadlessGui {
public:
    HeadlessGui();
    ~HeadlessGui();
    HeadlessGui(const HeadlessGui &) = delete;
    HeadlessGui &operator=(const HeadlessGui &) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

// A command's usage text, and the two ways it is printed.
struct CommandUsage {
    std::string_view command;  // "show", as in "sluvara-cli show: ..."
    const char *text;  // the whole usage text, ending with a line end

    // The problem as PrintProblem writes it and the line pointing to --help,
    // on standard error; returns kExitUsage.
    int wrong(std::string_view problem) const;
    // The usage text on standard output (-h, --help); returns kExitOk.
    int help() const;
};

// argv[0] followed by the command's own arguments (argv[2] on), as
// QCommandLineParser::parse takes them.
QStringList CommandArguments(int argc, char *argv[]);

// Adds -h/--help to `parser` and parses `arguments`. nullopt when the command
// goes on; otherwise its exit status, the help or the usage problem printed.
std::optional<int> ParseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    const CommandUsage &usage);

// The one profile file named among the positional arguments. Otherwise prints
// the usage problem ("a profile file is required", or `tooMany`) and gives
// nullopt: the command then exits with kExitUsage.
std::optional<QString> OneProfileFile(const QCommandLineParser &parser, const CommandUsage &usage,
                                      std::string_view tooMany);

}  // namespace sluvara::cli
