#include "cli/batchpipeline.h"

#include "engine/messages.h"
#include "files/profileformats.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace sluvara::cli {

namespace {

constexpr std::array<const char *, kBatchColumnCount> kColumnNames = {
    "shape", "units", "length", "discharge", "diameter",
    "n", "slope", "control_depth", "side", "name",
};

constexpr bool IsRequired(BatchColumn column)
{
    return column != BatchColumn::Units && column != BatchColumn::ControlDepth &&
           column != BatchColumn::Side && column != BatchColumn::Name;
}

// A chunk ends at kChunkCases cases or once its rows hold kChunkRowBytes,
// which bounds the memory of a chunk and of its output whatever the rows
// hold. With many jobs the chunks get smaller, so that the cases in flight
// stay under kCasesInFlight (about 20 MB of output) however many threads.
constexpr std::size_t kChunkCases = 128;
constexpr std::size_t kMinChunkCases = 16;
constexpr std::size_t kCasesInFlight = 8192;
constexpr std::size_t kChunkRowBytes = 64 * 1024;
// However large the rows (a chunk holds at least one, up to 1 MiB), the
// chunks in flight stay under this many bytes, each counted as its rows and
// their output's worst case (json escapes a byte in up to six): the reader
// waits for the writer.
constexpr std::size_t kBytesInFlight = 128 << 20;
constexpr std::size_t kOutputPerRowByte = 7;
// Storage kept between chunks; anything larger was an outlier and is released.
constexpr std::size_t kKeptFieldBytes = 4 * 1024;
constexpr std::size_t kKeptFields = 64;
constexpr std::size_t kKeptOutputBytes = 4 * 1024 * 1024;

const std::string kEmpty;

CaseResult Refused(Message message, CaseInput input = {})
{
    CaseResult result;
    result.outcome = CaseOutcome::Refused;
    result.profile.shape = input.shape;
    result.profile.units = input.units;
    result.profile.channelName = input.name ? *input.name : DefaultChannelName(input.shape);
    result.profile.inputs = std::move(input.fields);
    result.message = std::move(message);
    return result;
}

void AppendNumber(std::string &out, long long value)
{
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld", value);
    out.append(digits, static_cast<std::size_t>(length));
}

// One slot of the window of cases in flight.
struct Chunk {
    enum class State { Free, Filled, Done };

    State state = State::Free;
    long long firstCase = 0;  // 1-based number of records[0]
    std::vector<CsvRecord> records;
    std::size_t count = 0;
    std::size_t bytes = 0;  // what its rows hold
    std::string out, err;
    long long bad = 0;
};

// Reads the next chunk of records into `chunk`; false when there were none.
bool FillChunk(CsvReader &reader, Chunk &chunk, long long &nextCase,
               std::size_t maxCases = kChunkCases)
{
    chunk.count = 0;
    std::size_t bytes = 0;
    while (chunk.count < maxCases && bytes < kChunkRowBytes) {
        if (chunk.records.size() == chunk.count)
            chunk.records.emplace_back();
        CsvRecord &record = chunk.records[chunk.count];
        if (record.fields.size() > kKeptFields)
            std::vector<std::string>().swap(record.fields);
        for (std::string &field : record.fields) {
            if (field.capacity() > kKeptFieldBytes)
                std::string().swap(field);
        }
        if (!reader.next(record))
            break;
        bytes += record.size * sizeof(std::string);
        for (std::size_t i = 0; i < record.size; ++i)
            bytes += record.fields[i].size();
        ++chunk.count;
    }
    chunk.bytes = bytes;
    chunk.firstCase = nextCase;
    nextCase += static_cast<long long>(chunk.count);
    return chunk.count > 0;
}

// Gives back the storage an outlier row or its output left in a slot, so
// that a free slot holds little.
void TrimChunk(Chunk &chunk)
{
    if (chunk.out.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.out);
    if (chunk.err.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.err);
    for (CsvRecord &record : chunk.records) {
        if (record.fields.size() > kKeptFields)
            std::vector<std::string>().swap(record.fields);
        for (std::string &field : record.fields)
            if (field.capacity() > kKeptFieldBytes)
                std::string().swap(field);
    }
}

void ComputeChunk(const BatchHeader &header, BatchFormat format, Chunk &chunk)
{
    if (chunk.out.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.out);
    if (chunk.err.capacity() > kKeptOutputBytes)
        std::string().swap(chunk.err);
    chunk.out.clear();
    chunk.err.clear();
    chunk.bad = 0;
    for (std::size_t i = 0; i < chunk.count; ++i) {
        const CaseResult result = ComputeBatchRow(header, chunk.records[i]);
        if (result.outcome != CaseOutcome::Computed)
            ++chunk.bad;
        AppendCaseOutput(format, chunk.firstCase + static_cast<long long>(i), result, chunk.out,
                         chunk.err);
    }
}

bool WriteChunk(const Chunk &chunk, std::FILE *out, std::FILE *err)
{
    bool ok = std::fwrite(chunk.out.data(), 1, chunk.out.size(), out) == chunk.out.size();
    if (!chunk.err.empty())
        ok = std::fwrite(chunk.err.data(), 1, chunk.err.size(), err) == chunk.err.size() && ok;
    return ok;
}

BatchSummary RunOnOneThread(CsvReader &reader, const BatchHeader &header, BatchFormat format,
                            std::FILE *out, std::FILE *err)
{
    BatchSummary summary;
    Chunk chunk;
    long long nextCase = 1;
    while (FillChunk(reader, chunk, nextCase)) {
        ComputeChunk(header, format, chunk);
        summary.bad += chunk.bad;
        if (!WriteChunk(chunk, out, err)) {
            summary.writeError = true;
            summary.writeErrno = errno;
            break;
        }
    }
    summary.cases = nextCase - 1;
    return summary;
}

// The reader (the calling thread) fills free slots in turn, `jobs` workers
// compute filled slots in the order they were filled, and one writer waits for
// each slot in turn to be done, writes it and frees it. A slot is touched
// outside the lock only by the one thread its state hands it to.
class ThreadedPipeline {
public:
    ThreadedPipeline(const BatchHeader &header, BatchFormat format, unsigned jobs,
                     std::FILE *out, std::FILE *err)
        : m_header(header), m_format(format), m_out(out), m_err(err),
          m_slots(2 * static_cast<std::size_t>(jobs) + 4),
          m_chunkCases(std::clamp(kCasesInFlight / m_slots.size(), kMinChunkCases, kChunkCases))
    {
        m_workers.reserve(jobs);
        for (unsigned i = 0; i < jobs; ++i)
            m_workers.emplace_back([this] { work(); });
        m_writer = std::thread([this] { write(); });
    }

