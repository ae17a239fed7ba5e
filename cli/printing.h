// What every command prints besides its result, and the result on standard
// output, without Qt: the quick commands run on this alone.
#pragma once

#include "engine/messages.h"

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

// Writes `data` to standard output (after flushing stdio's buffer), as
// WriteOutput does. Returns the failure's description with the system's
// reason, or nullopt.
std::optional<std::string> WriteStandardOutput(std::string_view data);

}  // namespace sluvara::cli
