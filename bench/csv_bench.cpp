// The batch's reading, per row: next() parsing each row where it is read,
// against nextBytes only finding where each ends (what the one reading thread
// does) and parse turning the found bytes into fields (what the threads that
// compute do), on 100,000 rows like bench/batch-cases.awk's.
#include "cases/csvreader.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace sluvara::cases;

constexpr int kRows = 100000;

// A memory file of the rows, read from its start by each run.
int RowsFile()
{
    static const int fd = [] {
        const char *const rows[] = {
            "trapezoidal,english,1000,100,10,0.0130,0.001,5,2,",
            "trapezoidal,si,300,10.01,3,0.0130,0.02,0,1.5,",
            "circular,english,1000,20.04,4,0.0130,0.001,3,,",
            "circular,si,200,1.003,1.2,0.0130,0.03,0,,\"Culvert 7, north\"",
            "u-shaped,english,1000,10,3,0.013,0.001,2.5,,",
            "elongated-circular,si,2.04904,7.6213,9.66816,0.028299,0.00072247,1.0207,0.301,",
        };
        std::string text = "shape,units,length,discharge,diameter,n,slope,control_depth,side,name\n";
        for (int i = 0; i < kRows; ++i)
            text.append(rows[i % std::size(rows)]).append("\n");
        const int file = ::memfd_create("rows", MFD_CLOEXEC);
        if (file < 0 || ::write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("no memory file for the rows");
        return file;
    }();
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

void ReadByNext(benchmark::State &state)
{
    CsvRecord record;
    for (auto _ : state) {
        CsvReader reader(RowsFile());
        while (reader.next(record))
            benchmark::DoNotOptimize(record.size);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ReadByNext)->Unit(benchmark::kMillisecond);

// As a chunk takes them: the bytes copied out, the fields counted.
void FindByNextBytes(benchmark::State &state)
{
    CsvRecord record;
    CsvRecordBytes found;
    std::string bytes;
    for (auto _ : state) {
        CsvReader reader(RowsFile());
        std::size_t fieldBytes = 0;
        while (reader.nextBytes(found, record) != CsvReader::Found::None) {
            if (bytes.size() > (64 << 10))
                bytes.clear();
            bytes += found.bytes;
            fieldBytes += found.fields * sizeof(std::string) + found.fieldBytes;
        }
        benchmark::DoNotOptimize(fieldBytes);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(FindByNextBytes)->Unit(benchmark::kMillisecond);

void ParseFound(benchmark::State &state)
{
    CsvReader reader(RowsFile());
    CsvRecord record;
    CsvRecordBytes found;
    std::vector<std::pair<std::string, long>> rows;
    while (reader.nextBytes(found, record) != CsvReader::Found::None)
        rows.emplace_back(found.bytes, found.line);
    for (auto _ : state) {
        for (const auto &[bytes, line] : rows) {
            CsvReader::parse(bytes, line, record);
            benchmark::DoNotOptimize(record.size);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows.size()));
}
BENCHMARK(ParseFound)->Unit(benchmark::kMillisecond);

}  // namespace
