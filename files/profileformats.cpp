#include "files/profileformats.h"

#include "engine/numberformat.h"
#include "engine/text.h"
#include "files/jsonwriter.h"

#include "engine/profile/fields.h"
#include "engine/profile/shapes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace sluvara {

namespace {

// A text from storage that can be read kReadPadding bytes past its start
// (StationTexts), into room that has as many spare: a short one takes one
// fixed-size copy. Returns the text's end.
char *PaddedCopy(char *p, std::string_view text)
{
    if (text.size() <= StationTexts::kReadPadding)
        std::memcpy(p, text.data(), StationTexts::kReadPadding);
    else
        std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The same as a string that needs no escaping, quotes included.
char *PaddedString(char *p, std::string_view text)
{
    *p++ = '"';
    p = PaddedCopy(p, text);
    *p++ = '"';
    return p;
}

}  // namespace

void AppendCsvField(std::string &out, std::string_view text, bool quoted)
{
    if (!quoted && text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

namespace {

void AppendPadded(std::string &out, std::string_view text, std::size_t width, bool right)
{
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    if (right)
        out.append(pad, ' ');
    out += text;
    if (!right)
        out.append(pad, ' ');
}

void AppendLine(std::string &out, std::string_view label, std::string_view value)
{
    out += "  ";
    if (value.empty()) {
        out += label;  // no trailing blanks after a value never written
    } else {
        AppendPadded(out, label, 18, false);
        out += value;
    }
    out += '\n';
}

}  // namespace

const char *ShapeName(ChannelShape shape)
{
    return ShapeInfoOf(shape).cliName;
}

const char *UnitsName(UnitSystem units)
{
    return units == UnitSystem::SI ? "si" : "english";
}

std::optional<ChannelShape> ShapeFromName(std::string_view name)
{
    return ShapeFromCliName(name);
}

std::optional<UnitSystem> UnitsFromName(std::string_view name)
{
    if (EqualsIgnoringCase(name, "english"))
        return UnitSystem::English;
    if (EqualsIgnoringCase(name, "si"))
        return UnitSystem::SI;
    return std::nullopt;
}

void AppendJsonString(std::string &out, std::string_view text)
{
    JsonWriter(out, text.size() + 2).string(text);
}

namespace {

std::optional<float> NumberOfText(std::string_view text)
{
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The bytes one station's values take at most: its brackets and separators,
// seven numbers.
constexpr std::size_t kValuesRowRoom = 6 + ProfileTable::kColumns * (JsonWriter::kNumberRoom + 2);
// The bytes the inputs' object takes at most: each key with its separator,
// seven numbers, the braces.
constexpr std::size_t kInputsRoom = 2 + 7 * (20 + JsonWriter::kNumberRoom);
// The most the "values" object takes.
std::size_t ValuesRoom(const ProfileValues &values)
{
    return 256 + kInputsRoom + values.writtenStations().size() * kValuesRowRoom;
}

void WriteValues(JsonWriter &json, const ProfileValues &values, ChannelShape shape)
{
    JsonObject o(json);
    // The seven inputs in one bounds check, as the stations below.
    const bool width = ValuesSizeKey(shape) == "width";
    o.member("inputs").direct(kInputsRoom, [&values, width](char *p) {
        const std::array<std::string_view, 7> keys = {
            "{\"length\": ",     ", \"discharge\": ",   width ? ", \"width\": " : ", \"diameter\": ",
            ", \"manningsN\": ", ", \"invertSlope\": ", ", \"controlDepth\": ",
            ", \"side\": "};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::memcpy(p, keys[i].data(), keys[i].size());
            p += keys[i].size();
            if (values.inputs[i]) {
                p = JsonWriter::writeNumber(p, *values.inputs[i]);
            } else {
                std::memcpy(p, "null", 4);
                p += 4;
            }
        }
        *p++ = '}';
        return p;
    });
    o.member("normalDepth").number(values.normalDepth);
    o.member("normalArea").number(values.normalArea);
    o.member("criticalDepth").number(values.criticalDepth);
    o.member("criticalArea").number(values.criticalArea);
    o.member("controlDepth").number(values.controlDepth);
    // All the rows' room checked once; a cell a failure left empty is null.
    const std::span<const ProfileValues::Station> stations = values.writtenStations();
    o.member("stations").direct(2 + stations.size() * kValuesRowRoom, [stations](char *p) {
        *p++ = '[';
        for (std::size_t r = 0; r < stations.size(); ++r) {
            const ProfileValues::Station &station = stations[r];
            if (r != 0) {
                *p++ = ',';
                *p++ = ' ';
            }
            *p++ = '[';
            for (int c = 0; c < ProfileTable::kColumns; ++c) {
                if (c != 0) {
                    *p++ = ',';
                    *p++ = ' ';
                }
                if (c < station.cells) {
                    p = JsonWriter::writeNumber(p, station.values[static_cast<std::size_t>(c)]);
                } else {
                    std::memcpy(p, "null", 4);
                    p += 4;
                }
            }
            *p++ = ']';
        }
        *p++ = ']';
        return p;
    });
}

}  // namespace

std::string_view ValuesSizeKey(ChannelShape shape)
{
    return std::strcmp(ShapeInfoOf(shape).sizeName, "Width") == 0 ? "width" : "diameter";
}

void AppendShortestFloat(std::string &out, float value)
{
    char text[JsonWriter::kNumberRoom];
    out.append(text, JsonWriter::writeNumber(text, value));
}

void AppendValuesJson(std::string &out, const ProfileValues &values, ChannelShape shape)
{
    JsonWriter json(out, ValuesRoom(values));
    WriteValues(json, values, shape);
}

ProfileValues ValuesFromTexts(const ProfileRecord &profile)
{
    ProfileValues values;
    const ProfileOutputs &o = profile.outputs;
    values.normalDepth = NumberOfText(o.normalDepth);
    values.normalArea = NumberOfText(o.normalArea);
    values.criticalDepth = NumberOfText(o.criticalDepth);
    values.criticalArea = NumberOfText(o.criticalArea);
    values.controlDepth = NumberOfText(profile.inputs.controlDepth);
    const FieldTexts &in = profile.inputs;
    const std::array<const std::string *, 7> fields = {&in.length,    &in.discharge,   &in.diameterOrWidth,
                                                       &in.manningsN, &in.invertSlope, &in.controlDepth,
                                                       &in.side};
    for (std::size_t i = 0; i < fields.size(); ++i)
        values.inputs[i] = NumberOfText(*fields[i]);
    if (!HasSideField(profile.shape))
        values.inputs[6] = std::nullopt;
    const std::size_t rows = std::min<std::size_t>(profile.rows.size(), ProfileTable::kRows);
    values.stationCount = static_cast<int>(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        ProfileValues::Station &station = values.stations[r];
        // A cell that is no number ends the row, as a failure would have.
        for (const std::string &cell : profile.rows[r]) {
            const std::optional<float> value = NumberOfText(cell);
            if (!value)
                break;
            station.values[static_cast<std::size_t>(station.cells++)] = *value;
        }
    }
    return values;
}

namespace {

// The stations of a profile's json as texts: room(), the most they take, and
// write(json), the whole array.
struct TextRows {
    StationRows rows;

    std::size_t room() const
    {
        std::size_t room = 2;
        for (const auto &row : rows) {
            room += 4 + 4 * ProfileTable::kColumns;
            for (const std::string &cell : row)
                room += 6 * cell.size();
        }
        return room;
    }

    void write(JsonWriter &json) const
    {
        JsonArray stations(json);
        for (const auto &row : rows) {
            JsonArray cells(stations.item());
            for (const std::string &cell : row)
                cells.item().string(cell);
        }
    }
};

// The same from a computation's StationTexts, whose cells need no escaping.
struct NumberRows {
    const StationTexts &cells;

    std::size_t room() const
    {
        return 2 + cells.rowCount() * (4 + 4 * ProfileTable::kColumns) + cells.textBytes() +
               StationTexts::kReadPadding;
    }

    void write(JsonWriter &json) const
    {
        // The room of all the rows checked once: "[" and "]", each row's
        // ", [" and "]", each cell's quotes and ", ", its text, and the
        // padded copy of the last text.
        json.direct(room(), [this](char *p) {
            *p++ = '[';
            for (std::size_t r = 0, rows = cells.rowCount(); r < rows; ++r) {
                if (r != 0) {
                    *p++ = ',';
                    *p++ = ' ';
                }
                *p++ = '[';
                for (std::size_t c = 0; c < ProfileTable::kColumns; ++c) {
                    if (c != 0) {
                        *p++ = ',';
                        *p++ = ' ';
                    }
                    p = PaddedString(p, cells.cell(r, c));
                }
                *p++ = ']';
            }
            *p++ = ']';
            return p;
        });
    }
};

// The profile's "error": null, or {"title": ..., "text": ...} with "field"
// last when the message names an input.
void WriteError(JsonObject &profile, const std::optional<Message> &error, std::string_view field)
{
    JsonWriter &json = profile.member("error");
    if (!error) {
        json.null();
        return;
    }
    JsonObject o(json);
    o.text("title", error->title);
    o.text("text", error->text);
    if (!field.empty())
        o.text("field", field);
}

template <class Rows>
void AppendJson(std::string &out, const ProfileRecord &profile, const Rows &rows,
                const std::optional<Message> &error, std::optional<std::int64_t> caseNumber,
                const ProfileValues *values, std::string_view errorField)
{
    const FieldTexts &in = profile.inputs;
    const ProfileOutputs &o = profile.outputs;

    // The most the object can take (every byte of its texts escaped as
    // \u00XX), so that no write has to grow the writer's room: the names and
    // punctuation take under 600 bytes.
    std::size_t bytes = 600 + 6 * profile.channelName.size() + rows.room();
    for (const auto member : kFieldTextMembers)
        bytes += 6 * (in.*member).size();
    for (const std::string *text :
         {&o.normalDepth, &o.normalArea, &o.criticalDepth, &o.criticalArea, &o.control})
        bytes += 6 * text->size();
    if (error)
        bytes += 16 + 6 * (error->title.size() + error->text.size() + errorField.size());
    if (values)
        bytes += ValuesRoom(*values);
    JsonWriter json(out, bytes);

    JsonObject object(json);
    if (caseNumber)
        object.member("case").integer(*caseNumber);
    object.text("shape", ShapeName(profile.shape));
    object.text("units", UnitsName(profile.units));
    object.text("channelName", profile.channelName);
    {
        JsonObject inputs = object.object("inputs");
        for (std::size_t field = 0; field < kFieldTextMembers.size(); ++field)
            inputs.text(kInputJsonKeys[field], in.*kFieldTextMembers[field]);
    }
    {
        JsonObject outputs = object.object("outputs");
        outputs.text("normalDepth", o.normalDepth);
        outputs.text("normalArea", o.normalArea);
        outputs.text("criticalDepth", o.criticalDepth);
        outputs.text("criticalArea", o.criticalArea);
        outputs.text("control", o.control);
    }
    rows.write(object.member("stations"));
    WriteError(object, error, errorField);
    if (values)
        WriteValues(object.member("values"), *values, profile.shape);
}

}  // namespace

void AppendProfileJson(std::string &out, const ProfileRecord &profile, const std::optional<Message> &error,
                       std::optional<std::int64_t> caseNumber, const ProfileValues *values,
                       std::string_view errorField)
{
    AppendProfileJson(out, profile, profile.rows, error, caseNumber, values, errorField);
}

void AppendProfileJson(std::string &out, const ProfileRecord &profile, StationRows rows,
                       const std::optional<Message> &error, std::optional<std::int64_t> caseNumber,
                       const ProfileValues *values, std::string_view errorField)
{
    AppendJson(out, profile, TextRows{rows}, error, caseNumber, values, errorField);
}

void AppendProfileJson(std::string &out, const ProfileRecord &profile, const StationTexts &cells,
                       const std::optional<Message> &error, std::optional<std::int64_t> caseNumber,
                       const ProfileValues *values, std::string_view errorField)
{
    AppendJson(out, profile, NumberRows{cells}, error, caseNumber, values, errorField);
}

std::string ProfileJson(const ProfileRecord &profile, const std::optional<Message> &error,
                        const ProfileValues *values, std::string_view errorField)
{
    std::string out;
    AppendProfileJson(out, profile, error, std::nullopt, values, errorField);
    return out;
}

void AppendStationsCsv(std::string &out, const ProfileValues &values, std::string_view lead)
{
    for (const ProfileValues::Station &station : values.writtenStations()) {
        out += lead;
        for (int c = 0; c < ProfileTable::kColumns; ++c) {
            if (c != 0)
                out += ',';
            if (c < station.cells)
                AppendShortestFloat(out, station.values[static_cast<std::size_t>(c)]);
        }
        out += '\n';
    }
}

std::string StationsCsv(const ProfileRecord &profile, const ProfileValues *values)
{
    std::string out;
    out.reserve(48 + 48 * profile.rows.size());
    for (std::size_t c = 0; c < ProfileTable::kColumns; ++c) {
        if (c != 0)
            out += ',';
        out += ProfileTable::kHeaders[c];
    }
    out += '\n';
    if (values)
        AppendStationsCsv(out, *values);
    else
        AppendStationsCsv(out, profile.rows);
    return out;
}

// Enough for a whole table of ordinary numbers; grown for the rare long one.
constexpr std::size_t kStationTextBytes = 8 * 1024;

StationTexts::StationTexts()
    : m_text(std::make_unique<char[]>(kStationTextBytes)), m_capacity(kStationTextBytes)
{
}

std::size_t StationTexts::beginCells(int row, std::size_t cells)
{
    if (row < 1 || row >= ProfileTable::kRows || cells > ProfileTable::kColumns)
        throw std::out_of_range("StationTexts: cell outside the table");
    const auto r = static_cast<std::size_t>(row - 1);
    while (m_rows <= r)
        m_cells[m_rows++].fill(Span{0, 0});
    // Room for the longest texts, and for a reader's padded copy after them.
    const std::size_t room = cells * kFixed2MaxLength + kReadPadding;
    if (m_capacity - m_used < room) {
        const std::size_t capacity = 2 * m_capacity + room;
        auto grown = std::make_unique<char[]>(capacity);
        std::memcpy(grown.get(), m_text.get(), m_used);
        m_text = std::move(grown);
        m_capacity = capacity;
    }
    return r;
}

void StationTexts::writeCell(int row, int column, double value)
{
    if (column < 0 || column >= ProfileTable::kColumns)
        throw std::out_of_range("StationTexts: cell outside the table");
    const std::size_t r = beginCells(row, 1);
    char *start = m_text.get() + m_used;
    char *end = FormatFixed2To(value, start);
    m_cells[r][static_cast<std::size_t>(column)] = {static_cast<std::uint32_t>(m_used),
                                                    static_cast<std::uint32_t>(end - start)};
    m_used += static_cast<std::size_t>(end - start);
}

void StationTexts::writeRow(int row, std::span<const double> values)
{
    // The usual call, the next row whole with room for it, skips the checks
    // of beginCells but the one of the row's number.
    const auto next = static_cast<std::size_t>(row - 1);
    std::size_t r;
    if (row >= 1 && next == m_rows && next < ProfileTable::kRows - 1 &&
        values.size() == ProfileTable::kColumns &&
        m_capacity - m_used >= ProfileTable::kColumns * kFixed2MaxLength + kReadPadding) {
        r = m_rows++;
    } else {
        r = beginCells(row, values.size());
    }
    char *const text = m_text.get();
    std::size_t used = m_used;
    for (std::size_t column = 0; column < values.size(); ++column) {
        char *end = FormatFixed2To(values[column], text + used);
        const auto length = static_cast<std::size_t>(end - (text + used));
        m_cells[r][column] = {static_cast<std::uint32_t>(used), static_cast<std::uint32_t>(length)};
        used += length;
    }
    m_used = used;
}

void AppendStationsCsv(std::string &out, const StationTexts &cells, std::string_view lead)
{
    // The room of all the rows made once: each row's lead, six commas and
    // line end, its texts, and the padded copy of the last text. The texts
    // need no quotes.
    const std::size_t rows = cells.rowCount();
    const std::size_t start = out.size();
    out.resize(start + rows * (lead.size() + ProfileTable::kColumns) + cells.textBytes() +
               StationTexts::kReadPadding);
    char *p = out.data() + start;
    for (std::size_t r = 0; r < rows; ++r) {
        std::memcpy(p, lead.data(), lead.size());
        p += lead.size();
        for (std::size_t c = 0; c < ProfileTable::kColumns; ++c) {
            p = PaddedCopy(p, cells.cell(r, c));
            *p++ = c + 1 < ProfileTable::kColumns ? ',' : '\n';
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void AppendStationsCsv(std::string &out, StationRows rows, std::string_view lead)
{
    for (const auto &row : rows) {
        out += lead;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c != 0)
                out += ',';
            AppendCsvField(out, row[c]);
        }
        out += '\n';
    }
}

std::string ProfileText(const ProfileRecord &profile)
{
    std::string out;
    out.reserve(1024 + 80 * profile.rows.size());

    const ShapeInfo &shape = ShapeInfoOf(profile.shape);
    const bool si = profile.units == UnitSystem::SI;
    out += "Shape:         ";
    out += shape.title;
    out += "\nUnits:         ";
    out += si ? "SI (metres, cubic metres per second)" : "English (feet, cubic feet per second)";
    out += "\nChannel name:  ";
    out += WithoutControlCharacters(profile.channelName);
    out += "\n\nInputs\n";

    const FieldTexts &in = profile.inputs;
    AppendLine(out, "Channel Length", in.length);
    AppendLine(out, "Discharge", in.discharge);
    AppendLine(out, shape.sizeName, in.diameterOrWidth);
    AppendLine(out, "Manning's N", in.manningsN);
    AppendLine(out, "Invert Slope", in.invertSlope);
    AppendLine(out, "Control Depth", in.controlDepth);
    // The side field only exists for the two shapes that read it.
    if (shape.side != SideField::None)
        AppendLine(out, SideFieldLabel(shape.side, profile.units), in.side);

    const ProfileOutputs &o = profile.outputs;
    out += "\nResults\n";
    AppendLine(out, "Normal Depth", o.normalDepth);
    AppendLine(out, "Normal Area", o.normalArea);
    AppendLine(out, "Critical Depth", o.criticalDepth);
    AppendLine(out, "Critical Area", o.criticalArea);
    AppendLine(out, "Control", WithoutControlCharacters(o.control));

    out += "\nStations: ";
    out += std::to_string(profile.rows.size());
    out += '\n';
    if (profile.rows.empty())
        return out;

    std::array<std::size_t, ProfileTable::kColumns> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = std::string_view(ProfileTable::kHeaders[c]).size();
        for (const auto &row : profile.rows)
            widths[c] = std::max(widths[c], row[c].size());
    }
    auto appendRow = [&](auto cellText) {
        for (std::size_t c = 0; c < widths.size(); ++c) {
            out += "  ";
            AppendPadded(out, cellText(c), widths[c], true);
        }
        while (out.back() == ' ')  // the empty cells of a row cut short
            out.pop_back();
        out += '\n';
    };
    appendRow([](std::size_t c) { return std::string_view(ProfileTable::kHeaders[c]); });
    for (const auto &row : profile.rows)
        appendRow([&row](std::size_t c) { return std::string_view(row[c]); });
    return out;
}

}  // namespace sluvara
