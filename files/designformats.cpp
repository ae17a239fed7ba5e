#include "files/designformats.h"

#include "engine/profile/shapes.h"
#include "files/analysisformats.h"
#include "files/jsonwriter.h"
#include "files/profileformats.h"
#include "files/texttable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace sluvara {

namespace {

// The unit a solved quantity is in; "" for n, slopes and side slopes.
const char *UnitOf(const DesignAnswer &answer, DesignQuantity quantity)
{
    const UnitNames names = UnitNamesOf(answer.units);
    switch (quantity) {
    case DesignQuantity::Discharge: return names.discharge;
    case DesignQuantity::Size:
    case DesignQuantity::Depth: return names.length;
    case DesignQuantity::Side:
        return ShapeInfoOf(answer.shape).side == SideField::SideHeight ? names.length : "";
    case DesignQuantity::ManningsN:
    case DesignQuantity::Slope: break;
    }
    return "";
}

std::string WithUnit(double value, const char *unit)
{
    if (!std::isfinite(value))
        return "none";
    std::string text = FormatSignificant(value);
    if (*unit) {
        text += ' ';
        text += unit;
    }
    return text;
}

std::string WithUnit(const std::optional<double> &value, const char *unit)
{
    return value ? WithUnit(*value, unit) : std::string("none");
}

void AppendLine(std::string &out, std::string_view label, const std::string &value)
{
    out += "  ";
    out += label;
    out.append(label.size() < 20 ? 20 - label.size() : 1, ' ');
    out += value;
    out += '\n';
}

std::string RatingCell(const std::optional<double> &value)
{
    return value ? jsonNumber(*value) : std::string();
}

}  // namespace

std::string DesignJson(const DesignAnswer &answer)
{
    const DesignResult &result = answer.result;
    std::string out;
    {
        JsonObject o(out);
        o.text("shape", ShapeName(answer.shape));
        o.text("units", UnitsName(answer.units));
        o.text("solve", answer.solveName);
        o.optional("value", result.value);
        if (result.sizesPipe) {
            if (const auto &size = result.standardSize) {
                JsonObject s = o.object("standardSize");
                s.text("label", size->label);
                s.number("diameter", size->diameter);
                s.number("depth", size->depth);
                s.number("velocity", size->velocity);
            } else {
                o.member("standardSize").null();
            }
        }
        if (const auto &p = result.properties) {
            JsonObject po = o.object("properties");
            po.number("depth", p->depth);
            po.number("area", p->area);
            po.number("wettedPerimeter", p->wettedPerimeter);
            po.number("hydraulicRadius", p->hydraulicRadius);
            po.number("topWidth", p->topWidth);
            po.number("hydraulicDepth", p->hydraulicDepth);
            po.number("velocity", p->velocity);
            po.number("froude", p->froude);
            po.number("specificEnergy", p->specificEnergy);
            po.number("specificForce", p->specificForce);
            po.number("shearMax", p->shearMax);
            po.number("shearMean", p->shearMean);
            po.optional("sequentDepth", p->sequentDepth);
            po.optional("criticalDepth", result.criticalDepth);
            po.optional("criticalSlope", result.criticalSlope);
        } else {
            o.member("properties").null();
        }
        o.texts("notes", result.notes);
    }  // the object closes here, before it is returned
    return out;
}

std::string DesignText(const DesignAnswer &answer)
{
    const DesignResult &result = answer.result;
    const UnitNames units = UnitNamesOf(answer.units);
    std::string out = "Shape:          ";
    out += ShapeInfoOf(answer.shape).title;
    out += "\nUnits:          ";
    out += answer.units == UnitSystem::SI ? "SI (metres, cubic metres per second)"
                                          : "English (feet, cubic feet per second)";
    out += "\nSolved for:     ";
    out += answer.solveName;
    out += " = ";
    out += WithUnit(result.value, UnitOf(answer, answer.unknown));
    out += '\n';
    if (result.sizesPipe) {
        out += "Standard size:  ";
        if (const auto &size = result.standardSize)
            out += size->label + " (" + WithUnit(size->diameter, units.length) + "): normal depth " +
                   WithUnit(size->depth, units.length) + ", velocity " +
                   WithUnit(size->velocity, units.velocity);
        else
            out += "none";
        out += '\n';
    }
    if (const auto &p = result.properties) {
        out += "\nUniform flow at a depth of " + WithUnit(p->depth, units.length) + "\n";
        AppendLine(out, "Discharge", WithUnit(result.solved.discharge, units.discharge));
        AppendLine(out, "Area", WithUnit(p->area, units.area));
        AppendLine(out, "Wetted perimeter", WithUnit(p->wettedPerimeter, units.length));
        AppendLine(out, "Hydraulic radius", WithUnit(p->hydraulicRadius, units.length));
        AppendLine(out, "Top width", WithUnit(p->topWidth, units.length));
        AppendLine(out, "Hydraulic depth", WithUnit(p->hydraulicDepth, units.length));
        AppendLine(out, "Velocity", WithUnit(p->velocity, units.velocity));
        AppendLine(out, "Froude number", WithUnit(p->froude, ""));
        AppendLine(out, "Specific energy", WithUnit(p->specificEnergy, units.length));
        AppendLine(out, "Critical depth", WithUnit(result.criticalDepth, units.length));
        AppendLine(out, "Critical slope", WithUnit(result.criticalSlope, ""));
        AppendLine(out, "Shear, greatest", WithUnit(p->shearMax, units.shear));
        AppendLine(out, "Shear, mean", WithUnit(p->shearMean, units.shear));
    }
    if (!result.notes.empty()) {
        out += "\nNotes\n";
        for (const std::string &note : result.notes)
            out += "  " + note + "\n";
    }
    return out;
}

std::string RatingCsv(const std::vector<RatingRow> &rows)
{
    std::string out = "discharge,normal_depth,critical_depth,velocity,froude,flag\n";
    for (const RatingRow &row : rows) {
        out += jsonNumber(row.discharge);
        for (const auto *value : {&row.normalDepth, &row.criticalDepth, &row.velocity, &row.froude}) {
            out += ',';
            out += RatingCell(*value);
        }
        out += ',';
        out += RatingFlagText(row.flag);
        out += '\n';
    }
    return out;
}

std::string RatingJson(const std::vector<RatingRow> &rows)
{
    std::string out;
    {
        JsonWriter json(out, 64 + 256 * rows.size());
        JsonArray list(json);
        for (const RatingRow &row : rows) {
            JsonObject o(list.item());
            WriteRatingRow(o, row, RatingFlagText(row.flag));
        }
    }
    return out;
}

std::string RatingText(const std::vector<RatingRow> &rows, UnitSystem units)
{
    const UnitNames names = UnitNamesOf(units);
    const std::array<std::string, 6> headers = {std::string("Discharge, ") + names.discharge,
                                                std::string("Normal depth, ") + names.length,
                                                std::string("Critical depth, ") + names.length,
                                                std::string("Velocity, ") + names.velocity,
                                                "Froude",
                                                ""};
    std::vector<std::array<std::string, 6>> cells;
    cells.reserve(rows.size());
    for (const RatingRow &row : rows) {
        const auto text = [](const std::optional<double> &value) {
            return value ? FormatSignificant(*value) : std::string("-");
        };
        cells.push_back({FormatSignificant(row.discharge), text(row.normalDepth), text(row.criticalDepth),
                         text(row.velocity), text(row.froude), RatingFlagText(row.flag)});
    }
    return AlignedTable(headers, cells, [](std::size_t c) { return c >= 5; });
}

}  // namespace sluvara
