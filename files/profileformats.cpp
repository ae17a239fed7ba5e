#include "files/profileformats.h"

#include "engine/numberformat.h"
#include "engine/text.h"

#include "engine/profile/shapes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace sluvara {

namespace {

// The bytes a json string holds as they are.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// Writes `text` as a json string at `out` and returns the end. (A local
// pointer: a member one would be reloaded after every byte written.)
char *WriteString(char *out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    *out++ = '"';
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (kPlain[c]) {
            *out++ = static_cast<char>(c);
            ++p;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(p, end);
            if (length != 0) {
                std::memcpy(out, p, length);
                out += length;
                p += length;
            } else {
                std::memcpy(out, "\\ufffd", 6);
                out += 6;
                ++p;
            }
            continue;
        }
        *out++ = '\\';
        switch (c) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '\b': *out++ = 'b'; break;
        case '\f': *out++ = 'f'; break;
        case '\n': *out++ = 'n'; break;
        case '\r': *out++ = 'r'; break;
        case '\t': *out++ = 't'; break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        }
        ++p;
    }
    *out++ = '"';
    return out;
}

// A string that needs no escaping, quotes included, from storage that can
// be read kReadPadding bytes past its start (StationTexts), into room that
// has as many spare: a short one takes one fixed-size copy.
char *PaddedString(char *p, std::string_view text)
{
    *p++ = '"';
    if (text.size() <= StationTexts::kReadPadding)
        std::memcpy(p, text.data(), StationTexts::kReadPadding);
    else
        std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    return p;
}

// Writes json into a buffer sized beforehand for the worst case (every byte
// escaped as \u00XX). Each write still checks its room, so that a wrong
// estimate ends the program's attempt with an exception, never an overrun.
class JsonWriter {
public:
    JsonWriter(char *start, std::size_t room) : m_p(start), m_limit(start + room) {}

    char *end() const { return m_p; }

    template <std::size_t N>
    void Literal(const char (&text)[N])
    {
        need(N - 1);
        std::memcpy(m_p, text, N - 1);
        m_p += N - 1;
    }

    void String(std::string_view text)
    {
        need(6 * text.size() + 2);
        m_p = WriteString(m_p, text);
    }

    // `bytes` of room checked once, then `write(start)` returns the end of
    // what it wrote there.
    template <class Write>
    void Raw(std::size_t bytes, Write write)
    {
        need(bytes);
        m_p = write(m_p);
    }

    void Integer(std::int64_t value)
    {
        constexpr std::size_t kDigits = 24;  // any int64 with its sign
        need(kDigits);
        m_p = std::to_chars(m_p, m_p + kDigits, value).ptr;
    }

private:
    void need(std::size_t bytes) const
    {
        if (static_cast<std::size_t>(m_limit - m_p) < bytes)
            throw std::length_error("json: the room estimate fell short");
    }

    char *m_p;
    char *m_limit;
};

// Room for `text` as a json string in the worst case.
constexpr std::size_t JsonRoom(std::string_view text)
{
    return 6 * text.size() + 2;
}

// A csv field, quoted only when it holds a comma, a quote or a line break.
void AppendCsvField(std::string &out, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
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
    const std::size_t start = out.size();
    out.resize(start + JsonRoom(text));
    JsonWriter json(out.data() + start, JsonRoom(text));
    json.String(text);
    out.resize(static_cast<std::size_t>(json.end() - out.data()));
}

void AppendProfileJson(std::string &out, const ProfileRecord &profile, const std::optional<Message> &error,
                       std::optional<std::int64_t> caseNumber, const ProfileValues *values)
{
    AppendProfileJson(out, profile, profile.rows, error, caseNumber, values);
}

