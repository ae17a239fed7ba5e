// The records that travel between the input fields, the computation and
// everything that shows, saves, prints or plots a profile.
#pragma once

#include "engine/messages.h"
#include "engine/profile/profiletable.h"
#include "engine/types.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sluvara {

// What Compute hands to the computation, all single precision. `side` is the
// side slope m (trapezoidal) or the side height h (elongated circular); the
// other shapes ignore it.
struct ProfileInputs {
    UnitSystem units = UnitSystem::English;
    float length = 0;  // channel length [ft|m]
    float diameterOrWidth = 0;  // diameter, or bottom width of a trapezoid [ft|m]
    float manningsN = 0;  // Manning's n
    float invertSlope = 0;  // [-]
    float discharge = 0;  // [cfs|m³/s]
    float controlDepth = 0;  // [ft|m]; 0 asks for critical depth, replaced by it
    float side = 0;
};

// The texts of the seven input fields, in tab order (the window's control
// names after each).
struct FieldTexts {
    std::string length;  // txtXL
    std::string discharge;  // txtQ
    std::string diameterOrWidth;  // txtD
    std::string manningsN;  // txtRN
    std::string invertSlope;  // txtSO
    std::string controlDepth;  // txtYCont
    std::string side;  // txtSlope: side slope or side height

    std::array<std::string, 6> required() const
    {
        return {length, discharge, diameterOrWidth, manningsN, invertSlope, controlDepth};
    }
    bool operator==(const FieldTexts &) const = default;
};

// The seven fields in tab order, for what treats each alike.
inline constexpr std::array<std::string FieldTexts::*, 7> kFieldTextMembers = {
    &FieldTexts::length,    &FieldTexts::discharge,   &FieldTexts::diameterOrWidth,
    &FieldTexts::manningsN, &FieldTexts::invertSlope, &FieldTexts::controlDepth,
    &FieldTexts::side,
};

// The five output labels; an empty text is a label not (yet) written.
struct ProfileOutputs {
    std::string normalDepth, normalArea, criticalDepth, criticalArea, control;

    bool operator==(const ProfileOutputs &) const = default;
};

// The numbers behind the labels and rows, as the computation held them, for
// what is worked out beside the profile. Filled as far as the computation got.
struct ProfileTrace {
    static constexpr int kMaxStations = 31;  // 1 + 60 / 2
    struct Station {
        float x = 0, y = 0;  // distance from the control section, depth
    };

    bool planned = false;  // the depths and the plan below were reached
    float yc = 0, yn = 0;  // yn is 3 yc when So <= 0
    float criticalArea = 0, normalArea = 0;  // the labels' values; normalArea 0 when So <= 0
    float y0 = 0;  // the control depth used
    bool upstream = false;  // where the control section lies
    int stationCount = 0;
    std::array<Station, kMaxStations> stations{};
};

// The single-precision numbers behind the output labels and the station
// cells, as far as the computation wrote them: a label not written (or
// "----") has no value, a row cut short has `cells` below kColumns.
struct ProfileValues {
    struct Station {
        std::array<float, ProfileTable::kColumns> values{};
        int cells = 0;
    };

    // The seven inputs as Compute read them, in FieldTexts' order; none for a
    // field not read (a check refused before it, a side the shape ignores).
    std::array<std::optional<float>, 7> inputs{};
    std::optional<float> normalDepth, normalArea, criticalDepth, criticalArea, controlDepth;
    int stationCount = 0;
    std::array<Station, ProfileTable::kRows> stations{};

    std::span<const Station> writtenStations() const
    {
        return {stations.data(), static_cast<std::size_t>(stationCount)};
    }
};

// What one computation produced, besides the rows it wrote onto the table.
// After a failure it holds everything written before it.
struct ProfileRun {
    ProfileOutputs outputs;
    ProfileValues values;
    std::optional<std::string> controlDepthText;  // the control depth used, "0.00"
    std::optional<Message> failure;  // "Invalid Channel Geometry"
    ProfileTrace trace;
};

// Where a computation puts its stations: the result table, or storage of a
// caller's own that keeps the same texts (a batch formats them straight into
// its output).
class StationCells {
public:
    // Compute clears the stations before it computes.
    virtual void clearRows() = 0;
    // A computation starts writing at row 1.
    virtual void startRows() {}
    // Cell (row, column) of a station, row from 1: the "0.00" text of `value`
    // (always finite).
    virtual void writeCell(int row, int column, double value) = 0;
    // The cells of `row` from column 0 on, one per value: all seven, or
    // fewer where a failure cut the row short. By default cell by cell.
    virtual void writeRow(int row, std::span<const double> values);
    // Every cell of `row` is written.
    virtual void rowWritten(int /*row*/) {}

protected:
    ~StationCells() = default;
};

// The result table as StationCells.
class TableCells final : public StationCells {
public:
    explicit TableCells(ProfileTable &table) : m_table(table) {}
    void clearRows() override { m_table.ClearProfileTable(); }
    void startRows() override { m_table.setCurrentRow(1); }
    void writeCell(int row, int column, double value) override;
    void writeRow(int row, std::span<const double> values) override;
    void rowWritten(int row) override { m_table.setCurrentRow(row + 1); }

private:
    ProfileTable &m_table;
};

// One profile as displayed: everything Save writes, Open restores, the report
// prints and the plot draws.
struct ProfileRecord {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
    std::string channelName;
    FieldTexts inputs;
    ProfileOutputs outputs;
    std::vector<StationRow> rows;

    bool operator==(const ProfileRecord &) const = default;
};

// `text` without its CR and LF characters: a channel name is one line
// wherever it comes from (a file, the command line, a batch row).
std::string WithoutLineBreaks(std::string_view text);

}  // namespace sluvara
