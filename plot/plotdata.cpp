#include "plot/plotdata.h"

#include "engine/numerictext.h"

namespace sluvara {

PlotData PlotDataFromRows(const std::vector<StationRow> &rows, const StationRow &headers)
{
    const std::size_t count = StationCount(rows);

    PlotData data;
    data.x.reserve(count);
    for (std::size_t j = 0; j < count; ++j)
        data.x.push_back(ValueOfText(rows[j][0]));

    for (int k = kPlotFirstColumn; k < kPlotFirstColumn + kPlotSetCount; ++k) {
        const auto column = static_cast<std::size_t>(k);
        PlotSet set{headers[column], {}};
        set.values.reserve(count);
        for (std::size_t j = 0; j < count; ++j)
            set.values.push_back(ValueOfText(rows[j][column]));
        data.sets.push_back(std::move(set));
    }
    return data;
}

PlotData PlotDataFromTable(const ProfileTable &table)
{
    StationRow headers;
    std::vector<StationRow> rows;
    for (int column = 0; column < ProfileTable::kColumns; ++column)
        headers[static_cast<std::size_t>(column)] = table.cell(0, column);
    for (int row = 1; row < ProfileTable::kRows; ++row) {
        StationRow cells;
        for (int column = 0; column < ProfileTable::kColumns; ++column)
            cells[static_cast<std::size_t>(column)] = table.cell(row, column);
        rows.push_back(std::move(cells));
    }
    return PlotDataFromRows(rows, headers);
}

StationRow StandardHeaders()
{
    StationRow headers;
    for (std::size_t column = 0; column < headers.size(); ++column)
        headers[column] = ProfileTable::kHeaders[column];
    return headers;
}

PlotRequest PlotRequestFromRecord(const ProfileRecord &profile)
{
    return {PlotDataFromRows(profile.rows, StandardHeaders()), profile.channelName, profile.units,
            LongitudinalFromRecord(profile)};
}

std::string DefaultBottomTitle(UnitSystem units)
{
    return units == UnitSystem::English ? "Channel Length, ft" : "Channel Length, m";
}

}  // namespace sluvara
