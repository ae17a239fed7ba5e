// The batch's progress line on a terminal: cases done (of how many, when the
// input is a file), cases per second and the time left, redrawn in place a
// few times a second and erased at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace sluvara::cli {

class BatchProgress {
public:
    // Draws on the terminal `fd`. When `inputFd` is a regular file, its
    // cases are counted on a thread of their own (the count is shown once
    // it is known).
    BatchProgress(int fd, int inputFd);
    ~BatchProgress();
    BatchProgress(const BatchProgress &) = delete;
    BatchProgress &operator=(const BatchProgress &) = delete;

    // `done` cases are written; redraws when the line is old enough.
    void update(long long done);
    // Erases the line (before other messages and at the end).
    void clear();

    // The line as it reads, for `done` cases after `seconds`, of `total`
    // (negative: not known).
    static std::string Line(long long done, long long total, double seconds);

    // Whether the line may be redrawn with an escape sequence: not with
    // TERM=dumb, nor when NO_COLOR is set.
    static bool TerminalTakesEscapes(const char *term, const char *noColor);

private:
    void count(int inputFd);

    int m_fd;
    bool m_escapes;
    std::size_t m_shownLength = 0;
    std::chrono::steady_clock::time_point m_start, m_lastDrawn;
    bool m_shown = false;
    std::atomic<long long> m_total{-1};
    std::atomic<bool> m_cancel{false};
    std::thread m_counter;
};

}  // namespace sluvara::cli
