// The batch command's CSV reader on arbitrary bytes: it must never crash,
// keep every record within its bounds, and end on any input; and the records
// found by nextBytes and parsed apart must be those next() reads.
#include "cases/csvreader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace sluvara::cases;

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_csvreader: %s\n", what);
        std::abort();
    }
}

struct Kept {
    std::vector<std::string> fields;
    long line;
    bool unclosedQuote, tooLong;
    bool operator==(const Kept &) const = default;
};

Kept Keep(const CsvRecord &record)
{
    return {{record.fields.begin(), record.fields.begin() + static_cast<long>(record.size)},
            record.line,
            record.unclosedQuote,
            record.tooLong};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The reader takes a file descriptor, as the batch gives it a file or a pipe.
    const int fd = ::memfd_create("csv", MFD_CLOEXEC);
    Require(fd >= 0, "memfd_create");
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        Require(n > 0, "write");
        done += static_cast<std::size_t>(n);
    }
    Require(::lseek(fd, 0, SEEK_SET) == 0, "lseek");

    CsvReader reader(fd);
    CsvRecord record;
    std::size_t records = 0;
    long lastLine = 0;
    std::vector<Kept> read;
    while (reader.next(record)) {
        read.push_back(Keep(record));
        Require(++records <= size + 1, "more records than bytes");
        Require(record.size >= 1 && record.size <= CsvReader::kMaxFields, "fields within bounds");
        Require(record.line > lastLine, "records start on later lines");
        lastLine = record.line;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < record.size; ++i)
            bytes += record.fields[i].size();
        Require(bytes <= CsvReader::kMaxRecordBytes, "record within its byte bound");
        Require(record.tooLong || bytes + record.size <= size + 1, "no bytes made up");
    }
    Require(!reader.readError(), "no read error on a memory file");

    Require(::lseek(fd, 0, SEEK_SET) == 0, "lseek");
    CsvReader splitter(fd);
    CsvRecordBytes found;
    std::size_t at = 0;
    for (CsvReader::Found what; (what = splitter.nextBytes(found, record)) != CsvReader::Found::None; ++at) {
        if (what == CsvReader::Found::Bytes) {
            CsvReader::parse(std::string(found.bytes), found.line, record);
            std::size_t bytes = 0;
            for (std::size_t i = 0; i < record.size; ++i)
                bytes += record.fields[i].size();
            Require(found.fields == record.size && found.fieldBytes == bytes, "found fields as parsed");
        }
        Require(at < read.size() && Keep(record) == read[at], "found and parsed as read");
    }
    Require(at == read.size(), "as many found as read");
    Require(splitter.abandoned() == reader.abandoned() && !splitter.readError(), "found to the same end");
    ::close(fd);
    return 0;
}
