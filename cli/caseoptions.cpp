#include "cli/caseoptions.h"

#include "cases/caseinput.h"
#include "cases/refusals.h"

#include "files/profileformats.h"

#include "cli/arguments.h"
#include "engine/text.h"

#include <algorithm>
#include <utility>

namespace sluvara::cli {

std::string RefusedOption(const CaseRequest &request, const CaseResult &result)
{
    const std::optional<BatchColumn> column = RefusedColumn(result.outcome, result.message, result.profile);
    if (!column)
        return {};
    if (*column == BatchColumn::Diameter && request.widthNamed)
        return std::string("--") + kWidthName;
    // The options and the columns are the fields table's, in its order.
    return std::string("--") + CaseOptionName(static_cast<CaseOption>(*column));
}

std::optional<bool> FullNumbersOption(const std::optional<std::string> &value)
{
    if (!value || *value == "texts")
        return false;
    if (*value == "full")
        return true;
    return std::nullopt;
}

std::string NumbersProblem(std::string_view value)
{
    return "unknown numbers '" + ValidUtf8(value) + "' (texts or full)";
}

ParsedCase ParseCaseArguments(int argc, char *const argv[], std::span<const char *const> extraOptions,
                              std::span<const Format> formats)
{
    std::vector<OptionRule> optionRules = {kHelpOption};
    for (std::size_t i = 0; i < kCaseOptionCount; ++i)
        optionRules.push_back({CaseOptionName(static_cast<CaseOption>(i))});
    optionRules.push_back({"format"});
    optionRules.push_back({"output", 'o'});
    for (const char *name : extraOptions)
        optionRules.push_back({name});
    const ParsedArguments parsed = ParseArguments(argc, argv, 2, optionRules);
    if (parsed.problem)
        return *parsed.problem;
    if (parsed.given(0))
        return HelpRequest{};
    if (!parsed.positional.empty())
        return "unexpected argument '" + ValidUtf8(parsed.positional.front()) + "'";

    std::string problem;
    const auto value = [&](std::string_view name) {
        std::size_t index = 1;
        while (optionRules[index].name != name)
            ++index;
        return SingleValue(parsed, optionRules, index, problem);
    };
    CaseOptions options;
    for (std::size_t i = 0; i < kCaseOptionCount; ++i)
        options[i] = value(CaseOptionName(static_cast<CaseOption>(i)));
    const auto formatText = value("format");
    const auto output = value("output");
    std::vector<std::optional<std::string>> extra;
    for (const char *option : extraOptions)
        extra.push_back(value(option));
    if (!problem.empty())
        return problem;

    CaseRequest request;
    request.extra = std::move(extra);
    request.widthNamed = options[static_cast<std::size_t>(CaseOption::Width)].has_value();
    auto input = CaseInputFromOptions(std::move(options));
    if (const auto *wrong = std::get_if<CaseOptionsProblem>(&input))
        return DescribeProblem(*wrong, [](std::string_view option) { return "--" + std::string(option); });
    request.input = std::move(std::get<CaseInput>(input));

    if (formatText) {
        const std::optional<Format> chosen = FormatNamed(*formatText, formats);
        if (!chosen)
            return "unknown format '" + *formatText + "' (" + FormatList(formats) + ")";
        request.format = *chosen;
    }
    if (output) {
        if (output->empty())
            return std::string("--output needs a file name");
        request.outputPath = *output;
    }
    return request;
}

}  // namespace sluvara::cli
