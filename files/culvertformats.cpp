#include "files/culvertformats.h"

#include "engine/hydraulics/design.h"
#include "engine/text.h"
#include "files/analysisformats.h"
#include "files/jsonwriter.h"
#include "files/profileformats.h"
#include "files/sectionfile.h"
#include "files/texttable.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace sluvara {

namespace {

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
    std::string out;
    {
        JsonObject o(out);
        o.text("units", UnitsName(inputs.units));
        o.text("barrel", BarrelShapeName(inputs.barrel));
        o.number("barrels", inputs.barrels);
        o.text("inlet", inputs.inlet);
        o.number("discharge", inputs.discharge);
        o.text("control", ControlName(r.control));
        o.number("headwater", r.headwater);
        {
            JsonObject inlet = o.object("inletControl");
            inlet.number("headwater", r.inletControl.headwater);
            inlet.text("condition", InletConditionName(r.inletControl.condition));
            inlet.number("form", r.inletControl.form);
        }
        {
            JsonObject outlet = o.object("outletControl");
            outlet.number("headwater", r.outletControl.headwater);
            outlet.number("tailwater", r.outletControl.tailwater);
            outlet.number("ho", r.outletControl.ho);
            outlet.text("barrelFlow", BarrelFlowName(r.outletControl.barrelFlow));
            outlet.optional("crownDistance", r.outletControl.crownDistance);
        }
        {
            JsonObject outlet = o.object("outlet");
            outlet.number("depth", r.outletDepth);
            outlet.number("velocity", r.outletVelocity);
        }
        o.number("criticalDepth", r.criticalDepth);
        o.optional("normalDepth", r.normalDepth);
        if (const auto &over = r.overtopping) {
            JsonObject top = o.object("overtopping");
            top.number("culvertDischarge", over->culvertDischarge);
            top.number("roadwayDischarge", over->roadwayDischarge);
            top.number("headOverCrest", over->headOverCrest);
        } else {
            o.member("overtopping").null();
        }
        o.texts("notes", r.notes);
    }  // the object closes here, before it is returned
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
    std::string out;
    {
        JsonWriter json(out, 64 + 448 * curve.rows.size());
        JsonArray list(json);
        for (const CulvertCurveRow &row : curve.rows) {
            const CulvertResult &r = row.result;
            JsonObject o(list.item());
            o.number("discharge", row.discharge);
            o.number("headwater", r.headwater);
            o.text("control", ControlName(r.control));
            o.number("inlet_headwater", r.inletControl.headwater);
            o.number("outlet_headwater", r.outletControl.headwater);
            o.text("barrel_flow", BarrelFlowName(r.outletControl.barrelFlow));
            o.number("culvert_discharge", culvertOf(row));
            o.number("roadway_discharge", roadwayOf(row));
            o.number("outlet_velocity", r.outletVelocity);
            // The same under the camelCase names every other json uses.
            o.number("inletHeadwater", r.inletControl.headwater);
            o.number("outletHeadwater", r.outletControl.headwater);
            o.text("barrelFlow", BarrelFlowName(r.outletControl.barrelFlow));
            o.number("culvertDischarge", culvertOf(row));
            o.number("roadwayDischarge", roadwayOf(row));
            o.number("outletVelocity", r.outletVelocity);
        }
    }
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
    return AlignedTable(headers, rows, [](std::size_t c) { return c >= 6; });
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
    return AlignedTable(headers, rows, [](std::size_t c) { return c < 2; });
}

}  // namespace sluvara