    BatchSummary run(CsvReader &reader)
    {
        long long nextCase = 1;
        for (long long seq = 0;; ++seq) {
            Chunk &chunk = slot(seq);
            {
                std::unique_lock lock(m_mutex);
                m_freed.wait(lock, [&] {
                    return chunk.state == Chunk::State::Free && m_bytesInFlight < kBytesInFlight;
                });
            }
            const bool any = !m_stop.load() && FillChunk(reader, chunk, nextCase, m_chunkCases);
            std::lock_guard lock(m_mutex);
            m_bytesInFlight += kOutputPerRowByte * chunk.bytes;
            if (!any) {
                m_inputEnded = true;
                m_filledCount = seq;
                m_filled.notify_all();
                m_done.notify_all();
                break;
            }
            chunk.state = Chunk::State::Filled;
            m_filledCount = seq + 1;
            m_filled.notify_one();
        }
        for (std::thread &worker : m_workers)
            worker.join();
        m_writer.join();
        m_summary.cases = nextCase - 1;
        return m_summary;
    }

private:
    Chunk &slot(long long seq) { return m_slots[static_cast<std::size_t>(seq) % m_slots.size()]; }

    void work()
    {
        for (;;) {
            long long seq;
            {
                std::unique_lock lock(m_mutex);
                m_filled.wait(lock, [&] { return m_nextToCompute < m_filledCount || m_inputEnded; });
                if (m_nextToCompute >= m_filledCount)
                    return;
                seq = m_nextToCompute++;
            }
            Chunk &chunk = slot(seq);
            ComputeChunk(m_header, m_format, chunk);
            std::lock_guard lock(m_mutex);
            chunk.state = Chunk::State::Done;
            m_done.notify_one();
        }
    }

    void write()
    {
        for (long long seq = 0;; ++seq) {
            Chunk &chunk = slot(seq);
            {
                std::unique_lock lock(m_mutex);
                m_done.wait(lock, [&] {
                    return chunk.state == Chunk::State::Done ||
                           (m_inputEnded && seq >= m_filledCount);
                });
                if (chunk.state != Chunk::State::Done)
                    return;
            }
            m_summary.bad += chunk.bad;
            if (!m_summary.writeError && !WriteChunk(chunk, m_out, m_err)) {
                m_summary.writeError = true;
                m_summary.writeErrno = errno;
                m_stop.store(true);  // the reader stops; what is in flight drains unwritten
            }
            TrimChunk(chunk);
            std::lock_guard lock(m_mutex);
            chunk.state = Chunk::State::Free;
            m_bytesInFlight -= kOutputPerRowByte * chunk.bytes;
            m_freed.notify_one();
        }
    }

    const BatchHeader &m_header;
    const BatchFormat m_format;
    std::FILE *const m_out;
    std::FILE *const m_err;
    std::vector<Chunk> m_slots;
    const std::size_t m_chunkCases;

    std::mutex m_mutex;
    std::condition_variable m_filled;  // workers wait for a filled slot
    std::condition_variable m_done;    // the writer waits for its next slot
    std::condition_variable m_freed;   // the reader waits for a free slot
    long long m_filledCount = 0;
    long long m_nextToCompute = 0;
    bool m_inputEnded = false;
    std::size_t m_bytesInFlight = 0;
    std::atomic<bool> m_stop{false};

