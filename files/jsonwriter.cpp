#include "files/jsonwriter.h"

#include "engine/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>

namespace sluvara {

namespace {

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

JsonWriter::Room JsonWriter::openRoom(std::size_t bytes)
{
    const std::size_t level = t_open;
    if (t_scratch.size() <= level)
        t_scratch.resize(level + 1);
    Scratch &scratch = t_scratch[level];
    if (scratch.size < bytes) {
        scratch.bytes.reset(new char[bytes]);  // not zeroed: only what is written is touched
        scratch.size = bytes;
    }
    ++t_open;
    return {scratch.bytes.get(), scratch.bytes.get() + bytes, level};
}

void JsonWriter::closeRoom(std::size_t level)
{
    --t_open;
    Scratch &scratch = t_scratch[level];
    if (scratch.size > kKeptScratch) {
        scratch.bytes.reset();
        scratch.size = 0;
    }
}

JsonWriter::Cursor JsonWriter::grown(std::string &out, std::size_t start, std::size_t level, Cursor cursor,
                                     std::size_t bytes)
{
    // At least twice the room: a long object grows a few times, never byte
    // by byte.
    const auto used = static_cast<std::size_t>(cursor.p - cursor.begin);
    const std::size_t room = std::max(2 * static_cast<std::size_t>(cursor.end - cursor.begin), used + bytes);
    out.reserve(start + room);
    Scratch &scratch = t_scratch[level];
    if (scratch.size < room) {
        std::unique_ptr<char[]> bigger(new char[room]);
        std::memcpy(bigger.get(), cursor.begin, used);
        scratch.bytes = std::move(bigger);
        scratch.size = room;
    }
    char *begin = scratch.bytes.get();
    return {begin, begin + used, begin + room};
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
