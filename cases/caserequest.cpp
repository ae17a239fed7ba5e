#include "cases/caserequest.h"

#include "engine/hydraulics/irregularsection.h"
#include "files/sectionfile.h"
#include "files/sectionformats.h"

#include "cases/caseinput.h"
#include "cases/computecase.h"
#include "cases/optioninputs.h"
#include "cases/refusals.h"
#include "engine/hydraulics/culvert.h"
#include "engine/messages.h"
#include "files/culvertformats.h"
#include "files/jsonwriter.h"
#include "files/profileformats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <set>
#include <string>

namespace sluvara::cases {

namespace {

using Json = nlohmann::json;

std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// {"error": {"title", "text"}}, and "field" naming the input refused when
// `field` is not empty.
std::string ErrorAnswer(const Message &message, std::string_view field = {})
{
    std::string answer;
    {
        JsonObject o(answer);
        JsonObject error(o.member("error"));
        error.text("title", message.title);
        error.text("text", message.text);
        if (!field.empty())
            error.text("field", field);
    }
    return answer;
}

// The parser's reason without the bytes it last read (they are the user's,
// and may hold anything): "syntax error while parsing value - invalid
// literal; last read: 'no'" is "illegal value".
std::string ParseFailure(const Json::parse_error &error)
{
    std::string_view what = error.what();
    const std::size_t dash = what.find(" - ");
    what = dash == std::string_view::npos ? std::string_view("syntax error") : what.substr(dash + 3);
    what = what.substr(0, what.find(';'));
    if (what == "invalid literal")
        return "illegal value";
    return std::string(what);
}

// Why a key of the request's object is given twice, or "" when none is.
// Spellings of one option ("control-depth", "control_depth") are one key.
class DuplicateKeys {
public:
    bool operator()(int depth, Json::parse_event_t event, const Json &parsed)
    {
        if (event == Json::parse_event_t::key && depth == 1 && m_problem.empty()) {
            const std::string &key = parsed.get_ref<const std::string &>();
            const std::string name = canonical(key);
            if (!m_seen.insert(name).second)
                m_problem =
                    (name == "command" ? "The key " : "The option ") + Quoted(name) + " is given twice.";
        }
        return true;
    }
    const std::string &problem() const { return m_problem; }

private:
    static std::string canonical(const std::string &key)
    {
        if (key == "at_depth")
            return "at-depth";
        if (key == "upstream_depth")
            return "upstream-depth";
        if (const auto option = CaseOptionFromName(key, '_'))
            return CaseOptionName(*option);
        return key;
    }

    std::set<std::string> m_seen;
    std::string m_problem;
};

// The text of a request's value: a string as it is, a number in its
// shortest form; nullopt with `problem` set for anything else.
std::optional<std::string> ValueText(const std::string &key, const Json &value, std::string &problem)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number()) {
        // Every number is read as a double, as a json reader in a browser would.
        const double number = value.get<double>();
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return std::string(digits, end);
    }
    problem = "The value of " + Quoted(key) + " must be a text or a number";
    return std::nullopt;
}

std::string RequestErrorOf(std::string_view why);

// {"command": "culvert", ...}: the culvert's inputs by the names of its
// command-line options (with - or _), texts or numbers; its answer as
// `culvert --format json` gives it, or the refusal.
std::string AnswerCulvert(const Json &request)
{
    NamedTexts texts;
    for (const auto &[key, value] : request.items()) {
        if (key == "command" || value.is_null())
            continue;
        std::string name = key;
        std::replace(name.begin(), name.end(), '_', '-');
        std::string problem;
        const std::optional<std::string> text = ValueText(key, value, problem);
        if (!text)
            return RequestErrorOf(problem + ".");
        texts.emplace_back(std::move(name), *text);
    }
    CulvertInputs inputs;
    if (const auto refusal = ReadCulvertInputsWithFiles(texts, inputs))
        return ErrorAnswer(*refusal, RefusedCulvertInput(texts, *refusal).value_or(""));
    const CulvertOutcome outcome = ComputeCulvert(inputs);
    if (outcome.error)
        return ErrorAnswer(*outcome.error);
    return CulvertJson(inputs, outcome.result);
}

std::string RequestErrorOf(std::string_view why)
{
    return ErrorAnswer(Message{"Request Error", std::string(why), MessageIcon::Information});
}

}  // namespace