    BatchSummary m_summary;  // the writer's, read after it is joined
    std::vector<std::thread> m_workers;
    std::thread m_writer;
};

}  // namespace

const char *BatchColumnName(BatchColumn column)
{
    return kColumnNames[static_cast<std::size_t>(column)];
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
        std::size_t column = 0;
        while (column < kBatchColumnCount && name != kColumnNames[column])
            ++column;
        if (column == kBatchColumnCount) {
            error = "unknown column '" + std::string(name) + "'";
            return std::nullopt;
        }
        if (header.index[column] >= 0) {
            error = "column '" + std::string(name) + "' appears twice";
            return std::nullopt;
        }
        header.index[column] = static_cast<int>(i);
    }
    for (std::size_t column = 0; column < kBatchColumnCount; ++column) {
        if (header.index[column] < 0 && IsRequired(static_cast<BatchColumn>(column))) {
            error = std::string("missing column '") + kColumnNames[column] + "'";
            return std::nullopt;
        }
    }
    return header;
}

CaseResult ComputeBatchRow(const BatchHeader &header, const CsvRecord &record)
{
    if (record.tooLong)
        return Refused(messages::BatchRowTooLong(CsvReader::kMaxRecordBytes, CsvReader::kMaxFields));
    if (record.unclosedQuote)
        return Refused(messages::BatchRowUnclosedQuote());
    if (record.size != header.fieldCount)
        return Refused(messages::BatchRowFieldCount(record.size, header.fieldCount));

    auto text = [&](BatchColumn column) -> const std::string & {
        const int index = header[column];
        return index < 0 ? kEmpty : record.fields[static_cast<std::size_t>(index)];
    };
    CaseInput input;
    input.fields.length = text(BatchColumn::Length);
    input.fields.discharge = text(BatchColumn::Discharge);
    input.fields.diameterOrWidth = text(BatchColumn::Diameter);
    input.fields.manningsN = text(BatchColumn::N);
    input.fields.invertSlope = text(BatchColumn::Slope);
    input.fields.controlDepth = text(BatchColumn::ControlDepth);
    input.fields.side = text(BatchColumn::Side);
    // A channel name is one line, as compute and the name field keep it.
    std::string name;
    for (const char c : text(BatchColumn::Name))
        if (c != '\r' && c != '\n')
            name += c;
    if (!name.empty())
        input.name = std::move(name);

    const std::string &shapeText = text(BatchColumn::Shape);
    const std::optional<ChannelShape> shape = ShapeFromName(shapeText);  // as compute's --shape
    if (!shape)
        return Refused(messages::BatchUnknownShape(shapeText), std::move(input));
    input.shape = *shape;
    const std::string &unitsText = text(BatchColumn::Units);
    const std::optional<UnitSystem> units =
        unitsText.empty() ? UnitSystem::English : UnitsFromName(unitsText);
    if (!units)
        return Refused(messages::BatchUnknownUnits(unitsText), std::move(input));
    input.units = *units;
    return ComputeCase(input);
}

std::string BatchOutputHeader(BatchFormat format)
{
    if (format == BatchFormat::Jsonl)
        return {};
    std::string header = "case";
    for (const char *name : ProfileTable::kHeaders)
        header += std::string(",") + name;
    return header + "\n";
}

void AppendCaseOutput(BatchFormat format, long long caseNumber, const CaseResult &result,
                      std::string &out, std::string &err)
{
    if (format == BatchFormat::Jsonl) {
        AppendProfileJson(out, result.profile, result.message, caseNumber);
        out += '\n';
        return;
    }

    // The station lines of the compute command's csv, each led by the case.
    const std::string stations = StationsCsv(result.profile);
    std::size_t line = stations.find('\n');
    line = line == std::string::npos ? stations.size() : line + 1;  // past the header line
    while (line < stations.size()) {
        std::size_t end = stations.find('\n', line);
        end = end == std::string::npos ? stations.size() : end + 1;
        AppendNumber(out, caseNumber);
        out += ',';
        out.append(stations, line, end - line);
        line = end;
    }

    if (result.outcome != CaseOutcome::Computed && result.message) {
        err += "case ";
        AppendNumber(err, caseNumber);
        err += ": ";
        err += result.message->title;
        err += ": ";
        const std::size_t textStart = err.size();
        err += result.message->text;
        std::replace(err.begin() + static_cast<std::ptrdiff_t>(textStart), err.end(), '\r', ' ');
        err += '\n';
    }
}

BatchSummary RunBatchPipeline(CsvReader &reader, const BatchHeader &header,
                              const BatchOptions &options, std::FILE *out, std::FILE *err)
{
    BatchSummary summary;
    if (options.jobs <= 1)
        summary = RunOnOneThread(reader, header, options.format, out, err);
    else
        summary = ThreadedPipeline(header, options.format, options.jobs, out, err).run(reader);
    summary.readError = reader.readError();
    return summary;
}

}  // namespace sluvara::cli
