#include "report/profilenotes.h"

#include "engine/hydraulics/sectionproperties.h"
#include "engine/numberformat.h"
#include "engine/profile/computecommand.h"
#include "engine/units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

namespace sluvara {

namespace {

// "0.00" like the table, whatever the locale.
std::string fixed2(double value)
{
    return FormatFixed2(value);
}

std::string percent(double share)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, share * 100, std::chars_format::fixed, 1);
    return std::string(buffer, end.ptr) + " %";
}

// The shortest text that reads back as the value (Manning's n as typed).
std::string shortest(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, end.ptr);
}

struct Units {
    std::string length, discharge, velocity;
};

Units unitsOf(UnitSystem system)
{
    return {UnitText(Quantity::Length, system), UnitText(Quantity::Discharge, system),
            UnitText(Quantity::Velocity, system)};
}

std::string withUnit(double value, const std::string &unit)
{
    return fixed2(value) + " " + unit;
}

// Why a profile stopped short of the channel's length: the depth it was
// stepping toward, or a conduit's crown where the depth was held.
std::string endReason(const ProfileTrace &trace, const SectionGeometry &geometry, float lastDepth)
{
    const double crown = fullDepth(geometry);
    const auto atCrown = [&](double depth) { return std::isfinite(crown) && depth >= crown * (1 - 1e-6); };
    if (atCrown(lastDepth))
        return "it reached the crown";
    // The plans: toward critical depth from a subcritical control on a steep
    // slope or a supercritical one on a mild slope; otherwise toward normal
    // depth, which is the crown where the conduit cannot carry the flow.
    const bool steep = trace.yc > trace.yn;
    const bool towardCritical = steep ? !trace.upstream : trace.upstream;
    if (towardCritical)
        return "it reached critical depth";
    return atCrown(trace.yn) ? "it reached the crown" : "it reached normal depth";
}

}  // namespace

ProfileNotes NotesForProfile(ChannelShape shape, const ProfileInputs &inputs, const ProfileTrace &trace,
                             std::optional<double> upstreamDepth)
{
    ProfileNotes notes;
    if (!trace.planned || trace.stationCount == 0)
        return notes;
    AnalysisOptions options;
    options.upstreamDepth = upstreamDepth;
    const ProfileAnalysis analysis = analyzeProfile(shape, inputs, trace, options);
    const SectionGeometry geometry = sectionGeometry(shape, inputs);
    const Units u = unitsOf(inputs.units);
    auto &lines = notes.lines;

    const ProfileTrace::Station &last = trace.stations[static_cast<std::size_t>(trace.stationCount - 1)];
    if (fixed2(last.x) != fixed2(inputs.length))
        lines.push_back("The profile ends at " + withUnit(last.x, u.length) + " of the channel's " +
                        withUnit(inputs.length, u.length) + ": " + endReason(trace, geometry, last.y) + ".");

    if (analysis.conduit && analysis.conduit->capacity) {
        const ConduitAnalysis &conduit = *analysis.conduit;
        const ConduitCapacity &capacity = *conduit.capacity;
        if (conduit.normalDepths.empty())
            lines.push_back("The discharge " + withUnit(inputs.discharge, u.discharge) +
                            " exceeds the conduit's greatest part-full discharge, " +
                            withUnit(capacity.maxDischarge, u.discharge) +
                            ": the normal depth shown is the crown.");
        else if (conduit.normalDepths.size() > 1)
            lines.push_back("The discharge lies between the full-flow discharge " +
                            withUnit(capacity.fullDischarge, u.discharge) + " and the greatest part-full " +
                            withUnit(capacity.maxDischarge, u.discharge) + ": uniform flow has two depths, " +
                            withUnit(conduit.normalDepths[0], u.length) + " and " +
                            withUnit(conduit.normalDepths[1], u.length) + ".");
    }

    if (analysis.accuracy.maxError && *analysis.accuracy.maxError > kMarkedError) {
        for (const AccuracyStation &station : analysis.accuracy.stations) {
            if (station.error != analysis.accuracy.maxError || !station.converged)
                continue;
            lines.push_back("The station distances are off the converged profile by up to " +
                            percent(*station.error) + ": the station at " +
                            withUnit(station.distance, u.length) + " lies at " +
                            withUnit(*station.converged, u.length) + ".");
            break;
        }
    }

    if (analysis.jump && analysis.jump->formed) {
        const HydraulicJump &jump = *analysis.jump;
        notes.jump = jump;
        lines.push_back("A hydraulic jump forms " + withUnit(jump.fromControl, u.length) +
                        " from the control (" + withUnit(jump.location, u.length) +
                        " from the upstream end), from " + withUnit(jump.upstreamDepth, u.length) +
                        " to a sequent depth of " + withUnit(jump.sequentDepth, u.length) + ".");
    }

    if (inputs.manningsN < kUsualLowestN || inputs.manningsN > kUsualHighestN)
        lines.push_back("Manning's n = " + shortest(inputs.manningsN) + " lies outside " +
                        shortest(kUsualLowestN) + " to " + shortest(kUsualHighestN) +
                        ", the range engineers use.");

    const double highVelocity = inputs.units == UnitSystem::SI ? kHighVelocitySI : kHighVelocityEnglish;
    double fastest = 0;
    for (int k = 0; k < trace.stationCount; ++k) {
        const double v =
            std::fabs(velocity(geometry, inputs.discharge, trace.stations[static_cast<std::size_t>(k)].y));
        if (std::isfinite(v) && v > fastest)
            fastest = v;
    }
    if (fastest > highVelocity)
        lines.push_back("The velocity reaches " + withUnit(fastest, u.velocity) + ", above " +
                        withUnit(highVelocity, u.velocity) + ".");

    if (analysis.normal && analysis.normal->froude >= kUnstableFroudeLow &&
        analysis.normal->froude <= kUnstableFroudeHigh)
        lines.push_back("The Froude number of uniform flow is " + fixed2(analysis.normal->froude) +
                        ", between " + fixed2(kUnstableFroudeLow) + " and " + fixed2(kUnstableFroudeHigh) +
                        ": the surface is unstable and wavy.");
    return notes;
}

ProfileNotes NotesForFields(const FieldTexts &fields, ChannelShape shape, UnitSystem units,
                            std::optional<double> upstreamDepth)
{
    ProfileTable scratch;
    try {
        const ComputeCommandResult run = RunComputeCommand(fields, shape, units, scratch);
        if (!run.inputs)
            return {};
        return NotesForProfile(shape, *run.inputs, run.trace, upstreamDepth);
    } catch (const std::exception &) {
        return {};  // Compute showed its own message for these texts
    }
}

ProfileNotes NotesForSavedProfile(const ProfileRecord &record)
{
    ProfileTable scratch;
    try {
        const ComputeCommandResult run =
            RunComputeCommand(record.inputs, record.shape, record.units, scratch);
        if (!run.inputs)
            return {};
        const std::span<const StationRow> computed = scratch.stationRows();
        const std::span<const StationRow> saved(record.rows.data(), StationCount(record.rows));
        if (!std::equal(computed.begin(), computed.end(), saved.begin(), saved.end()))
            return {};
        return NotesForProfile(record.shape, *run.inputs, run.trace);
    } catch (const std::exception &) {
        return {};
    }
}

}  // namespace sluvara
