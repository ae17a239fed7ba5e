#include "cases/batchpipeline.h"

#include "cases/batchmessages.h"
#include "cases/orderedpipeline.h"
#include "cases/refusals.h"
#include "engine/messages.h"
#include "engine/numberformat.h"
#include "engine/text.h"
#include "files/profileformats.h"

#include "engine/profile/shapes.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>

namespace sluvara::cases {

namespace {

// A chunk ends at kChunkCases cases or once its rows hold kChunkRowBytes,
// which bounds the memory of a chunk and of its output whatever the rows
// hold. With many jobs the chunks get smaller, so that the cases in flight
// stay under kCasesInFlight (about 20 MB of output) however many threads.
constexpr std::size_t kChunkCases = 128;
constexpr std::size_t kMinChunkCases = 16;
constexpr std::size_t kCasesInFlight = 8192;
constexpr std::size_t kChunkRowBytes = 64 * 1024;
// However large the rows (a chunk holds at least one, up to 1 MiB), the
// chunks read and not yet written stay under this many bytes, each counted as
// its rows as read and their output's worst case (json escapes a byte in up to six)
// plus a whole profile per case: a thread waits until there is room.
constexpr std::size_t kBytesInFlight = 32 << 20;
// The row, the name taken from it, and its json twice: in the writer's
// scratch and in the chunk.
constexpr std::size_t kBytesPerRowByte = 14;
constexpr std::size_t kOutputPerCase = 4096;
// Storage kept between chunks; anything larger was an outlier and is released.
constexpr std::size_t kKeptFieldBytes = 4 * 1024;
constexpr std::size_t kKeptFields = 64;
constexpr std::size_t kKeptOutputBytes = 4 * 1024 * 1024;

const std::string kEmpty;

// A name from the header, as a message quotes it: a control character (a NUL
// included) as '?', so that it is seen and moves no cursor.
std::string QuotedHeaderName(std::string_view name)
{
    return "'" + ReplaceControlCharacters(name, "?") + "'";
}

// Takes the name out of `input`.
void SetRefused(CaseResult &result, Message message, CaseInput &input)
{
    result.outcome = CaseOutcome::Refused;
    result.profile.shape = input.shape;
    result.profile.units = input.units;
    if (input.name)
        result.profile.channelName.swap(*input.name);
    else
        result.profile.channelName = DefaultChannelName(input.shape);
    result.profile.inputs = input.fields;
    result.profile.outputs = {};
    result.profile.rows.clear();
    result.values = {};
    result.message = std::move(message);
    result.inputs.reset();
    result.trace = {};
}

void AppendNumber(std::string &out, long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A chunk holds its rows as the input spells them, parsed by the thread that
// computes them, so that the reading (one thread at a time) only finds where
// each ends. A row that may be too long is parsed as it is read.
struct BatchChunk {
    struct Row {
        std::size_t end = 0;  // in `bytes`, where the next row starts
        long line = 0;
        bool parsed = false;  // the next of `parsed` instead
    };

    long long seq = 0;
    long long firstCase = 0;  // 1-based number of rows[0]
    std::string bytes;
    std::vector<Row> rows;
    std::vector<CsvRecord> parsed;
    std::size_t count = 0;
    std::size_t parsedCount = 0;
    std::size_t inputBytes = 0;  // `bytes` and the rows in `parsed`
    std::size_t reserved = 0;  // what it counts for in the bytes in flight
    std::string out, err;
    long long bad = 0;
};

void TrimRecord(CsvRecord &record)
{
    if (record.fields.size() > kKeptFields)
        std::vector<std::string>().swap(record.fields);
    for (std::string &field : record.fields) {
        if (field.capacity() > kKeptFieldBytes)
            std::string().swap(field);
    }
}

// Reads the next chunk of rows into `chunk`; false when there were none.
bool FillChunk(CsvReader &reader, BatchChunk &chunk, long long &nextCase, std::size_t maxCases)
{
    chunk.count = 0;
    chunk.parsedCount = 0;
    chunk.bytes.clear();
    std::size_t bytes = 0;  // the rows' fields once parsed, bytes and strings: where the chunk ends
    std::size_t parsedBytes = 0;
    CsvRecordBytes found;
    while (chunk.count < maxCases && bytes < kChunkRowBytes) {
        if (chunk.rows.size() == chunk.count)
            chunk.rows.emplace_back();
        if (chunk.parsed.size() == chunk.parsedCount)
            chunk.parsed.emplace_back();
        CsvRecord &record = chunk.parsed[chunk.parsedCount];  // trimmed since its last use
        BatchChunk::Row &row = chunk.rows[chunk.count];
        const CsvReader::Found what = reader.nextBytes(found, record);
        if (what == CsvReader::Found::None)
            break;
        row.parsed = what == CsvReader::Found::Parsed;
        if (row.parsed) {
            ++chunk.parsedCount;
            row.line = record.line;
            std::size_t rowBytes = record.size * sizeof(std::string);
            for (std::size_t i = 0; i < record.size; ++i)
                rowBytes += record.fields[i].size();
            bytes += rowBytes;
            parsedBytes += rowBytes;
        } else {
            chunk.bytes += found.bytes;
            row.line = found.line;
            bytes += found.fields * sizeof(std::string) + found.fieldBytes;
        }
        row.end = chunk.bytes.size();
        ++chunk.count;
    }
    chunk.inputBytes = chunk.bytes.size() + parsedBytes;
    chunk.firstCase = nextCase;
    nextCase += static_cast<long long>(chunk.count);
    return chunk.count > 0;
}

// Gives back the storage an outlier row or its output left in a chunk, so
// that a free chunk holds little.
void TrimChunk(BatchChunk &chunk)
{
    if (chunk.out.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.out);
    if (chunk.err.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.err);
    if (chunk.bytes.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.bytes);
    for (CsvRecord &record : chunk.parsed)
        TrimRecord(record);
}

// What one thread keeps from chunk to chunk: the row it parsed last too.
struct ChunkWorkspace {
    BatchWorkspace batch;
    CsvRecord record;
};

// Gives back what an outlier case (a huge name or field) left in a thread's
// workspace, so that what the threads keep does not grow with their number.
void TrimWorkspace(ChunkWorkspace &chunkWorkspace)
{
    TrimRecord(chunkWorkspace.record);
    BatchWorkspace &workspace = chunkWorkspace.batch;
    const auto trim = [](std::string &text) {
        if (text.capacity() > kKeptFieldBytes)
            std::string().swap(text);
    };
    for (FieldTexts *fields : {&workspace.input.fields, &workspace.result.profile.inputs}) {
        for (const auto member : kFieldTextMembers)
            trim(fields->*member);
    }
    if (workspace.input.name)
        trim(*workspace.input.name);
    trim(workspace.result.profile.channelName);
}

void ComputeChunk(const BatchHeader &header, BatchFormat format, BatchChunk &chunk,
                  ChunkWorkspace &chunkWorkspace)
{
    BatchWorkspace &workspace = chunkWorkspace.batch;
    if (chunk.out.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.out);
    if (chunk.err.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.err);
    chunk.out.clear();
    chunk.err.clear();
    chunk.bad = 0;
    std::size_t start = 0;
    std::size_t parsed = 0;
    for (std::size_t i = 0; i < chunk.count; ++i) {
        const BatchChunk::Row &row = chunk.rows[i];
        const CsvRecord *record = &chunkWorkspace.record;
        if (row.parsed)
            record = &chunk.parsed[parsed++];
        else
            CsvReader::parse(std::string_view(chunk.bytes).substr(start, row.end - start), row.line,
                             chunkWorkspace.record);
        start = row.end;
        ComputeBatchRowInto(header, *record, workspace);
        if (workspace.result.outcome != CaseOutcome::Computed)
            ++chunk.bad;
        AppendCaseOutput(format, chunk.firstCase + static_cast<long long>(i), workspace, chunk.out,
                         chunk.err);
    }
    TrimWorkspace(chunkWorkspace);
}

// The batch's steps in the ordered pipeline: a chunk of rows read, each
// parsed and computed into the thread's workspace and printed into the chunk, and the
// chunk's output written in input order.
class BatchSteps {
public:
    using Chunk = BatchChunk;
    using Workspace = ChunkWorkspace;

    BatchSteps(CsvReader &reader, const BatchHeader &header, const BatchOptions &options, std::FILE *out,
               std::FILE *err, std::size_t chunkCases)
        : m_reader(reader), m_header(header), m_format(options.format), m_progress(options.progress),
          m_out(out), m_err(err), m_chunkCases(chunkCases), m_firstCase(options.firstCase),
          m_nextCase(options.firstCase)
    {
    }

    bool read(BatchChunk &chunk) { return FillChunk(m_reader, chunk, m_nextCase, m_chunkCases); }

    // Its rows and their output's worst case, plus a whole profile per case.
    static std::size_t reserve(const BatchChunk &chunk)
    {
        return kBytesPerRowByte * chunk.inputBytes + kOutputPerCase * chunk.count;
    }

    void compute(BatchChunk &chunk, Workspace &workspace) const
    {
        ComputeChunk(m_header, m_format, chunk, workspace);
    }

    // Once computed, a chunk holds its rows and its output.
    static std::size_t held(const BatchChunk &chunk)
    {
        return chunk.inputBytes + chunk.out.capacity() + chunk.err.capacity();
    }

    bool finish(BatchChunk &chunk)
    {
        const bool ok = write(chunk);
        TrimChunk(chunk);
        return ok;
    }

    BatchSummary summary() const
    {
        BatchSummary summary = m_summary;
        summary.cases = m_nextCase - m_firstCase;
        summary.lastCase = m_nextCase - 1;
        return summary;
    }

private:
    bool write(const BatchChunk &chunk)
    {
        m_summary.bad += chunk.bad;
        m_written += static_cast<long long>(chunk.count);
        if (m_summary.writeError)
            return false;  // what is in flight drains unwritten
        if (m_progress.beforeMessages && !chunk.err.empty())
            m_progress.beforeMessages();
        bool ok = std::fwrite(chunk.out.data(), 1, chunk.out.size(), m_out) == chunk.out.size();
        if (!chunk.err.empty())
            ok = std::fwrite(chunk.err.data(), 1, chunk.err.size(), m_err) == chunk.err.size() && ok;
        if (!ok) {
            m_summary.writeError = true;
            m_summary.writeErrno = errno;
            return false;
        }
        if (m_progress.written)
            m_progress.written(m_written);
        return true;
    }

    CsvReader &m_reader;
    const BatchHeader &m_header;
    const BatchFormat m_format;
    const BatchProgressCallback m_progress;
    std::FILE *const m_out;
    std::FILE *const m_err;
    const std::size_t m_chunkCases;
    const long long m_firstCase;
    long long m_nextCase;  // read's own

    // The finisher's, touched by one thread at a time.
    BatchSummary m_summary;
    long long m_written = 0;
};

}  // namespace

std::optional<std::size_t> BatchColumnFromName(std::string_view name)
{
    for (std::size_t column = 0; column < kBatchColumnCount; ++column)
        if (name == kCaseFields[column].column || name == kCaseFields[column].option)
            return column;
    if (name == kWidthName)
        return static_cast<std::size_t>(BatchColumn::Diameter);
    return std::nullopt;
}

const char *BatchColumnName(BatchColumn column)
{
    return kCaseFields[static_cast<std::size_t>(column)].column;
}

bool IsRequiredColumn(BatchColumn column)
{
    return kCaseFields[static_cast<std::size_t>(column)].required;
}

std::optional<BatchHeader> ParseBatchHeader(const CsvRecord &record, std::string &error)
{
    BatchHeader header;
    header.index.fill(-1);
    header.fieldCount = record.size;
    for (std::size_t i = 0; i < record.size; ++i) {
        std::string_view name = record.fields[i];
        // A byte order mark some spreadsheets write before the first name.
        if (i == 0 && name.starts_with("\xEF\xBB\xBF"))
            name.remove_prefix(3);
        const std::optional<std::size_t> column = BatchColumnFromName(name);
        if (!column) {
            error = "unknown column " + QuotedHeaderName(name);
            return std::nullopt;
        }
        if (const int earlier = header.index[*column]; earlier >= 0) {
            std::string_view earlierName = record.fields[static_cast<std::size_t>(earlier)];
            if (earlier == 0 && earlierName.starts_with("\xEF\xBB\xBF"))
                earlierName.remove_prefix(3);
            error = earlierName == name ? "column " + QuotedHeaderName(name) + " appears twice"
                                        : "columns " + QuotedHeaderName(earlierName) + " and " +
                                              QuotedHeaderName(name) + " name the same input";
            return std::nullopt;
        }
        header.index[*column] = static_cast<int>(i);
    }
    for (std::size_t column = 0; column < kBatchColumnCount; ++column) {
        if (header.index[column] < 0 && IsRequiredColumn(static_cast<BatchColumn>(column))) {
            error = std::string("missing column '") + kCaseFields[column].column + "'";
            return std::nullopt;
        }
    }
    return header;
}

void ComputeBatchRowInto(const BatchHeader &header, const CsvRecord &record, BatchWorkspace &workspace)
{
    CaseInput &input = workspace.input;
    CaseResult &result = workspace.result;
    workspace.hasStations = false;
    input.shape = ChannelShape::None;
    input.units = UnitSystem::English;
    input.name.reset();
    if (record.tooLong || record.unclosedQuote || record.size != header.fieldCount) {
        input.fields = {};
        const Message message =
            record.tooLong ? messages::BatchRowTooLong(CsvReader::kMaxRecordBytes, CsvReader::kMaxFields)
            : record.unclosedQuote ? messages::BatchRowUnclosedQuote()
                                   : messages::BatchRowFieldCount(record.size, header.fieldCount);
        SetRefused(result, message, input);
        return;
    }

    auto text = [&](BatchColumn column) -> const std::string & {
        const int index = header[column];
        return index < 0 ? kEmpty : record.fields[static_cast<std::size_t>(index)];
    };
    for (std::size_t i = 0; i < kFieldTextMembers.size(); ++i)
        input.fields.*kFieldTextMembers[i] = text(FieldColumn(i));
    // A channel name is one line, as compute and the name field keep it.
    std::string name = WithoutLineBreaks(text(BatchColumn::Name));
    if (!name.empty())
        input.name = std::move(name);

    const std::string &shapeText = text(BatchColumn::Shape);
    const std::optional<ChannelShape> shape = ShapeFromName(shapeText);  // as compute's --shape
    if (!shape) {
        SetRefused(result, messages::BatchUnknownShape(shapeText), input);
        return;
    }
    input.shape = *shape;
    const std::string &unitsText = text(BatchColumn::Units);
    const std::optional<UnitSystem> units =
        unitsText.empty() ? UnitSystem::English : UnitsFromName(unitsText);
    if (!units) {
        SetRefused(result, messages::BatchUnknownUnits(unitsText), input);
        return;
    }
    input.units = *units;
    workspace.stations.clearRows();
    workspace.hasStations = ComputeCaseInto(std::move(input), workspace.stations, result);
}

CaseResult ComputeBatchRow(const BatchHeader &header, const CsvRecord &record)
{
    BatchWorkspace workspace;
    ComputeBatchRowInto(header, record, workspace);
    CaseResult result = std::move(workspace.result);
    if (workspace.hasStations) {
        const StationTexts &stations = workspace.stations;
        result.profile.rows.resize(stations.rowCount());
        for (std::size_t r = 0; r < stations.rowCount(); ++r)
            for (std::size_t c = 0; c < ProfileTable::kColumns; ++c)
                result.profile.rows[r][c] = stations.cell(r, c);
    }
    return result;
}

std::string BatchOutputHeader(BatchFormat format)
{
    if (format.format == Format::Jsonl)
        return {};
    std::string header = "case";
    for (const char *name : ProfileTable::kHeaders)
        header += std::string(",") + name;
    return header + "\n";
}

namespace {

template <class Rows>
void AppendCase(BatchFormat format, long long caseNumber, const CaseResult &result, const Rows &rows,
                std::string &out, std::string &err)
{
    const std::optional<BatchColumn> refused = RefusedColumn(result.outcome, result.message, result.profile);
    if (format.format == Format::Jsonl) {
        AppendProfileJson(out, result.profile, rows, result.message, caseNumber, &result.values,
                          refused ? ColumnJsonName(*refused) : std::string_view());
        out += '\n';
        return;
    }

    // The station lines of the compute command's csv, each led by the case.
    char lead[24];
    char *end = std::to_chars(lead, lead + sizeof lead - 1, caseNumber).ptr;
    *end++ = ',';
    const std::string_view leadText(lead, static_cast<std::size_t>(end - lead));
    if (format.fullNumbers)
        AppendStationsCsv(out, result.values, leadText);
    else
        AppendStationsCsv(out, rows, leadText);

    if (result.outcome != CaseOutcome::Computed && result.message) {
        err += "case ";
        AppendNumber(err, caseNumber);
        err += ": ";
        err += result.message->title;
        err += ": ";
        const std::size_t textStart = err.size();
        err += result.message->text;
        std::replace(err.begin() + static_cast<std::ptrdiff_t>(textStart), err.end(), '\r', ' ');
        if (refused)
            err += FieldSuffix("column", BatchColumnName(*refused));
        err += '\n';
    }
}

}  // namespace

void AppendCaseOutput(BatchFormat format, long long caseNumber, const CaseResult &result, std::string &out,
                      std::string &err)
{
    AppendCase(format, caseNumber, result, StationRows(result.profile.rows), out, err);
}

void AppendCaseOutput(BatchFormat format, long long caseNumber, const BatchWorkspace &workspace,
                      std::string &out, std::string &err)
{
    if (workspace.hasStations)
        AppendCase(format, caseNumber, workspace.result, workspace.stations, out, err);
    else
        AppendCase(format, caseNumber, workspace.result, StationRows(), out, err);
}

unsigned DefaultBatchJobs()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

BatchSummary RunBatchPipeline(CsvReader &reader, const BatchHeader &header, const BatchOptions &options,
                              std::FILE *out, std::FILE *err)
{
    // With many jobs the chunks get smaller, so that the cases in flight stay
    // under kCasesInFlight however many threads.
    const unsigned jobs = std::max(1u, options.jobs);
    const std::size_t maxChunks = jobs <= 1 ? 1 : 4 * static_cast<std::size_t>(jobs);
    const std::size_t chunkCases = std::clamp(kCasesInFlight / maxChunks, kMinChunkCases, kChunkCases);
    BatchSteps steps(reader, header, options, out, err, chunkCases);
    OrderedPipeline<BatchSteps>(steps, {jobs, maxChunks, kBytesInFlight}).run();
    BatchSummary summary = steps.summary();
    summary.readError = reader.readError();
    return summary;
}

}  // namespace sluvara::cases
