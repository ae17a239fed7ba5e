// The inputs of one case given by the compute command's option names, as the
// Python module and `serve` take them: the same checks as compute's options.
#pragma once

#include "cases/caseinput.h"
#include "cases/computecase.h"
#include "engine/hydraulics/analysis.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sluvara::cases {

// A depth given to analyze (--at-depth, --upstream-depth): a number as a
// field reads it, above 0; nullopt for anything else.
std::optional<double> AnalysisDepth(const std::string &text);

// The case's analysis as one json object on one line: analyze's json with
// "error" last (null, or the message analyze prints: a failed computation's,
// with what could still be analysed). A refused input has no analysis: the
// object then holds only shape, units and error. With `nameField`, a
// refusal's error object ends with "field", as a batch's does.
std::string AnalysisResultJson(const CaseInput &input, const AnalysisOptions &options,
                               bool nameField = false);

}  // namespace sluvara::cases
