#include "engine/profile/shapes.h"
#include "files/floformat.h"
#include "tests/common/trapezoidflo.h"
#include "tests/common/workedprofile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sluvara;

namespace {

using flotest::sp;

using Row = std::array<std::string, ProfileTable::kColumns>;

ProfileRecord TrapezoidExample()
{
    return testdata::MakeProfile(ChannelShape::Trapezoidal, UnitSystem::English, "Trapezoidal Channel",
                                 testdata::SmallTrapezoidInputs(), testdata::SmallTrapezoidOutputs(),
                                 {Row{"0.00", "2.00", "2.06", "20.00", "2.00", "14.00", "19.82"},
                                  Row{"10.00", "1.95", "2.01", "19.30", "2.07", "13.80", "18.90"}});
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string Join(const std::vector<std::string> &lines, const char *end = "\r\n")
{
    std::string text;
    for (const std::string &line : lines)
        text += line + end;
    return text;
}

FloReadResult Read(const std::string &bytes)
{
    return ReadProfileFile(bytes);
}

// The nine lines of a readable trapezoidal file, to be altered by a test.
std::vector<std::string> TrapezoidLines()
{
    return Lines(WriteProfileFile(TrapezoidExample()));
}

}  // namespace

TEST(FloWriter, TrapezoidExampleIsByteExact)
{
    const std::string expected = flotest::TrapezoidFloThroughFirstStation() + "10.00" + sp(9) + "1.95" +
                                 sp(10) + "2.01" + sp(10) + "19.30" + sp(9) + "2.07" + sp(10) + "13.80" +
                                 sp(9) + "18.90\r\n";
    const std::string bytes = WriteProfileFile(TrapezoidExample());
    EXPECT_EQ(bytes, expected);

    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3].size(), 94u);
    EXPECT_EQ(lines[4].size(), 85u);
    EXPECT_EQ(lines[5].size(), 72u);
    EXPECT_EQ(lines[8].size(), 87u);
}

TEST(FloWriter, ClosedConduitsEndLines4And5WithFill)
{
    for (ChannelShape shape : {ChannelShape::Circular, ChannelShape::UShaped}) {
        ProfileRecord p = TrapezoidExample();
        p.shape = shape;
        p.inputs.side = "7";  // hidden: not written
        const std::vector<std::string> lines = Lines(WriteProfileFile(p));
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], shape == ChannelShape::Circular ? "CIRCULAR CHANNEL" : "U-SHAPED CHANNEL");
        EXPECT_EQ(lines[3], "Length" + sp(8) + "Discharge" + sp(5) + "Diameter" + sp(6) + "Manning's n" +
                                sp(3) + "Slope" + sp(9) + "Control Depth ");
        EXPECT_EQ(lines[3].size(), 84u);
        EXPECT_EQ(lines[4], "500" + sp(11) + "40" + sp(12) + "6" + sp(13) + "0.02" + sp(10) + "0.001" +
                                sp(9) + "2.00" + sp(10));
        EXPECT_EQ(lines[4].size(), 84u);
    }
}

TEST(FloWriter, ZoneFillAfterLongAndBoundaryItems)
{
    ProfileRecord p = TrapezoidExample();
    p.inputs.length = "12345678901234";  // exactly one zone: a whole zone of fill follows
    p.inputs.discharge = "123456789012345";  // longer than a zone: pushes the rest along
    const std::vector<std::string> lines = Lines(WriteProfileFile(p));
    EXPECT_EQ(lines[4].substr(0, 28 + 15 + 13 + 1),
              "12345678901234" + sp(14) + "123456789012345" + sp(13) + "6");
}

TEST(FloWriter, EmptySideIsWrittenAsZero)
{
    for (ChannelShape shape : {ChannelShape::Trapezoidal, ChannelShape::ElongatedCircular}) {
        ProfileRecord p = TrapezoidExample();
        p.shape = shape;
        p.inputs.side = "";
        const std::vector<std::string> lines = Lines(WriteProfileFile(p));
        EXPECT_EQ(lines[3].substr(84), shape == ChannelShape::Trapezoidal ? "Side Slope" : "Side Height");
        EXPECT_EQ(lines[4].substr(84), "0");

        const FloReadResult back = ReadProfileFile(WriteProfileFile(p));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.profile.inputs.side, "0");
    }
}

