// One case from typed texts: the refusals and their order, the three outcomes
// and the record they leave.
#include "workedexample.h"

#include "cases/computecase.h"

#include <gtest/gtest.h>

using namespace sluvara;
using namespace sluvara::cases;

namespace {

CaseInput Worked()
{
    CaseInput input;
    input.shape = ChannelShape::Trapezoidal;
    input.fields = testdata::WorkedInputs();
    return input;
}

}  // namespace

TEST(ComputeCase, WorkedExample)
{
    const CaseResult result = ComputeCase(Worked());
    EXPECT_EQ(result.outcome, CaseOutcome::Computed);
    EXPECT_EQ(result.message, std::nullopt);
    EXPECT_EQ(result.profile, clitest::WorkedExample());
}

TEST(ComputeCase, RefusalsComeInTheWindowsOrder)
{
    const struct {
        const char *what;
        FieldTexts fields;
        Message message;
    } cases[] = {
        // The numeric test of every field comes before any of Compute's checks.
        {"not a number in the side field",
         {"", "100", "10", "0.013", "0", "5", "2a"},
         messages::InputError()},
        {"pasted 1.2.3", {"1.2.3", "100", "10", "0.013", "0.001", "5", "2"}, messages::InputError()},
        {"not a number in n", {"1000", "100", "10", "n", "0.001", "5", "2"}, messages::InputError()},
        {"empty length", {"", "100", "10", "0.013", "0.001", "5", "2"}, messages::InsufficientInputData()},
        {"a point for the length",
         {".", "100", "10", "0.013", "0.001", "5", "2"},
         messages::InsufficientInputData()},
        {"length and slope empty",
         {"", "100", "10", "0.013", "", "5", "2"},
         messages::InsufficientInputData()},
        {"zero width", {"1000", "100", "0", "0.013", "0.001", "5", "2"}, messages::InsufficientInputData()},
        {"n too small for single precision",
         {"1000", "100", "10", "1E-50", "0.001", "5", "2"},
         messages::InsufficientInputData()},
        {"a minus sign for the slope", {"1000", "100", "10", "0.013", "-", "5", "2"}, messages::SlopeError()},
        {"zero slope", {"1000", "100", "10", "0.013", "0", "5", "2"}, messages::SlopeError()},
        {"discharge beyond single precision",
         {"1000", "1E39", "10", "0.013", "0", "5", "2"},
         messages::UnknownError()},
        {"control depth beyond single precision",
         {"1000", "100", "10", "0.013", "0.001", "-1E39", "2"},
         messages::UnknownError()},
        {"side beyond single precision",
         {"1000", "100", "10", "0.013", "0.001", "5", "1E39"},
         messages::UnknownError()},
    };
    for (const auto &c : cases) {
        CaseInput input = Worked();
        input.fields = c.fields;
        const CaseResult result = ComputeCase(input);
        EXPECT_EQ(result.outcome, CaseOutcome::Refused) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        // Nothing was computed: the texts stand as typed, nothing else is filled.
        EXPECT_EQ(result.profile.inputs, c.fields) << c.what;
        EXPECT_EQ(result.profile.outputs, ProfileOutputs{}) << c.what;
        EXPECT_TRUE(result.profile.rows.empty()) << c.what;
        EXPECT_EQ(result.profile.channelName, "Trapezoidal Channel") << c.what;
    }
}

TEST(ComputeCase, PartialEntriesPassTheNumericTest)
{
    // "-" and "-." are numbers being typed; as a control depth they read as 0.
    for (const char *partial : {"-", "-.", "."}) {
        CaseInput input = Worked();
        input.fields.controlDepth = partial;
        const CaseResult result = ComputeCase(input);
        EXPECT_EQ(result.outcome, CaseOutcome::Computed) << partial;
        EXPECT_EQ(result.profile.inputs.controlDepth, "1.33") << partial;  // critical depth
    }
}

