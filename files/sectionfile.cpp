#include "files/sectionfile.h"

#include "engine/text.h"
#include "files/analysisformats.h"
#include "files/jsonwriter.h"
#include "files/profileformats.h"
#include "files/savefile.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <system_error>

#include <sys/stat.h>

namespace sluvara {

namespace {

using nlohmann::json;

std::optional<double> numberOf(const json &value)
{
    if (!value.is_number())
        return std::nullopt;
    return value.get<double>();
}

SectionFileRead failure(std::string error)
{
    SectionFileRead read;
    read.error = std::move(error);
    return read;
}

SectionFileRead parseJson(std::string_view text)
{
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded())
        return failure("The section file is not valid JSON.");
    if (!document.is_object())
        return failure("The section file must hold one JSON object.");
    IrregularSection section;
    if (const auto units = document.find("units"); units != document.end()) {
        if (*units == "english")
            section.units = UnitSystem::English;
        else if (*units == "si")
            section.units = UnitSystem::SI;
        else
            return failure("\"units\" must be \"english\" or \"si\".");
    }
    const auto points = document.find("points");
    if (points == document.end() || !points->is_array())
        return failure("The section file has no \"points\" list.");
    for (std::size_t i = 0; i < points->size(); ++i) {
        const json &point = (*points)[i];
        const auto station = point.is_array() && point.size() == 2 ? numberOf(point[0]) : std::nullopt;
        const auto elevation = point.is_array() && point.size() == 2 ? numberOf(point[1]) : std::nullopt;
        if (!station || !elevation)
            return failure("Point " + std::to_string(i + 1) + " must be [station, elevation], two numbers.");
        section.points.push_back({*station, *elevation});
    }
    const auto roughness = document.find("roughness");
    if (roughness == document.end() || !roughness->is_object())
        return failure("The section file has no \"roughness\" object.");
    SectionRoughness &r = section.roughness;
    const auto member = [&](const char *name) -> std::optional<double> {
        const auto found = roughness->find(name);
        return found == roughness->end() ? std::nullopt : numberOf(*found);
    };
    if (roughness->contains("n")) {
        const auto n = member("n");
        if (!n)
            return failure("The roughness \"n\" must be a number.");
        r.n = *n;
    } else if (roughness->contains("breaks")) {
        r.kind = RoughnessKind::Breaks;
        const json &breaks = (*roughness)["breaks"];
        if (!breaks.is_array())
            return failure("The roughness \"breaks\" must be a list of [station, n].");
        for (std::size_t i = 0; i < breaks.size(); ++i) {
            const json &b = breaks[i];
            const auto station = b.is_array() && b.size() == 2 ? numberOf(b[0]) : std::nullopt;
            const auto n = b.is_array() && b.size() == 2 ? numberOf(b[1]) : std::nullopt;
            if (!station || !n)
                return failure("n break " + std::to_string(i + 1) + " must be [station, n], two numbers.");
            r.breaks.push_back({*station, *n});
        }
    } else {
        r.kind = RoughnessKind::Banks;
        const auto left = member("left"), channel = member("channel"), right = member("right");
        if (!left || !channel || !right)
            return failure(
                "The roughness must be {\"n\": n}, {\"breaks\": [[station, n], ...]} or {\"left\": n, "
                "\"channel\": n, \"right\": n}.");
        r.left = *left;
        r.channel = *channel;
        r.right = *right;
        const auto banks = document.find("banks");
        if (banks == document.end() || !banks->is_array() || banks->size() != 2 || !numberOf((*banks)[0]) ||
            !numberOf((*banks)[1]))
            return failure(
                "Left overbank, channel and right overbank n need \"banks\": [left, right], two "
                "stations.");
        r.leftBank = (*banks)[0].get<double>();
        r.rightBank = (*banks)[1].get<double>();
    }
    if (const auto composite = document.find("compositeN"); composite != document.end()) {
        if (!composite->is_boolean())
            return failure("\"compositeN\" must be true or false.");
        section.compositeN = composite->get<bool>();
    }
    SectionFileRead read;
    read.section = std::move(section);
    return read;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<double> cellNumber(std::string_view cell)
{
    cell = trimmed(cell);
    if (!cell.empty() && cell.front() == '+')
        cell.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (cell.empty() || result.ec != std::errc() || result.ptr != cell.data() + cell.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

SectionFileRead parseCsv(std::string_view text, UnitSystem units)
{
    IrregularSection section;
    section.units = units;
    section.roughness.kind = RoughnessKind::Breaks;
    std::size_t row = 0;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++row;
        if (trimmed(line).empty())
            continue;
        std::vector<std::string_view> cells;
        for (std::size_t from = 0;;) {
            const std::size_t comma = line.find(',', from);
            cells.push_back(
                line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
            if (comma == std::string_view::npos)
                break;
            from = comma + 1;
        }
        const bool header = first && !cellNumber(cells[0]);
        first = false;
        if (header)
            continue;
        if (cells.size() < 2 || cells.size() > 3)
            return failure("Row " + std::to_string(row) +
                           " must be station,elevation or station,elevation,n.");
        std::optional<double> values[3];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c == 2 && trimmed(cells[c]).empty())
                continue;
            values[c] = cellNumber(cells[c]);
            if (!values[c])
                return failure("Row " + std::to_string(row) + ", column " + std::to_string(c + 1) + ": \"" +
                               std::string(trimmed(cells[c])) + "\" is not a number.");
        }
        section.points.push_back({*values[0], *values[1]});
        if (values[2])
            section.roughness.breaks.push_back({*values[0], *values[2]});
    }
    if (section.roughness.breaks.empty())
        return failure(
            "The section file gives no Manning's n: add it as a third column, station,elevation,n.");
    if (section.roughness.breaks.size() == 1 && !section.points.empty() &&
        section.roughness.breaks[0].station == section.points.front().station) {
        section.roughness.kind = RoughnessKind::Single;
        section.roughness.n = section.roughness.breaks[0].n;
        section.roughness.breaks.clear();
    }
    SectionFileRead read;
    read.section = std::move(section);
    return read;
}

}  // namespace

SectionFileRead ParseSectionFile(std::string_view text, UnitSystem csvUnits)
{
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return failure("The section file is empty.");
    return text[start] == '{' ? parseJson(text) : parseCsv(text, csvUnits);
}

SectionFileRead ReadSectionFile(const std::string &path, UnitSystem csvUnits)
{
    // Opening a FIFO would wait for a writer: refused before it is opened.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
        return failure("The section file " + path + " cannot be read: " + std::string(kFifoRefusal));
    std::string reason;
    const std::optional<std::string> text =
        ReadWholeFile(path, static_cast<std::int64_t>(kMaxSectionFileBytes), &reason);
    if (!text)
        return failure(reason.empty() ? "The section file " + path + " is larger than 4 MiB."
                                      : "The section file " + path + " cannot be read: " + reason);
    return ParseSectionFile(*text, csvUnits);
}

namespace {

// [[a, b], ...]: each item's two numbers.
template <class Items, class First, class Second>
void WritePairs(JsonWriter &writer, const Items &items, First first, Second second)
{
    JsonArray list(writer);
    for (const auto &item : items) {
        JsonArray pair(list.item());
        pair.item().number(item.*first);
        pair.item().number(item.*second);
    }
}

}  // namespace

std::string SectionFileJson(const IrregularSection &section)
{
    const SectionRoughness &r = section.roughness;
    std::string out;
    {
        JsonWriter writer(out, 256 + 64 * (section.points.size() + r.breaks.size()));
        writer.literal("{\n  \"units\": ");
        writer.string(UnitsName(section.units));
        writer.literal(",\n  \"points\": ");
        WritePairs(writer, section.points, &SectionPoint::station, &SectionPoint::elevation);
        writer.literal(",\n  \"roughness\": ");
        switch (r.kind) {
        case RoughnessKind::Single: JsonObject(writer).number("n", r.n); break;
        case RoughnessKind::Breaks: {
            JsonObject n(writer);
            WritePairs(n.member("breaks"), r.breaks, &NBreak::station, &NBreak::n);
            break;
        }
        case RoughnessKind::Banks: {
            {
                JsonObject n(writer);
                n.number("left", r.left);
                n.number("channel", r.channel);
                n.number("right", r.right);
            }
            writer.literal(",\n  \"banks\": ");
            JsonArray banks(writer);
            banks.item().number(r.leftBank);
            banks.item().number(r.rightBank);
            break;
        }
        }
        if (section.compositeN)
            writer.literal(",\n  \"compositeN\": true");
        writer.literal("\n}\n");
    }
    return out;
}

std::optional<Message> ReadCulvertInputsWithFiles(const NamedTexts &texts, CulvertInputs &inputs)
{
    NamedTexts rest;
    const std::string *path = nullptr;
    bool otherTailwater = false;
    UnitSystem units = UnitSystem::English;
    for (const auto &entry : texts) {
        const auto &[name, text] = entry;
        if (name == "tailwater-section") {
            if (path)
                return Message{kCulvertErrorTitle, "The culvert input \"tailwater-section\" is given twice.",
                               MessageIcon::Information};
            path = &text;
            continue;
        }
        otherTailwater = otherTailwater || name == "tailwater" || name == "tailwater-channel";
        if (name == "units" && EqualsIgnoringCase(text, "si"))
            units = UnitSystem::SI;
        rest.push_back(entry);
    }
    if (!path)
        return ReadCulvertInputs(rest, inputs);
    if (otherTailwater) {
        const IrregularSection unread;
        return ReadCulvertInputs(rest, inputs, &unread);
    }
    const SectionFileRead read = ReadSectionFile(*path, units);
    if (!read.section)
        return Message{kCulvertErrorTitle, "The section downstream: " + read.error, MessageIcon::Warning};
    return ReadCulvertInputs(rest, inputs, &*read.section);
}

}  // namespace sluvara
