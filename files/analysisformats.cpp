#include "files/analysisformats.h"

#include "engine/profile/shapes.h"
#include "files/jsonwriter.h"
#include "files/profileformats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace sluvara {

namespace {

// ---- json

void appendProperties(JsonWriter &json, const std::optional<SectionProperties> &p,
                      const std::optional<double> *criticalSlope = nullptr)
{
    if (!p) {
        json.null();
        return;
    }
    JsonObject o(json);
    o.number("depth", p->depth);
    o.number("area", p->area);
    o.number("wettedPerimeter", p->wettedPerimeter);
    o.number("hydraulicRadius", p->hydraulicRadius);
    o.number("topWidth", p->topWidth);
    o.number("hydraulicDepth", p->hydraulicDepth);
    o.number("velocity", p->velocity);
    o.number("froude", p->froude);
    o.number("specificEnergy", p->specificEnergy);
    o.number("specificForce", p->specificForce);
    o.number("shearMax", p->shearMax);
    o.number("shearMean", p->shearMean);
    o.optional("sequentDepth", p->sequentDepth);
    if (criticalSlope)
        o.optional("slope", *criticalSlope);
}

void appendConduit(JsonWriter &json, const std::optional<ConduitAnalysis> &conduit)
{
    if (!conduit) {
        json.null();
        return;
    }
    JsonObject o(json);
    const auto &c = conduit->capacity;
    o.optional("fullDischarge", c ? std::optional(c->fullDischarge) : std::nullopt);
    o.optional("fullVelocity", c ? std::optional(c->fullVelocity) : std::nullopt);
    o.optional("maxDischarge", c ? std::optional(c->maxDischarge) : std::nullopt);
    o.optional("maxDischargeDepth", c ? std::optional(c->maxDischargeDepth) : std::nullopt);
    o.optional("maxVelocity", c ? std::optional(c->maxVelocity) : std::nullopt);
    o.optional("maxVelocityDepth", c ? std::optional(c->maxVelocityDepth) : std::nullopt);
    o.optional("dischargeRatio", conduit->dischargeRatio);
    o.numbers("normalDepths", conduit->normalDepths);
    o.textOrNull("status", conduit->status);
    o.text("note", conduit->note);
}

void appendAccuracy(JsonWriter &json, const ProfileAccuracy &accuracy)
{
    JsonObject o(json);
    {
        JsonArray stations(o.member("stations"));
        for (const AccuracyStation &s : accuracy.stations) {
            JsonObject station(stations.item());
            station.member("distance").number(s.distance);
            station.member("depth").number(s.depth);
            station.optional("converged", s.converged);
            station.optional("error", s.error);
        }
    }
    o.optional("maxError", accuracy.maxError);
}

void appendJump(JsonWriter &json, const HydraulicJump &jump)
{
    JsonObject o(json);
    if (jump.formed) {
        o.number("location", jump.location);
        o.number("fromControl", jump.fromControl);
        o.number("upstreamDepth", jump.upstreamDepth);
        o.number("sequentDepth", jump.sequentDepth);
        o.number("froude", jump.froude);
        o.number("energyLoss", jump.energyLoss);
        o.number("length", jump.length);
    } else {
        o.text("status", jump.status);
        o.text("note", jump.note);
    }
}

// ---- text

struct UnitNames {
    const char *length, *area, *velocity, *discharge, *force, *shear;
};

UnitNames unitNames(UnitSystem units)
{
    if (units == UnitSystem::SI)
        return {"m", "m2", "m/s", "m3/s", "m3", "N/m2"};
    return {"ft", "ft2", "ft/s", "cfs", "ft3", "lb/ft2"};
}

// A value for a person: `decimals` after the point, "-" where none.
std::string fixed(double value, int decimals = 4)
{
    if (!std::isfinite(value))
        return "-";
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string fixed(const std::optional<double> &value, int decimals = 4)
{
    return value ? fixed(*value, decimals) : "-";
}

std::string percent(const std::optional<double> &share)
{
    return share ? fixed(*share * 100, 3) + " %" : "-";
}

std::string padLeft(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::string padRight(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

void line(std::string &out, std::string_view text = {})
{
    out += text;
    out += '\n';
}

// A sentence for a person, in lines of at most `width` after the indent.
void paragraph(std::string &out, std::string_view text, std::size_t width = 92)
{
    std::string current;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!current.empty() && current.size() + 1 + word.size() > width) {
            line(out, "  " + current);
            current.clear();
        }
        if (!current.empty())
            current += ' ';
        current += word;
        start = end + 1;
    }
    if (!current.empty())
        line(out, "  " + current);
}

void appendPropertiesTable(std::string &out, const ProfileAnalysis &a, const UnitNames &u)
{
    struct Column {
        const char *heading;
        const std::optional<SectionProperties> *p;
    };
    std::vector<Column> columns = {{"Normal", &a.normal}, {"Critical", &a.critical}};
    if (a.atDepth)
        columns.push_back({"At depth", &a.atDepth});

    const auto row = [&](const std::string &label, auto value) {
        std::string text = padRight(label, 28);
        for (const Column &c : columns)
            text += padLeft(*c.p ? value(**c.p) : std::string("-"), 14);
        line(out, text);
    };
    const auto unit = [](const char *label, const char *name) {
        return std::string(label) + " (" + name + ")";
    };
    std::string heading = padRight("", 28);
    for (const Column &c : columns)
        heading += padLeft(c.heading, 14);
    line(out, heading);
    row(unit("Depth", u.length), [](const SectionProperties &p) { return fixed(p.depth); });
    row(unit("Area", u.area), [](const SectionProperties &p) { return fixed(p.area); });
    row(unit("Wetted perimeter", u.length),
        [](const SectionProperties &p) { return fixed(p.wettedPerimeter); });
    row(unit("Hydraulic radius", u.length),
        [](const SectionProperties &p) { return fixed(p.hydraulicRadius); });
    row(unit("Top width", u.length), [](const SectionProperties &p) { return fixed(p.topWidth); });
    row(unit("Hydraulic depth", u.length),
        [](const SectionProperties &p) { return fixed(p.hydraulicDepth); });
    row(unit("Velocity", u.velocity), [](const SectionProperties &p) { return fixed(p.velocity); });
    row("Froude number", [](const SectionProperties &p) { return fixed(p.froude); });
    row(unit("Specific energy", u.length),
        [](const SectionProperties &p) { return fixed(p.specificEnergy); });
    row(unit("Specific force", u.force), [](const SectionProperties &p) { return fixed(p.specificForce); });
    row(unit("Shear, greatest", u.shear), [](const SectionProperties &p) { return fixed(p.shearMax); });
    row(unit("Shear, mean", u.shear), [](const SectionProperties &p) { return fixed(p.shearMean); });
    row(unit("Sequent depth", u.length), [](const SectionProperties &p) { return fixed(p.sequentDepth); });
    line(out, padRight("Critical slope", 28) + padLeft("", 14) + padLeft(fixed(a.criticalSlope, 6), 14));
}

}  // namespace

std::string analysisJson(const ProfileAnalysis &a)
{
    std::string out;
    {
        JsonWriter json(out, kAnalysisJsonBytes);
        JsonObject o(json);
        writeAnalysisMembers(o, a);
    }  // the object closes here, before it is returned
    return out;
}

void writeAnalysisMembers(JsonObject &o, const ProfileAnalysis &a)
{
    o.text("shape", ShapeName(a.shape));
    o.text("units", UnitsName(a.units));
    if (a.profile) {
        JsonObject p = o.object("profile");
        p.text("slope", slopeClassName(a.profile->slope));
        if (a.profile->zone)
            p.member("zone").integer(*a.profile->zone);
        else
            p.member("zone").null();
        p.textOrNull("type", a.profile->type);
        p.text("note", a.profile->note);
    } else {
        o.member("profile").null();
    }
    appendProperties(o.member("normal"), a.normal);
    appendProperties(o.member("critical"), a.critical, &a.criticalSlope);
    if (a.atDepth)
        appendProperties(o.member("atDepth"), a.atDepth);
    appendConduit(o.member("conduit"), a.conduit);
    appendAccuracy(o.member("accuracy"), a.accuracy);
    if (a.jump)
        appendJump(o.member("jump"), *a.jump);
}

std::string analysisText(const ProfileAnalysis &a, std::string_view channelName)
{
    const UnitNames u = unitNames(a.units);
    std::string out;
    line(out, std::string("Shape:         ") + ShapeInfoOf(a.shape).title);
    line(out, std::string("Units:         ") + (a.units == UnitSystem::SI
                                                    ? "SI (metres, cubic metres per second)"
                                                    : "English (feet, cubic feet per second)"));
    line(out, "Channel name:  " + std::string(channelName));
    line(out);

    if (a.profile) {
        const ProfileClassification &p = *a.profile;
        std::string type = p.type.empty() ? "uniform flow" : p.type;
        type += std::string(" (") + slopeClassName(p.slope) + " slope";
        if (p.zone)
            type += ", zone " + std::to_string(*p.zone);
        type += ")";
        line(out, "Profile: " + type);
        paragraph(out, p.note);
    } else {
        line(out, "Profile: -");
    }
    line(out);

    appendPropertiesTable(out, a, u);
    if (!a.normal)
        line(out, "  No normal depth: uniform flow is not possible at this discharge and slope.");
    line(out);

    if (a.conduit) {
        const ConduitAnalysis &c = *a.conduit;
        const auto row = [&](const std::string &label, const std::string &value) {
            line(out, "  " + padRight(label, 34) + value);
        };
        line(out, "Conduit");
        const auto &cap = c.capacity;
        row(std::string("Full-flow discharge (") + u.discharge + ")", cap ? fixed(cap->fullDischarge) : "-");
        row(std::string("Full-flow velocity (") + u.velocity + ")", cap ? fixed(cap->fullVelocity) : "-");
        row(std::string("Greatest discharge (") + u.discharge + ")",
            cap ? fixed(cap->maxDischarge) + " at depth " + fixed(cap->maxDischargeDepth) + " " + u.length
                : "-");
        row(std::string("Greatest velocity (") + u.velocity + ")",
            cap ? fixed(cap->maxVelocity) + " at depth " + fixed(cap->maxVelocityDepth) + " " + u.length
                : "-");
        row("Discharge / full-flow discharge", fixed(c.dischargeRatio));
        std::string depths;
        for (std::size_t i = 0; i < c.normalDepths.size(); ++i)
            depths += (i > 0 ? ", " : "") + fixed(c.normalDepths[i]);
        row(std::string("Normal depths (") + u.length + ")", depths.empty() ? "none" : depths);
        row("Status", c.status.empty() ? "-" : c.status);
        paragraph(out, c.note);
        line(out);
    }

    line(out, "Accuracy of the table's distances (the same equation integrated exactly)");
    line(out, "  " + padLeft(std::string("Distance (") + u.length + ")", 16) +
                  padLeft(std::string("Depth (") + u.length + ")", 14) + padLeft("Converged", 16) +
                  padLeft("Error", 12));
    bool anyMarked = false;
    for (const AccuracyStation &s : a.accuracy.stations) {
        std::string text = "  " + padLeft(fixed(s.distance, 2), 16) + padLeft(fixed(s.depth, 4), 14) +
                           padLeft(fixed(s.converged, 2), 16) + padLeft(percent(s.error), 12);
        if (s.error && *s.error > kMarkedError) {
            text += kAnalysisMark;
            anyMarked = true;
        }
        line(out, text);
    }
    if (anyMarked)
        line(out, "  * the table's distance is off by more than 1 %");
    line(out, "  Largest error: " + percent(a.accuracy.maxError));

    if (a.jump) {
        const HydraulicJump &j = *a.jump;
        line(out);
        line(out, "Hydraulic jump");
        if (j.formed) {
            const auto row = [&](const std::string &label, const std::string &value) {
                line(out, "  " + padRight(label, 50) + value);
            };
            // The table's distances run from the control; the upstream end's
            // figure helps where the control is downstream.
            row(std::string("Location, from the control (") + u.length + ")", fixed(j.fromControl, 2));
            row(std::string("Location, from the upstream end (") + u.length + ")", fixed(j.location, 2));
            row(std::string("Depth before the jump (") + u.length + ")", fixed(j.upstreamDepth));
            row(std::string("Sequent depth after it (") + u.length + ")", fixed(j.sequentDepth));
            row("Froude number before it", fixed(j.froude));
            row(std::string("Energy loss (") + u.length + ")", fixed(j.energyLoss));
            row(std::string("Length, rectangular-channel estimate 6.1 y2 (") + u.length + ")",
                fixed(j.length, 2));
        } else {
            line(out, "  Status: " + j.status);
            paragraph(out, j.note);
        }
    }
    return out;
}

}  // namespace sluvara
