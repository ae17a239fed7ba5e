// The result table: 50 rows of 7 text cells, row 0 the headers, rows 1 to 49
// one station each. It is the only store of a computed or opened profile;
// the window's grid shows it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sluvara {

class ProfileTable {
public:
    static constexpr int kRows = 50;
    static constexpr int kColumns = 7;
    static constexpr std::array<const char *, kColumns> kHeaders = {"Distance", "Depth", "Energy", "Area",
                                                                    "Velocity", "Top",   "F+M"};

    // Cells outside 0..49 x 0..6 throw std::out_of_range; nothing is written.
    const std::string &cell(int row, int column) const;
    void setCell(int row, int column, std::string text);
    // The same, copying the text into the cell's own storage.
    void writeCell(int row, int column, std::string_view text);
    // Row `row`'s cells, checked once, for a writer that fills a row.
    std::array<std::string, kColumns> &rowCells(int row);

    // The insertion point of WriteProfileRow.
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    // Writes the seven header texts into row 0; data rows are untouched.
    // (The column widths belong to the view: see SizeTableColumns.)
    void InitProfileTable();

    // Empties rows 1 to 49; the header row stays.
    void ClearProfileTable();

    // Stations before the first data row whose Distance cell is empty.
    int stationCount() const;

    // The stations as rows of seven texts (a row cut short by a failure has
    // empty cells where nothing was written).
    std::vector<std::array<std::string, kColumns>> stations() const;
    // The same rows in place, valid until the table next changes.
    std::span<const std::array<std::string, kColumns>> stationRows() const;

private:
    std::array<std::array<std::string, kColumns>, kRows> m_cells{};
    int m_currentRow = 0;
};

// One station's seven texts, Distance first.
using StationRow = std::array<std::string, ProfileTable::kColumns>;

// The stations of a profile are its rows before the first one whose
// Distance cell is empty; a row cut short by a failure still counts.
inline bool IsStation(const StationRow &row)
{
    return !row[0].empty();
}

// How many of the leading rows are stations.
std::size_t StationCount(std::span<const StationRow> rows);

// Column widths in twips for a view W twips wide: 257 twips go to the
// scroll bar and border, the rest is shared out as the table has always
// shared it (the widths may add up to 7 twips less than W - 257).
std::vector<int> SizeTableColumns(double viewWidthTwips, int columnCount = ProfileTable::kColumns);

// True when any of the six required input texts (length, discharge,
// diameter or width, n, slope, control depth) is empty, or when the table
// holds no station. The side field is not one of them.
bool IsProfileMissing(const std::array<std::string, 6> &requiredInputs, const ProfileTable &table);

// The same test on a profile held elsewhere: `firstDistance` is the Distance
// text of its first station ("" when it has none).
bool IsProfileMissing(const std::array<std::string, 6> &requiredInputs, std::string_view firstDistance);

}  // namespace sluvara