TEST(FloWriter, PartialEntryIsWrittenAsZeroSoTheFileReopens)
{
    ProfileRecord p = TrapezoidExample();
    p.inputs.length = "-";  // typed after the last Compute; the field lets it through
    p.inputs.discharge = ".";
    const FloReadResult back = ReadProfileFile(WriteProfileFile(p));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.profile.inputs.length, "0");
    EXPECT_EQ(back.profile.inputs.discharge, "0");
}

TEST(FloWriter, NameLosesLineBreaksAndKeepsEverythingElse)
{
    ProfileRecord p = TrapezoidExample();
    p.channelName = "  Main, lower\r\nreach\n";
    const std::vector<std::string> lines = Lines(WriteProfileFile(p));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], "  Main, lowerreach");
}

TEST(FloWriter, NonAsciiNameIsWrittenInUtf8)
{
    ProfileRecord p = TrapezoidExample();
    p.channelName = "Ca\xC3\xB1on \xE2\x82\xAC";  // "Cañon €"
    EXPECT_EQ(Lines(WriteProfileFile(p))[2], "Ca\xC3\xB1on \xE2\x82\xAC");
}

TEST(FloWriter, RowsStopAtEmptyDistanceAndAtAnIncompleteRow)
{
    ProfileRecord p = TrapezoidExample();
    p.rows.push_back(Row{"", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00"});
    p.rows.push_back(Row{"30.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00"});
    EXPECT_EQ(Lines(WriteProfileFile(p)).size(), 11u);

    // A computation that failed inside a row leaves its later cells empty.
    p = TrapezoidExample();
    p.rows.push_back(Row{"20.00", "1.90", "", "", "", "", ""});
    EXPECT_EQ(Lines(WriteProfileFile(p)).size(), 11u);
    EXPECT_TRUE(ReadProfileFile(WriteProfileFile(p)).ok());
}

// --- round trips -----------------------------------------------------------

struct RoundTripCase {
    const char *label;
    ChannelShape shape;
    UnitSystem units;
    FieldTexts inputs;
    const char *expectedSideAfterOpen;
};

static void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.label;
}

class FloRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(FloRoundTrip, OpenGivesBackWhatSaveWrote)
{
    const RoundTripCase &c = GetParam();
    ProfileRecord p;
    p.shape = c.shape;
    p.units = c.units;
    p.channelName = DefaultChannelName(c.shape);
    p.inputs = c.inputs;
    p.outputs = {"----", "----", "0.57", "1.24", "upstream"};
    for (int i = 0; i < 31; ++i)
        p.rows.push_back(
            Row{std::to_string(i * 10) + ".00", "1.25", "1.31", "3.75", "2.13", "3.00", "-0.42"});

    const std::string bytes = WriteProfileFile(p);
    const FloReadResult back = ReadProfileFile(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.reached, FloStage::Rows);

    ProfileRecord expected = p;
    expected.inputs.side = c.expectedSideAfterOpen;
    EXPECT_EQ(back.profile, expected);
    EXPECT_EQ(WriteProfileFile(back.profile), bytes) << "saving an opened profile changes nothing";
}

INSTANTIATE_TEST_SUITE_P(EachShape, FloRoundTrip,
                         testing::Values(RoundTripCase{"Trapezoidal", ChannelShape::Trapezoidal,
                                                       UnitSystem::English, testdata::WorkedInputs(), "2"},
                                         RoundTripCase{"Circular",
                                                       ChannelShape::Circular,
                                                       UnitSystem::SI,
                                                       {"300", "0.5", "0.9", "0.013", "0.002", "0.70", "9"},
                                                       ""},
                                         RoundTripCase{"UShaped",
                                                       ChannelShape::UShaped,
                                                       UnitSystem::English,
                                                       {"250", "12", "3", "0.015", "0.0005", "1.50", ""},
                                                       ""},
                                         RoundTripCase{"ElongatedCircular",
                                                       ChannelShape::ElongatedCircular,
                                                       UnitSystem::SI,
                                                       {"400", "2", "1.2", "0.014", "0.001", "1.1", "0.6"},
                                                       "0.6"}),
                         [](const testing::TestParamInfo<RoundTripCase> &test) { return test.param.label; });

// --- what Open puts back ---------------------------------------------------

TEST(FloReader, InputsComeBackAsPlainDecimals)
{
    std::vector<std::string> lines = TrapezoidLines();
    lines[4] = ".013 2.00 +6 5E2 -.5 2.50 1e-3";
    const FloReadResult r = Read(Join(lines));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile.inputs, (FieldTexts{"0.013", "2", "6", "500", "-0.5", "2.5", "0.001"}));
}

