// The number pattern, the numeric test, the value of a field's text, the
// table model and the Compute command's checks.
#include "engine/numberformat.h"
#include "engine/numerictext.h"
#include "engine/profile/computecommand.h"
#include "engine/profile/profile.h"
#include "engine/profile/profiletable.h"
#include "tests/common/workedprofile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace sluvara;

// Ties are decided on the exact binary value, not on the decimal typed in the source. 0.125 is
// exact, a true tie, and goes away from zero to 0.13, while 2.675 is stored slightly low and gives
// 2.67. The sign follows the value before rounding: -0.004 becomes "-0.00", but negative zero
// prints as "0.00".
TEST(FormatFixed2, RoundsTheExactValueTiesAwayFromZero)
{
    struct Case {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {0.5, "0.50"},
        {12, "12.00"},
        {-1.5, "-1.50"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {-0.004, "-0.00"},
        {0.004, "0.00"},
        {0.005, "0.01"},  // the double just above 0.005
        {1.005, "1.00"},  // the double just below 1.005
        {2.675, "2.67"},  // the double just below 2.675
        {static_cast<float>(0.125f), "0.13"},
        {static_cast<double>(4.775f), "4.78"},  // float 4.77500009...
        {99.995, "100.00"},
        {999999.999, "1000000.00"},
        {1e20, "100000000000000000000.00"},
        {static_cast<double>(std::numeric_limits<float>::max()),
         "340282346638528859811704183484516925440.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFixed2(c.value), c.text) << c.value;
}

// The text written in place is the text returned, for every kind of value:
// ties, signs, zero, every length of whole part, beyond 2^32 and 2^53.
TEST(FormatFixed2, WrittenInPlaceIsTheSameText)
{
    // The fixed seed gives the same values on every run, so a failing value can be met again.
    std::mt19937_64 random(15);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.005,
                                  -0.005,
                                  0.125,
                                  -0.004,
                                  9.995,
                                  99.995,
                                  42949672.95,
                                  42949672.955,
                                  1e15,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  1e20,
                                  -1e20,
                                  1.7976931348623157e308,
                                  3.4028234663852886e38,
                                  5e-324};
    // Drawing the exponent rather than the value spreads the magnitudes evenly over fifty powers
    // of ten, from 1e-10 to 1e40. A uniform draw of the value itself would almost never give a
    // small number. Above about 3.4e38 the float form is infinite, hence the finite check before
    // it is added.
    std::uniform_real_distribution<double> exponent(-10, 40);
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        values.push_back(i % 2 ? magnitude : -magnitude);
        // Its float, where there is one: both forms take finite numbers only.
        if (std::isfinite(static_cast<float>(values.back())))
            values.push_back(static_cast<float>(values.back()));
    }
    // Single-precision values, which take their own way: every hundredths
    // tie a float can be (k / 2^e), and both sides of 2^32 hundredths.
    for (int e = -30; e <= 30; ++e)
        for (int k = 1; k <= 4096; k += 3)
            values.push_back(static_cast<float>(std::ldexp(k, e)));
    // Floats here lie 4 apart, so the loop visits 51 neighbours. 2^32 hundredths is 42949672.96,
    // which falls between the floats 42949672 and 42949676, so both sides of the bound are met
    // with either sign.
    for (float f = 42949600.0f; f <= 42949800.0f; f = std::nextafter(f, 1e9f)) {
        values.push_back(f);
        values.push_back(-f);
    }
    values.push_back(std::numeric_limits<float>::denorm_min());
    values.push_back(-std::numeric_limits<float>::min());
    // Against the buffer form, which rounds every magnitude by integers (the
    // string form is written by FormatFixed2To).
    std::vector<char> out(kFixed2MaxLength + 1);
    // One buffer serves all the values, so the text in it has to be compared before the next call
    // writes over it. On the other side the length comes from the returned end pointer, and no
    // terminator is counted on.
    Fixed2Buffer buffer;
    for (const double value : values) {
        char *end = FormatFixed2To(value, out.data());
        ASSERT_EQ(std::string_view(out.data(), static_cast<std::size_t>(end - out.data())),
                  FormatFixed2(value, buffer))
            << value;
    }
}

// The table's row writer puts short texts straight into the cells and long
// ones by copy: each cell holds FormatFixed2's text, on both sides of the
// short way's bound, and a long text replaces a short one and back.
TEST(FormatFixed2, TheTableHoldsTheSameTexts)
{
    const std::vector<std::vector<double>> rows = {
        {0.0, -0.0, 1.005, -2.5, 42949671.99, -42949671.99, 42949672.0},
        {-42949672.0, 1e20, -3.4028234663852886e38, 0.004, 12345678.9, 7.0, 99.995},
        {0.125, 1e20, 5e-324, -0.005, 1.5, 2.25, 1e15},
    };
    ProfileTable table;
    table.InitProfileTable();
    TableCells cells(table);
    // The first pass fills rows 1 to 3 in order, and the second shifts the sources by one. In
    // column 1 this puts the long text of 1e20 over the short "0.00" of row 1, and the short text
    // over 1e20 in row 3. A length or remainder left from the old text would show there.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The second pass writes each row over another's texts.
            const std::size_t from = pass == 0 ? r : (r + 1) % rows.size();
            // Row 0 holds the headings, so the data starts at row 1.
            const int row = static_cast<int>(r) + 1;
            cells.writeRow(row, rows[from]);
            for (std::size_t c = 0; c < rows[from].size(); ++c)
                EXPECT_EQ(table.cell(row, static_cast<int>(c)), FormatFixed2(rows[from][c])) << rows[from][c];
        }
    }
}

