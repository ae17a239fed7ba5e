#include "python/problems.h"

namespace sluvara::python {

std::optional<CaseProblem> ProblemOf(CaseOutcome outcome, const std::optional<Message> &message,
                                     const ProfileRecord &profile, std::optional<long long> caseNumber)
{
    if (outcome == CaseOutcome::Computed || !message)
        return std::nullopt;
    return CaseProblem{caseNumber, *message, RefusedColumn(outcome, message, profile),
                       outcome == CaseOutcome::Failed};
}

pybind11::object ProblemObject(const std::optional<CaseProblem> &problem)
{
    namespace py = pybind11;
    if (!problem)
        return py::none();
    return py::make_tuple(problem->caseNumber ? py::object(py::int_(*problem->caseNumber)) : py::none(),
                          problem->message.title, problem->message.text,
                          problem->column ? py::object(py::str(ColumnKeyword(*problem->column))) : py::none(),
                          problem->failed);
}

const char *ColumnKeyword(BatchColumn column)
{
    return BatchColumnName(column);
}

}  // namespace sluvara::python
