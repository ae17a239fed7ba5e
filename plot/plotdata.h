// What a plot shows, taken from the station rows of a profile: one X position
// per station (its Distance) and five sets, Depth to Top. F+M is never plotted.
#pragma once

#include "engine/profile/profile.h"
#include "engine/profile/profiletable.h"
#include "plot/longitudinal.h"

#include <array>
#include <string>
#include <vector>

namespace sluvara {

using StationRow = std::array<std::string, ProfileTable::kColumns>;

struct PlotSet {
    std::string legend;
    std::vector<double> values;  // one per point

    bool operator==(const PlotSet &) const = default;
};

struct PlotData {
    std::vector<double> x;  // shared by every set
    std::vector<PlotSet> sets;

    int pointCount() const { return static_cast<int>(x.size()); }
    bool operator==(const PlotData &) const = default;
};

// The sets drawn: columns 1 to 5 of the table.
inline constexpr int kPlotFirstColumn = 1;
inline constexpr int kPlotSetCount = 5;

// Points are the rows before the first one whose Distance (column 0) is
// empty, all rows when none is. X is column 0, set k column k, legend k the
// header of column k; a cell's value is its leading number (0 when none).
PlotData PlotDataFromRows(const std::vector<StationRow> &rows, const StationRow &headers);

// The same from the result table (row 0 the headers, rows 1 to 49 the data).
PlotData PlotDataFromTable(const ProfileTable &table);

// The headers a profile's table always has.
StationRow StandardHeaders();

// Everything a Plot needs besides the plot settings.
struct PlotRequest {
    PlotData data;
    std::string channelName;
    UnitSystem units = UnitSystem::English;
    // What the longitudinal profile view draws.
    LongitudinalProfile longitudinal;
};

PlotRequest PlotRequestFromRecord(const ProfileRecord &profile);

// The bottom title of a plot that has not been customised.
std::string DefaultBottomTitle(UnitSystem units);

}  // namespace sluvara
