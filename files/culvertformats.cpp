#include "files/culvertformats.h"

#include "engine/hydraulics/design.h"
#include "engine/text.h"
#include "files/analysisformats.h"
#include "files/profileformats.h"
#include "files/sectionfile.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace sluvara {

namespace {

void member(std::string &out, std::string_view name, double value, bool first = false)
{
    if (!first)
        out += ", ";
    AppendJsonString(out, name);
    out += ": ";
    out += jsonNumber(value);
}

void member(std::string &out, std::string_view name, std::string_view text, bool first = false)
{
    if (!first)
        out += ", ";
    AppendJsonString(out, name);
    out += ": ";
    AppendJsonString(out, text);
}

void optionalMember(std::string &out, std::string_view name, const std::optional<double> &value)
{
    out += ", ";
    AppendJsonString(out, name);
    out += ": ";
    out += value ? jsonNumber(*value) : std::string("null");
}

std::string withUnit(double value, const char *unit)
{
    std::string text = FormatSignificant(value);
    if (*unit) {
        text += ' ';
        text += unit;
    }
    return text;
}

void line(std::string &out, std::string_view label, const std::string &value)
{
    out += "  ";
    out += label;
    out.append(label.size() < 20 ? 20 - label.size() : 1, ' ');
    out += value;
    out += '\n';
}

// Characters, not bytes: "³" is two bytes.
std::size_t widthOf(const std::string &s)
{
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Columns right-aligned (the last ones left-aligned from `leftFrom`), two
// spaces apart, no trailing blanks.
template <std::size_t N>
std::string table(const std::array<std::string, N> &headers,
                  const std::vector<std::array<std::string, N>> &rows, std::size_t leftFrom)
{
    std::array<std::size_t, N> widths{};
    for (std::size_t c = 0; c < N; ++c) {
        widths[c] = widthOf(headers[c]);
        for (const auto &row : rows)
            widths[c] = std::max(widths[c], widthOf(row[c]));
    }
    std::string out;
    const auto append = [&](const std::array<std::string, N> &row) {
        for (std::size_t c = 0; c < N; ++c) {
            if (c)
                out += "  ";
            const std::size_t pad = widths[c] - widthOf(row[c]);
            if (c < leftFrom)
                out.append(pad, ' ');
            out += row[c];
            if (c >= leftFrom)
                out.append(pad, ' ');
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '\n';
    };
    append(headers);
    for (const auto &row : rows)
        append(row);
    return out;
}

double roadwayOf(const CulvertCurveRow &row)
{
    return row.result.overtopping ? row.result.overtopping->roadwayDischarge : 0.0;
}

double culvertOf(const CulvertCurveRow &row)
{
    return row.result.overtopping ? row.result.overtopping->culvertDischarge : row.discharge;
}

}  // namespace

std::string CulvertJson(const CulvertInputs &inputs, const CulvertResult &r)
{
    std::string out = "{";
    member(out, "units", inputs.units == UnitSystem::SI ? "si" : "english", true);
    member(out, "barrel", BarrelShapeName(inputs.barrel));
    member(out, "barrels", inputs.barrels);
    member(out, "inlet", inputs.inlet);
    member(out, "discharge", inputs.discharge);
    member(out, "control", ControlName(r.control));
    member(out, "headwater", r.headwater);
    out += ", \"inletControl\": {";
    member(out, "headwater", r.inletControl.headwater, true);
    member(out, "condition", InletConditionName(r.inletControl.condition));
    member(out, "form", r.inletControl.form);
    out += "}, \"outletControl\": {";
    member(out, "headwater", r.outletControl.headwater, true);
    member(out, "tailwater", r.outletControl.tailwater);
    member(out, "ho", r.outletControl.ho);
    member(out, "barrelFlow", BarrelFlowName(r.outletControl.barrelFlow));
    optionalMember(out, "crownDistance", r.outletControl.crownDistance);
    out += "}, \"outlet\": {";
    member(out, "depth", r.outletDepth, true);
    member(out, "velocity", r.outletVelocity);
    out += '}';
    member(out, "criticalDepth", r.criticalDepth);
    optionalMember(out, "normalDepth", r.normalDepth);
    out += ", \"overtopping\": ";
    if (const auto &o = r.overtopping) {
        out += '{';
        member(out, "culvertDischarge", o->culvertDischarge, true);
        member(out, "roadwayDischarge", o->roadwayDischarge);
        member(out, "headOverCrest", o->headOverCrest);
        out += '}';
    } else {
        out += "null";
    }
    out += ", \"notes\": [";
    for (std::size_t i = 0; i < r.notes.size(); ++i) {
        if (i)
            out += ", ";
        AppendJsonString(out, r.notes[i]);
    }
    out += "]}";
    return out;
}

std::string CulvertText(const CulvertInputs &inputs, const CulvertResult &r)
{
    const UnitNames units = UnitNamesOf(inputs.units);
    const InletConfiguration *inlet = FindInlet(inputs.inlet);
    std::string out = "Barrel:         ";
    out += std::to_string(inputs.barrels) + " " + BarrelShapeName(inputs.barrel) +
           (inputs.barrels == 1 ? " barrel, " : " barrels, ");
    if (inputs.barrel == BarrelShape::Box)
        out += withUnit(inputs.span, units.length) + " span x " + withUnit(inputs.diameter, units.length) +
               " rise";
    else
        out += withUnit(inputs.diameter, units.length) + " diameter";
    out += ", " + withUnit(inputs.length, units.length) + " long, slope " + FormatSignificant(inputs.slope) +
           ", n " + FormatSignificant(inputs.n) + "\n";
    out += "Inlet:          ";
    out +=
        inlet ? std::string(inlet->name) + " (" + inlet->description + "), ke " + FormatSignificant(inlet->ke)
              : inputs.inlet;
    out += "\nDischarge:      " + withUnit(inputs.discharge, units.discharge) + "\n\n";
    line(out, "Control", ControlName(r.control));
    line(out, "Headwater", withUnit(r.headwater, units.length));
    line(out, "Inlet control",
         withUnit(r.inletControl.headwater, units.length) + " (" +
             InletConditionName(r.inletControl.condition) + ", form " + std::to_string(r.inletControl.form) +
             ")");
    line(out, "Outlet control",
         withUnit(r.outletControl.headwater, units.length) + " (" +
             BarrelFlowName(r.outletControl.barrelFlow) + ")");
    line(out, "Tailwater", withUnit(r.outletControl.tailwater, units.length));
    line(out, "ho", withUnit(r.outletControl.ho, units.length));
    line(out, "Outlet depth", withUnit(r.outletDepth, units.length));
    line(out, "Outlet velocity", withUnit(r.outletVelocity, units.velocity));
    line(out, "Critical depth", withUnit(r.criticalDepth, units.length));
    line(out, "Normal depth", r.normalDepth ? withUnit(*r.normalDepth, units.length) : std::string("none"));
    if (const auto &o = r.overtopping) {
        line(out, "Culvert discharge", withUnit(o->culvertDischarge, units.discharge));
        line(out, "Roadway discharge", withUnit(o->roadwayDischarge, units.discharge));
        line(out, "Head over crest", withUnit(o->headOverCrest, units.length));
    }
    if (!r.notes.empty()) {
        out += "\nNotes\n";
        for (const std::string &note : r.notes)
            out += "  " + note + "\n";
    }
    return out;
}

std::string CulvertCurveCsv(const CulvertCurve &curve)
{
    std::string out =
        "discharge,headwater,control,inlet_headwater,outlet_headwater,barrel_flow,culvert_discharge,"
        "roadway_discharge,outlet_velocity\n";
    for (const CulvertCurveRow &row : curve.rows) {
        const CulvertResult &r = row.result;
        out += jsonNumber(row.discharge) + ',' + jsonNumber(r.headwater) + ',' + ControlName(r.control) +
               ',' + jsonNumber(r.inletControl.headwater) + ',' + jsonNumber(r.outletControl.headwater) +
               ',' + BarrelFlowName(r.outletControl.barrelFlow) + ',' + jsonNumber(culvertOf(row)) + ',' +
               jsonNumber(roadwayOf(row)) + ',' + jsonNumber(r.outletVelocity) + '\n';
    }
    return out;
}

std::string CulvertCurveJson(const CulvertCurve &curve)
{
    std::string out = "[";
    for (std::size_t i = 0; i < curve.rows.size(); ++i) {
        const CulvertCurveRow &row = curve.rows[i];
        const CulvertResult &r = row.result;
        if (i)
            out += ", ";
        out += '{';
        member(out, "discharge", row.discharge, true);
        member(out, "headwater", r.headwater);
        member(out, "control", ControlName(r.control));
        member(out, "inlet_headwater", r.inletControl.headwater);
        member(out, "outlet_headwater", r.outletControl.headwater);
        member(out, "barrel_flow", BarrelFlowName(r.outletControl.barrelFlow));
        member(out, "culvert_discharge", culvertOf(row));
        member(out, "roadway_discharge", roadwayOf(row));
        member(out, "outlet_velocity", r.outletVelocity);
        out += '}';
    }
    out += ']';
    return out;
}

std::string CulvertCurveText(const CulvertCurve &curve, UnitSystem units)
{
    const UnitNames names = UnitNamesOf(units);
    const std::array<std::string, 8> headers = {std::string("Discharge, ") + names.discharge,
                                                std::string("Headwater, ") + names.length,
                                                std::string("Inlet, ") + names.length,
                                                std::string("Outlet, ") + names.length,
                                                std::string("Roadway, ") + names.discharge,
                                                std::string("Velocity, ") + names.velocity,
                                                "Control",
                                                "Barrel"};
    std::vector<std::array<std::string, 8>> rows;
    rows.reserve(curve.rows.size());
    for (const CulvertCurveRow &row : curve.rows) {
        const CulvertResult &r = row.result;
        rows.push_back({FormatSignificant(row.discharge), FormatSignificant(r.headwater),
                        FormatSignificant(r.inletControl.headwater),
                        FormatSignificant(r.outletControl.headwater), FormatSignificant(roadwayOf(row)),
                        FormatSignificant(r.outletVelocity), ControlName(r.control),
                        BarrelFlowName(r.outletControl.barrelFlow)});
    }
    return table(headers, rows, 6);
}

std::string InletListText()
{
    const std::array<std::string, 9> headers = {"Inlet", "Barrel", "Form", "K", "M", "c", "Y", "Ks", "ke"};
    std::vector<std::array<std::string, 9>> rows;
    for (const InletConfiguration &inlet : InletConfigurations())
        rows.push_back({inlet.name, BarrelShapeName(inlet.shape), std::to_string(inlet.form),
                        FormatSignificant(inlet.K), FormatSignificant(inlet.M), FormatSignificant(inlet.c),
                        FormatSignificant(inlet.Y), FormatSignificant(inlet.Ks),
                        FormatSignificant(inlet.ke)});
    // Names and barrels read left to right, numbers line up on the right.
    std::string out;
    std::array<std::size_t, 9> widths{};
    for (std::size_t c = 0; c < 9; ++c) {
        widths[c] = headers[c].size();
        for (const auto &row : rows)
            widths[c] = std::max(widths[c], row[c].size());
    }
    const auto append = [&](const std::array<std::string, 9> &row) {
        for (std::size_t c = 0; c < 9; ++c) {
            if (c)
                out += "  ";
            const std::size_t pad = widths[c] - row[c].size();
            if (c >= 2)
                out.append(pad, ' ');
            out += row[c];
            if (c < 2)
                out.append(pad, ' ');
        }
        out += '\n';
    };
    append(headers);
    for (const auto &row : rows)
        append(row);
    return out;
}

}  // namespace sluvara