TEST(FloReader, ClosedConduitControlDepthComesBackAsFixed2)
{
    std::vector<std::string> lines = TrapezoidLines();
    lines[0] = "CIRCULAR CHANNEL";
    lines[4] = "500 40 6 .013 0.001 2";
    const FloReadResult r = Read(Join(lines));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile.inputs, (FieldTexts{"500", "40", "6", "0.013", "0.001", "2.00", ""}));
}

TEST(FloReader, OutputsComeBackAsFixed2OrNoValueMarker)
{
    std::vector<std::string> lines = TrapezoidLines();
    lines[6] = "----    0   1.5 7.914 downstream";
    FloReadResult r = Read(Join(lines));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile.outputs, (ProfileOutputs{"----", "----", "1.50", "7.91", "downstream"}));

    lines[6] = "0.00 -0.00 1 2";  // no control word
    r = Read(Join(lines));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile.outputs, (ProfileOutputs{"----", "----", "1.00", "2.00", ""}));
}

TEST(FloReader, StrayCarriageReturnsAreDropped)
{
    // Only an altered file has them; a save could not write them back.
    std::vector<std::string> lines = TrapezoidLines();
    lines[2] = "Main\rReach";
    lines[6] = "1.66 15.48 0.99 7.91 \r  downstream";
    const FloReadResult r = Read(Join(lines));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile.channelName, "MainReach");
    EXPECT_EQ(r.profile.outputs.control, "downstream");
}

TEST(FloReader, CellsComeBackAsFixed2)
{
    std::vector<std::string> lines = TrapezoidLines();
    lines.resize(9);
    lines.push_back("0 2 2.056 20 2.0 -0.00 -0.125");
    const FloReadResult r = Read(Join(lines));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.profile.rows.size(), 1u);
    EXPECT_EQ(r.profile.rows[0], (Row{"0.00", "2.00", "2.06", "20.00", "2.00", "-0.00", "-0.13"}));
}

TEST(FloReader, NameIsTheWholeLine)
{
    for (const char *name : {"  Culvert, 3rd St.  ", "", "A,B,C", "\"quoted\""}) {
        ProfileRecord p = TrapezoidExample();
        p.channelName = name;
        const FloReadResult r = ReadProfileFile(WriteProfileFile(p));
        ASSERT_TRUE(r.ok()) << name;
        EXPECT_EQ(r.profile.channelName, name);
    }
}

TEST(FloReader, NameInUtf8OrWindows1252)
{
    std::vector<std::string> lines = TrapezoidLines();
    lines[2] = "Ca\xC3\xB1on \xE2\x82\xAC";
    EXPECT_EQ(Read(Join(lines)).profile.channelName, "Ca\xC3\xB1on \xE2\x82\xAC");

    lines[2] = "Ca\xF1on \x80 \xE9t\xE9";  // the same in Windows-1252, from an older file
    const FloReadResult r = Read(Join(lines));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile.channelName, "Ca\xC3\xB1on \xE2\x82\xAC \xC3\xA9t\xC3\xA9");

    lines[2] = "Caf\xC3";  // a cut UTF-8 sequence is not UTF-8
    EXPECT_EQ(Read(Join(lines)).profile.channelName, "Caf\xC3\x83");
}

