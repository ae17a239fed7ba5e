// The one argument parser of every sluvara-cli command: --NAME VALUE,
// --NAME=VALUE, -X VALUE or -XVALUE, flags, and arguments that are no option,
// in any order; "--" ends the options. No Qt, no global state.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sluvara::cli {

struct OptionRule {
    const char *name;  // "control-depth", given as --control-depth
    char shortName = 0;  // 'o' for -o, or 0
    bool takesValue = true;
};

// The usual -h, --help.
inline constexpr OptionRule kHelpOption{"help", 'h', false};

struct ParsedArguments {
    // Each option's values in the order given, by its index in the option rules (a
    // flag's values are empty texts). A value that is not UTF-8 has each
    // stray byte replaced by U+FFFD; a file name among `positional` is kept
    // byte for byte.
    std::vector<std::vector<std::string>> values;
    std::vector<std::string> positional;
    // What is wrong, as the usage problem says it: "Unknown option 'x'.",
    // "Unknown options: x, y.", "Missing value after '--name'.",
    // "Unexpected value after '--help'.".
    std::optional<std::string> problem;

    bool given(std::size_t option) const { return !values[option].empty(); }
};

// Parses argv[first] to argv[argc - 1] by `options`.
ParsedArguments ParseArguments(int argc, char *const argv[], int first, std::span<const OptionRule> options);

// The option's one value; nullopt when it is not given. When it is given more
// than once and `problem` is still empty, `problem` becomes "--NAME is given
// more than once" (the last value is still returned).
std::optional<std::string> SingleValue(const ParsedArguments &parsed, std::span<const OptionRule> options,
                                       std::size_t option, std::string &problem);

}  // namespace sluvara::cli
