#include "cases/csvreader.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sluvara::cases {

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;
// Room for a record of kMaxRecordBytes found by nextBytes and a block more
// read after it, moved to the front at most once a block.
constexpr std::size_t kBufferBytes = CsvReader::kMaxRecordBytes + 2 * kBlockBytes;

#if defined(__SSE2__)
// The bits set in a 16-bit mask, by table: std::popcount is a call on
// processors before popcnt, the baseline the program is built for.
constexpr auto kBitsInByte = [] {
    std::array<unsigned char, 256> bits{};
    for (unsigned i = 0; i < 256; ++i)
        bits[i] = static_cast<unsigned char>(std::popcount(i));
    return bits;
}();

unsigned BitsSet(unsigned mask16)
{
    return kBitsInByte[mask16 & 0xFF] + kBitsInByte[mask16 >> 8];
}
#endif

// The first of the bytes `stops` from `p` on, or `end`; adds to `count` the
// `counted` bytes before it. Inside quotes the stop is a quote and the line
// feeds are counted; outside, a quote or a line end, and the commas.
template <char counted, char... stops, class Count>
const char *FindStop(const char *p, const char *end, Count &count)
{
#if defined(__SSE2__)
    const __m128i countedBytes = _mm_set1_epi8(counted);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i stopBytes = (_mm_cmpeq_epi8(bytes, _mm_set1_epi8(stops)) | ...);
        const auto stop = static_cast<unsigned>(_mm_movemask_epi8(stopBytes));
        const auto counted16 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, countedBytes)));
        if (stop != 0) {
            const int at = std::countr_zero(stop);
            count += BitsSet(counted16 & ((1u << at) - 1));
            return p + at;
        }
        count += BitsSet(counted16);
    }
#endif
    for (; p != end && ((*p != stops) && ...); ++p)
        count += *p == counted;
    return p;
}

}  // namespace

void CsvRecord::clear()
{
    size = 0;
    line = 0;
    unclosedQuote = false;
    tooLong = false;
}

CsvReader::CsvReader(int fd) : m_fd(fd), m_buffer(new char[kBufferBytes]), m_data(m_buffer.get()) {}

CsvReader::CsvReader(std::string_view bytes, long line)
    : m_fd(-1), m_data(bytes.data()), m_end(bytes.size()), m_eof(true), m_atStart(false), m_line(line)
{
}

void CsvReader::parse(std::string_view bytes, long line, CsvRecord &record)
{
    CsvReader reader(bytes, line);
    reader.next(record);
}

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

// More bytes after those from `keepFrom` on, which stay in the buffer (and
// may move to its front: `keepFrom` follows them). False at the end of the
// input or after a read error, the bytes there kept.
bool CsvReader::readMore(std::size_t &keepFrom)
{
    if (m_eof)
        return false;
    if (kBufferBytes - m_end < kBlockBytes) {
        std::memmove(m_buffer.get(), m_buffer.get() + keepFrom, m_end - keepFrom);
        m_pos -= keepFrom;
        m_end -= keepFrom;
        keepFrom = 0;
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.get() + m_end, kBlockBytes);
        if (n > 0) {
            m_end += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_readError = true;
        m_eof = true;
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
    return static_cast<unsigned char>(m_data[m_pos]);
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
            const char *begin = m_data + m_pos;
            const char *end = m_data + m_end;
            if (quoted) {
                const char *q = static_cast<const char *>(std::memchr(begin, '"', end - begin));
                const char *stop = q ? q : end;
                for (const char *c = begin; c != stop; ++c)
                    m_line += *c == '\n';
                append(*field, begin, stop - begin);
                m_pos = static_cast<std::size_t>(stop - m_data);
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
            m_pos = static_cast<std::size_t>(q - m_data);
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

// The rules of next(), in a scan that stops only at quotes and line ends.
// A quote opens a quoted field right after a comma or at the record's start
// (a stray quote elsewhere is text, and so is text after a closing quote).
CsvReader::Found CsvReader::nextBytes(CsvRecordBytes &found, CsvRecord &record)
{
    if (m_atStart)
        skipByteOrderMark();
    for (;;) {
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (peek() == '\n')
                ++m_pos;
        }
        if (peek() < 0)
            return Found::None;

        std::size_t start = m_pos;
        std::size_t scanned = 0;  // the record's bytes looked at
        std::size_t commas = 0;  // outside quotes
        std::size_t quoteMarks = 0;  // quotes that open, close or double one: none of the fields' bytes
        long lineFeeds = 0;  // inside quotes
        bool quoted = false;
        bool afterQuote = false;  // inside quotes, on a quote that closes them or is doubled
        char lineEnd = 0;
        for (;;) {
            const char *begin = m_data + start;
            const char *at = begin + scanned;
            const char *end = m_data + m_end;
            if (at == end) {
                if (scanned > kMaxRecordBytes || !readMore(start))
                    break;
                continue;
            }
            if (afterQuote) {
                afterQuote = false;
                if (*at == '"')
                    ++scanned;
                else
                    quoted = false;
                continue;
            }
            const char *stop = quoted ? FindStop<'\n', '"'>(at, end, lineFeeds)
                                      : FindStop<',', '"', '\n', '\r'>(at, end, commas);
            scanned = static_cast<std::size_t>(stop - begin);
            if (stop == end)
                continue;
            ++scanned;
            if (quoted) {
                ++quoteMarks;
                afterQuote = true;
            } else if (*stop == '"') {
                if (stop == begin || stop[-1] == ',') {
                    quoted = true;
                    ++quoteMarks;
                }
            } else {
                --scanned;
                lineEnd = *stop;
                break;
            }
        }

        if (scanned > kMaxRecordBytes || commas >= kMaxFields) {
            // next() cuts it short where it must.
            m_pos = start;
            next(record);
            return Found::Parsed;
        }
        const long line = m_line;
        m_pos = start + scanned + (lineEnd != 0);
        m_line += lineFeeds + (lineEnd != 0);
        m_skipLineFeed = lineEnd == '\r';
        if (scanned == 0)
            continue;  // an empty line
        found.bytes = std::string_view(m_data + start, scanned);
        found.line = line;
        found.fields = commas + 1;
        found.fieldBytes = scanned - commas - quoteMarks;
        return Found::Bytes;
    }
}

}  // namespace sluvara::cases
