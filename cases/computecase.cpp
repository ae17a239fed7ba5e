#include "cases/computecase.h"

#include "engine/numerictext.h"
#include "engine/profile/shapes.h"

namespace sluvara::cases {

namespace {

// Whether the numeric test of every field runs before Compute.
enum class NumericTest { Run, Skip };

// `name` is input.name when it may be taken rather than copied.
bool ComputeInto(const CaseInput &input, std::string *name, StationCells &cells, CaseResult &result,
                 NumericTest test = NumericTest::Run)
{
    ProfileRecord &profile = result.profile;
    result.outcome = CaseOutcome::Computed;
    result.message.reset();
    profile.shape = input.shape;
    profile.units = input.units;
    if (name)
        profile.channelName.swap(*name);
    else if (input.name)
        profile.channelName = *input.name;
    else
        profile.channelName = DefaultChannelName(input.shape);
    profile.outputs = {};
    profile.rows.clear();
    result.inputs = {};
    result.trace = {};
    result.values.stationCount = 0;
    result.values.inputs = {};
    result.values.normalDepth = result.values.normalArea = result.values.criticalDepth =
        result.values.criticalArea = result.values.controlDepth = std::nullopt;

    // The window refuses a non-number as it is typed, before Compute can run.
    const FieldTexts &fields = input.fields;
    for (const auto member : kFieldTextMembers) {
        if (test == NumericTest::Run && !PassesNumericField(fields.*member)) {
            result.outcome = CaseOutcome::Refused;
            result.message = messages::InputError();
            profile.inputs = fields;
            return false;
        }
    }

    ComputeCommandResult command = RunComputeCommand(fields, input.shape, input.units, cells);
    profile.inputs = std::move(command.fields);
    profile.outputs = std::move(command.outputs);
    result.inputs = command.inputs;
    result.trace = command.trace;
    result.values = command.values;

    if (command.message) {
        // Once the inputs passed and a shape was there, the only message left
        // is the computation's own failure.
        const bool failed = command.cleared && input.shape != ChannelShape::None;
        result.outcome = failed ? CaseOutcome::Failed : CaseOutcome::Refused;
        result.message = std::move(command.message);
    }
    return command.cleared;
}

}  // namespace

bool ComputeCaseInto(const CaseInput &input, StationCells &cells, CaseResult &result)
{
    return ComputeInto(input, nullptr, cells, result);
}

bool ComputeCaseInto(CaseInput &&input, StationCells &cells, CaseResult &result)
{
    return ComputeInto(input, input.name ? &*input.name : nullptr, cells, result);
}

bool ComputeCheckedCaseInto(const CaseInput &input, StationCells &cells, CaseResult &result)
{
    return ComputeInto(input, nullptr, cells, result, NumericTest::Skip);
}

std::span<const std::array<std::string, ProfileTable::kColumns>>
ComputeCaseInto(const CaseInput &input, ProfileTable &table, CaseResult &result)
{
    TableCells cells(table);
    if (!ComputeCaseInto(input, cells, result))
        return {};
    return table.stationRows();
}

CaseResult ComputeCase(const CaseInput &input)
{
    CaseResult result;
    ProfileTable table;
    const auto rows = ComputeCaseInto(input, table, result);
    result.profile.rows.assign(rows.begin(), rows.end());
    return result;
}

}  // namespace sluvara::cases
