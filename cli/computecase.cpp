#include "cli/computecase.h"

#include "engine/numerictext.h"

namespace sluvara::cli {

CaseResult ComputeCase(const CaseInput &input)
{
    CaseResult result;
    ProfileRecord &profile = result.profile;
    profile.shape = input.shape;
    profile.units = input.units;
    profile.channelName = input.name ? *input.name : DefaultChannelName(input.shape);

    // The window refuses a non-number as it is typed, before Compute can run.
    const FieldTexts &fields = input.fields;
    for (const std::string *text : {&fields.length, &fields.discharge, &fields.diameterOrWidth, &fields.manningsN, &fields.invertSlope,
                                    &fields.controlDepth, &fields.side}) {
        if (!PassesNumericField(*text)) {
            result.outcome = CaseOutcome::Refused;
            result.message = messages::InputError();
            profile.inputs = fields;
            return result;
        }
    }

    ProfileTable table;
    ComputeCommandResult command = RunComputeCommand(fields, input.shape, input.units, table);
    profile.inputs = std::move(command.fields);
    profile.outputs = std::move(command.outputs);
    result.inputs = command.inputs;
    result.trace = command.trace;
    if (command.cleared)
        profile.rows = table.stations();

    if (command.message) {
        // Once the inputs passed and a shape was there, the only message left
        // is the computation's own failure.
        const bool failed = command.cleared && input.shape != ChannelShape::None;
        result.outcome = failed ? CaseOutcome::Failed : CaseOutcome::Refused;
        result.message = std::move(command.message);
    }
    return result;
}

}  // namespace sluvara::cli
