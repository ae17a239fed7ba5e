// The compute command without its argument parser: the request its options
// make, and how the computed case is printed. Qt-free, so that a plain
// compute to standard output runs without loading Qt at all.
#pragma once

#include "cases/computecase.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sluvara::cli {

using namespace sluvara::cases;

// compute's options, each taking one value, as --NAME VALUE or --NAME=VALUE.
inline constexpr std::array<const char *, 13> kComputeOptions = {
    "shape", "units",         "length", "discharge", "diameter", "width", "n",
    "slope", "control-depth", "side",   "name",      "format",   "output"};

// Each option's value in the order of kComputeOptions; nullopt when not given.
using ComputeValues = std::array<std::optional<std::string>, kComputeOptions.size()>;

enum class ComputeFormat { Text, Csv, Json, Flo };

struct ComputeRequest {
    CaseInput input;
    ComputeFormat format = ComputeFormat::Text;
    std::optional<std::string> output;  // --output, never empty
};

// The request, or the usage problem the options make.
std::variant<ComputeRequest, std::string> MakeComputeRequest(const ComputeValues &values);

// compute's text, csv or json of a case (flo is the profile file's writer).
std::string RenderComputed(const CaseResult &result, ComputeFormat format);

// The end of compute once the case is computed: the messages on standard
// error and the exit status. `saveRefused`: flo was asked for and Save would
// refuse the profile. `render` gives the output; `write` writes it and gives
// the failure's description.
int FinishCompute(const CaseResult &result, bool saveRefused, const std::function<std::string()> &render,
                  const std::function<std::optional<std::string>(std::string_view)> &write);

// A plain compute (valid options, text, csv or json to standard output) run
// at once; nullopt when the arguments need the full command (usage
// problems, --help, --output, flo, anything unusual).
std::optional<int> RunQuickCompute(int argc, char *argv[]);

}  // namespace sluvara::cli
