#include "cli/optioninputs.h"

#include "engine/numerictext.h"
#include "files/analysisformats.h"
#include "files/profileformats.h"

#include <cmath>

namespace sluvara::cli {

namespace {

constexpr std::array<const char *, kCaseOptionCount> kOptionNames = {
    "shape", "units", "length",        "discharge", "diameter", "width",
    "n",     "slope", "control-depth", "side",      "name",
};

std::optional<std::string> &Option(CaseOptions &options, CaseOption option)
{
    return options[static_cast<std::size_t>(option)];
}

}  // namespace

const char *CaseOptionName(CaseOption option)
{
    return kOptionNames[static_cast<std::size_t>(option)];
}

std::optional<CaseOption> CaseOptionFromName(std::string_view name, char separator)
{
    for (std::size_t i = 0; i < kCaseOptionCount; ++i) {
        const std::string_view known = kOptionNames[i];
        if (known.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t c = 0; c < known.size() && same; ++c)
            same = known[c] == '-' ? name[c] == separator : name[c] == known[c];
        if (same)
            return static_cast<CaseOption>(i);
    }
    return std::nullopt;
}

std::variant<CaseInput, CaseOptionsProblem> CaseInputFromOptions(CaseOptions options)
{
    using Kind = CaseOptionsProblem::Kind;
    CaseInput input;
    const std::optional<std::string> &shapeText = Option(options, CaseOption::Shape);
    if (!shapeText)
        return CaseOptionsProblem{Kind::Missing, CaseOption::Shape, {}};
    const auto shape = ShapeFromName(*shapeText);
    if (!shape)
        return CaseOptionsProblem{Kind::UnknownShape, CaseOption::Shape, *shapeText};
    input.shape = *shape;

    if (const std::optional<std::string> &unitsText = Option(options, CaseOption::Units)) {
        const auto units = UnitsFromName(*unitsText);
        if (!units)
            return CaseOptionsProblem{Kind::UnknownUnits, CaseOption::Units, *unitsText};
        input.units = *units;
    }

    std::optional<std::string> &diameter = Option(options, CaseOption::Diameter);
    std::optional<std::string> &width = Option(options, CaseOption::Width);
    if (diameter && width)
        return CaseOptionsProblem{Kind::BothDiameterAndWidth, CaseOption::Width, {}};
    if (!diameter)
        diameter = std::move(width);
    for (const CaseOption required :
         {CaseOption::Length, CaseOption::Discharge, CaseOption::Diameter, CaseOption::N, CaseOption::Slope})
        if (!Option(options, required))
            return CaseOptionsProblem{Kind::Missing, required, {}};

    FieldTexts &fields = input.fields;
    fields.length = std::move(*Option(options, CaseOption::Length));
    fields.discharge = std::move(*Option(options, CaseOption::Discharge));
    fields.diameterOrWidth = std::move(*diameter);
    fields.manningsN = std::move(*Option(options, CaseOption::N));
    fields.invertSlope = std::move(*Option(options, CaseOption::Slope));
    fields.controlDepth = Option(options, CaseOption::ControlDepth).value_or("");
    fields.side = Option(options, CaseOption::Side).value_or("");
    if (const std::optional<std::string> &name = Option(options, CaseOption::Name))
        input.name = WithoutLineBreaks(*name);
    return input;
}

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

}  // namespace sluvara::cli
