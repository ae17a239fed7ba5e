#include "files/sectionformats.h"

#include "engine/hydraulics/design.h"
#include "files/analysisformats.h"
#include "files/designformats.h"
#include "files/jsonwriter.h"
#include "files/profileformats.h"
#include "files/texttable.h"

#include <cmath>

namespace sluvara {

namespace {

void appendProperties(JsonWriter &json, const IrregularProperties &p)
{
    JsonObject o(json);
    o.number("depth", p.depth);
    o.number("elevation", p.elevation);
    o.number("area", p.area);
    o.number("wettedPerimeter", p.wettedPerimeter);
    o.number("topWidth", p.topWidth);
    o.number("hydraulicRadius", p.hydraulicRadius);
    o.number("hydraulicDepth", p.hydraulicDepth);
    o.number("conveyance", p.conveyance);
    o.number("alpha", p.alpha);
    o.number("velocity", p.velocity);
    o.number("froude", p.froude);
    o.number("specificEnergy", p.specificEnergy);
    o.member("wetParts").integer(p.wetParts);
    JsonArray subsections(o.member("subsections"));
    for (const IrregularProperties::Subsection &s : p.subsections) {
        JsonObject so(subsections.item());
        so.number("from", s.fromStation);
        so.number("to", s.toStation);
        so.number("n", s.n);
        so.number("area", s.area);
        so.number("wettedPerimeter", s.wettedPerimeter);
        so.number("conveyance", s.conveyance);
    }
}

std::string significant(double value)
{
    return std::isfinite(value) ? FormatSignificant(value) : "-";
}

std::string optionalSignificant(const std::optional<double> &value)
{
    return value ? significant(*value) : "-";
}

}  // namespace

std::string SectionAnswerJson(const SectionAnswer &a)
{
    std::string out;
    {
        JsonWriter json(out, 2048);
        JsonObject o(json);
        o.text("units", UnitsName(a.units));
        o.number("discharge", a.discharge);
        o.number("slope", a.slope);
        o.number("lowestElevation", a.lowestElevation);
        o.optional("normalDepth", a.normalDepth);
        o.numbers("normalDepths", a.normalDepths);
        o.optional("criticalDepth", a.criticalDepth);
        o.numbers("criticalDepths", a.criticalDepths);
        if (a.properties)
            appendProperties(o.member("properties"), *a.properties);
        else
            o.member("properties").null();
        o.texts("notes", a.notes);
    }  // the object closes here, before it is returned
    return out;
}

std::string SectionAnswerText(const SectionAnswer &a)
{
    const UnitNames u = UnitNamesOf(a.units);
    const std::string L = u.length;
    std::string out;
    const auto line = [&](const std::string &text = {}) { out += text + "\n"; };
    const auto row = [&](const std::string &label, const std::string &value, const std::string &unit = {}) {
        line("  " + PadRight(label, 20) + value + (unit.empty() ? "" : " " + unit));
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
            line("  " + PadRight("Subsection", 24) + PadLeft("n", 8) +
                 PadLeft(std::string("Area, ") + u.area, 14) + PadLeft("Perimeter, " + L, 16) +
                 PadLeft(std::string("Conveyance, ") + u.discharge, 20));
            for (const IrregularProperties::Subsection &s : p.subsections)
                line("  " + PadRight(significant(s.fromStation) + " to " + significant(s.toStation), 24) +
                     PadLeft(significant(s.n), 8) + PadLeft(significant(s.area), 14) +
                     PadLeft(significant(s.wettedPerimeter), 16) + PadLeft(significant(s.conveyance), 20));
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
        return value ? jsonNumber(*value) : std::string();
    };
    for (const SectionRatingRow &row : rating.rows)
        out += jsonNumber(row.discharge) + "," + cell(row.normalDepth) + "," + cell(row.criticalDepth) + "," +
               cell(row.velocity) + "," + cell(row.froude) + "," + SectionRatingFlagText(row) + "\n";
    return out;
}

std::string SectionRatingJson(const SectionRating &rating)
{
    std::string out;
    {
        JsonWriter json(out, 64 + 256 * rating.rows.size());
        JsonArray list(json);
        for (const SectionRatingRow &row : rating.rows) {
            JsonObject o(list.item());
            WriteRatingRow(o, row, SectionRatingFlagText(row));
        }
    }
    return out;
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
        out += (c ? "  " : "") + PadLeft(heads[c], widths[c]);
    out += "\n";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t c = 0; c < 5; ++c)
            out += (c ? "  " : "") + PadLeft(cells[i][c], widths[c]);
        const std::string flag = SectionRatingFlagText(rating.rows[i]);
        out += (flag.empty() ? "" : "  " + flag) + "\n";
    }
    return out;
}

std::string StageDischargeCsv(const StageDischarge &table)
{
    std::string out = "depth,elevation,area,top_width,discharge,velocity\n";
    for (const StageDischargeRow &row : table.rows)
        out += jsonNumber(row.depth) + "," + jsonNumber(row.elevation) + "," + jsonNumber(row.area) + "," +
               jsonNumber(row.topWidth) + "," + jsonNumber(row.discharge) + "," +
               (row.area > 0 ? jsonNumber(row.velocity) : std::string()) + "\n";
    return out;
}

}  // namespace sluvara
