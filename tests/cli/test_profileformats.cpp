// The json, csv and text forms of a profile, and the json string escaping.
#include "workedexample.h"

#include "files/profileformats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <random>

using namespace sluvara;
using sluvara::clitest::WorkedExample;

namespace {

std::string JsonString(std::string_view text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

}  // namespace

TEST(ProfileJson, WorkedExampleIsOneExactLine)
{
    EXPECT_EQ(ProfileJson(WorkedExample(), std::nullopt), clitest::kWorkedExampleJson);
}

TEST(ProfileJson, FailureKeepsCarriageReturnsAndEmptyCells)
{
    ProfileRecord record;
    record.shape = ChannelShape::Circular;
    record.units = UnitSystem::SI;
    record.channelName = "Pipe";
    record.inputs = {"10", "2", "1", "0.013", "0.01", "1.50", ""};
    record.outputs = {"0.52", "0.41", "0.80", "0.67", ""};
    record.rows = {{"0.00", "1.50", "", "", "", "", ""}};
    const Message error{"Invalid Channel Geometry", "one\rtwo\r\rthree"};
    EXPECT_EQ(ProfileJson(record, error),
              R"({"shape": "circular", "units": "si", "channelName": "Pipe", )"
              R"("inputs": {"length": "10", "discharge": "2", "diameter": "1", "manningsN": "0.013", )"
              R"("invertSlope": "0.01", "controlDepth": "1.50", "side": ""}, )"
              R"("outputs": {"normalDepth": "0.52", "normalArea": "0.41", "criticalDepth": "0.80", )"
              R"("criticalArea": "0.67", "control": ""}, )"
              R"("stations": [["0.00", "1.50", "", "", "", "", ""]], )"
              R"("error": {"title": "Invalid Channel Geometry", "text": "one\rtwo\r\rthree"}})");
}

TEST(ProfileJson, NothingComputedHasNoStations)
{
    ProfileRecord record;
    record.shape = ChannelShape::UShaped;
    record.channelName = "U-shaped Channel";
    const std::string json = ProfileJson(record, std::nullopt);
    EXPECT_NE(json.find(R"("outputs": {"normalDepth": "", "normalArea": "", "criticalDepth": "", )"
                        R"("criticalArea": "", "control": ""}, "stations": [], "error": null})"),
              std::string::npos)
        << json;
    EXPECT_EQ(json.rfind(R"({"shape": "u-shaped", "units": "english", )", 0), 0u) << json;
}

TEST(ProfileJson, AppendsWithTheCaseNumberFirst)
{
    std::string out = "earlier line\n";
    AppendProfileJson(out, WorkedExample(), std::nullopt, 12);
    const std::string expected =
        std::string("earlier line\n{\"case\": 12, ") + (clitest::kWorkedExampleJson + 1);
    EXPECT_EQ(out, expected);
}

TEST(ProfileJson, EscapesEveryStringItWrites)
{
    ProfileRecord record = WorkedExample();
    record.channelName = "Culvert \"A\"\\2";
    record.inputs.length = "1a\t";
    const std::string json = ProfileJson(record, Message{"T\"", "x\ry"});
    EXPECT_NE(json.find(R"("channelName": "Culvert \"A\"\\2")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("length": "1a\t")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("error": {"title": "T\"", "text": "x\ry"}})"), std::string::npos) << json;
}

TEST(JsonString, Escaping)
{
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"", R"("")"},
        {"plain 0.00", R"("plain 0.00")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"/", R"("/")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},
        // UTF-8 passes through: two, three and four bytes, U+FFFF and U+10FFFF.
        {"Cañon €5 \xF0\x9F\x8C\x8A", "\"Cañon €5 \xF0\x9F\x8C\x8A\""},
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\""},
        // Bytes that are not UTF-8 become U+FFFD, one each.
        {"Ca\xF1on", R"("Ca\ufffdon")"},
        {"end\xC3", R"("end\ufffd")"},
        {"\xC0\xAF", R"("\ufffd\ufffd")"},  // overlong
        {"\xE0\x80\xAF", R"("\ufffd\ufffd\ufffd")"},  // overlong
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // a surrogate
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // beyond U+10FFFF
        {"\xE2\x82", R"("\ufffd\ufffd")"},  // cut short
        {"\x80x", R"("\ufffdx")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

TEST(StationsCsv, HeaderAndOneLinePerStation)
{
    EXPECT_EQ(StationsCsv(WorkedExample()), clitest::kWorkedExampleCsv);

    ProfileRecord partial;
    EXPECT_EQ(StationsCsv(partial), "Distance,Depth,Energy,Area,Velocity,Top,F+M\n");
    partial.rows = {{"0.00", "-5.00", "", "", "", "", ""}, {"1,5", "a\"b", "", "", "", "", ""}};
    EXPECT_EQ(StationsCsv(partial),
              "Distance,Depth,Energy,Area,Velocity,Top,F+M\n"
              "0.00,-5.00,,,,,\n"
              "\"1,5\",\"a\"\"b\",,,,,\n");
}

TEST(ProfileText, WorkedExampleSummary)
{
    EXPECT_EQ(ProfileText(WorkedExample()),
              "Shape:         Trapezoidal\n"
              "Units:         English (feet, cubic feet per second)\n"
              "Channel name:  Trapezoidal Channel\n"
              "\n"
              "Inputs\n"
              "  Channel Length    1000\n"
              "  Discharge         100\n"
              "  Width             10\n"
              "  Manning's N       0.013\n"
              "  Invert Slope      0.001\n"
              "  Control Depth     5.00\n"
              "  Side Slope, m     2\n"
              "\n"
              "Results\n"
              "  Normal Depth      1.72\n"
              "  Normal Area       23.14\n"
              "  Critical Depth    1.33\n"
              "  Critical Area     16.82\n"
              "  Control           downstream\n"
              "\n"
              "Stations: 6\n"
              "  Distance  Depth  Energy    Area  Velocity    Top     F+M\n"
              "      0.00   5.00    5.02  100.00      1.00  30.00  211.44\n"
              "    220.03   4.78    4.80   93.55      1.07  29.13  190.55\n"
              "    440.48   4.56    4.58   87.29      1.15  28.25  171.06\n"
              "    661.48   4.35    4.37   81.22      1.23  27.38  152.95\n"
              "    883.18   4.13    4.15   75.35      1.33  26.51  136.18\n"
              "   1000.00   4.01    4.04   72.34      1.38  26.05  127.90\n");
}

TEST(ProfileText, LabelsFollowShapeAndUnits)
{
    ProfileRecord record;
    record.shape = ChannelShape::ElongatedCircular;
    record.units = UnitSystem::SI;
    record.channelName = "Box";
    record.inputs = {"10", "2", "1", "0.013", "0.01", "", "0.5"};
    std::string text = ProfileText(record);
    EXPECT_NE(text.find("Units:         SI (metres, cubic metres per second)\n"), std::string::npos);
    EXPECT_NE(text.find("  Diameter          1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Side Height, m    0.5\n"), std::string::npos) << text;
    // Values never written leave the label alone, and no table follows.
    EXPECT_NE(text.find("  Control Depth\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Control\n\nStations: 0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Distance"), std::string::npos) << text;

    record.units = UnitSystem::English;
    EXPECT_NE(ProfileText(record).find("  Side Height, ft   0.5\n"), std::string::npos);

    // The circular and U-shaped sections have no side field.
    record.shape = ChannelShape::Circular;
    text = ProfileText(record);
    EXPECT_NE(text.find("Shape:         Circular\n"), std::string::npos);
    EXPECT_EQ(text.find("Side"), std::string::npos) << text;
}

TEST(ProfileText, CutShortRowKeepsItsColumns)
{
    ProfileRecord record = WorkedExample();
    record.rows = {{"0.00", "1000000015047466219876688855040.00", "", "", "", "", ""}};
    const std::string text = ProfileText(record);
    const std::string table = "  Distance" + std::string(31, ' ') +
                              "Depth  Energy  Area  Velocity  Top  F+M\n"
                              "      0.00  1000000015047466219876688855040.00\n";
    EXPECT_EQ(text.substr(text.find("  Distance")), table) << text;
}

TEST(ShapeAndUnitsNames, RoundTripAndRefusals)
{
    for (const ChannelShape shape : {ChannelShape::Trapezoidal, ChannelShape::Circular, ChannelShape::UShaped,
                                     ChannelShape::ElongatedCircular})
        EXPECT_EQ(ShapeFromName(ShapeName(shape)), shape) << ShapeName(shape);
    EXPECT_STREQ(ShapeName(ChannelShape::UShaped), "u-shaped");
    EXPECT_STREQ(ShapeName(ChannelShape::ElongatedCircular), "elongated-circular");
    EXPECT_STREQ(ShapeName(ChannelShape::None), "");
    EXPECT_EQ(ShapeFromName("U-Shaped"), ChannelShape::UShaped);
    for (const char *bad : {"", "trap", "u shaped", "elongated circular", "trapezoidal "})
        EXPECT_EQ(ShapeFromName(bad), std::nullopt) << bad;

    EXPECT_STREQ(UnitsName(UnitSystem::English), "english");
    EXPECT_STREQ(UnitsName(UnitSystem::SI), "si");
    EXPECT_EQ(UnitsFromName("SI"), UnitSystem::SI);
    EXPECT_EQ(UnitsFromName("english"), UnitSystem::English);
    EXPECT_EQ(UnitsFromName("metric"), std::nullopt);
}

TEST(ProfileJson, AnyTextsGiveJsonThatReadsBackTheSame)
{
    // Random texts of quotes, backslashes, control characters, ASCII and
    // multi-byte UTF-8, in every string of the object; a json reader must get
    // them back exactly.
    const std::vector<std::string> pieces = {
        "\"",   "\\", "\r", "\n", "\t", std::string(1, '\0'), "\x01", "\x1f", "\x7f", "a",
        "0.00", " ",  "/",  "é",  "€",  "\xF0\x9F\x8C\x8A",   "{}",   "[,]"};
    std::mt19937 random(20261220);
    auto text = [&]() {
        std::string t;
        const int length = static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i)
            t += pieces[random() % pieces.size()];
        return t;
    };
    for (int round = 0; round < 300; ++round) {
        ProfileRecord record;
        record.shape = static_cast<ChannelShape>(1 + round % 4);
        record.units = round % 2 ? UnitSystem::SI : UnitSystem::English;
        record.channelName = text();
        record.inputs = {text(), text(), text(), text(), text(), text(), text()};
        record.outputs = {text(), text(), text(), text(), text()};
        record.rows.resize(random() % 4);
        for (auto &row : record.rows)
            for (auto &cell : row)
                cell = text();
        std::optional<Message> error;
        if (round % 3 == 0)
            error = Message{text(), text()};

        const std::string json = ProfileJson(record, error);
        ASSERT_EQ(json.find('\n'), std::string::npos);
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
        ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json;
        const QJsonObject object = document.object();
        const auto same = [](const QJsonValue &value, const std::string &expected) {
            return value.isString() && value.toString().toStdString() == expected;
        };
        EXPECT_EQ(object.keys().size(), 7);
        EXPECT_TRUE(same(object["shape"], ShapeName(record.shape)));
        EXPECT_TRUE(same(object["channelName"], record.channelName)) << json;
        const QJsonObject inputs = object["inputs"].toObject();
        EXPECT_TRUE(same(inputs["length"], record.inputs.length)) << json;
        EXPECT_TRUE(same(inputs["side"], record.inputs.side)) << json;
        EXPECT_TRUE(same(object["outputs"].toObject()["control"], record.outputs.control)) << json;
        const QJsonArray stations = object["stations"].toArray();
        ASSERT_EQ(static_cast<std::size_t>(stations.size()), record.rows.size());
        for (std::size_t r = 0; r < record.rows.size(); ++r)
            for (std::size_t c = 0; c < ProfileTable::kColumns; ++c)
                EXPECT_TRUE(same(stations[static_cast<qsizetype>(r)].toArray()[static_cast<qsizetype>(c)],
                                 record.rows[r][c]))
                    << json;
        if (error)
            EXPECT_TRUE(same(object["error"].toObject()["text"], error->text)) << json;
        else
            EXPECT_TRUE(object["error"].isNull());
    }
}