namespace {

// {"command": "section"}: the section as a section file has it, with the
// discharge (or depth) and slope as numbers.
std::string SectionRequestAnswer(const Json &request)
{
    Json section = Json::object();
    std::optional<double> discharge, depth, slope;
    for (const auto &[key, value] : request.items()) {
        if (key == "command")
            continue;
        if (key == "discharge" || key == "depth" || key == "slope") {
            if (!value.is_number())
                return RequestError(Quoted(key) + " must be a number.");
            (key == "discharge" ? discharge : key == "depth" ? depth : slope) = value.get<double>();
        } else if (key == "units" || key == "points" || key == "roughness" || key == "banks" ||
                   key == "compositeN") {
            section[key] = value;
        } else {
            return RequestError("Unknown option " + Quoted(key) + ".");
        }
    }
    if (!slope)
        return RequestError("A section request needs a \"slope\".");
    const SectionFileRead read = ParseSectionFile(section.dump());
    if (!read.section)
        return ErrorAnswer(Message{"Section Error", read.error, MessageIcon::Information});
    const SectionOutcome outcome = SolveSection({*read.section, *slope, discharge, depth});
    if (!outcome.answer)
        return ErrorAnswer(Message{"Section Error", outcome.error, MessageIcon::Information});
    return SectionAnswerJson(*outcome.answer);
}

}  // namespace

std::string RequestError(std::string_view why)
{
    return ErrorAnswer(Message{"Request Error", std::string(why), MessageIcon::Information});
}

std::string AnswerRequest(std::string_view line)
{
    DuplicateKeys duplicates;
    Json request;
    try {
        request = Json::parse(line.begin(), line.end(), std::ref(duplicates));
    } catch (const Json::parse_error &error) {
        return RequestError("The request is not valid json: " + ParseFailure(error) + " at byte " +
                            std::to_string(error.byte) + ".");
    } catch (const Json::out_of_range &) {
        // 1e99999: a number no double holds.
        return RequestError("The request is not valid json: a number is out of range.");
    } catch (const Json::exception &) {
        return RequestError("The request is not valid json.");
    }
    if (!request.is_object())
        return RequestError("The request must be a json object.");
    if (!duplicates.problem().empty())
        return RequestError(duplicates.problem());

    const auto command = request.find("command");
    if (command == request.end())
        return RequestError("The request names no \"command\".");
    const bool isText = command->is_string();
    if (isText && command->get_ref<const std::string &>() == "section")
        return SectionRequestAnswer(request);
    const bool analyze = isText && command->get_ref<const std::string &>() == "analyze";
    if (isText && command->get_ref<const std::string &>() == "culvert")
        return AnswerCulvert(request);
    if (!analyze && !(isText && command->get_ref<const std::string &>() == "compute"))
        return RequestError(
            "Unknown command " +
            (isText ? Quoted(command->get_ref<const std::string &>()) : std::string("(not a text)")) +
            ": the commands are \"compute\", \"analyze\", \"culvert\" and \"section\".");

    CaseOptions options;
    AnalysisOptions analysis;
    // Keys in the order of their bytes, as the reply to a request with
    // several problems has always named the first of them.
    for (const auto &[key, value] : request.items()) {
        if (key == "command")
            continue;
        if (analyze &&
            (key == "at-depth" || key == "at_depth" || key == "upstream-depth" || key == "upstream_depth")) {
            const bool at = key[0] == 'a';
            const char *name = at ? "at-depth" : "upstream-depth";
            if (value.is_null())
                continue;
            std::string problem;
            const std::optional<std::string> text = ValueText(key, value, problem);
            if (!text)
                return RequestError(problem + ".");
            const std::optional<double> depth = AnalysisDepth(*text);
            if (!depth)
                return RequestError(Quoted(name) + " needs a depth above 0.");
            (at ? analysis.atDepth : analysis.upstreamDepth) = depth;
            continue;
        }
        auto option = CaseOptionFromName(key, '-');
        if (!option)
            option = CaseOptionFromName(key, '_');
        if (!option)
            return RequestError("Unknown option " + Quoted(key) + ".");
        if (value.is_null())
            continue;  // as if it were not given
        std::string problem;
        std::optional<std::string> &slot = options[static_cast<std::size_t>(*option)];
        slot = ValueText(key, value, problem);
        if (!slot)
            return RequestError(problem + ".");
    }

    auto input = CaseInputFromOptions(std::move(options));
    if (const auto *problem = std::get_if<CaseOptionsProblem>(&input)) {
        std::string why = DescribeProblem(*problem, Quoted);
        why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
        return RequestError(why + ".");
    }
    if (analyze)
        return AnalysisResultJson(std::get<CaseInput>(input), analysis, true);
    const CaseResult result = ComputeCase(std::get<CaseInput>(input));
    const auto column = RefusedColumn(result.outcome, result.message, result.profile);
    return ProfileJson(result.profile, result.message, &result.values,
                       column ? ColumnJsonName(*column) : std::string_view());
}

}  // namespace sluvara::cases