namespace {

// The most a float takes shortest round-trip ("-1.17549435e-38") and more.
constexpr std::size_t kFloatRoom = 24;

char *WriteFloat(char *p, float value)
{
    if (!std::isfinite(value)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    return std::to_chars(p, p + kFloatRoom, value).ptr;
}

char *WriteOptionalFloat(char *p, const std::optional<float> &value)
{
    if (value)
        return WriteFloat(p, *value);
    std::memcpy(p, "null", 4);
    return p + 4;
}

template <std::size_t N>
char *WriteLiteral(char *p, const char (&text)[N])
{
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

// The room WriteValues may take.
std::size_t ValuesRoom(const ProfileValues &values)
{
    return 256 + values.writtenStations().size() * (8 + ProfileTable::kColumns * (kFloatRoom + 2));
}

char *WriteValues(char *p, const ProfileValues &values)
{
    p = WriteLiteral(p, "{\"normalDepth\": ");
    p = WriteOptionalFloat(p, values.normalDepth);
    p = WriteLiteral(p, ", \"normalArea\": ");
    p = WriteOptionalFloat(p, values.normalArea);
    p = WriteLiteral(p, ", \"criticalDepth\": ");
    p = WriteOptionalFloat(p, values.criticalDepth);
    p = WriteLiteral(p, ", \"criticalArea\": ");
    p = WriteOptionalFloat(p, values.criticalArea);
    p = WriteLiteral(p, ", \"controlDepth\": ");
    p = WriteOptionalFloat(p, values.controlDepth);
    p = WriteLiteral(p, ", \"stations\": [");
    bool firstRow = true;
    for (const ProfileValues::Station &station : values.writtenStations()) {
        if (!firstRow)
            p = WriteLiteral(p, ", ");
        firstRow = false;
        *p++ = '[';
        for (int c = 0; c < ProfileTable::kColumns; ++c) {
            if (c != 0)
                p = WriteLiteral(p, ", ");
            if (c < station.cells)
                p = WriteFloat(p, station.values[static_cast<std::size_t>(c)]);
            else
                p = WriteLiteral(p, "null");
        }
        *p++ = ']';
    }
    return WriteLiteral(p, "]}");
}

std::optional<float> NumberOfText(std::string_view text)
{
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

void AppendShortestFloat(std::string &out, float value)
{
    char text[kFloatRoom];
    out.append(text, static_cast<std::size_t>(WriteFloat(text, value) - text));
}

void AppendValuesJson(std::string &out, const ProfileValues &values)
{
    const std::size_t start = out.size();
    out.resize(start + ValuesRoom(values));
    char *end = WriteValues(out.data() + start, values);
    out.resize(static_cast<std::size_t>(end - out.data()));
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

// The stations of a json object: room(), the most they can take, and
// write(json).
struct TextRows {
    StationRows rows;

    std::size_t room() const
    {
        std::size_t room = 0;
        for (const auto &row : rows) {
            room += 32;
            for (const std::string &cell : row)
                room += JsonRoom(cell);
        }
        return room;
    }

    template <class Writer>
    void write(Writer &json) const
    {
        bool firstRow = true;
        for (const auto &row : rows) {
            if (!firstRow)
                json.Literal(", ");
            firstRow = false;
            json.Literal("[");
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c != 0)
                    json.Literal(", ");
                json.String(row[c]);
            }
            json.Literal("]");
        }
    }
};

struct NumberRows {
    const StationTexts &cells;

    std::size_t room() const
    {
        return cells.rowCount() * (32 + 2 * ProfileTable::kColumns) + cells.textBytes() +
               StationTexts::kReadPadding;
    }

    template <class Writer>
    void write(Writer &json) const
    {
        // A row's room is checked once: ", [" and "]", each cell's quotes and
        // ", ", its text, and the padded copy of the last text.
        constexpr std::size_t kRowFrame = 4 + 4 * ProfileTable::kColumns + StationTexts::kReadPadding;
        for (std::size_t r = 0; r < cells.rowCount(); ++r) {
            json.Raw(kRowFrame + cells.rowTextBytes(r), [&](char *p) {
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
                return p;
            });
        }
    }
};

template <class Rows>
void AppendJson(std::string &out, const ProfileRecord &profile, const Rows &rows,
                const std::optional<Message> &error, std::optional<std::int64_t> caseNumber,
                const ProfileValues *values)
{
    const FieldTexts &in = profile.inputs;
    const ProfileOutputs &o = profile.outputs;

    // The room to start with, so that no write has to grow the string: the
    // keys and punctuation take under 400 bytes, a station 30 besides its cells.
    std::size_t room = 512 + JsonRoom(profile.channelName);
    for (const std::string *text :
         {&in.length, &in.discharge, &in.diameterOrWidth, &in.manningsN, &in.invertSlope, &in.controlDepth,
          &in.side, &o.normalDepth, &o.normalArea, &o.criticalDepth, &o.criticalArea, &o.control})
        room += JsonRoom(*text);
    room += rows.room();
    if (error)
        room += JsonRoom(error->title) + JsonRoom(error->text);
    if (values)
        room += 16 + ValuesRoom(*values);

    // Written into this thread's scratch buffer, sized for the worst case,
    // then appended as long as it came out: growing `out` by the worst case
    // would fill several times the object's bytes with zeros first. An
    // outlier (a huge name) gets a buffer of its own, not kept.
    constexpr std::size_t kKeptScratch = 256 * 1024;
    static thread_local std::unique_ptr<char[]> scratch;
    std::unique_ptr<char[]> outlier;
    char *buffer;
    if (room > kKeptScratch) {
        outlier.reset(new char[room]);  // not zeroed: only what is written becomes resident
        buffer = outlier.get();
    } else {
        if (!scratch)
            scratch = std::make_unique<char[]>(kKeptScratch);
        buffer = scratch.get();
    }
    JsonWriter json(buffer, room);

    json.Literal("{");
    if (caseNumber) {
        json.Literal("\"case\": ");
        json.Integer(*caseNumber);
        json.Literal(", ");
    }
    json.Literal("\"shape\": ");
    json.String(ShapeName(profile.shape));
    json.Literal(", \"units\": ");
    json.String(UnitsName(profile.units));
    json.Literal(", \"channelName\": ");
    json.String(profile.channelName);

    json.Literal(", \"inputs\": {\"length\": ");
    json.String(in.length);
    json.Literal(", \"discharge\": ");
    json.String(in.discharge);
    json.Literal(", \"diameter\": ");
    json.String(in.diameterOrWidth);
    json.Literal(", \"manningsN\": ");
    json.String(in.manningsN);
    json.Literal(", \"invertSlope\": ");
    json.String(in.invertSlope);
    json.Literal(", \"controlDepth\": ");
    json.String(in.controlDepth);
    json.Literal(", \"side\": ");
    json.String(in.side);

    json.Literal("}, \"outputs\": {\"normalDepth\": ");
    json.String(o.normalDepth);
    json.Literal(", \"normalArea\": ");
    json.String(o.normalArea);
    json.Literal(", \"criticalDepth\": ");
    json.String(o.criticalDepth);
    json.Literal(", \"criticalArea\": ");
    json.String(o.criticalArea);
    json.Literal(", \"control\": ");
    json.String(o.control);

    json.Literal("}, \"stations\": [");
    rows.write(json);
    json.Literal("], \"error\": ");
    if (error) {
        json.Literal("{\"title\": ");
        json.String(error->title);
        json.Literal(", \"text\": ");
        json.String(error->text);
        json.Literal("}");
    } else {
        json.Literal("null");
    }
    if (values) {
        json.Literal(", \"values\": ");
        json.Raw(ValuesRoom(*values), [&](char *p) { return WriteValues(p, *values); });
    }
    json.Literal("}");
    out.append(buffer, static_cast<std::size_t>(json.end() - buffer));
}

}  // namespace

void AppendProfileJson(std::string &out, const ProfileRecord &profile, StationRows rows,
                       const std::optional<Message> &error, std::optional<std::int64_t> caseNumber,
                       const ProfileValues *values)
{
    AppendJson(out, profile, TextRows{rows}, error, caseNumber, values);
}

void AppendProfileJson(std::string &out, const ProfileRecord &profile, const StationTexts &cells,
                       const std::optional<Message> &error, std::optional<std::int64_t> caseNumber,
                       const ProfileValues *values)
{
    AppendJson(out, profile, NumberRows{cells}, error, caseNumber, values);
}

std::string ProfileJson(const ProfileRecord &profile, const std::optional<Message> &error,
                        const ProfileValues *values)
{
    std::string out;
    AppendProfileJson(out, profile, error, std::nullopt, values);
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
    const std::size_t r = beginCells(row, values.size());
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
    for (std::size_t r = 0; r < cells.rowCount(); ++r) {
        out += lead;
        for (std::size_t c = 0; c < ProfileTable::kColumns; ++c) {
            if (c != 0)
                out += ',';
            out += cells.cell(r, c);
        }
        out += '\n';
    }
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