// German writes a decimal comma, so formatting or parsing that followed the C locale would give
// "1,50" or stop reading "2.5" at the point. Where that locale is not installed, setlocale returns
// null and the checks are skipped without a failure.
TEST(FormatFixed2, IgnoresTheLocale)
{
    const char *old = std::setlocale(LC_ALL, nullptr);
    // The name has to be copied before the next setlocale call, which may overwrite the string
    // behind the returned pointer.
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_EQ(FormatFixed2(1.5), "1.50");
        EXPECT_EQ(FormatFixed2(1e20), "100000000000000000000.00");
        EXPECT_DOUBLE_EQ(ValueOfText("2.5"), 2.5);
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT and not ASSERT, so a failing one still reaches this line.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumericText, AcceptsNumbersAndThePartialEntries)
{
    // Only the form of the text is judged, not its size: 1E39 passes here although it is beyond
    // single precision. Outer spaces are allowed, but a space between digits is not.
    for (const char *text : {"0", "12", "-1.5", "+.5", "5.", "  7  ", "1e5", "1E-50", "-2.5e+3", "1E39"})
        EXPECT_TRUE(IsNumericText(text)) << text;
    for (const char *text : {"", ".", "-", "-.", "1.2.3", "1a", "e5", "1e", "1e+", "1,5", "--1", "+", "1 2"})
        EXPECT_FALSE(IsNumericText(text)) << text;

    // A field also lets through what can stand before a number is finished: nothing, a point, a
    // minus, or both. A lone plus is not among these, though "+.5" counts as a number. Code that
    // reads a field must therefore expect text that holds no digits.
    for (const char *text : {"", ".", "-", "-.", "-.5", "3"})
        EXPECT_TRUE(PassesNumericField(text)) << text;
    for (const char *text : {"+", "+.", "a", "1a", "1.2.3", " ."})
        EXPECT_FALSE(PassesNumericField(text)) << text;
}

