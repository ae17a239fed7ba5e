// What a refusal is about: the field whose text the window's check or
// Compute refused, so that a message from Python can name it.
#pragma once

#include "python/caselayer.h"

#include "engine/hydraulics/design.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace sluvara::python {

// The column of a refused case: the field the numeric check or Compute
// refused (in their order), or the shape or units a batch row named wrongly.
// nullopt for a case that computed or failed part way, and for a row that
// could not be read as a case.
std::optional<BatchColumn> RefusedColumn(CaseOutcome outcome, const std::optional<Message> &message,
                                         const ProfileRecord &profile);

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

// The quantity whose text ReadDesignTexts refused with `refusal`.
std::optional<DesignQuantity> RefusedQuantity(const DesignTexts &texts, const Message &refusal);

// A message on one line as a batch reports it, each carriage return a
// blank: "Title: text", then " (column n)" where `where` and `field` say
// which input it is about ("keyword", "column").
std::string ProblemLine(const Message &message, const char *where, const char *field);

}  // namespace sluvara::python
