// A profile file named on the command line, read as the window's Open reads it.
#pragma once

#include "engine/profile/profile.h"

#include <optional>
#include <string>
#include <string_view>

namespace sluvara::cli {

// "-", the name of standard input or output on the command line.
bool IsStandardStream(std::string_view path);

// What a command says of an input file it cannot read, after
// "sluvara-cli COMMAND: ": "cannot read 'x.flo': No such file or directory".
std::string CannotRead(std::string_view path, std::string_view reason);

// The profile in the file at `path` ("-": standard input). A file that cannot
// be opened or read (missing, a folder, no permission) is named with the
// system's reason (CannotRead, after "sluvara-cli `command`: "); one that
// Open would refuse (malformed, larger than any profile file, a FIFO other
// than the program's own input) gets Open's message. nullopt after either.
std::optional<ProfileRecord> OpenProfileFileOrSay(std::string_view command, const std::string &path);

}  // namespace sluvara::cli
