// A streaming reader of comma-separated records (RFC 4180): quoted fields may
// hold commas, doubled quotes, CR LF and LF; records end in CR LF, LF or a
// lone CR. Bytes pass through untouched, so UTF-8 stays UTF-8; a UTF-8 byte
// order mark at the very start is dropped (quotes after it still open a field).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sluvara::cases {

struct CsvRecord {
    std::vector<std::string> fields;  // `size` of them are this record's
    std::size_t size = 0;
    long line = 0;  // the line the record starts on, from 1
    bool unclosedQuote = false;  // the input ended inside a quoted field
    bool tooLong = false;  // beyond kMaxRecordBytes or kMaxFields; the rest was dropped

    // Empties the record and keeps the fields' storage for the next one.
    void clear();
};

// A record that nextBytes found: its bytes as the input holds them, without
// the line end, for CsvReader::parse to turn into fields on any thread.
struct CsvRecordBytes {
    std::string_view bytes;  // in the reader's buffer, until its next call
    long line = 0;
    std::size_t fields = 0;  // the record's size, once parsed
    std::size_t fieldBytes = 0;  // its fields' bytes, once parsed
};

class CsvReader {
public:
    // A record longer than this is cut short and flagged, so that an unclosed
    // quote cannot swallow the whole input into memory.
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;
    static constexpr std::size_t kMaxFields = 4096;
    // The rest of a record that is too long is skipped up to its line end,
    // but no further than this: input with no line end in sight (/dev/zero,
    // an endless quoted field) is abandoned there, so a batch always ends.
    static constexpr std::size_t kMaxSkippedBytes = 64 << 20;

    // Reads from the file descriptor `fd` (not owned) in large blocks, taking
    // whatever a pipe has ready rather than waiting for a full block.
    explicit CsvReader(int fd);

    // The next record, skipping empty lines. False at the end of the input
    // or after a read error (see readError()).
    bool next(CsvRecord &record);

    // The next record, as next() would read it, but only found, not parsed:
    // Bytes, with `found` to be parsed later by parse(). A record that may be
    // too long (over kMaxRecordBytes bytes or kMaxFields fields) is parsed
    // here by next() instead, into `record`: Parsed. None at the end of the
    // input. next() and nextBytes() may take turns.
    enum class Found { None, Bytes, Parsed };
    Found nextBytes(CsvRecordBytes &found, CsvRecord &record);

    // The record that nextBytes found, as next() would have read it.
    static void parse(std::string_view bytes, long line, CsvRecord &record);

    bool readError() const { return m_readError; }
    // True once a record had no line end within kMaxSkippedBytes: that
    // record was the last one read.
    bool abandoned() const { return m_abandoned; }

private:
    // Over bytes in memory, all of which one record.
    CsvReader(std::string_view bytes, long line);

    bool fill();
    bool readMore(std::size_t &keepFrom);
    int peek();
    void skipByteOrderMark();

    int m_fd;
    std::unique_ptr<char[]> m_buffer;  // none over bytes in memory
    const char *m_data;  // the bytes read
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_readError = false;
    bool m_skipLineFeed = false;  // a record ended on CR; a LF right after belongs to it
    bool m_atStart = true;
    bool m_abandoned = false;
    long m_line = 1;
};

}  // namespace sluvara::cases
