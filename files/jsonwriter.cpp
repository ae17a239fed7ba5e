#include "files/jsonwriter.h"

#include "engine/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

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
char *WriteShortest(char *p, T value)
{
    if (!std::isfinite(value)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    return std::to_chars(p, p + JsonWriter::kNumberRoom, value).ptr;
}

template <class T>
std::string ShortestText(T value)
{
    char text[JsonWriter::kNumberRoom];
    return std::string(text, WriteShortest(text, value));
}

}  // namespace

JsonWriter::JsonWriter(std::string &out, std::size_t expectedBytes) : m_out(out), m_start(out.size())
{
    m_out.resize(m_start + expectedBytes);
    m_p = m_out.data() + m_start;
    m_end = m_out.data() + m_out.size();
}

void JsonWriter::grow(std::size_t bytes)
{
    // At least as much again as this writer has written: a long object grows
    // a few times, never byte by byte.
    const auto used = static_cast<std::size_t>(m_p - m_out.data());
    m_out.resize(used + std::max(bytes, used - m_start + 256));
    m_p = m_out.data() + used;
    m_end = m_out.data() + m_out.size();
}

void JsonWriter::string(std::string_view text)
{
    need(kEscapeRoom * text.size() + 2);
    m_p = WriteString(m_p, text);
}

char *JsonWriter::writeNumber(char *p, double value)
{
    return WriteShortest(p, value);
}

char *JsonWriter::writeNumber(char *p, float value)
{
    return WriteShortest(p, value);
}

void JsonWriter::number(double value)
{
    need(kNumberRoom);
    m_p = WriteShortest(m_p, value);
}

void JsonWriter::number(float value)
{
    need(kNumberRoom);
    m_p = WriteShortest(m_p, value);
}

void JsonWriter::integer(std::int64_t value)
{
    need(kNumberRoom);
    m_p = std::to_chars(m_p, m_p + kNumberRoom, value).ptr;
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
