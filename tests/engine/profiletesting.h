// Small helpers shared by the profile tests: running one computation and
// reading back what it wrote.
#pragma once

#include "engine/profile/computeprofile.h"
#include "engine/profile/profile.h"

#include <array>
#include <string>
#include <vector>

namespace sluvara::enginetest {

using Row = std::array<std::string, ProfileTable::kColumns>;

struct Case {
    bool si = false;
    float L = 0, D = 0, n = 0, So = 0, Q = 0, y0 = 0, side = 0;
};

struct Result {
    ProfileInputs inputs;
    ProfileRun run;
    ProfileTable table;

    // Every row the computation touched, up to the table's current row.
    std::vector<Row> rows() const
    {
        std::vector<Row> out;
        for (int row = 1; row < ProfileTable::kRows; ++row) {
            Row cells;
            bool any = false;
            for (int c = 0; c < ProfileTable::kColumns; ++c) {
                cells[static_cast<std::size_t>(c)] = table.cell(row, c);
                any = any || !cells[static_cast<std::size_t>(c)].empty();
            }
            if (!any)
                break;
            out.push_back(cells);
        }
        return out;
    }
};

inline Result RunCase(ChannelShape shape, const Case &c)
{
    Result result;
    result.inputs = {c.si ? UnitSystem::SI : UnitSystem::English, c.L, c.D, c.n, c.So, c.Q, c.y0, c.side};
    result.table.InitProfileTable();
    result.run = ComputeProfile(shape, result.inputs, result.table);
    return result;
}

}  // namespace sluvara::enginetest
