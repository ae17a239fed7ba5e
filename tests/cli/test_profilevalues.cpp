// The numbers beside the texts: a case's values are the floats the
// computation produced, the json's "values" member holds them exactly, and
// the texts around them stay as they were.
#include "cases/computecase.h"
#include "engine/numberformat.h"
#include "engine/profile/computeprofile.h"
#include "files/profileformats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

using namespace sluvara;
using namespace sluvara::cases;

namespace {

// The cells as the computation hands them over, before any formatting.
class CapturedCells final : public StationCells {
public:
    std::vector<std::vector<double>> rows;

    void clearRows() override { rows.clear(); }
    void writeCell(int row, int column, double value) override
    {
        std::vector<double> &cells = rowAt(row);
        if (cells.size() <= static_cast<std::size_t>(column))
            cells.resize(static_cast<std::size_t>(column) + 1);
        cells[static_cast<std::size_t>(column)] = value;
    }
    void writeRow(int row, std::span<const double> values) override
    {
        rowAt(row).assign(values.begin(), values.end());
    }

private:
    std::vector<double> &rowAt(int row)
    {
        if (rows.size() < static_cast<std::size_t>(row))
            rows.resize(static_cast<std::size_t>(row));
        return rows[static_cast<std::size_t>(row - 1)];
    }
};

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// A json number read back as the float it was written from; NaN for null.
float FloatOf(const QJsonValue &value)
{
    return value.isNull() ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(value.toDouble());
}

void ExpectSameFloat(const QJsonValue &json, const std::optional<float> &value, const char *what)
{
    if (!value) {
        EXPECT_TRUE(json.isNull()) << what;
        return;
    }
    ASSERT_TRUE(json.isDouble()) << what;
    EXPECT_EQ(Bits(FloatOf(json)), Bits(*value)) << what;
}

struct ValuesCase {
    const char *what;
    ChannelShape shape;
    UnitSystem units;
    FieldTexts fields;
    CaseOutcome outcome;
    std::size_t stations;
    int lastRowCells;
    bool normalShown;  // false: the normal depth is "----"
};

const ValuesCase kCases[] = {
    {"trapezoid, downstream control",
     ChannelShape::Trapezoidal,
     UnitSystem::English,
     {"1000", "100", "10", "0.013", "0.001", "5", "2"},
     CaseOutcome::Computed,
     6,
     7,
     true},
    {"circular, critical-depth control",
     ChannelShape::Circular,
     UnitSystem::English,
     {"1000", "20", "4", "0.013", "0.01", "", ""},
     CaseOutcome::Computed,
     31,
     7,
     true},
    {"u-shaped in SI",
     ChannelShape::UShaped,
     UnitSystem::SI,
     {"300", "2", "1.5", "0.015", "0.002", "1.2", ""},
     CaseOutcome::Computed,
     0,
     7,
     true},
    {"elongated circular with a side height",
     ChannelShape::ElongatedCircular,
     UnitSystem::English,
     {"500", "30", "3", "0.013", "0.004", "0", "1.5"},
     CaseOutcome::Computed,
     0,
     7,
     true},
    {"adverse slope, normal depth not shown",
     ChannelShape::Trapezoidal,
     UnitSystem::English,
     {"1000", "100", "10", "0.013", "-0.001", "5", "2"},
     CaseOutcome::Computed,
     0,
     7,
     false},
    {"failure part way through the first station",
     ChannelShape::Trapezoidal,
     UnitSystem::English,
     {"1000", "100", "10", "0.013", "0.001", "1e30", "2"},
     CaseOutcome::Failed,
     1,
     2,
     true},
    {"pipe filled above its crown",
     ChannelShape::Circular,
     UnitSystem::English,
     {"100", "10", "3", "0.013", "0.001", "4", ""},
     CaseOutcome::Failed,
     1,
     5,
     true},
};

}  // namespace

