#include "files/floformat.h"

#include "engine/numberformat.h"
#include "engine/numerictext.h"
#include "engine/profile/shapes.h"
#include "engine/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace sluvara {

namespace {

constexpr int kZone = 14;
constexpr int kMaxStations = ProfileTable::kRows - 1;

// One line: every item but the last is filled with spaces to the start of the
// next zone, at least one space.
void WriteLine(std::string &out, std::initializer_list<std::string_view> items)
{
    std::string line;
    std::size_t i = 0;
    for (std::string_view item : items) {
        line += item;
        if (++i < items.size())
            line.append(kZone - line.size() % kZone, ' ');
    }
    out += line;
    out += "\r\n";
}

std::string_view InputItem(const std::string &text)
{
    return IsNumericText(text) ? std::string_view(text) : std::string_view("0");
}

bool IsCompleteRow(const std::array<std::string, ProfileTable::kColumns> &row)
{
    for (const std::string &cell : row)
        if (cell.empty())
            return false;
    return true;
}

// --- reading -------------------------------------------------------------

// The lines of the file without their ends (CR LF or LF). Text after the
// last line end is a line too, but not a whole one: the file was cut short
// there, and `cut` says so (an empty piece after it is no line, and spaces
// alone are only trailing fill).
std::vector<std::string_view> SplitLines(std::string_view bytes, bool &cut)
{
    std::vector<std::string_view> lines;
    cut = false;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (end == std::string_view::npos)
            cut = line.find_first_not_of(' ') != std::string_view::npos;
        else if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

// Items separated by runs of spaces.
std::vector<std::string_view> SplitItems(std::string_view line)
{
    std::vector<std::string_view> items;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        items.push_back(line.substr(start, i - start));
    }
    return items;
}

// Windows-1252's characters for 0x80 to 0x9F; the five bytes it leaves
// undefined stand for the C1 control of the same number, as in ICU's table.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

void AppendUtf8(std::string &out, char16_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 when the bytes are valid UTF-8, else Windows-1252 (older files were
// written in the system's 8-bit code page); the result is UTF-8.
std::string DecodeText(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        AppendUtf8(text, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t{b});
    }
    return text;
}

// The value of a numeric item, or nullopt when it is not a number or lies
// beyond what a double holds.
std::optional<double> NumberOf(std::string_view item)
{
    if (!IsNumericText(item))
        return std::nullopt;
    const double value = ValueOfText(item);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// The "0.00" form, keeping the sign of a negative zero: a cell the
// computation showed as "-0.00" comes back as "-0.00".
std::string Fixed2(double value)
{
    return value == 0 && std::signbit(value) ? std::string("-0.00") : FormatFixed2(value);
}

// Plain decimal, no exponent and no trailing zeros: 0.013, 2, 500.
std::string PlainDecimal(double value)
{
    if (value == 0)
        return "0";  // -0 too
    char buffer[1100];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return FormatFixed2(value);  // cannot happen: the buffer holds any double
    return std::string(buffer, end);
}

bool ReadInputs(std::string_view line, ChannelShape shape, FieldTexts &fields)
{
    const std::vector<std::string_view> items = SplitItems(line);
    const bool side = HasSideField(shape);
    if (items.size() != (side ? 7u : 6u))
        return false;
    std::vector<double> values;
    for (std::string_view item : items) {
        const std::optional<double> value = NumberOf(item);
        if (!value)
            return false;
        values.push_back(*value);
    }
    fields.length = PlainDecimal(values[0]);
    fields.discharge = PlainDecimal(values[1]);
    fields.diameterOrWidth = PlainDecimal(values[2]);
    fields.manningsN = PlainDecimal(values[3]);
    fields.invertSlope = PlainDecimal(values[4]);
    // After a Compute the closed conduits show the control depth as "0.00".
    fields.controlDepth = side ? PlainDecimal(values[5]) : Fixed2(values[5]);
    if (side)
        fields.side = PlainDecimal(values[6]);
    return true;
}

std::optional<std::string> OutputValue(std::string_view item)
{
    if (item == "----")
        return std::string("----");
    const std::optional<double> value = NumberOf(item);
    if (!value)
        return std::nullopt;
    return *value == 0 ? std::string("----") : FormatFixed2(*value);
}

bool ReadOutputs(std::string_view line, ProfileOutputs &outputs)
{
    std::string *const values[] = {&outputs.normalDepth, &outputs.normalArea, &outputs.criticalDepth,
                                   &outputs.criticalArea};
    std::size_t i = 0;
    for (std::string *value : values) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (start == i)
            return false;
        const std::optional<std::string> text = OutputValue(line.substr(start, i - start));
        if (!text)
            return false;
        *value = *text;
    }
    // The control word is the rest of the line, as written (a stray CR
    // could not be written back).
    std::string control = WithoutLineBreaks(DecodeText(line.substr(i)));
    control.erase(0, control.find_first_not_of(' '));
    outputs.control = std::move(control);
    return true;
}

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(' ') == std::string_view::npos;
}

bool ReadRows(const std::vector<std::string_view> &lines, std::size_t first,
              std::vector<std::array<std::string, ProfileTable::kColumns>> &rows)
{
    std::size_t last = lines.size();
    while (last > first && IsBlankLine(lines[last - 1]))
        --last;  // blank lines after the table end nothing
    if (last - first > static_cast<std::size_t>(kMaxStations))
        return false;
    for (std::size_t l = first; l < last; ++l) {
        const std::vector<std::string_view> items = SplitItems(lines[l]);
        if (items.size() != ProfileTable::kColumns)
            return false;
        std::array<std::string, ProfileTable::kColumns> row;
        for (int c = 0; c < ProfileTable::kColumns; ++c) {
            const std::optional<double> value = NumberOf(items[static_cast<std::size_t>(c)]);
            if (!value)
                return false;
            row[static_cast<std::size_t>(c)] = Fixed2(*value);
        }
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace

std::string WriteProfileFile(const ProfileRecord &profile)
{
    const ShapeInfo &shape = ShapeInfoOf(profile.shape);
    const FieldTexts &in = profile.inputs;
    const ProfileOutputs &out = profile.outputs;

    const std::string_view sideLabel = SideFieldName(shape.side);
    std::string_view sideValue;
    if (shape.side != SideField::None)
        sideValue = InputItem(in.side);

    std::string bytes;
    WriteLine(bytes, {shape.fileKeyword});
    WriteLine(bytes, {profile.units == UnitSystem::English ? "English Units" : "SI Units"});
    WriteLine(bytes, {WithoutLineBreaks(profile.channelName)});
    WriteLine(bytes, {"Length", "Discharge", "Diameter", "Manning's n", "Slope", "Control Depth", sideLabel});
    WriteLine(bytes,
              {InputItem(in.length), InputItem(in.discharge), InputItem(in.diameterOrWidth),
               InputItem(in.manningsN), InputItem(in.invertSlope), InputItem(in.controlDepth), sideValue});
    WriteLine(bytes, {"Normal Depth", "XSec Area", "Crit. Depth", "XSec Area", "Control Location"});
    WriteLine(bytes, {out.normalDepth, out.normalArea, out.criticalDepth, out.criticalArea,
                      WithoutLineBreaks(out.control)});
    WriteLine(bytes, {""});
    WriteLine(bytes, {"Distance", "Depth", "Energy", "Area", "Velocity", "Top", "F+M"});

    int written = 0;
    for (const auto &row : profile.rows) {
        if (!IsStation(row) || !IsCompleteRow(row) || written == kMaxStations)
            break;
        WriteLine(bytes, {row[0], row[1], row[2], row[3], row[4], row[5], row[6]});
        ++written;
    }
    return bytes;
}

FloReadResult ReadProfileFile(std::string_view bytes)
{
    FloReadResult result;
    ProfileRecord &profile = result.profile;
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);  // the byte order mark of Windows editors
    bool cut = false;
    const std::vector<std::string_view> lines = SplitLines(text, cut);
    // A value is never read from a line the file was cut inside: "English
    // Units" cut short would read as SI, "190.55" as "19.00". Only the shape
    // keyword (which must match whole) and the lines of fixed labels may lack
    // their line end.
    const std::size_t cutLine = cut ? lines.size() - 1 : lines.size();
    const auto whole = [&](std::size_t line) { return line < lines.size() && line != cutLine; };

    if (lines.empty())
        return result;  // an empty file
    const std::optional<ChannelShape> shape = ShapeFromFileKeyword(lines[0]);
    if (!shape) {
        result.failure = FloFailure::UnknownChannelType;
        return result;
    }
    profile.shape = *shape;
    result.reached = FloStage::Shape;

    if (!whole(1))
        return result;
    profile.units = lines[1] == "English Units" ? UnitSystem::English : UnitSystem::SI;
    result.reached = FloStage::Units;

    if (!whole(2))
        return result;
    // A lone CR inside the name could not be written back.
    profile.channelName = WithoutLineBreaks(DecodeText(lines[2]));
    result.reached = FloStage::Name;

    // Line 4 holds the input labels.
    if (!whole(4) || !ReadInputs(lines[4], *shape, profile.inputs)) {
        profile.inputs = {};
        return result;
    }
    result.reached = FloStage::Inputs;

    // Line 6 holds the output labels.
    if (!whole(6) || !ReadOutputs(lines[6], profile.outputs)) {
        profile.outputs = {};
        return result;
    }
    result.reached = FloStage::Outputs;

    // Line 8 is empty, line 9 holds the column headings; a file that ends
    // inside a table row is refused.
    if (lines.size() < 9 || (cut && cutLine >= 9) || !ReadRows(lines, 9, profile.rows)) {
        profile.rows.clear();
        return result;
    }
    result.reached = FloStage::Rows;
    result.failure = FloFailure::None;
    return result;
}

std::optional<Message> FloFailureMessage(FloFailure failure)
{
    switch (failure) {
    case FloFailure::None: return std::nullopt;
    case FloFailure::UnknownChannelType: return messages::FileOpenUnknownType();
    case FloFailure::General: return messages::FileOpenGeneral();
    }
    return messages::FileOpenGeneral();
}

bool HoldsProfile(const ProfileRecord &profile)
{
    const bool hasStation = StationCount(profile.rows) > 0;
    return !IsProfileMissing(profile.inputs.required(), hasStation ? profile.rows.front()[0] : "");
}

}  // namespace sluvara
