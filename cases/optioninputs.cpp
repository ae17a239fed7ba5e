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
    {
        JsonWriter writer(json, kAnalysisJsonBytes);
        JsonObject o(writer);
        if (result.outcome == CaseOutcome::Refused || !result.inputs) {
            o.text("shape", ShapeName(input.shape));
            o.text("units", UnitsName(input.units));
        } else {
            writeAnalysisMembers(o, analyzeProfile(input.shape, *result.inputs, result.trace, options));
        }
        if (result.message) {
            JsonObject error = o.object("error");
            error.text("title", result.message->title);
            error.text("text", result.message->text);
            if (nameField)
                if (const auto column = RefusedColumn(result.outcome, result.message, result.profile))
                    error.text("field", ColumnJsonName(*column));
        } else {
            o.member("error").null();
        }
    }  // the object closes here, before it is returned
    return json;
}

}  // namespace sluvara::cases