TEST(ProfileValues, AreTheComputedFloatsBesideUnchangedTexts)
{
    for (const ValuesCase &c : kCases) {
        SCOPED_TRACE(c.what);
        CaseInput input;
        input.shape = c.shape;
        input.units = c.units;
        input.fields = c.fields;
        const CaseResult result = ComputeCase(input);
        ASSERT_EQ(result.outcome, c.outcome);
        ASSERT_TRUE(result.inputs);
        const ProfileValues &values = result.values;

        // The same computation again, its cells caught before formatting.
        ProfileInputs inputs = *result.inputs;
        CapturedCells captured;
        const ProfileRun run = ComputeProfile(c.shape, inputs, captured);
        ASSERT_EQ(static_cast<std::size_t>(values.stationCount), captured.rows.size());
        if (c.stations != 0) {
            EXPECT_EQ(captured.rows.size(), c.stations);
        }
        ASSERT_FALSE(captured.rows.empty());
        EXPECT_EQ(captured.rows.back().size(), static_cast<std::size_t>(c.lastRowCells));
        ASSERT_EQ(result.profile.rows.size(), captured.rows.size());
        for (std::size_t r = 0; r < captured.rows.size(); ++r) {
            const ProfileValues::Station &station = values.stations[r];
            ASSERT_EQ(static_cast<std::size_t>(station.cells), captured.rows[r].size()) << "row " << r;
            for (std::size_t col = 0; col < ProfileTable::kColumns; ++col) {
                if (col >= captured.rows[r].size()) {
                    EXPECT_EQ(result.profile.rows[r][col], "") << "row " << r << " column " << col;
                    continue;
                }
                const double computed = captured.rows[r][col];
                EXPECT_EQ(Bits(station.values[col]), Bits(static_cast<float>(computed)))
                    << "row " << r << " column " << col;
                EXPECT_EQ(result.profile.rows[r][col], FormatFixed2(computed))
                    << "row " << r << " column " << col;
            }
        }

        // The results: the depths the computation planned with, and the
        // labels are their texts.
        ASSERT_TRUE(run.trace.planned);
        ASSERT_TRUE(values.criticalDepth && values.criticalArea && values.controlDepth);
        EXPECT_EQ(Bits(*values.criticalDepth), Bits(run.trace.yc));
        EXPECT_EQ(Bits(*values.controlDepth), Bits(run.trace.y0));
        if (c.fields.controlDepth.empty()) {
            EXPECT_EQ(Bits(*values.controlDepth), Bits(*values.criticalDepth));
        }
        EXPECT_EQ(result.profile.outputs.criticalDepth, FormatFixed2(*values.criticalDepth));
        EXPECT_EQ(result.profile.outputs.criticalArea, FormatFixed2(*values.criticalArea));
        EXPECT_EQ(result.profile.inputs.controlDepth, FormatFixed2(*values.controlDepth));
        if (c.normalShown) {
            ASSERT_TRUE(values.normalDepth && values.normalArea);
            EXPECT_EQ(Bits(*values.normalDepth), Bits(run.trace.yn));
            EXPECT_EQ(result.profile.outputs.normalDepth, FormatFixed2(*values.normalDepth));
            EXPECT_EQ(result.profile.outputs.normalArea, FormatFixed2(*values.normalArea));
        } else {
            EXPECT_EQ(values.normalDepth, std::nullopt);
            EXPECT_EQ(values.normalArea, std::nullopt);
            EXPECT_EQ(result.profile.outputs.normalDepth, "----");
        }

        // The json: the old object with one member more, whose numbers read
        // back as the same floats.
        const std::string old = ProfileJson(result.profile, result.message);
        const std::string json = ProfileJson(result.profile, result.message, &values);
        ASSERT_EQ(json.rfind(old.substr(0, old.size() - 1) + ", \"values\": {", 0), 0u) << json;
        QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
        const QJsonObject numbers = object.take("values").toObject();
        EXPECT_EQ(QJsonDocument(object), QJsonDocument::fromJson(QByteArray::fromStdString(old)));
        EXPECT_EQ(numbers.keys().size(), 7);
        const QJsonObject inputNumbers = numbers["inputs"].toObject();
        const char *size = result.profile.shape == ChannelShape::Trapezoidal ? "width" : "diameter";
        const char *inputKeys[] = {"length",      "discharge",    size,  "manningsN",
                                   "invertSlope", "controlDepth", "side"};
        EXPECT_EQ(inputNumbers.keys().size(), 7);
        for (std::size_t k = 0; k < values.inputs.size(); ++k)
            ExpectSameFloat(inputNumbers[inputKeys[k]], values.inputs[k], inputKeys[k]);
        ExpectSameFloat(numbers["normalDepth"], values.normalDepth, "normalDepth");
        ExpectSameFloat(numbers["normalArea"], values.normalArea, "normalArea");
        ExpectSameFloat(numbers["criticalDepth"], values.criticalDepth, "criticalDepth");
        ExpectSameFloat(numbers["criticalArea"], values.criticalArea, "criticalArea");
        ExpectSameFloat(numbers["controlDepth"], values.controlDepth, "controlDepth");
        const QJsonArray stations = numbers["stations"].toArray();
        ASSERT_EQ(static_cast<std::size_t>(stations.size()), captured.rows.size());
        for (std::size_t r = 0; r < captured.rows.size(); ++r) {
            const QJsonArray row = stations[static_cast<qsizetype>(r)].toArray();
            ASSERT_EQ(row.size(), ProfileTable::kColumns);
            for (std::size_t col = 0; col < ProfileTable::kColumns; ++col)
                ExpectSameFloat(row[static_cast<qsizetype>(col)],
                                col < captured.rows[r].size()
                                    ? std::optional<float>(static_cast<float>(captured.rows[r][col]))
                                    : std::nullopt,
                                "station cell");
        }
    }
}

