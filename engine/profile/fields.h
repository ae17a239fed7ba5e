// The inputs of a case as one table (fields.def): the name of each as a
// compute option, a batch column and Python keyword, and a json key.
#pragma once

#include "engine/profile/profile.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace sluvara {

struct CaseField {
    const char *option;  // compute's option without the dashes: "control-depth"
    const char *column;  // a batch file's column and Python's keyword: "control_depth"
    const char *json;  // where compute --format json shows it: "inputs.controlDepth"
    bool required;  // a case has no default for it
};

inline constexpr std::array<CaseField, 10> kCaseFields = {{
#define SLUVARA_CASE_FIELD(id, option, column, json, required) {option, column, json, required},
#include "engine/profile/fields.def"
#undef SLUVARA_CASE_FIELD
}};

// The rows of the table by name.
enum class CaseFieldRow : std::size_t {
#define SLUVARA_CASE_FIELD(id, option, column, json, required) id,
#include "engine/profile/fields.def"
#undef SLUVARA_CASE_FIELD
};

// The table's row of the field kFieldTextMembers[field].
constexpr std::size_t FieldTextRow(std::size_t field)
{
    return static_cast<std::size_t>(CaseFieldRow::Length) + field;
}
static_assert(FieldTextRow(kFieldTextMembers.size() - 1) == static_cast<std::size_t>(CaseFieldRow::Side));

// Each field's key in a profile's json "inputs" object: "manningsN".
inline constexpr std::array<std::string_view, kFieldTextMembers.size()> kInputJsonKeys = [] {
    constexpr std::string_view kInputs = "inputs.";
    std::array<std::string_view, kFieldTextMembers.size()> keys{};
    for (std::size_t field = 0; field < keys.size(); ++field) {
        const std::string_view json = kCaseFields[FieldTextRow(field)].json;
        if (!json.starts_with(kInputs))
            throw "a field's json key is in inputs";  // not constant: fails to compile
        keys[field] = json.substr(kInputs.size());
    }
    return keys;
}();

}  // namespace sluvara