TEST(FloReader, EveryWindows1252ByteAndTheEdgesOfUtf8)
{
    struct Case {
        const char *name;  // as in the file
        const char *read;  // the channel name, in UTF-8
    };
    const Case cases[] = {
        // The 27 characters Windows-1252 puts at 0x80 to 0x9F, and the five
        // bytes it leaves undefined, kept as the C1 controls of the same number.
        {"\x80\x81\x82\x83\x84\x85\x86\x87",
         "\xE2\x82\xAC\xC2\x81\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1"},
        {"\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F",
         "\xCB\x86\xE2\x80\xB0\xC5\xA0\xE2\x80\xB9\xC5\x92\xC2\x8D\xC5\xBD\xC2\x8F"},
        {"\x90\x91\x92\x93\x94\x95\x96\x97",
         "\xC2\x90\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94"},
        {"\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F",
         "\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\xC2\x9D\xC5\xBE\xC5\xB8"},
        {"\xA0\xBF\xC0\xFF", "\xC2\xA0\xC2\xBF\xC3\x80\xC3\xBF"},  // Latin-1 from 0xA0 on
        // Not UTF-8, so every byte is Windows-1252: an overlong "/", a
        // surrogate, beyond U+10FFFF, and a lead byte UTF-8 never uses.
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"a\xF8", "a\xC3\xB8"},
        // Well-formed UTF-8 at the ends of its ranges stays as it is.
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    };
    std::vector<std::string> lines = TrapezoidLines();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.read);
        lines[2] = c.name;
        const FloReadResult r = Read(Join(lines));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.profile.channelName, c.read);
    }
}

TEST(FloReader, UnitsAreEnglishOnlyForTheExactWords)
{
    struct Case {
        const char *line;
        UnitSystem units;
    };
    for (const Case &c : {Case{"English Units", UnitSystem::English}, Case{"SI Units", UnitSystem::SI},
                          Case{"english units", UnitSystem::SI}, Case{"", UnitSystem::SI},
                          Case{"English Units ", UnitSystem::SI}}) {
        std::vector<std::string> lines = TrapezoidLines();
        lines[1] = c.line;
        const FloReadResult r = Read(Join(lines));
        ASSERT_TRUE(r.ok()) << c.line;
        EXPECT_EQ(r.profile.units, c.units) << c.line;
    }
}

TEST(FloReader, SiElongatedCircular)
{
    ProfileRecord p = TrapezoidExample();
    p.shape = ChannelShape::ElongatedCircular;
    p.units = UnitSystem::SI;
    p.channelName = "Elongated Circular Channel";
    const std::string bytes = WriteProfileFile(p);
    const std::vector<std::string> lines = Lines(bytes);
    EXPECT_EQ(lines[0], "ELONGATED CIRCULAR");
    EXPECT_EQ(lines[1], "SI Units");
    EXPECT_EQ(lines[3].substr(70), "Control Depth Side Height");

    const FloReadResult r = ReadProfileFile(bytes);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile.shape, ChannelShape::ElongatedCircular);
    EXPECT_EQ(r.profile.units, UnitSystem::SI);
    EXPECT_EQ(r.profile.inputs.side, "2");
}

TEST(FloReader, LfOnlyLineEnds)
{
    const FloReadResult r = Read(Join(TrapezoidLines(), "\n"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile, ReadProfileFile(WriteProfileFile(TrapezoidExample())).profile);
}

TEST(FloReader, TableSizes)
{
    std::vector<std::string> lines = TrapezoidLines();
    lines.resize(9);

    FloReadResult r = Read(Join(lines));  // the heading and no rows
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.profile.rows.empty());
    EXPECT_EQ(r.profile.inputs.length, "500");
    EXPECT_EQ(r.profile.outputs.control, "downstream");

    std::string noFinalLineEnd = Join(lines);
    noFinalLineEnd.resize(noFinalLineEnd.size() - 2);
    EXPECT_TRUE(Read(noFinalLineEnd).ok());

    for (int i = 0; i < 49; ++i)
        lines.push_back(std::to_string(i) + " 1 2 3 4 5 6");
    r = Read(Join(lines) + "\r\n  \r\n");  // blank lines after the table are nothing
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.profile.rows.size(), 49u);
    EXPECT_EQ(r.profile.rows[48][0], "48.00");

    lines.push_back("49 1 2 3 4 5 6");
    r = Read(Join(lines));
    EXPECT_EQ(r.failure, FloFailure::General);
    EXPECT_EQ(r.reached, FloStage::Outputs);
    EXPECT_TRUE(r.profile.rows.empty());
}

