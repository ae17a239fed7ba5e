#include "cases/optioninputs.h"

#include "engine/numerictext.h"
#include "files/analysisformats.h"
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

std::string AnalysisResultJson(const CaseInput &input, const AnalysisOptions &options)
{
    const CaseResult result = ComputeCase(input);
    std::string json;
    if (result.outcome == CaseOutcome::Refused || !result.inputs) {
        json = "{\"shape\": ";
        AppendJsonString(json, ShapeName(input.shape));
        json += ", \"units\": ";
        AppendJsonString(json, UnitsName(input.units));
        json += '}';
    } else {
        json = analysisJson(analyzeProfile(input.shape, *result.inputs, result.trace, options));
    }
    json.pop_back();  // the closing brace: "error" comes last
    json += ", \"error\": ";
    if (result.message) {
        json += "{\"title\": ";
        AppendJsonString(json, result.message->title);
        json += ", \"text\": ";
        AppendJsonString(json, result.message->text);
        json += "}}";
    } else {
        json += "null}";
    }
    return json;
}

}  // namespace sluvara::cases
