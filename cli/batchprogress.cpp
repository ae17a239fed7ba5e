#include "cli/batchprogress.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace sluvara::cli {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(250);

void WriteAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;  // a progress line is not worth an error
        done += static_cast<std::size_t>(n);
    }
}

std::string Duration(double seconds)
{
    const long long s = std::llround(seconds);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

}  // namespace

BatchProgress::BatchProgress(int fd, int inputFd)
    : m_fd(fd), m_escapes(TerminalTakesEscapes(std::getenv("TERM"), std::getenv("NO_COLOR"))),
      m_start(std::chrono::steady_clock::now()), m_lastDrawn(m_start)
{
    struct stat info;
    if (inputFd >= 0 && ::fstat(inputFd, &info) == 0 && S_ISREG(info.st_mode))
        m_counter = std::thread([this, inputFd] { count(inputFd); });
}

BatchProgress::~BatchProgress()
{
    m_cancel = true;
    if (m_counter.joinable())
        m_counter.join();
    clear();
}

// Records as the reader finds them (line ends outside quotes, empty lines
// skipped), less the header. Read with pread from the start, so that the
// batch's own reading is not disturbed.
void BatchProgress::count(int inputFd)
{
    off_t offset = 0;
    constexpr std::size_t kBlock = 1 << 20;
    const auto block = std::make_unique<char[]>(kBlock);
    long long records = 0;
    bool quoted = false, lineHasText = false;
    for (;;) {
        if (m_cancel)
            return;
        const ssize_t n = ::pread(inputFd, block.get(), kBlock, offset);
        if (n < 0)
            return;
        if (n == 0)
            break;
        offset += n;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = block[static_cast<std::size_t>(i)];
            if (c == '"') {
                quoted = !quoted;
                lineHasText = true;
            } else if ((c == '\n' || c == '\r') && !quoted) {
                records += lineHasText;
                lineHasText = false;
            } else {
                lineHasText = true;
            }
        }
    }
    records += lineHasText || quoted;
    m_total = records > 0 ? records - 1 : 0;
}

std::string BatchProgress::Line(long long done, long long total, double seconds)
{
    const double rate = seconds > 0 ? done / seconds : 0;
    std::string line = "sluvara-cli batch: " + std::to_string(done);
    if (total >= 0)
        line += " of " + std::to_string(total);
    line += " cases, " + std::to_string(std::llround(rate)) + " cases/s";
    if (total >= 0 && rate > 0 && done <= total)
        line += ", " + Duration(static_cast<double>(total - done) / rate) + " left";
    return line;
}

void BatchProgress::update(long long done)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastDrawn < kRedraw)
        return;
    m_lastDrawn = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    // Back to the start of the line, the text, then erase whatever was longer:
    // with an escape, or on a terminal that takes none with blanks.
    const std::string line = Line(done, m_total.load(), seconds);
    if (m_escapes)
        WriteAll(m_fd, "\r" + line + "\x1b[K");
    else
        WriteAll(m_fd, "\r" + line +
                           std::string(m_shownLength > line.size() ? m_shownLength - line.size() : 0, ' '));
    m_shownLength = line.size();
    m_shown = true;
}

void BatchProgress::clear()
{
    if (!m_shown)
        return;
    WriteAll(m_fd, m_escapes ? std::string("\r\x1b[K") : "\r" + std::string(m_shownLength, ' ') + "\r");
    m_shown = false;
    m_shownLength = 0;
}

bool BatchProgress::TerminalTakesEscapes(const char *term, const char *noColor)
{
    // NO_COLOR (no-color.org) asks for plain text, whatever its value.
    return noColor == nullptr && !(term != nullptr && std::string_view(term) == "dumb");
}

}  // namespace sluvara::cli
