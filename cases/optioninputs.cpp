#include "cases/optioninputs.h"

#include "cases/refusals.h"
#include "engine/numerictext.h"
#include "files/analysisformats.h"
#include "files/jsonwriter.h"
#include "files/profileformats.h"

#include <cmath>

namespace sluvara::cases {

std::optional<double> AnalysisDepth(const std::string &text)
{
    if (!PassesNumericField(text))
        return std::nullopt;
    const double value = ValueOfText(text);
    if (!std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

std::string AnalysisResultJson(const CaseInput &input, const AnalysisOptions &options, bool nameField)
{
    const CaseResult result = ComputeCase(input);
    std::string json;
    if (result.outcome == CaseOutcome::Refused || !result.inputs) {
        JsonObject o(json);
        o.text("shape", ShapeName(input.shape));
        o.text("units", UnitsName(input.units));
    } else {
        json = analysisJson(analyzeProfile(input.shape, *result.inputs, result.trace, options));
    }
    json.pop_back();  // the closing brace: "error" comes last
    json += ", \"error\": ";
    if (result.message) {
        JsonObject error(json);
        error.text("title", result.message->title);
        error.text("text", result.message->text);
        if (nameField)
            if (const auto column = RefusedColumn(result.outcome, result.message, result.profile))
                error.text("field", ColumnJsonName(*column));
    } else {
        json += "null";
    }
    json += '}';
    return json;
}

}  // namespace sluvara::cases
