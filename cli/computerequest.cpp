#include "cli/computerequest.h"

#include "cases/caseinput.h"

#include "cli/commands.h"
#include "cli/printing.h"

#include "files/profileformats.h"

#include <cstring>

namespace sluvara::cli {

using namespace sluvara::cases;

namespace {

std::size_t OptionIndex(std::string_view name)
{
    std::size_t i = 0;
    while (i < kComputeOptions.size() && name != kComputeOptions[i])
        ++i;
    return i;
}

// Whether `text` is UTF-8 that Qt's conversion would give back unchanged.
bool IsValidUtf8(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        std::size_t length = 1;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high)
            return false;
        for (std::size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += length;
    }
    return true;
}

}  // namespace

std::variant<ComputeRequest, std::string> MakeComputeRequest(const ComputeValues &values)
{
    const auto value = [&](const char *name) -> const std::optional<std::string> & {
        return values[OptionIndex(name)];
    };
    const auto &formatText = value("format");
    const auto &output = value("output");

    ComputeRequest request;
    CaseOptions options;
    for (std::size_t i = 0; i < kCaseOptionCount; ++i)
        options[i] = value(CaseOptionName(static_cast<CaseOption>(i)));
    auto input = CaseInputFromOptions(std::move(options));
    if (const auto *problem = std::get_if<CaseOptionsProblem>(&input))
        return DescribeProblem(*problem, [](std::string_view name) { return "--" + std::string(name); });
    request.input = std::move(std::get<CaseInput>(input));

    if (formatText) {
        if (*formatText == "text")
            request.format = ComputeFormat::Text;
        else if (*formatText == "csv")
            request.format = ComputeFormat::Csv;
        else if (*formatText == "json")
            request.format = ComputeFormat::Json;
        else if (*formatText == "flo")
            request.format = ComputeFormat::Flo;
        else
            return "unknown format '" + *formatText + "' (text, csv, json or flo)";
    }
    if (output) {
        if (output->empty())
            return std::string("--output needs a file name");
        request.output = *output;
    }
    return request;
}

std::string RenderComputed(const CaseResult &result, ComputeFormat format)
{
    switch (format) {
    case ComputeFormat::Csv: return StationsCsv(result.profile);
    case ComputeFormat::Json: {
        std::string json = ProfileJson(result.profile, result.message);
        json += '\n';
        return json;
    }
    case ComputeFormat::Text:
    case ComputeFormat::Flo: break;
    }
    return ProfileText(result.profile);
}

int FinishCompute(const CaseResult &result, bool saveRefused, const std::function<std::string()> &render,
                  const std::function<std::optional<std::string>(std::string_view)> &write)
{
    if (result.outcome == CaseOutcome::Refused) {
        if (result.message)
            PrintMessage(*result.message);
        return kExitRefused;
    }

    // Save refuses a profile that is not there, as the window does.
    if (saveRefused) {
        if (result.message)
            PrintMessage(*result.message);
        PrintMessage(messages::SavingError());
        return result.outcome == CaseOutcome::Failed ? kExitFailed : kExitRefused;
    }

    const auto writeFailure = write(render());
    if (writeFailure)
        PrintProblem("compute", *writeFailure);
    if (result.message)
        PrintMessage(*result.message);
    if (writeFailure)
        return kExitOutputFailed;
    return result.outcome == CaseOutcome::Failed ? kExitFailed : kExitOk;
}

std::optional<int> RunQuickCompute(int argc, char *argv[])
{
    // Only what Qt's parser would read the same way: --NAME VALUE or
    // --NAME=VALUE of a known option, each once, in valid UTF-8.
    ComputeValues values;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with("--") || !IsValidUtf8(arg))
            return std::nullopt;
        std::string_view name = arg.substr(2);
        std::optional<std::string_view> value;
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const std::size_t index = OptionIndex(name);
        if (index == kComputeOptions.size() || values[index])
            return std::nullopt;
        if (!value) {
            if (i + 1 >= argc || !IsValidUtf8(argv[i + 1]))
                return std::nullopt;
            value = argv[++i];
        }
        values[index] = std::string(*value);
    }
    const auto made = MakeComputeRequest(values);
    const auto *request = std::get_if<ComputeRequest>(&made);
    if (!request || request->output || request->format == ComputeFormat::Flo)
        return std::nullopt;

    const CaseResult result = ComputeCase(request->input);
    return FinishCompute(
        result, false, [&] { return RenderComputed(result, request->format); },
        [](std::string_view data) { return WriteStandardOutput(data); });
}

}  // namespace sluvara::cli
