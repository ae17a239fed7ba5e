// The batch command's work: the header of a cases file, one row as one case,
// and the pipeline that computes the cases on several threads and writes
// their results in input order with a bounded number of cases in memory.
#pragma once

#include "cases/computecase.h"
#include "cases/csvreader.h"
#include "cases/fields.h"
#include "cases/format.h"
#include "files/profileformats.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sluvara::cases {

// A batch file's columns, in the order of the fields table (fields.h).
enum class BatchColumn {
#define SLUVARA_CASE_FIELD(id, option, column, json, required) id,
#include "engine/profile/fields.def"
#undef SLUVARA_CASE_FIELD
};
inline constexpr std::size_t kBatchColumnCount = kCaseFields.size();
// The column of the field kFieldTextMembers[field].
constexpr BatchColumn FieldColumn(std::size_t field)
{
    return static_cast<BatchColumn>(FieldTextRow(field));
}

// The header line as it is spelled in a cases file.
const char *BatchColumnName(BatchColumn column);

// A column by its name in a cases file or by its compute option's name
// ("width", "control-depth"), as a cases file's header takes them.
std::optional<std::size_t> BatchColumnFromName(std::string_view name);

// Whether a batch must have the column (units, control depth, side and name
// have defaults).
bool IsRequiredColumn(BatchColumn column);

struct BatchHeader {
    std::array<int, kBatchColumnCount> index{};  // field index of each column, -1 when absent
    std::size_t fieldCount = 0;

    int operator[](BatchColumn column) const { return index[static_cast<std::size_t>(column)]; }
};

// The header's columns, or nullopt with `error` saying what is wrong: an
// unknown or repeated column, or a required one missing.
std::optional<BatchHeader> ParseBatchHeader(const CsvRecord &record, std::string &error);

// One row as one case: the row's own refusals (a shape or units text that
// names none, a row that does not match the header) or ComputeCase.
CaseResult ComputeBatchRow(const BatchHeader &header, const CsvRecord &record);

// What one thread keeps from case to case: the stations and the record.
struct BatchWorkspace {
    StationTexts stations;
    CaseResult result;  // profile.rows stays empty: the stations are in `stations`
    CaseInput input;
    bool hasStations = false;
};

// ComputeBatchRow into `workspace`: the same result, the stations in place.
void ComputeBatchRowInto(const BatchHeader &header, const CsvRecord &record, BatchWorkspace &workspace);

// A batch's output: jsonl, or csv with the two-decimal texts or, with
// fullNumbers, the computed numbers, shortest round-trip, in their place.
struct BatchFormat {
    Format format = Format::Jsonl;
    bool fullNumbers = false;  // csv only
};
inline constexpr Format kBatchFormats[] = {Format::Jsonl, Format::Csv};

// The header line of the output ("" for jsonl).
std::string BatchOutputHeader(BatchFormat format);

// Appends case `caseNumber`'s output lines to `out` and, for csv, the
// message of a refused or failed case to `err` as "case N: Title: text",
// one line, each carriage return of the text shown as a blank. A refusal
// names its input: the csv's message ends " (column control_depth)", by the
// column's own name whichever name the header gave it, and the json's error
// object gains "field" with the input's member in "inputs" ("controlDepth"),
// or "shape" or "units".
void AppendCaseOutput(BatchFormat format, long long caseNumber, const CaseResult &result, std::string &out,
                      std::string &err);
// The same for a case computed into a workspace.
void AppendCaseOutput(BatchFormat format, long long caseNumber, const BatchWorkspace &workspace,
                      std::string &out, std::string &err);

// What a batch tells its caller as it goes, on the thread that writes; either
// may be left empty.
struct BatchProgressCallback {
    std::function<void(long long casesWritten)> written;  // after each chunk is written
    std::function<void()> beforeMessages;  // a chunk's messages are about to go to `err`
};

struct BatchOptions {
    BatchFormat format;
    unsigned jobs = 1;
    BatchProgressCallback progress;
    long long firstCase = 1;  // the number of the first row's case
};

// The number of threads a batch uses by default: the cores this process may
// run on (its affinity), the reading and writing done by the same threads.
unsigned DefaultBatchJobs();

struct BatchSummary {
    long long cases = 0;
    long long lastCase = 0;  // the number of the last case read
    long long bad = 0;  // refused or failed
    bool readError = false;
    bool writeError = false;
    int writeErrno = 0;  // errno of the failed write, from the thread that wrote
};

// Computes every remaining record of `reader` (the header already read) and
// writes the results to `out` and `err` in input order. Each of the `jobs`
// threads (the calling one too) reads a chunk of records, computes it and
// hands it to whichever thread writes; chunks complete in any order and
// are put back in order only there. The chunks in flight are bounded in
// number and in bytes, so memory stays flat however long the input.
BatchSummary RunBatchPipeline(CsvReader &reader, const BatchHeader &header, const BatchOptions &options,
                              std::FILE *out, std::FILE *err);

}  // namespace sluvara::cases
