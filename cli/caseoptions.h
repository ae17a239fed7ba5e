// The options that give one case's inputs on the command line, shared by
// compute and analyze so that both take them by the same rules.
#pragma once

#include "cases/computecase.h"
#include "cases/format.h"

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace sluvara::cli {

using namespace sluvara::cases;

struct CaseRequest {
    CaseInput input;
    Format format = Format::Text;
    std::string outputPath;  // empty: standard output
    bool widthNamed = false;  // the diameter was given as --width
    // The values of the command's own further options, in the order named;
    // nullopt where not given.
    std::vector<std::optional<std::string>> extra;
};

struct HelpRequest {};
// std::string: the usage problem.
using ParsedCase = std::variant<CaseRequest, HelpRequest, std::string>;

// Parses the command's own arguments (argv[2] on): the case options, --format
// (one of `formats`), --output and the single-valued options named in
// `extraOptions`.
ParsedCase ParseCaseArguments(int argc, char *const argv[], std::span<const char *const> extraOptions,
                              std::span<const Format> formats);

// The option of the input a refused case is about ("--discharge"; "--width"
// where the diameter was given so), or "" when the refusal names none.
std::string RefusedOption(const CaseRequest &request, const CaseResult &result);

// --numbers: true for "full" (csv cells as the computed numbers), false for
// "texts" or when not given; nullopt for anything else (NumbersProblem).
std::optional<bool> FullNumbersOption(const std::optional<std::string> &value);
std::string NumbersProblem(std::string_view value);

}  // namespace sluvara::cli
