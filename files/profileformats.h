// The command line's printed forms of one profile: a json object, csv lines
// and a readable text summary.
#pragma once

#include "engine/profile/profile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sluvara {

// The shape's command-line name from the shape table: "trapezoidal", "circular",
// "u-shaped", "elongated-circular" ("" for None).
const char *ShapeName(ChannelShape shape);
// "english", "si".
const char *UnitsName(UnitSystem units);

// The inverses, ignoring ASCII case; nullopt for any other text ("" too).
std::optional<ChannelShape> ShapeFromName(std::string_view name);
std::optional<UnitSystem> UnitsFromName(std::string_view name);

// One json object on one line, no line end: shape, units, channelName,
// inputs, outputs, stations, error (null or {"title", "text"}, and "field":
// `errorField` last when one is given, the input a refusal names), and when
// `values` is given a last member "values": the same results as json numbers
// (ValuesJson).
std::string ProfileJson(const ProfileRecord &profile, const std::optional<Message> &error,
                        const ProfileValues *values = nullptr, std::string_view errorField = {});

// The same object appended to `out`, with "case": N as its first member when
// a case number is given (a batch reuses one buffer for all its lines).
void AppendProfileJson(std::string &out, const ProfileRecord &profile, const std::optional<Message> &error,
                       std::optional<std::int64_t> caseNumber = std::nullopt,
                       const ProfileValues *values = nullptr, std::string_view errorField = {});

// {"inputs": {"length": n, "discharge": n, "width" (a trapezoid's) or
// "diameter": n, "manningsN": n, "invertSlope": n, "controlDepth": n,
// "side": n}, "normalDepth": n, "normalArea": n, "criticalDepth": n,
// "criticalArea": n, "controlDepth": n, "stations": [[distance, depth,
// energy, area, velocity, top, fm], ...]}: each float written shortest
// round-trip (1.7213, not 1.72130001), null for an input not read, a result
// not reached or a cell a failure left empty.
void AppendValuesJson(std::string &out, const ProfileValues &values, ChannelShape shape);

// The key of the third input among the values: "width" for a trapezoid,
// "diameter" otherwise. (The texts' "inputs" keep "diameter" for every shape:
// saved results and scripts read it.)
std::string_view ValuesSizeKey(ChannelShape shape);

// The values of a profile known only by its texts (a saved file): each
// output's and cell's number as the text reads, none where it is not one.
ProfileValues ValuesFromTexts(const ProfileRecord &profile);

// A csv field, in quotes (a quote doubled) when it holds a comma, a quote
// or a line break, or when `quoted` asks for them.
void AppendCsvField(std::string &out, std::string_view text, bool quoted = false);

// A float as its shortest round-trip text ("null" if not finite).
void AppendShortestFloat(std::string &out, float value);

// Station rows held elsewhere (a batch leaves them in its result table).
using StationRows = std::span<const std::array<std::string, ProfileTable::kColumns>>;

// The same object with `rows` for its stations (profile.rows is not read).
void AppendProfileJson(std::string &out, const ProfileRecord &profile, StationRows rows,
                       const std::optional<Message> &error,
                       std::optional<std::int64_t> caseNumber = std::nullopt,
                       const ProfileValues *values = nullptr, std::string_view errorField = {});

// The station lines of StationsCsv without its header, each led by `lead`.
void AppendStationsCsv(std::string &out, StationRows rows, std::string_view lead = {});
// The same lines with the values' numbers, shortest round-trip, for texts.
void AppendStationsCsv(std::string &out, const ProfileValues &values, std::string_view lead = {});

// A computation's stations kept as the computation writes them: every
// cell's "0.00" text (digits, a point, perhaps a minus sign: nothing json or
// csv has to escape or quote) in one buffer, reused case after case. A batch
// computes into one per thread and writes the stations straight from it.
class StationTexts final : public StationCells {
public:
    StationTexts();

    void clearRows() override
    {
        m_rows = 0;
        m_used = 0;
    }
    void writeCell(int row, int column, double value) override;
    void writeRow(int row, std::span<const double> values) override;

    // The stations: rows begun, each of its seven cells (empty where a
    // failure cut the row short). Row from 0.
    std::size_t rowCount() const { return m_rows; }
    std::string_view cell(std::size_t row, std::size_t column) const
    {
        const Span span = m_cells[row][column];
        return {m_text.get() + span.offset, span.length};
    }
    std::size_t textBytes() const { return m_used; }
    // The bytes of one row's seven texts.
    std::size_t rowTextBytes(std::size_t row) const
    {
        std::size_t bytes = 0;
        for (const Span span : m_cells[row])
            bytes += span.length;
        return bytes;
    }

    // Every cell's storage can be read this many bytes from its start.
    static constexpr std::size_t kReadPadding = 16;

private:
    // Row `row` (from 1) begun, and room for `cells` more texts.
    std::size_t beginCells(int row, std::size_t cells);

    struct Span {
        std::uint32_t offset, length;
    };
    std::array<std::array<Span, ProfileTable::kColumns>, ProfileTable::kRows> m_cells{};
    std::size_t m_rows = 0;
    std::unique_ptr<char[]> m_text;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
};

// AppendProfileJson and AppendStationsCsv with such stations.
void AppendProfileJson(std::string &out, const ProfileRecord &profile, const StationTexts &stations,
                       const std::optional<Message> &error, std::optional<std::int64_t> caseNumber,
                       const ProfileValues *values = nullptr, std::string_view errorField = {});
void AppendStationsCsv(std::string &out, const StationTexts &stations, std::string_view lead);

// `text` as a json string, quotes included. Quotes, backslashes and control
// characters are escaped; valid UTF-8 passes through, and each byte of an
// invalid sequence becomes U+FFFD so that the output stays valid json.
void AppendJsonString(std::string &out, std::string_view text);

// "Distance,Depth,Energy,Area,Velocity,Top,F+M" and one line per station,
// each ending in "\n"; with `values`, their numbers instead of the texts.
std::string StationsCsv(const ProfileRecord &profile, const ProfileValues *values = nullptr);

// A summary for a person: shape, units, name, inputs, results, station table.
std::string ProfileText(const ProfileRecord &profile);

}  // namespace sluvara
