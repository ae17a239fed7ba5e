// What a refusal is about, as Python sees it: the field is named by the case
// layer (cases/refusals.h).
#pragma once

#include "python/caselayer.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace sluvara::python {

// A case that did not compute: its message, the column a refusal is about,
// and whether it failed part way rather than being refused.
struct CaseProblem {
    std::optional<long long> caseNumber;
    Message message;
    std::optional<BatchColumn> column;
    bool failed = false;
};

std::optional<CaseProblem> ProblemOf(CaseOutcome outcome, const std::optional<Message> &message,
                                     const ProfileRecord &profile, std::optional<long long> caseNumber);

// As Python sees it: None, or (case or None, title, text, column keyword or
// None, failed), which the package raises as InputError or ComputeError.
pybind11::object ProblemObject(const std::optional<CaseProblem> &problem);

// The keyword of a column: "control_depth" for BatchColumn::ControlDepth.
const char *ColumnKeyword(BatchColumn column);

}  // namespace sluvara::python