TEST(ComputeCase, NoShapeIsRefusedAfterTheChecks)
{
    CaseInput input = Worked();
    input.shape = ChannelShape::None;
    const CaseResult result = ComputeCase(input);
    EXPECT_EQ(result.outcome, CaseOutcome::Refused);
    EXPECT_EQ(result.message, messages::ChannelTypeUnknown());
    EXPECT_TRUE(result.profile.rows.empty());
    EXPECT_EQ(result.profile.channelName, "");
}

TEST(ComputeCase, SideTextAfterCompute)
{
    // An empty side is shown as "0" for the two shapes that read it.
    CaseInput input = Worked();
    input.fields.side = "";
    CaseResult result = ComputeCase(input);
    EXPECT_EQ(result.profile.inputs.side, "0");

    input.fields.side = "-0";
    EXPECT_EQ(ComputeCase(input).profile.inputs.side, "0");

    input.shape = ChannelShape::ElongatedCircular;
    input.fields.side = "";
    EXPECT_EQ(ComputeCase(input).profile.inputs.side, "0");

    // Circular and U-shaped sections never read it, whatever it holds.
    for (const ChannelShape shape : {ChannelShape::Circular, ChannelShape::UShaped}) {
        input.shape = shape;
        input.fields.side = "";
        EXPECT_EQ(ComputeCase(input).profile.inputs.side, "");
        input.fields.side = "1E39";
        result = ComputeCase(input);
        EXPECT_NE(result.message, messages::UnknownError());
        EXPECT_EQ(result.profile.inputs.side, "1E39");
    }
}

TEST(ComputeCase, ChannelName)
{
    CaseInput input = Worked();
    input.shape = ChannelShape::UShaped;
    EXPECT_EQ(ComputeCase(input).profile.channelName, "U-shaped Channel");
    input.name = "Main drain";
    EXPECT_EQ(ComputeCase(input).profile.channelName, "Main drain");
    input.name = "";  // an empty name is a name
    EXPECT_EQ(ComputeCase(input).profile.channelName, "");
    input.fields.length = "x";  // also on a refusal
    input.name = "Main drain";
    EXPECT_EQ(ComputeCase(input).profile.channelName, "Main drain");
}

TEST(ComputeCase, FailureBeforeAnythingWasWritten)
{
    // A negative width of a rectangle has no flow area: the critical-depth
    // search fails at once.
    CaseInput input = Worked();
    input.fields.diameterOrWidth = "-10";
    input.fields.controlDepth = "";
    input.fields.side = "";
    const CaseResult result = ComputeCase(input);
    EXPECT_EQ(result.outcome, CaseOutcome::Failed);
    EXPECT_EQ(result.message, messages::InvalidGeometryShort());
    EXPECT_EQ(result.profile.outputs, ProfileOutputs{});
    EXPECT_TRUE(result.profile.rows.empty());
    EXPECT_EQ(result.profile.inputs.controlDepth, "");  // never rewritten
}

TEST(ComputeCase, FailureKeepsWhatWasComputed)
{
    // A control depth far above the channel overflows part way through the
    // first station: the labels, the control depth and the cells written stay.
    CaseInput input = Worked();
    input.fields.controlDepth = "1e30";
    const CaseResult result = ComputeCase(input);
    EXPECT_EQ(result.outcome, CaseOutcome::Failed);
    EXPECT_EQ(result.message, messages::InvalidGeometryShort());
    EXPECT_EQ(result.profile.outputs, (ProfileOutputs{"1.72", "23.14", "1.33", "16.82", "downstream"}));
    EXPECT_EQ(result.profile.inputs.controlDepth, "1000000015047466219876688855040.00");
    ASSERT_EQ(result.profile.rows.size(), 1u);
    const auto &row = result.profile.rows[0];
    EXPECT_EQ(row[0], "0.00");
    EXPECT_EQ(row[1], "1000000015047466219876688855040.00");
    EXPECT_EQ(row[6], "");  // the cell being computed when it failed
}
