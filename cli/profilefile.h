// A profile file named on the command line, read as the window's Open reads it.
#pragma once

#include "engine/profile/profile.h"

#include <optional>
#include <string>
#include <string_view>

namespace sluvara::cli {

// "-", the name of standard input or output on the command line.
bool IsStandardStream(std::string_view path);

// The profile in the file at `path` ("-": standard input). When Open would refuse the file, prints
// Open's message on standard error and gives nullopt; a file that cannot be
// read gets the message for a bad file, as in the window.
std::optional<ProfileRecord> OpenProfileFileOrSay(const std::string &path);

// The same for the bytes of a file already read.
std::optional<ProfileRecord> ReadProfileFileOrSay(std::string_view bytes);

}  // namespace sluvara::cli
