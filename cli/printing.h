// What every command prints besides its result, and the result on standard
// output, without Qt: the quick commands run on this alone.
#pragma once

#include "engine/messages.h"

#include <optional>
#include <string>
#include <string_view>

namespace sluvara::cli {

// Called first in main: a standard descriptor the caller closed is taken by
// /dev/null, read-only, so that no file opened later becomes standard output
// (or input) by accident, and writing to it fails instead.
void GuardStandardDescriptors();

// Whether standard output was closed when the program started, and what a
// failed write to it then says.
bool StandardOutputIsClosed();
inline constexpr std::string_view kClosedOutputReason = "the descriptor is closed";

// The system's reason for a failed write to standard output (errno `error`).
std::string StandardOutputError(int error);

// "Title: text", each carriage return of the text a line break, without the
// text's other control characters; no line end.
std::string MessageLines(const Message &message);

// MessageLines with a line end on standard error, after `prefix`
// (a batch writes "case N: ").
void PrintMessage(const Message &message, std::string_view prefix = {});

// PrintMessage for a refused input, naming it after the message when
// `option` is not empty: "Input Error: Only numbers can be used in this
// field. (--discharge)".
void PrintRefusal(const Message &message, std::string_view option);

// "sluvara-cli COMMAND: problem" on standard error ("sluvara-cli: problem"
// for an empty command), without the problem's control characters (it may
// quote the user's text).
void PrintProblem(std::string_view command, std::string_view problem);

// The line after a usage problem: where the command's options are described.
void PrintHelpPointer(std::string_view command);

// Writes `data` to standard output (after flushing stdio's buffer), as
// WriteOutput does. Returns the failure's description with the system's
// reason, or nullopt.
std::optional<std::string> WriteStandardOutput(std::string_view data);

}  // namespace sluvara::cli
