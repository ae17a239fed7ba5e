#include "cases/csvreader.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace sluvara::cases {

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

void CsvRecord::clear()
{
    size = 0;
    line = 0;
    unclosedQuote = false;
    tooLong = false;
}

CsvReader::CsvReader(int fd) : m_fd(fd), m_buffer(new char[kBlockBytes]) {}

bool CsvReader::fill()
{
    if (m_eof)
        return false;
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.get(), kBlockBytes);
        if (n > 0) {
            m_pos = 0;
            m_end = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_readError = true;
        m_eof = true;
        m_pos = m_end = 0;
        return false;
    }
}

// Windows editors put EF BB BF before the first byte; a pipe may hand over
// fewer than three bytes at first.
void CsvReader::skipByteOrderMark()
{
    m_atStart = false;
    while (m_end - m_pos < 3 && !m_eof) {
        const ssize_t n = ::read(m_fd, m_buffer.get() + m_end, kBlockBytes - m_end);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_readError = n < 0;
            if (m_pos == m_end)
                m_eof = true;  // fill() would find nothing more
            break;
        }
        m_end += static_cast<std::size_t>(n);
    }
    if (m_end - m_pos >= 3 && std::memcmp(m_buffer.get() + m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

int CsvReader::peek()
{
    if (m_pos == m_end && !fill())
        return -1;
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

bool CsvReader::next(CsvRecord &record)
{
    if (m_atStart)
        skipByteOrderMark();
    for (;;) {
        record.clear();
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (peek() == '\n')
                ++m_pos;
        }
        if (peek() < 0)
            return false;
        record.line = m_line;

        std::size_t bytes = 0;
        std::size_t skipped = 0;  // bytes dropped once the record was too long
        auto startField = [&record]() -> std::string & {
            if (record.fields.size() == record.size)
                record.fields.emplace_back();
            std::string &field = record.fields[record.size++];
            field.clear();
            return field;
        };
        auto append = [&](std::string &field, const char *from, std::size_t count) {
            if (record.tooLong) {
                skipped += count;
                return;
            }
            if (bytes + count > kMaxRecordBytes) {
                skipped += bytes + count - kMaxRecordBytes;
                count = kMaxRecordBytes - bytes;
                record.tooLong = true;
            }
            field.append(from, count);
            bytes += count;
        };

        std::string *field = &startField();
        bool atFieldStart = true;
        bool quoted = false;
        bool emptyLine = true;
        for (;;) {
            if (skipped > kMaxSkippedBytes) {
                // No line end in sight: this record is the input's last.
                record.tooLong = true;
                m_abandoned = true;
                m_eof = true;
                m_pos = m_end = 0;
                break;
            }
            if (m_pos == m_end && !fill()) {
                record.unclosedQuote = quoted;
                break;
            }
            const char *begin = m_buffer.get() + m_pos;
            const char *end = m_buffer.get() + m_end;
            if (quoted) {
                const char *q = static_cast<const char *>(std::memchr(begin, '"', end - begin));
                const char *stop = q ? q : end;
                for (const char *c = begin; c != stop; ++c)
                    m_line += *c == '\n';
                append(*field, begin, stop - begin);
                m_pos = stop - m_buffer.get();
                if (!q)
                    continue;
                ++m_pos;
                if (peek() == '"') {
                    append(*field, "\"", 1);
                    ++m_pos;
                } else {
                    quoted = false;  // text after the closing quote is kept as typed
                }
                continue;
            }
            const char *q = begin;
            while (q != end && *q != ',' && *q != '\n' && *q != '\r' && *q != '"')
                ++q;
            if (q != begin) {
                append(*field, begin, q - begin);
                atFieldStart = false;
                emptyLine = false;
            }
            m_pos = q - m_buffer.get();
            if (q == end)
                continue;
            ++m_pos;
            if (*q == ',') {
                if (record.size == kMaxFields) {
                    record.tooLong = true;  // later fields go nowhere
                    ++skipped;
                } else {
                    field = &startField();
                }
                atFieldStart = true;
                emptyLine = false;
            } else if (*q == '"') {
                emptyLine = false;
                if (atFieldStart)
                    quoted = true;
                else
                    append(*field, "\"", 1);  // a stray quote inside a plain field
                atFieldStart = false;
            } else {
                ++m_line;
                m_skipLineFeed = *q == '\r';
                break;
            }
        }
        if (!emptyLine || record.unclosedQuote)
            return true;
    }
}

}  // namespace sluvara::cases
