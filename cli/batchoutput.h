// Where batch writes: a file given by --output, and the blocks of --split.
#pragma once

#include "cases/csvreader.h"

#include <cstdio>
#include <optional>
#include <string>

namespace sluvara::cli {

// A batch's results on their way to an --output file: written to an unnamed
// temporary file as they come (beside the target where its folder allows,
// otherwise in the system's temporary folder), so that memory stays flat, and
// only once every case is written handed whole to SaveFileAtomically. A
// batch that fails part way never reaches the target: an earlier file stays
// as it was.
class SpooledOutput {
public:
    SpooledOutput() = default;
    SpooledOutput(const SpooledOutput &) = delete;
    SpooledOutput &operator=(const SpooledOutput &) = delete;
    ~SpooledOutput();

    // Opens the temporary for `target`; the failure's description otherwise.
    std::optional<std::string> open(const std::string &target);
    std::FILE *file() const { return m_file; }
    const std::string &target() const { return m_target; }
    // Flushes the temporary and saves its bytes to the target; the failure's
    // description ("cannot write PATH: reason") otherwise.
    std::optional<std::string> save();

private:
    std::string m_target;
    std::FILE *m_file = nullptr;
};

// The cases of `reader` (its header already read as `header`) as blocks of
// `blockCases` cases each, every block the header line and its cases as CSV,
// ended by a NUL byte (so a case that holds one ends the blocks): the input of
// `parallel --pipe -N1 --recend '\0' --rrs`, one block a job. Each case reads
// back as the same case: a quoted line break stays in its field, a row that
// ends inside quotes or is too long is refused alike.
struct SplitSummary {
    long long cases = 0;
    bool readError = false;
    long long nulCase = 0;  // a case holding a NUL byte, where the blocks stopped; 0 if none
};
SplitSummary WriteSplitBlocks(cases::CsvReader &reader, const cases::CsvRecord &header, long long blockCases,
                              std::FILE *out);

}  // namespace sluvara::cli
