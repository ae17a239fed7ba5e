#include "engine/profile/profiletable.h"

#include <cmath>
#include <stdexcept>

namespace sluvara {

namespace {

void checkCell(int row, int column)
{
    if (row < 0 || row >= ProfileTable::kRows || column < 0 || column >= ProfileTable::kColumns)
        throw std::out_of_range("ProfileTable: cell outside the table");
}

}  // namespace

const std::string &ProfileTable::cell(int row, int column) const
{
    checkCell(row, column);
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void ProfileTable::setCell(int row, int column, std::string text)
{
    checkCell(row, column);
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
}

void ProfileTable::writeCell(int row, int column, std::string_view text)
{
    checkCell(row, column);
    // Appending to the emptied cell copies into the storage it has (a
    // number's text fits a short string's own) without assign's checks
    // for a text that overlaps the cell.
    std::string &cell = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    cell.clear();
    cell.append(text);
}

std::array<std::string, ProfileTable::kColumns> &ProfileTable::rowCells(int row)
{
    checkCell(row, 0);
    return m_cells[static_cast<std::size_t>(row)];
}

void ProfileTable::setCurrentRow(int row)
{
    checkCell(row, 0);
    m_currentRow = row;
}

void ProfileTable::InitProfileTable()
{
    for (int column = 0; column < kColumns; ++column)
        m_cells[0][static_cast<std::size_t>(column)] = kHeaders[static_cast<std::size_t>(column)];
}

void ProfileTable::ClearProfileTable()
{
    for (int row = 1; row < kRows; ++row)
        for (auto &text : m_cells[static_cast<std::size_t>(row)])
            text.clear();
}

int ProfileTable::stationCount() const
{
    return static_cast<int>(StationCount(std::span(m_cells).subspan(1)));
}

std::size_t StationCount(std::span<const StationRow> rows)
{
    std::size_t count = 0;
    while (count < rows.size() && IsStation(rows[count]))
        ++count;
    return count;
}

std::vector<std::array<std::string, ProfileTable::kColumns>> ProfileTable::stations() const
{
    const int count = stationCount();
    return {m_cells.begin() + 1, m_cells.begin() + 1 + count};
}

std::span<const std::array<std::string, ProfileTable::kColumns>> ProfileTable::stationRows() const
{
    return {m_cells.data() + 1, static_cast<std::size_t>(stationCount())};
}

std::vector<int> SizeTableColumns(double viewWidthTwips, int columnCount)
{
    const double usable = viewWidthTwips - 257.0;
    const float share = static_cast<float>(usable / columnCount);
    const long long whole = std::llrint(usable);  // half to even
    const long long remainder = ((whole % columnCount) + columnCount) % columnCount;

    std::vector<int> widths(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        const double width = i < remainder ? share : share - 1.0;
        widths[static_cast<std::size_t>(i)] = static_cast<int>(std::nearbyint(width));
    }
    return widths;
}

bool IsProfileMissing(const std::array<std::string, 6> &requiredInputs, const ProfileTable &table)
{
    return IsProfileMissing(requiredInputs, table.cell(1, 0));
}

bool IsProfileMissing(const std::array<std::string, 6> &requiredInputs, std::string_view firstDistance)
{
    for (const auto &text : requiredInputs)
        if (text.empty())
            return true;
    return firstDistance.empty();
}

}  // namespace sluvara