// Reading stops where the text no longer continues a number, and text without a leading number
// gives 0. In "1e+" the exponent has no digits, so it is not part of the number and the value is
// 1. Underflow gives 0 and overflow gives infinity, so callers have to check the range themselves.
TEST(NumericText, ValueIsTheLongestLeadingNumber)
{
    struct Case {
        const char *text;
        double value;
    };
    const Case cases[] = {
        {"", 0},         {".", 0},       {"-", 0},  {"-.", 0},        {"abc", 0},
        {"  42", 42},    {"1.2.3", 1.2}, {"1e", 1}, {"1e+", 1},       {"2.5e2x", 250},
        {".013", 0.013}, {"-.5", -0.5},  {"+3", 3}, {"1E-50", 1e-50}, {"1e-400", 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ValueOfText(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(ValueOfText("1e400")));
}

TEST(ProfileTable, HeadersClearingAndStationCount)
{
    ProfileTable table;
    EXPECT_EQ(table.stationCount(), 0);
    table.InitProfileTable();
    EXPECT_EQ(table.cell(0, 0), "Distance");
    EXPECT_EQ(table.cell(0, 6), "F+M");

    for (int row = 1; row < ProfileTable::kRows; ++row)
        table.setCell(row, 0, "1.00");
    EXPECT_EQ(table.stationCount(), 49);
    // The count ends at the first row whose distance is empty. Rows 18 to 49 are still filled, yet
    // only the 16 rows before the gap count as stations.
    table.setCell(17, 0, "");
    EXPECT_EQ(table.stationCount(), 16);
    EXPECT_EQ(table.stations().size(), 16u);

    // Clearing empties the stations but keeps the headings of row 0. There are 50 rows and 7
    // columns, so row 50 and column 7 are the first indices out of range.
    table.ClearProfileTable();
    EXPECT_EQ(table.stationCount(), 0);
    EXPECT_EQ(table.cell(0, 3), "Area");
    EXPECT_THROW(table.setCell(50, 0, "x"), std::out_of_range);
    EXPECT_THROW((void)table.cell(1, 7), std::out_of_range);
}

// Widths are whole numbers that differ by at most one, with the wider columns on the left. They
// add up to less than the width given: 5758 of 6015 and 6736 of 7000.
TEST(ProfileTable, ColumnWidths)
{
    EXPECT_EQ(SizeTableColumns(6015), (std::vector<int>{823, 823, 823, 823, 822, 822, 822}));
    EXPECT_EQ(SizeTableColumns(7000), (std::vector<int>{963, 963, 962, 962, 962, 962, 962}));
}

// A profile counts as present only when the table has a first station and the required inputs are
// filled in. Blanking one input makes it missing again, though the station is still there.
TEST(ProfileTable, ProfileMissing)
{
    ProfileTable table;
    std::array<std::string, 6> inputs = testdata::WorkedInputsAfterCompute().required();
    EXPECT_TRUE(IsProfileMissing(inputs, table));
    table.setCell(1, 0, "0.00");
    EXPECT_FALSE(IsProfileMissing(inputs, table));
    inputs[5] = "";
    EXPECT_TRUE(IsProfileMissing(inputs, table));
}

namespace {

FieldTexts workedExample()
{
    return testdata::WorkedInputs();
}

}  // namespace

// The case with both length and slope empty fixes the order: the missing length is reported, not
// the slope. A lone minus passes as field text but has the value 0, hence the slope error. 1E-50
// is too small for single precision and is refused just as a zero is, while 1E39 is too large for
// it and ends in the unknown error.
TEST(ComputeCommand, RefusalsComeInStepOrderAndLeaveTheTable)
{
    struct Case {
        const char *name;
        FieldTexts fields;
        const char *title;
    };
    // Each case is the worked example with its own change, so nothing but the changed fields can
    // cause the refusal.
    auto with = [](auto change) {
        FieldTexts f = workedExample();
        change(f);
        return f;
    };
    const Case cases[] = {
        {"empty length", with([](FieldTexts &f) { f.length = ""; }), "Insufficient Input Data"},
        {"point as length", with([](FieldTexts &f) { f.length = "."; }), "Insufficient Input Data"},
        {"zero n", with([](FieldTexts &f) { f.manningsN = "0"; }), "Insufficient Input Data"},
        {"tiny width", with([](FieldTexts &f) { f.diameterOrWidth = "1E-50"; }), "Insufficient Input Data"},
        {"length and slope empty", with([](FieldTexts &f) {
             f.length = "";
             f.invertSlope = "";
         }),
         "Insufficient Input Data"},
        {"minus as slope", with([](FieldTexts &f) { f.invertSlope = "-"; }), "Slope Error"},
        {"huge discharge", with([](FieldTexts &f) { f.discharge = "1E39"; }), "Unknown error"},
        {"huge control depth", with([](FieldTexts &f) { f.controlDepth = "1E39"; }), "Unknown error"},
        {"huge side", with([](FieldTexts &f) { f.side = "1E39"; }), "Unknown error"},
    };
    for (const Case &c : cases) {
        ProfileTable table;
        // The marker shows that a refused command returns before it clears anything.
        table.setCell(1, 0, "kept");
        const auto result =
            RunComputeCommand(c.fields, ChannelShape::Trapezoidal, UnitSystem::English, table);
        ASSERT_TRUE(result.message) << c.name;
        EXPECT_EQ(result.message->title, c.title) << c.name;
        EXPECT_FALSE(result.cleared) << c.name;
        EXPECT_EQ(table.cell(1, 0), "kept") << c.name;
    }
}

// A missing shape differs from a refused input: the old profile and outputs are cleared as well as
// the message given.
TEST(ComputeCommand, NoShapeClearsAndAsks)
{
    ProfileTable table;
    table.setCell(1, 0, "old");
    FieldTexts fields = workedExample();
    fields.side = "";
    const auto result = RunComputeCommand(fields, ChannelShape::None, UnitSystem::English, table);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(*result.message, messages::ChannelTypeUnknown());
    EXPECT_TRUE(result.cleared);
    EXPECT_EQ(result.outputs, ProfileOutputs{});
    EXPECT_EQ(table.cell(1, 0), "");
    EXPECT_EQ(result.fields.side, "");  // not read without a shape
}

TEST(ComputeCommand, EmptySideIsShownAsZeroOnlyWhereItIsUsed)
{
    for (ChannelShape shape : {ChannelShape::Trapezoidal, ChannelShape::ElongatedCircular,
                               ChannelShape::Circular, ChannelShape::UShaped}) {
        ProfileTable table;
        FieldTexts fields = workedExample();
        fields.length = "-";  // refused after the side would have been read: nothing rewritten
        EXPECT_EQ(RunComputeCommand(fields, shape, UnitSystem::English, table).fields.side, "2");
        fields = workedExample();
        fields.side = "";
        // The other two shapes do not use the side value, so an empty one stays empty instead of
        // turning into "0".
        const bool used = shape == ChannelShape::Trapezoidal || shape == ChannelShape::ElongatedCircular;
        EXPECT_EQ(RunComputeCommand(fields, shape, UnitSystem::English, table).fields.side, used ? "0" : "");
    }
}

// Line breaks are a lone carriage return and paragraphs two of them. The texts are compared in
// full, so the space before the break in "entered \rbefore" counts too.
TEST(Messages, CarriageReturnsOnly)
{
    EXPECT_EQ(
        messages::InsufficientInputData().text,
        "All values for channel geometry must be entered \rbefore calculating a water-surface profile.");
    EXPECT_EQ(
        messages::SlopeError().text,
        "The invert slope is used in the denominator of the profile calculations, so, it cannot be zero."
        "\r\rYou can use 0.000001 to approximate a horizontal invert.");
    EXPECT_EQ(messages::PrintingError().text,
              "You must enter all of the required inputs and calculate a profile before printing.");
    EXPECT_EQ(messages::FileOpenGeneral().icon, MessageIcon::Warning);
    EXPECT_EQ(messages::InvalidGeometryLong().text.find('\n'), std::string::npos);
}
