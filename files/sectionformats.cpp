#include "files/sectionformats.h"

#include "engine/hydraulics/design.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sluvara {

namespace {

std::string number(double value)
{
    if (!std::isfinite(value))
        return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string optionalNumber(const std::optional<double> &value)
{
    return value ? number(*value) : "null";
}

std::string list(const std::vector<double> &values)
{
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + number(values[i]);
    return out + "]";
}

void appendString(std::string &out, const std::string &text)
{
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

std::string properties(const IrregularProperties &p)
{
    std::string out =
        "{\"depth\": " + number(p.depth) + ", \"elevation\": " + number(p.elevation) +
        ", \"area\": " + number(p.area) + ", \"wettedPerimeter\": " + number(p.wettedPerimeter) +
        ", \"topWidth\": " + number(p.topWidth) + ", \"hydraulicRadius\": " + number(p.hydraulicRadius) +
        ", \"hydraulicDepth\": " + number(p.hydraulicDepth) + ", \"conveyance\": " + number(p.conveyance) +
        ", \"alpha\": " + number(p.alpha) + ", \"velocity\": " + number(p.velocity) +
        ", \"froude\": " + number(p.froude) + ", \"specificEnergy\": " + number(p.specificEnergy) +
        ", \"wetParts\": " + std::to_string(p.wetParts) + ", \"subsections\": [";
    for (std::size_t i = 0; i < p.subsections.size(); ++i) {
        const IrregularProperties::Subsection &s = p.subsections[i];
        out += (i ? ", " : "") + std::string("{\"from\": ") + number(s.fromStation) +
               ", \"to\": " + number(s.toStation) + ", \"n\": " + number(s.n) +
               ", \"area\": " + number(s.area) + ", \"wettedPerimeter\": " + number(s.wettedPerimeter) +
               ", \"conveyance\": " + number(s.conveyance) + "}";
    }
    return out + "]}";
}

std::string significant(double value)
{
    return std::isfinite(value) ? FormatSignificant(value) : "-";
}

std::string optionalSignificant(const std::optional<double> &value)
{
    return value ? significant(*value) : "-";
}

std::string padLeft(const std::string &text, std::size_t width)
{
    // Width in characters: the unit names hold a few two-byte ones.
    std::size_t characters = 0;
    for (const char ch : text)
        characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return characters >= width ? text : std::string(width - characters, ' ') + text;
}

std::string padRight(const std::string &text, std::size_t width)
{
    std::size_t characters = 0;
    for (const char ch : text)
        characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

}  // namespace

std::string SectionAnswerJson(const SectionAnswer &a)
{
    std::string out = "{\"units\": ";
    out += a.units == UnitSystem::SI ? "\"si\"" : "\"english\"";
    out += ", \"discharge\": " + number(a.discharge) + ", \"slope\": " + number(a.slope) +
           ", \"lowestElevation\": " + number(a.lowestElevation) +
           ", \"normalDepth\": " + optionalNumber(a.normalDepth) +
           ", \"normalDepths\": " + list(a.normalDepths) +
           ", \"criticalDepth\": " + optionalNumber(a.criticalDepth) +
           ", \"criticalDepths\": " + list(a.criticalDepths) +
           ", \"properties\": " + (a.properties ? properties(*a.properties) : "null") + ", \"notes\": [";
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
        if (i)
            out += ", ";
        appendString(out, a.notes[i]);
    }
    return out + "]}";
}

std::string SectionAnswerText(const SectionAnswer &a)
{
    const UnitNames u = UnitNamesOf(a.units);
    const std::string L = u.length;
    std::string out;
    const auto line = [&](const std::string &text = {}) { out += text + "\n"; };
    const auto row = [&](const std::string &label, const std::string &value, const std::string &unit = {}) {
        line("  " + padRight(label, 20) + value + (unit.empty() ? "" : " " + unit));
    };
    line(std::string("Units:          ") + (a.units == UnitSystem::SI
                                                ? "SI (metres, cubic metres per second)"
                                                : "English (feet, cubic feet per second)"));
    line("Discharge:      " + significant(a.discharge) + " " + u.discharge);
    line("Slope:          " + significant(a.slope));
    line("Lowest point:   elevation " + significant(a.lowestElevation));
    line();
    std::string critical = a.criticalDepth ? significant(*a.criticalDepth) + " " + L : "-";
    for (std::size_t i = 1; i < a.criticalDepths.size(); ++i)
        critical += (i == 1 ? " (also " : ", ") + significant(a.criticalDepths[i]) + " " + L +
                    (i + 1 == a.criticalDepths.size() ? ")" : "");
    line("Normal depth:   " + (a.normalDepth ? significant(*a.normalDepth) + " " + L : std::string("-")));
    line("Critical depth: " + critical);
    if (a.properties) {
        const IrregularProperties &p = *a.properties;
        line();
        line("At a depth of " + significant(p.depth) + " " + L + " (elevation " + significant(p.elevation) +
             ")");
        row("Area", significant(p.area), u.area);
        row("Wetted perimeter", significant(p.wettedPerimeter), L);
        row("Top width", significant(p.topWidth), L);
        row("Hydraulic radius", significant(p.hydraulicRadius), L);
        row("Hydraulic depth", significant(p.hydraulicDepth), L);
        row("Conveyance", significant(p.conveyance), u.discharge);
        row("Alpha", significant(p.alpha));
        row("Velocity", significant(p.velocity), u.velocity);
        row("Froude number", significant(p.froude));
        row("Specific energy", significant(p.specificEnergy), L);
        if (p.subsections.size() > 1) {
            line();
            line("  " + padRight("Subsection", 24) + padLeft("n", 8) +
                 padLeft(std::string("Area, ") + u.area, 14) + padLeft("Perimeter, " + L, 16) +
                 padLeft(std::string("Conveyance, ") + u.discharge, 20));
            for (const IrregularProperties::Subsection &s : p.subsections)
                line("  " + padRight(significant(s.fromStation) + " to " + significant(s.toStation), 24) +
                     padLeft(significant(s.n), 8) + padLeft(significant(s.area), 14) +
                     padLeft(significant(s.wettedPerimeter), 16) + padLeft(significant(s.conveyance), 20));
        }
    }
    if (!a.notes.empty()) {
        line();
        line("Notes");
        for (const std::string &note : a.notes)
            line("  " + note);
    }
    return out;
}

std::string SectionRatingCsv(const SectionRating &rating)
{
    std::string out = "discharge,normal_depth,critical_depth,velocity,froude,flag\n";
    const auto cell = [](const std::optional<double> &value) {
        return value ? number(*value) : std::string();
    };
    for (const SectionRatingRow &row : rating.rows)
        out += number(row.discharge) + "," + cell(row.normalDepth) + "," + cell(row.criticalDepth) + "," +
               cell(row.velocity) + "," + cell(row.froude) + "," + SectionRatingFlagText(row) + "\n";
    return out;
}

std::string SectionRatingJson(const SectionRating &rating)
{
    std::string out = "[";
    for (std::size_t i = 0; i < rating.rows.size(); ++i) {
        const SectionRatingRow &row = rating.rows[i];
        out += (i ? ", " : "") + std::string("{\"discharge\": ") + number(row.discharge) +
               ", \"normal_depth\": " + optionalNumber(row.normalDepth) +
               ", \"critical_depth\": " + optionalNumber(row.criticalDepth) +
               ", \"velocity\": " + optionalNumber(row.velocity) +
               ", \"froude\": " + optionalNumber(row.froude) + ", \"flag\": ";
        appendString(out, SectionRatingFlagText(row));
        out += "}";
    }
    return out + "]";
}

std::string SectionRatingText(const SectionRating &rating, UnitSystem units)
{
    const UnitNames u = UnitNamesOf(units);
    const std::string heads[] = {
        std::string("Discharge, ") + u.discharge, std::string("Normal depth, ") + u.length,
        std::string("Critical depth, ") + u.length, std::string("Velocity, ") + u.velocity, "Froude"};
    std::vector<std::vector<std::string>> cells;
    for (const SectionRatingRow &row : rating.rows)
        cells.push_back({significant(row.discharge), optionalSignificant(row.normalDepth),
                         optionalSignificant(row.criticalDepth), optionalSignificant(row.velocity),
                         optionalSignificant(row.froude)});
    std::size_t widths[5];
    for (std::size_t c = 0; c < 5; ++c) {
        widths[c] = heads[c].size();
        for (const auto &r : cells)
            widths[c] = std::max(widths[c], r[c].size());
    }
    std::string out;
    for (std::size_t c = 0; c < 5; ++c)
        out += (c ? "  " : "") + padLeft(heads[c], widths[c]);
    out += "\n";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t c = 0; c < 5; ++c)
            out += (c ? "  " : "") + padLeft(cells[i][c], widths[c]);
        const std::string flag = SectionRatingFlagText(rating.rows[i]);
        out += (flag.empty() ? "" : "  " + flag) + "\n";
    }
    return out;
}

std::string SectionNumberJson(double value)
{
    return number(value);
}

std::string StageDischargeCsv(const StageDischarge &table)
{
    std::string out = "depth,elevation,area,top_width,discharge,velocity\n";
    for (const StageDischargeRow &row : table.rows)
        out += number(row.depth) + "," + number(row.elevation) + "," + number(row.area) + "," +
               number(row.topWidth) + "," + number(row.discharge) + "," +
               (row.area > 0 ? number(row.velocity) : std::string()) + "\n";
    return out;
}

}  // namespace sluvara
