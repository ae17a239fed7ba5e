#include "cli/arguments.h"

#include "engine/text.h"

#include <string_view>

namespace sluvara::cli {

namespace {

std::optional<std::size_t> LongOption(std::span<const OptionRule> options, std::string_view name)
{
    for (std::size_t i = 0; i < options.size(); ++i)
        if (name == options[i].name)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> ShortOption(std::span<const OptionRule> options, char name)
{
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].shortName != 0 && name == options[i].shortName)
            return i;
    return std::nullopt;
}

}  // namespace

ParsedArguments ParseArguments(int argc, char *const argv[], int first, std::span<const OptionRule> options)
{
    ParsedArguments parsed;
    parsed.values.resize(options.size());
    std::vector<std::string> unknown;
    std::optional<std::string> missing;  // told before unknown options
    const auto fail = [&](std::string problem) {
        if (!missing)
            missing = std::move(problem);
    };
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            parsed.positional.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg.starts_with("--")) {
            std::string_view name = arg.substr(2);
            std::optional<std::string_view> value;
            if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            const auto option = LongOption(options, name);
            if (!option) {
                unknown.push_back(ValidUtf8(name));
                continue;
            }
            if (!options[*option].takesValue) {
                if (value)
                    fail("Unexpected value after '--" + std::string(name) + "'.");
                parsed.values[*option].emplace_back();
                continue;
            }
            if (!value) {
                if (i + 1 >= argc) {
                    fail("Missing value after '" + std::string(arg) + "'.");
                    continue;
                }
                value = argv[++i];
            }
            parsed.values[*option].push_back(ValidUtf8(*value));
            continue;
        }
        // -abc: each letter a short option; one that takes a value takes the
        // rest of the argument, or the next one.
        for (std::size_t c = 1; c < arg.size(); ++c) {
            const auto option = ShortOption(options, arg[c]);
            if (!option) {
                unknown.push_back(ValidUtf8(arg.substr(c, 1)));
                continue;
            }
            if (!options[*option].takesValue) {
                parsed.values[*option].emplace_back();
                continue;
            }
            if (c + 1 < arg.size()) {
                parsed.values[*option].push_back(ValidUtf8(arg.substr(c + 1)));
            } else if (i + 1 < argc) {
                parsed.values[*option].push_back(ValidUtf8(argv[++i]));
            } else {
                fail("Missing value after '-" + std::string(1, arg[c]) + "'.");
            }
            break;
        }
    }
    if (missing) {
        parsed.problem = std::move(missing);
    } else if (unknown.size() == 1) {
        parsed.problem = "Unknown option '" + unknown.front() + "'.";
    } else if (!unknown.empty()) {
        std::string list;
        for (const std::string &name : unknown)
            list += (list.empty() ? "" : ", ") + name;
        parsed.problem = "Unknown options: " + list + ".";
    }
    return parsed;
}

std::optional<std::string> SingleValue(const ParsedArguments &parsed, std::span<const OptionRule> options,
                                       std::size_t option, std::string &problem)
{
    const std::vector<std::string> &values = parsed.values[option];
    if (values.empty())
        return std::nullopt;
    if (values.size() > 1 && problem.empty())
        problem = "--" + std::string(options[option].name) + " is given more than once";
    return values.back();
}

}  // namespace sluvara::cli
