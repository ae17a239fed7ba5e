#include "cases/refusals.h"

#include "cases/batchmessages.h"
#include "engine/numerictext.h"
#include "engine/profile/shapes.h"
#include "files/profileformats.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace sluvara::cases {

namespace {

// As Compute reads a field: beyond single precision is "Unknown error".
bool FitsSingle(double value)
{
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

// The messages Compute's checks give after the numeric check.
bool IsComputeRefusal(const Message &message)
{
    const std::string &title = message.title;
    return title == messages::InsufficientInputData().title || title == messages::SlopeError().title ||
           title == messages::UnknownError().title;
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

    // The seven fields' columns, Length to Side.
    std::array<std::pair<const std::string *, BatchColumn>, kFieldTextMembers.size()> fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = {&(profile.inputs.*kFieldTextMembers[i]), FieldColumn(i)};
    if (title == messages::InputError().title) {
        for (const auto &[text, column] : fields)
            if (!PassesNumericField(*text))
                return column;
        return std::nullopt;
    }
    if (!IsComputeRefusal(*message))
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

std::optional<std::string> RefusedCulvertInput(const NamedTexts &texts, const Message &refusal)
{
    // ReadCulvertInputs reads the fields Compute also has in this order, an
    // absent one as 0: first the numeric check of each, then Compute's.
    constexpr const char *kShared[] = {"length", "discharge", "diameter", "n", "slope"};
    const auto textOf = [&](std::string_view name) -> const std::string * {
        for (const auto &[given, text] : texts)
            if (given == name)
                return &text;
        return nullptr;
    };
    if (refusal.title == messages::InputError().title) {
        for (const char *name : kShared)
            if (const std::string *text = textOf(name); text && !PassesNumericField(*text))
                return name;
        return std::nullopt;
    }
    if (!IsComputeRefusal(refusal))
        return std::nullopt;
    for (const char *name : kShared) {
        const std::string *text = textOf(name);
        const double value = text ? ValueOfText(*text) : 0.0;
        if (!FitsSingle(value) || static_cast<float>(value) == 0.0f)
            return name;
    }
    return std::nullopt;
}

std::string_view ColumnJsonName(BatchColumn column)
{
    std::string_view json = kCaseFields[static_cast<std::size_t>(column)].json;
    if (const std::size_t dot = json.rfind('.'); dot != std::string_view::npos)
        json.remove_prefix(dot + 1);
    return json;
}

std::string FieldSuffix(std::string_view where, std::string_view field)
{
    std::string suffix = " (";
    if (!where.empty()) {
        suffix += where;
        suffix += ' ';
    }
    suffix += field;
    suffix += ')';
    return suffix;
}

std::string ProblemLine(const Message &message, const char *where, const char *field)
{
    std::string line = message.title + ": " + message.text;
    for (char &c : line)
        if (c == '\r')
            c = ' ';
    if (where && field)
        line += FieldSuffix(where, field);
    return line;
}

}  // namespace sluvara::cases
