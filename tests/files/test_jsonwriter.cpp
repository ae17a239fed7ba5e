// The one json writer: its layout, its growth past the room it took first,
// and the profile's two ways of writing stations agreeing byte for byte.
#include "files/jsonwriter.h"
#include "files/profileformats.h"

#include "tests/common/workedprofile.h"

#include <gtest/gtest.h>

#include <limits>

using namespace sluvara;

namespace {

std::string Repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

}  // namespace

TEST(JsonWriter, WritesEveryKindOfValueInTheProgramsLayout)
{
    std::string out = "before ";
    {
        JsonObject o(out);
        o.number("double", 2.5944327913951852);
        o.member("float").number(220.03f);
        o.number("nan", std::numeric_limits<double>::quiet_NaN());
        o.member("case").integer(-9007199254740993);
        o.optional("none", std::nullopt);
        o.textOrNull("empty", "");
        {
            JsonArray list(o.member("list"));
            list.item().number(1e-9);
            list.item().string("two \"2\"");
            list.item().null();
        }
        {
            JsonObject inner = o.object("inner");
            inner.text("text", "a\rb");
        }
        o.texts("texts", {"x", "y"});
        o.numbers("numbers", {});
        o.member("raw").raw("[0]");
    }
    EXPECT_EQ(out, R"(before {"double": 2.5944327913951852, "float": 220.03, "nan": null, )"
                   R"("case": -9007199254740993, "none": null, "empty": null, )"
                   R"("list": [1e-09, "two \"2\"", null], "inner": {"text": "a\rb"}, )"
                   R"("texts": ["x", "y"], "numbers": [], "raw": [0]})");
}

TEST(JsonWriter, GrowsPastTheRoomItTookFirstAndEndsWhereTheJsonEnds)
{
    // Each of these bytes takes six or two: far more than the one byte taken.
    const std::string text = Repeated("\"\x01", 100000);
    std::string out = "[";
    {
        JsonWriter json(out, 1);
        JsonArray list(json);
        list.item().string(text);
        for (int i = 0; i < 10000; ++i)
            list.item().number(0.1);
    }
    out += ']';
    EXPECT_EQ(out, "[[\"" + Repeated("\\\"\\u0001", 100000) + "\"" + Repeated(", 0.1", 10000) + "]]");
}

TEST(ProfileJson, TextsFarLongerThanTheEstimateAreWrittenWhole)
{
    ProfileRecord record = testdata::WorkedProfile();
    record.channelName = Repeated("\x1f", 300000);
    record.inputs.side = Repeated("\xff", 1000);
    const Message error{"Invalid Channel Geometry", Repeated("\r", 5000)};
    const std::string json = ProfileJson(record, error);
    EXPECT_NE(json.find("\"channelName\": \"" + Repeated("\\u001f", 300000) + "\", \"inputs\""),
              std::string::npos);
    EXPECT_NE(json.find("\"side\": \"" + Repeated("\\ufffd", 1000) + "\"}"), std::string::npos);
    EXPECT_TRUE(json.ends_with("\"text\": \"" + Repeated("\\r", 5000) + "\"}}"))
        << json.substr(json.size() - 80);
}

TEST(ProfileJson, ABatchsStationTextsWriteWhatTheTableWould)
{
    // Short cells take one fixed-size copy; the long ones (past 16 bytes) and
    // a row a failure cut short take the other path.
    StationTexts stations;
    stations.writeRow(1, std::vector<double>{0, 5, 5.0155, 100, 1, 30, 211.44});
    stations.writeRow(2, std::vector<double>{1e30, -1e30, 0.005, -0.004, 123456789.125, 1e17, -2.5});
    stations.writeCell(3, 0, 440.48);
    stations.writeCell(3, 1, 4.56);

    ProfileRecord record = testdata::WorkedProfile();
    record.rows.clear();
    for (std::size_t r = 0; r < stations.rowCount(); ++r) {
        StationRow &row = record.rows.emplace_back();
        for (std::size_t c = 0; c < ProfileTable::kColumns; ++c)
            row[c] = stations.cell(r, c);
    }
    ASSERT_GT(record.rows[1][0].size(), StationTexts::kReadPadding);

    const std::optional<Message> error = Message{"Invalid Channel Geometry", "text"};
    std::string fromStations = "x\n", fromTable = "x\n";
    AppendProfileJson(fromStations, record, stations, error, 7);
    AppendProfileJson(fromTable, record, error, 7);
    EXPECT_EQ(fromStations, fromTable);
    EXPECT_NE(fromTable.find(R"(["440.48", "4.56", "", "", "", "", ""]], "error")"), std::string::npos)
        << fromTable;
}
