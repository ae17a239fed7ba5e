// Compute on many random field texts, every shape and both unit systems:
// nothing may crash, and every text the computation writes must be a number
// in the "0.00" pattern or one of the program's fixed words.
#include "engine/numberformat.h"
#include "engine/profile/computecommand.h"
#include "tests/common/randomtexts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <string>

using namespace sluvara;
using sluvara::testdata::RandomTexts;

namespace {

bool IsShown(const std::string &text)
{
    static const std::regex number("-?[0-9]+\\.[0-9][0-9]");
    return text.empty() || text == "----" || text == "upstream" || text == "downstream" ||
           std::regex_match(text, number);
}

}  // namespace

TEST(RandomProfiles, EveryTextWrittenIsANumberOrAWord)
{
    RandomTexts texts(20261220);
    int computed = 0, failed = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto [fields, shape, units] = texts.nextCase();
        ProfileTable table;
        table.InitProfileTable();
        const ComputeCommandResult result = RunComputeCommand(fields, shape, units, table);
        if (!result.cleared)
            continue;

        const ProfileOutputs &o = result.outputs;
        for (const std::string *label : {&o.normalDepth, &o.normalArea, &o.criticalDepth, &o.criticalArea})
            EXPECT_TRUE(IsShown(*label) && *label != "upstream" && *label != "downstream") << *label;
        EXPECT_TRUE(o.control.empty() || o.control == "upstream" || o.control == "downstream") << o.control;
        if (result.fields.controlDepth != fields.controlDepth) {
            EXPECT_TRUE(IsShown(result.fields.controlDepth) && result.fields.controlDepth != "----")
                << result.fields.controlDepth;
        }
        for (int row = 1; row < ProfileTable::kRows; ++row)
            for (int column = 0; column < ProfileTable::kColumns; ++column) {
                const std::string &cell = table.cell(row, column);
                EXPECT_TRUE(cell.empty() || (IsShown(cell) && cell.find('.') != std::string::npos))
                    << "row " << row << " column " << column << ": " << cell;
            }
        EXPECT_LE(table.stationCount(), 31);
        if (result.message)
            ++failed;
        else
            ++computed;
    }
    RecordProperty("computed", computed);
    RecordProperty("failed", failed);
    // The mix reaches both ends of the computation.
    EXPECT_GT(computed, 1000);
    EXPECT_GT(failed, 1000);
}

namespace {

// The values the computation hands over, cell by cell (the default row
// writer), unformatted.
class RecordedCells final : public StationCells {
public:
    void clearRows() override { values.clear(); }
    void writeCell(int row, int column, double value) override { values[{row, column}] = value; }
    std::map<std::pair<int, int>, double> values;
};

}  // namespace

// The table writes a row's texts in one go; each must be the one text of
// its value, a row cut short by a failure included, and no other cell set.
TEST(RandomProfiles, TableTextsAreTheTextsOfTheValues)
{
    RandomTexts texts(1220);
    int rows = 0;
    for (int i = 0; i < 5000; ++i) {
        const auto [fields, shape, units] = texts.nextCase();
        ProfileTable table;
        table.InitProfileTable();
        RecordedCells recorded;
        RunComputeCommand(fields, shape, units, table);
        RunComputeCommand(fields, shape, units, recorded);
        for (int row = 1; row < ProfileTable::kRows; ++row)
            for (int column = 0; column < ProfileTable::kColumns; ++column) {
                const auto value = recorded.values.find({row, column});
                const std::string expected =
                    value == recorded.values.end() ? "" : FormatFixed2(value->second);
                ASSERT_EQ(table.cell(row, column), expected)
                    << "case " << i << " row " << row << " column " << column;
            }
        rows += table.stationCount();
    }
    EXPECT_GT(rows, 10000);
}
