// The cases file reader: quoting, line ends, and records that cannot be cases.
#include "cases/csvreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace sluvara::cases {
namespace {

struct Read {
    std::vector<std::vector<std::string>> records;
    std::vector<long> lines;
    std::vector<CsvRecord> flags;  // the last record's flags are what the tests look at
};

// Reads `input` from a temporary file, as the reader reads a cases file.
Read ReadAll(const std::string &input)
{
    std::FILE *file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    std::fwrite(input.data(), 1, input.size(), file);
    std::fflush(file);
    std::rewind(file);
    ::lseek(fileno(file), 0, SEEK_SET);

    Read read;
    CsvReader reader(fileno(file));
    CsvRecord record;
    while (reader.next(record)) {
        read.records.emplace_back(record.fields.begin(),
                                  record.fields.begin() + static_cast<long>(record.size));
        read.lines.push_back(record.line);
        read.flags.push_back(record);
    }
    EXPECT_FALSE(reader.readError());
    std::fclose(file);
    return read;
}

using Records = std::vector<std::vector<std::string>>;

struct QuotingCase {
    const char *what;
    std::string input;
    Records expected;
};

TEST(CsvReader, ReadsQuotedFieldsAndLineEnds)
{
    const QuotingCase cases[] = {
        {"LF line ends", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"CR LF line ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"lone CR line ends", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"no line end at the end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"empty fields", ",,\n,x,\n", {{"", "", ""}, {"", "x", ""}}},
        {"comma inside quotes", "\"a,b\",c\n", {{"a,b", "c"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{"say \"hi\"", "\""}}},
        {"empty quoted field", "\"\",x\n", {{"", "x"}}},
        {"LF inside quotes", "\"one\ntwo\",x\n", {{"one\ntwo", "x"}}},
        {"CR LF inside quotes", "\"one\r\ntwo\",x\r\n", {{"one\r\ntwo", "x"}}},
        {"UTF-8 passes through",
         "\xC3\x98 1,5 m,\"\xE2\x80\x93\"\n",
         {{"\xC3\x98 1", "5 m", "\xE2\x80\x93"}}},
        {"blank lines are skipped", "\na,b\n\r\n\nc,d\n\n", {{"a", "b"}, {"c", "d"}}},
        {"blanks are kept", " a , b \n", {{" a ", " b "}}},
        {"stray quote in a plain field is kept", "ab\"c,d\n", {{"ab\"c", "d"}}},
        {"text after a closing quote is kept", "\"ab\"c,d\n", {{"abc", "d"}}},
    };
    for (const QuotingCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadAll(c.input);
        EXPECT_EQ(read.records, c.expected);
        for (const CsvRecord &record : read.flags) {
            EXPECT_FALSE(record.unclosedQuote);
            EXPECT_FALSE(record.tooLong);
        }
    }
}

TEST(CsvReader, CountsLinesInsideQuotesAndSkippedLines)
{
    const Read read = ReadAll("h1,h2\n\"a\nb\",c\n\nd,e\r\nf,g\rh,i\n");
    ASSERT_EQ(read.records.size(), 5u);
    EXPECT_EQ(read.lines, (std::vector<long>{1, 2, 5, 6, 7}));
}

TEST(CsvReader, FlagsAnInputEndingInsideQuotes)
{
    const Read read = ReadAll("a,b\n\"c,d\ne,f\n");
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[1], (std::vector<std::string>{"c,d\ne,f\n"}));
    EXPECT_FALSE(read.flags[0].unclosedQuote);
    EXPECT_TRUE(read.flags[1].unclosedQuote);
}

TEST(CsvReader, ReadsRecordsAcrossBlockBoundaries)
{
    // Enough rows to need several reads, with quotes, doubled quotes and
    // CR LF falling on every byte offset of a read at some point.
    std::string input;
    Records expected;
    for (int i = 0; input.size() < 3 * (1u << 20); ++i) {
        const std::string n = std::to_string(i);
        input += n + ",\"q\"\"" + n + "\",\"x\r\ny\"\r\n";
        expected.push_back({n, "q\"" + n, "x\r\ny"});
    }
    const Read read = ReadAll(input);
    ASSERT_EQ(read.records.size(), expected.size());
    EXPECT_EQ(read.records, expected);
}

TEST(CsvReader, CutsAnOverlongRecordAndGoesOn)
{
    const std::string huge(CsvReader::kMaxRecordBytes + 10, 'x');
    const Read read = ReadAll("a,b\n" + huge + ",tail\nc,d\n");
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_TRUE(read.flags[1].tooLong);
    EXPECT_EQ(read.records[1][0].size(), CsvReader::kMaxRecordBytes);
    EXPECT_FALSE(read.flags[2].tooLong);
    EXPECT_EQ(read.records[2], (std::vector<std::string>{"c", "d"}));
}

TEST(CsvReader, CutsARecordOfTooManyFieldsAndGoesOn)
{
    const std::string commas(CsvReader::kMaxFields + 100, ',');
    const Read read = ReadAll("a,b\n" + commas + "x\nc,d\n");
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_TRUE(read.flags[1].tooLong);
    EXPECT_EQ(read.records[1].size(), CsvReader::kMaxFields);
    EXPECT_FALSE(read.flags[2].tooLong);
    EXPECT_EQ(read.records[2], (std::vector<std::string>{"c", "d"}));
}

// Reading by nextBytes and parse, the rows parsed apart as the batch does,
// against reading by next() alone: the same records, flags and end, from a
// file or from a pipe that hands the bytes over in small pieces.
struct Outcome {
    struct Record {
        std::vector<std::string> fields;
        long line = 0;
        bool unclosedQuote = false;
        bool tooLong = false;
        bool operator==(const Record &) const = default;
    };
    std::vector<Record> records;
    bool readError = false;
    bool abandoned = false;
    bool operator==(const Outcome &) const = default;
};

Outcome::Record Kept(const CsvRecord &record)
{
    return {{record.fields.begin(), record.fields.begin() + static_cast<long>(record.size)},
            record.line,
            record.unclosedQuote,
            record.tooLong};
}

struct Source {
    std::string input;
    bool pipe = false;
    unsigned seed = 0;  // of the pipe's pieces
};

// A file descriptor to read `source` from, and the thread that writes its pipe.
class Feed {
public:
    explicit Feed(const Source &source)
    {
        if (!source.pipe) {
            m_fd = ::memfd_create("csv", MFD_CLOEXEC);
            EXPECT_EQ(::write(m_fd, source.input.data(), source.input.size()),
                      static_cast<ssize_t>(source.input.size()));
            ::lseek(m_fd, 0, SEEK_SET);
            return;
        }
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        m_fd = ends[0];
        m_writer = std::thread([write = ends[1], &source] {
            std::mt19937 random(source.seed);
            for (std::size_t done = 0; done < source.input.size();) {
                const std::size_t piece = random() % 4 == 0 ? random() % 4096 + 1 : random() % 7 + 1;
                const std::size_t count = std::min(piece, source.input.size() - done);
                const ssize_t n = ::write(write, source.input.data() + done, count);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            ::close(write);
        });
    }
    ~Feed()
    {
        if (m_writer.joinable())
            m_writer.join();
        ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    std::thread m_writer;
};

Outcome ReadByNext(const Source &source)
{
    const Feed feed(source);
    CsvReader reader(feed.fd());
    Outcome outcome;
    CsvRecord record;
    while (reader.next(record))
        outcome.records.push_back(Kept(record));
    outcome.readError = reader.readError();
    outcome.abandoned = reader.abandoned();
    return outcome;
}

// With next() taking a turn now and then, as for a header. `parsedHere`
// counts the records nextBytes left to next().
Outcome ReadByBytes(const Source &source, std::size_t &parsedHere)
{
    const Feed feed(source);
    CsvReader reader(feed.fd());
    std::mt19937 random(source.seed + 1);
    Outcome outcome;
    CsvRecord record;
    CsvRecordBytes found;
    parsedHere = 0;
    for (;;) {
        if (random() % 8 == 0) {
            if (!reader.next(record))
                break;
        } else {
            const CsvReader::Found what = reader.nextBytes(found, record);
            if (what == CsvReader::Found::None)
                break;
            if (what == CsvReader::Found::Parsed) {
                ++parsedHere;
            } else {
                CsvReader::parse(std::string(found.bytes), found.line, record);
                std::size_t bytes = 0;
                for (std::size_t i = 0; i < record.size; ++i)
                    bytes += record.fields[i].size();
                EXPECT_EQ(found.fields, record.size);
                EXPECT_EQ(found.fieldBytes, bytes);
                EXPECT_EQ(found.line, record.line);
            }
        }
        outcome.records.push_back(Kept(record));
    }
    outcome.readError = reader.readError();
    outcome.abandoned = reader.abandoned();
    return outcome;
}

// Many short fields, quotes everywhere a quote can be, every line end, and
// now and then a field long enough to cross a read or the byte bound.
std::string RandomInput(std::mt19937 &random)
{
    static const char *const pieces[] = {
        "a",    "bc",      "1.5",       ",",      ",",        ",",        "\"", "\"",
        "\"\"", "\"x,y\"", "\"q\"\"\"", "\"a\"b", "x\"y",     "\n",       "\n", "\r",
        "\r\n", "\n\n",    "\r\r",      "\"\n\"", "\"\r\n\"", "\xC3\x98", " ",  "\0",
    };
    std::string input = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
    const std::size_t count = random() % 300;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned kind = random() % 1000;
        if (kind < 3)
            input.append(CsvReader::kMaxRecordBytes - 64 + random() % 128, kind == 0 ? ',' : 'z');
        else if (kind < 6)
            input.append(CsvReader::kMaxFields - 4 + random() % 8, ',');
        else if (kind < 30)
            input.append(random() % 5000, 'w');
        else
            input += pieces[random() % std::size(pieces)];
    }
    if (random() % 8 == 0)
        input += '"';
    return input;
}

void ExpectTheSameReading(const Source &source, std::size_t expectedParsedHere = std::size_t(-1))
{
    std::size_t parsedHere = 0;
    const Outcome byNext = ReadByNext(source);
    const Outcome byBytes = ReadByBytes(source, parsedHere);
    EXPECT_EQ(byBytes.records.size(), byNext.records.size());
    EXPECT_TRUE(byBytes == byNext);
    if (expectedParsedHere != std::size_t(-1)) {
        EXPECT_EQ(parsedHere, expectedParsedHere);
    }
}

TEST(CsvReader, RecordsFoundAndParsedApartAreThoseReadInOne)
{
    std::mt19937 random(2718);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        const Source source{RandomInput(random), i % 2 == 1, static_cast<unsigned>(i)};
        ExpectTheSameReading(source);
    }
}

TEST(CsvReader, RecordsFoundAndParsedApartAtTheEdges)
{
    const std::size_t maxBytes = CsvReader::kMaxRecordBytes;
    const std::string commas(CsvReader::kMaxFields - 1, ',');
    struct Edge {
        const char *what;
        std::string input;
        std::size_t parsedHere;  // by next(): the records that may be too long
    };
    const Edge edges[] = {
        {"a byte order mark before a quote", "\xEF\xBB\xBF\"a,b\",c\nd\n", 0},
        {"a byte order mark alone", "\xEF\xBB\xBF", 0},
        {"half a byte order mark", "\xEF\xBB", 0},
        {"a closing quote at the end", "a,\"b\"", 0},
        {"a doubled quote at the end", "a,\"b\"\"", 0},
        {"a lone quote at the end", "a\n\"", 0},
        {"a quote after a closing one", "\"a\"\"\"b\",\"\"\"\n", 0},
        {"text after a closing quote", "\"a\"b\"c\",d\n", 0},
        {"CR, then LF as the next read's first byte", "a\r\nb\r\r\nc", 0},
        {"empty lines only", "\n\r\n\r\n\n", 0},
        {"line feeds inside quotes counted", "\"a\n\nb\"\n\nc\r\"\r\n\"\nd", 0},
        {"a record of the byte bound", std::string(maxBytes, 'x') + "\nb\n", 0},
        {"a byte over the bound", std::string(maxBytes + 1, 'x') + "\nb\n", 1},
        {"over the bound, its fields within it", "\"" + std::string(maxBytes - 1, '"') + "\"\nb\n", 1},
        {"over the bound, no line end", "a\n" + std::string(maxBytes + 5, 'x'), 1},
        {"over the bound, inside quotes to the end", "a\n\"" + std::string(maxBytes + 5, '\n'), 1},
        {"the most fields", commas + "\nb\n", 0},
        {"a field too many", commas + ",\nb\n", 1},
        {"commas inside quotes are no fields", "\"" + commas + ",,\"\nb\n", 0},
    };
    for (const Edge &edge : edges) {
        SCOPED_TRACE(edge.what);
        for (const bool pipe : {false, true})
            ExpectTheSameReading({edge.input, pipe, 5}, edge.parsedHere);
    }
}

TEST(CsvReader, ARecordWithNoLineEndInSightIsAbandonedEitherWay)
{
    const std::string input =
        "a,b\n\"" + std::string(CsvReader::kMaxSkippedBytes + 4 * (1 << 20), 'x') + "\nc\n";
    const Source source{input, false, 0};
    std::size_t parsedHere = 0;
    const Outcome byBytes = ReadByBytes(source, parsedHere);
    ASSERT_EQ(byBytes.records.size(), 2u);
    EXPECT_TRUE(byBytes.abandoned);
    EXPECT_TRUE(byBytes == ReadByNext(source));
}

}  // namespace
}  // namespace sluvara::cases