// --- failures ----------------------------------------------------------------

struct FailureCase {
    const char *label;
    std::string bytes;
    FloFailure failure;
    FloStage reached;
};

static std::vector<FailureCase> FailureCases()
{
    const std::vector<std::string> good = TrapezoidLines();
    auto with = [&](std::size_t line, std::string text) {
        std::vector<std::string> lines = good;
        lines[line] = std::move(text);
        return Join(lines);
    };
    auto firstLines = [&](std::size_t count) {
        return Join(std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(count)));
    };
    std::vector<std::string> shortRow = good;
    shortRow.back() = "10.00 1.95 2.01 19.30 2.07 13.80";
    std::vector<std::string> blankInside = good;
    blankInside.insert(blankInside.begin() + 10, "");

    return {
        {"EmptyFile", "", FloFailure::General, FloStage::Nothing},
        {"MixedCaseKeyword", with(0, "Trapezoidal Channel"), FloFailure::UnknownChannelType,
         FloStage::Nothing},
        {"EmptyFirstLine", with(0, ""), FloFailure::UnknownChannelType, FloStage::Nothing},
        {"KeywordWithTrailingBlank", with(0, "CIRCULAR CHANNEL "), FloFailure::UnknownChannelType,
         FloStage::Nothing},
        {"NoLineEndAtAll", "garbage", FloFailure::UnknownChannelType, FloStage::Nothing},
        {"OnlyKeyword", firstLines(1), FloFailure::General, FloStage::Shape},
        {"EndsAfterUnits", firstLines(2), FloFailure::General, FloStage::Units},
        {"EndsAfterName", firstLines(3), FloFailure::General, FloStage::Name},
        {"EndsAfterInputLabels", firstLines(4), FloFailure::General, FloStage::Name},
        {"SideNotANumber", with(4, "500 40 6 0.02 0.001 2.00 x"), FloFailure::General, FloStage::Name},
        {"SideMissing", with(4, "500 40 6 0.02 0.001 2.00"), FloFailure::General, FloStage::Name},
        {"ExtraInput", with(4, "500 40 6 0.02 0.001 2.00 2 9"), FloFailure::General, FloStage::Name},
        {"PartialEntryInput", with(4, "500 - 6 0.02 0.001 2.00 2"), FloFailure::General, FloStage::Name},
        {"CommaInInput", with(4, "1,000 40 6 0.02 0.001 2.00 2"), FloFailure::General, FloStage::Name},
        {"InputBeyondDouble", with(4, "1E400 40 6 0.02 0.001 2.00 2"), FloFailure::General, FloStage::Name},
        {"EndsAfterOutputLabels", firstLines(6), FloFailure::General, FloStage::Inputs},
        {"OutputNotANumber", with(6, "1.66 abc 0.99 7.91 downstream"), FloFailure::General, FloStage::Inputs},
        {"ThreeOutputs", with(6, "1.66 15.48 0.99"), FloFailure::General, FloStage::Inputs},
        {"EndsBeforeHeading", firstLines(8), FloFailure::General, FloStage::Outputs},
        {"ShortLastRow", Join(shortRow), FloFailure::General, FloStage::Outputs},
        {"CellNotANumber", with(10, "10.00 1.95 2.01 19.30 2.07 13.80 x"), FloFailure::General,
         FloStage::Outputs},
        {"BlankLineInsideTable", Join(blankInside), FloFailure::General, FloStage::Outputs},
    };
}

static void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.label;
}

class FloFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(FloFailures, ReportWhatWasReached)
{
    const FailureCase &c = GetParam();
    const FloReadResult r = Read(c.bytes);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_EQ(r.reached, c.reached);

    const ProfileRecord &p = r.profile;
    EXPECT_EQ(p.shape, r.reachedStage(FloStage::Shape) ? ChannelShape::Trapezoidal : ChannelShape::None);
    EXPECT_EQ(p.channelName, r.reachedStage(FloStage::Name) ? "Trapezoidal Channel" : "");
    EXPECT_EQ(p.inputs.length, r.reachedStage(FloStage::Inputs) ? "500" : "");
    EXPECT_EQ(p.outputs.control, r.reachedStage(FloStage::Outputs) ? "downstream" : "");
    EXPECT_TRUE(p.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FloFailures, testing::ValuesIn(FailureCases()),
                         [](const testing::TestParamInfo<FailureCase> &test) { return test.param.label; });

TEST(FloReader, FailureMessages)
{
    EXPECT_EQ(FloFailureMessage(FloFailure::None), std::nullopt);
    const Message unknown = *FloFailureMessage(FloFailure::UnknownChannelType);
    EXPECT_EQ(unknown.title, "File Open Error");
    EXPECT_EQ(unknown.text, "Unknown channel type. Cannot open file.");
    EXPECT_EQ(unknown.icon, MessageIcon::Warning);
    const Message general = *FloFailureMessage(FloFailure::General);
    EXPECT_EQ(general.title, "Error");
    EXPECT_EQ(general.text,
              "File cannot be opened.  It's format has been altered or "
              "is incompatible with this program.");
    EXPECT_EQ(general.icon, MessageIcon::Warning);
}

// A file cut at any byte is either refused or opens with the whole rows it
// still holds, each exactly as written: never with a shortened number.
TEST(FloReader, AFileCutAnywhereNeverOpensChanged)
{
    const ProfileRecord whole = ReadProfileFile(WriteProfileFile(TrapezoidExample())).profile;
    for (const char *lineEnd : {"\r\n", "\n"}) {
        const std::string bytes = Join(TrapezoidLines(), lineEnd);
        std::size_t headingStart = 0;  // the heading line holds no value
        for (int line = 0; line < 8; ++line)
            headingStart = bytes.find('\n', headingStart) + 1;
        const std::size_t headingEnd = bytes.find('\n', headingStart) + 1;
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            SCOPED_TRACE("cut after " + std::to_string(size) + " bytes, line ends " +
                         (lineEnd[0] == '\r' ? "CR LF" : "LF"));
            const std::string cut = bytes.substr(0, size);
            const FloReadResult r = Read(cut);
            if (!r.ok()) {
                EXPECT_TRUE(r.profile.rows.empty());
                EXPECT_NE(r.failure, FloFailure::None);
                continue;
            }
            // Only what ends in a line end, or the heading cut short, opens.
            EXPECT_GT(size, headingStart);
            const std::size_t wholeRows =
                size < headingEnd ? 0
                                  : std::count(cut.begin() + static_cast<long>(headingEnd), cut.end(), '\n');
            EXPECT_TRUE(cut.empty() || cut.back() == '\n' || size < headingEnd);
            ASSERT_EQ(r.profile.rows.size(), wholeRows);
            EXPECT_TRUE(std::equal(r.profile.rows.begin(), r.profile.rows.end(), whole.rows.begin()));
            EXPECT_EQ(r.profile.inputs, whole.inputs);
            EXPECT_EQ(r.profile.outputs, whole.outputs);
            EXPECT_EQ(r.profile.channelName, whole.channelName);
            EXPECT_EQ(r.profile.units, whole.units);
        }
    }
}

TEST(FloReader, AByteOrderMarkBeforeTheFirstLineIsAccepted)
{
    const std::string bytes = Join(TrapezoidLines());
    const FloReadResult r = Read("\xEF\xBB\xBF" + bytes);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.profile, Read(bytes).profile);
    EXPECT_EQ(Read("\xEF\xBB\xBF\xEF\xBB\xBF" + bytes).failure, FloFailure::UnknownChannelType);
}
