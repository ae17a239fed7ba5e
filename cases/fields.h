// The inputs of a case as one table (fields.def): the name of each as a
// compute option, a batch column and Python keyword, and a json key.
#pragma once

#include <array>
#include <cstddef>

namespace sluvara::cases {

struct CaseField {
    const char *option;  // compute's option without the dashes: "control-depth"
    const char *column;  // a batch file's column and Python's keyword: "control_depth"
    const char *json;  // where compute --format json shows it: "inputs.controlDepth"
    bool required;  // a case has no default for it
};

inline constexpr std::array<CaseField, 10> kCaseFields = {{
#define SLUVARA_CASE_FIELD(id, option, column, json, required) {option, column, json, required},
#include "cases/fields.def"
#undef SLUVARA_CASE_FIELD
}};

// The other name compute and a batch file take for the diameter.
inline constexpr const char kWidthName[] = "width";

}  // namespace sluvara::cases
