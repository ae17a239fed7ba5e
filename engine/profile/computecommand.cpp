#include "engine/profile/computecommand.h"

#include "engine/numerictext.h"
#include "engine/profile/computeprofile.h"
#include "engine/profile/shapes.h"

#include <cmath>
#include <limits>

namespace sluvara {

namespace {

// A field's value as the single-precision real Compute reads; nullopt when it
// does not fit (which ends Compute with "Unknown error").
std::optional<float> readSingle(const std::string &text)
{
    const double value = ValueOfText(text);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

ComputeCommandResult RunComputeCommand(const FieldTexts &fields, ChannelShape shape, UnitSystem units,
                                       ProfileTable &table)
{
    TableCells cells(table);
    return RunComputeCommand(fields, shape, units, cells);
}

ComputeCommandResult RunComputeCommand(const FieldTexts &fields, ChannelShape shape, UnitSystem units,
                                       StationCells &cells)
{
    ComputeCommandResult result;
    result.fields = fields;

    ProfileInputs inputs;
    inputs.units = units;

    // Steps 2 to 5: the geometry values, each refused when it reads as 0.
    const std::string *geometry[] = {&fields.length, &fields.discharge, &fields.diameterOrWidth,
                                     &fields.manningsN};
    float *targets[] = {&inputs.length, &inputs.discharge, &inputs.diameterOrWidth, &inputs.manningsN};
    for (int i = 0; i < 4; ++i) {
        const auto value = readSingle(*geometry[i]);
        if (!value) {
            result.message = messages::UnknownError();
            return result;
        }
        if (*value == 0.0f) {
            result.message = messages::InsufficientInputData();
            return result;
        }
        *targets[i] = *value;
    }

    const auto slope = readSingle(fields.invertSlope);
    if (!slope) {
        result.message = messages::UnknownError();
        return result;
    }
    if (*slope == 0.0f) {
        result.message = messages::SlopeError();
        return result;
    }
    inputs.invertSlope = *slope;

    const auto control = readSingle(fields.controlDepth);
    if (!control) {
        result.message = messages::UnknownError();
        return result;
    }
    inputs.controlDepth = *control;

    if (HasSideField(shape)) {
        const auto side = readSingle(fields.side);
        if (!side) {
            result.message = messages::UnknownError();
            return result;
        }
        inputs.side = *side;
        if (*side == 0.0f)
            result.fields.side = "0";
    }

    cells.clearRows();
    result.cleared = true;

    if (shape == ChannelShape::None) {
        result.message = messages::ChannelTypeUnknown();
        return result;
    }

    result.inputs = inputs;
    ProfileRun run = ComputeProfile(shape, inputs, cells);
    result.trace = run.trace;
    // A refused case has no numbers; a computed one the inputs as read.
    const ProfileInputs &read = *result.inputs;  // before a zero control depth was replaced
    run.values.inputs = {read.length,      read.discharge,    read.diameterOrWidth, read.manningsN,
                         read.invertSlope, read.controlDepth, std::nullopt};
    if (HasSideField(shape))
        run.values.inputs[6] = read.side;
    result.values = run.values;
    result.outputs = std::move(run.outputs);
    if (run.controlDepthText)
        result.fields.controlDepth = *run.controlDepthText;
    result.message = std::move(run.failure);
    return result;
}

}  // namespace sluvara