TEST(ProfileValues, WrittenInTheFewestDigitsThatReadBack)
{
    const struct {
        float value;
        const char *text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {5.0f, "5"},
        {1.7213f, "1.7213"},
        {0.1f, "0.1"},
        {1e-05f, "1e-05"},
        {3.4028235e38f, "3.4028235e+38"},
        {1.4e-45f, "1e-45"},
        {-211.43892f, "-211.43892"},
    };
    for (const auto &c : cases) {
        std::string out;
        AppendShortestFloat(out, c.value);
        EXPECT_EQ(out, c.text);
    }
    std::string out;
    AppendShortestFloat(out, std::numeric_limits<float>::infinity());
    EXPECT_EQ(out, "null");  // never a token json does not have
}

TEST(ProfileValues, RefusedCaseHasNone)
{
    CaseInput input;
    input.shape = ChannelShape::Circular;
    input.fields = {"1000", "20", "4", "0.013", "0", "", ""};  // "Slope Error"
    const CaseResult result = ComputeCase(input);
    ASSERT_EQ(result.outcome, CaseOutcome::Refused);
    std::string out;
    AppendValuesJson(out, result.values, input.shape);
    EXPECT_EQ(
        out,
        R"({"inputs": {"length": null, "discharge": null, "diameter": null, "manningsN": null, )"
        R"("invertSlope": null, "controlDepth": null, "side": null}, "normalDepth": null, "normalArea": null, "criticalDepth": null, )"
        R"("criticalArea": null, "controlDepth": null, "stations": []})");
}

TEST(ProfileValues, FromTextsAreTheTextsNumbers)
{
    ProfileRecord record;
    record.inputs.controlDepth = "5.00";
    record.outputs = {"----", "", "1.33", "16.82", "downstream"};
    record.rows = {{"0.00", "5.00", "5.02", "100.00", "1.00", "30.00", "211.44"},
                   {"220.03", "4.78", "", "", "", "", ""}};
    std::string out;
    AppendValuesJson(out, ValuesFromTexts(record), record.shape);
    EXPECT_EQ(
        out,
        R"({"inputs": {"length": null, "discharge": null, "diameter": null, "manningsN": null, )"
        R"("invertSlope": null, "controlDepth": 5, "side": null}, "normalDepth": null, "normalArea": null, "criticalDepth": 1.33, )"
        R"("criticalArea": 16.82, "controlDepth": 5, "stations": [[0, 5, 5.02, 100, 1, 30, 211.44], )"
        R"([220.03, 4.78, null, null, null, null, null]]})");
    std::string csv;
    AppendStationsCsv(csv, ValuesFromTexts(record), "7,");
    EXPECT_EQ(csv, "7,0,5,5.02,100,1,30,211.44\n7,220.03,4.78,,,,,\n");
}
