#include "python/problems.h"

#include "engine/numerictext.h"
#include "engine/profile/shapes.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace sluvara::python {

namespace {

// As Compute reads a field: beyond single precision is "Unknown error".
bool FitsSingle(double value)
{
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

}  // namespace

std::optional<BatchColumn> RefusedColumn(CaseOutcome outcome, const std::optional<Message> &message,
                                         const ProfileRecord &profile)
{
    if (outcome != CaseOutcome::Refused || !message)
        return std::nullopt;
    const std::string &title = message->title;
    if (title == messages::BatchUnknownShape("").title)
        return BatchColumn::Shape;
    if (title == messages::BatchUnknownUnits("").title)
        return BatchColumn::Units;

    const FieldTexts &f = profile.inputs;
    const std::array<std::pair<const std::string *, BatchColumn>, 7> fields = {{
        {&f.length, BatchColumn::Length},
        {&f.discharge, BatchColumn::Discharge},
        {&f.diameterOrWidth, BatchColumn::Diameter},
        {&f.manningsN, BatchColumn::N},
        {&f.invertSlope, BatchColumn::Slope},
        {&f.controlDepth, BatchColumn::ControlDepth},
        {&f.side, BatchColumn::Side},
    }};
    if (title == messages::InputError().title) {
        for (const auto &[text, column] : fields)
            if (!PassesNumericField(*text))
                return column;
        return std::nullopt;
    }
    if (title != messages::InsufficientInputData().title && title != messages::SlopeError().title &&
        title != messages::UnknownError().title)
        return std::nullopt;
    // Compute's steps in order: the geometry refused when it reads as 0, the
    // slope, the control depth, the side where the shape has one; each also
    // refused beyond single precision.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto &[text, column] = fields[i];
        if (column == BatchColumn::Side && !HasSideField(profile.shape))
            break;
        const double value = ValueOfText(*text);
        if (!FitsSingle(value))
            return column;
        if (i <= 4 && static_cast<float>(value) == 0.0f)
            return column;
    }
    return std::nullopt;
}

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

std::optional<DesignQuantity> RefusedQuantity(const DesignTexts &texts, const Message &refusal)
{
    // The first quantity whose text alone, with those before it, is refused
    // the same way: ReadDesignTexts checks them in this order.
    constexpr DesignQuantity kOrder[] = {DesignQuantity::Discharge, DesignQuantity::Size,
                                         DesignQuantity::ManningsN, DesignQuantity::Slope,
                                         DesignQuantity::Depth,     DesignQuantity::Side};
    const bool numeric = refusal.title == messages::InputError().title;
    DesignTexts leading;
    for (const DesignQuantity quantity : kOrder) {
        if (numeric) {
            if (texts[quantity] && !PassesNumericField(*texts[quantity]))
                return quantity;
            continue;
        }
        leading[quantity] = texts[quantity];
        DesignValues values;
        const std::optional<Message> message = ReadDesignTexts(leading, values);
        if (message && *message == refusal)
            return quantity;
    }
    return std::nullopt;
}

std::string ProblemLine(const Message &message, const char *where, const char *field)
{
    std::string line = message.title + ": " + message.text;
    for (char &c : line)
        if (c == '\r')
            c = ' ';
    if (where && field)
        line += std::string(" (") + where + " " + field + ")";
    return line;
}

}  // namespace sluvara::python
