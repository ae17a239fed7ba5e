// The inputs of one case by the compute command's option names, and the
// checks compute makes of them, shared by compute, analyze, serve and the
// Python module. No Qt: the quick compute path uses it too.
#pragma once

#include "cases/computecase.h"
#include "cases/fields.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sluvara::cases {

// compute's options of a case: the fields table's (fields.h), and --width,
// the diameter's other name, last.
enum class CaseOption {
#define SLUVARA_CASE_FIELD(id, option, column, json, required) id,
#include "engine/profile/fields.def"
#undef SLUVARA_CASE_FIELD
    Width,
};
inline constexpr std::size_t kCaseOptionCount = kCaseFields.size() + 1;

// The option as compute spells it, without the dashes: "control-depth".
const char *CaseOptionName(CaseOption option);

// The option named `name`, where `separator` stands between the words of
// "control-depth" ('-' for compute's spelling, '_' for Python's).
std::optional<CaseOption> CaseOptionFromName(std::string_view name, char separator);

// Each option's text; nullopt when it was not given.
using CaseOptions = std::array<std::optional<std::string>, kCaseOptionCount>;

// Why the options cannot make a case: `option` is the one missing or unknown
// (Diameter for a missing diameter or width; Width when both are given).
struct CaseOptionsProblem {
    enum class Kind { Missing, BothDiameterAndWidth, UnknownShape, UnknownUnits };
    Kind kind;
    CaseOption option;
    std::string text;  // the unknown shape or units text
};

// The case, or what is wrong, in compute's order of checks: the shape, the
// units, diameter and width together, then the required texts. A name is kept
// on one line.
std::variant<CaseInput, CaseOptionsProblem> CaseInputFromOptions(CaseOptions options);

// The problem as a sentence, the options spelt by `spell` (which gets
// "control-depth" and returns, say, "--control-depth").
template <typename Spell>
std::string DescribeProblem(const CaseOptionsProblem &problem, Spell spell)
{
    using Kind = CaseOptionsProblem::Kind;
    switch (problem.kind) {
    case Kind::Missing:
        if (problem.option == CaseOption::Diameter)
            return spell("diameter") + " (or " + spell("width") + ") is required";
        return spell(CaseOptionName(problem.option)) + " is required";
    case Kind::BothDiameterAndWidth:
        return "give " + spell("diameter") + " or " + spell("width") + ", not both";
    case Kind::UnknownShape:
        return "unknown shape '" + problem.text + "' (trapezoidal, circular, u-shaped or elongated-circular)";
    case Kind::UnknownUnits: return "unknown units '" + problem.text + "' (english or si)";
    }
    return {};
}

}  // namespace sluvara::cases
