// The cases file reader: quoting, line ends, and records that cannot be cases.
#include "cases/csvreader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace sluvara::cases
