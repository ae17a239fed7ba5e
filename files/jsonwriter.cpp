#include "files/jsonwriter.h"

#include "engine/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>

namespace sluvara {

namespace {

// The bytes a json string holds as they are.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// Each byte escaped as \u00XX.
constexpr std::size_t kEscapeRoom = 6;

// Writes `text` as a json string at `out` and returns the end. (A local
// pointer: a member one would be reloaded after every byte written.)
char *WriteString(char *out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    *out++ = '"';
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (kPlain[c]) {
            *out++ = static_cast<char>(c);
            ++p;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(p, end);
            if (length != 0) {
                std::memcpy(out, p, length);
                out += length;
                p += length;
            } else {
                std::memcpy(out, "\\ufffd", 6);
                out += 6;
                ++p;
            }
            continue;
        }
        *out++ = '\\';
        switch (c) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '\b': *out++ = 'b'; break;
        case '\f': *out++ = 'f'; break;
        case '\n': *out++ = 'n'; break;
        case '\r': *out++ = 'r'; break;
        case '\t': *out++ = 't'; break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        }
        ++p;
    }
    *out++ = '"';
    return out;
}

template <class T>
std::string ShortestText(T value)
{
    char text[JsonWriter::kNumberRoom];
    return std::string(text, JsonWriter::writeNumber(text, value));
}

// Each thread's scratch room, one for each writer open on it at once (a
// writer opened while another writes takes the next), kept from one object
// to the next; left uninitialised, so that only what is written is touched.
struct Scratch {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};
thread_local std::vector<Scratch> t_scratch;
thread_local std::size_t t_open = 0;
// Room beyond this was an outlier's (a huge name) and is given back.
constexpr std::size_t kKeptScratch = 256 * 1024;

}  // namespace

JsonWriter::JsonWriter(std::string &out, std::size_t expectedBytes)
    : m_out(out), m_start(out.size()), m_level(t_open)
{
    if (t_scratch.size() <= m_level)
        t_scratch.resize(m_level + 1);
    Scratch &scratch = t_scratch[m_level];
    if (scratch.size < expectedBytes) {
        scratch.bytes.reset(new char[expectedBytes]);
        scratch.size = expectedBytes;
    }
    m_out.reserve(m_start + expectedBytes);
    m_begin = m_p = scratch.bytes.get();
    m_end = m_begin + expectedBytes;
    ++t_open;
}

JsonWriter::~JsonWriter()
{
    m_out.append(m_begin, m_p);  // into the room reserved: no allocation
    --t_open;
    Scratch &scratch = t_scratch[m_level];
    if (scratch.size > kKeptScratch) {
        scratch.bytes.reset();
        scratch.size = 0;
    }
}

void JsonWriter::grow(std::size_t bytes)
{
    // At least twice the room: a long object grows a few times, never byte
    // by byte.
    const auto used = static_cast<std::size_t>(m_p - m_begin);
    const std::size_t room = std::max(2 * static_cast<std::size_t>(m_end - m_begin), used + bytes);
    m_out.reserve(m_start + room);
    Scratch &scratch = t_scratch[m_level];
    if (scratch.size < room) {
        std::unique_ptr<char[]> grown(new char[room]);
        std::memcpy(grown.get(), m_begin, used);
        scratch.bytes = std::move(grown);
        scratch.size = room;
    }
    m_begin = scratch.bytes.get();
    m_p = m_begin + used;
    m_end = m_begin + room;
}

void JsonWriter::string(std::string_view text)
{
    need(kEscapeRoom * text.size() + 2);
    m_p = WriteString(m_p, text);
}

void JsonObject::texts(std::string_view name, const std::vector<std::string> &values)
{
    JsonArray list(member(name));
    for (const std::string &value : values)
        list.item().string(value);
}

void JsonObject::numbers(std::string_view name, const std::vector<double> &values)
{
    JsonArray list(member(name));
    for (const double value : values)
        list.item().number(value);
}

std::string jsonNumber(double value)
{
    return ShortestText(value);
}

std::string jsonNumber(float value)
{
    return ShortestText(value);
}

}  // namespace sluvara
