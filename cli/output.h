// What every command of sluvara-cli shares for its output: the result on
// standard output or in a file, messages and errors on standard error.
#pragma once

#include "engine/messages.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace sluvara::cli {

// "Title: text", each carriage return of the text a line break; no line end.
std::string MessageLines(const Message &message);

// MessageLines with a line end on standard error, after `prefix`
// (a batch writes "case N: ").
void PrintMessage(const Message &message, std::string_view prefix = {});

// "sluvara-cli COMMAND: problem" on standard error.
void PrintProblem(std::string_view command, std::string_view problem);

// Writes `data` to standard output when `path` is empty or "-", otherwise
// replaces the file at `path` atomically (QSaveFile: a failed write leaves an
// earlier file as it was). Returns the failure's description, or nullopt.
std::optional<std::string> WriteOutput(std::string_view data, const QString &path);

}  // namespace sluvara::cli
