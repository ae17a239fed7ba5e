// Result tables for plot tests: stations at uneven distances, every column
// distinguishable, F+M far above the plotted columns.
#pragma once

#include "engine/numberformat.h"
#include "engine/profile/profiletable.h"
#include "plot/plotdata.h"

#include <string>

namespace sluvara::test {

inline double StationDistance(int j)
{
    return 2.5 * j * j;
}  // uneven steps
inline double StationValue(int j, int column)
{
    return column * 10.0 + j * 0.25;
}
inline double StationForce(int j)
{
    return 5000.0 + j;
}

inline ProfileTable MakeTable(int stations)
{
    ProfileTable table;
    table.InitProfileTable();
    for (int j = 1; j <= stations; ++j) {
        table.setCell(j, 0, FormatFixed2(StationDistance(j)));
        for (int column = 1; column <= 5; ++column)
            table.setCell(j, column, FormatFixed2(StationValue(j, column)));
        table.setCell(j, 6, FormatFixed2(StationForce(j)));
    }
    return table;
}

inline PlotRequest MakeRequest(int stations, const std::string &name = "Trapezoidal Channel",
                               UnitSystem units = UnitSystem::English)
{
    return {PlotDataFromTable(MakeTable(stations)), name, units, {}};
}

}  // namespace sluvara::test
