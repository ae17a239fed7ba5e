#include "cases/batchpipeline.h"
#include "cli/batchoutput.h"
#include "cli/batchprogress.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/profilefile.h"
#include "engine/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

namespace sluvara::cli {

using namespace sluvara::cases;

namespace {

constexpr unsigned kMaxJobs = 256;
// Far below where a case number could overflow, however long the input.
constexpr long long kMaxFirstCase = 1'000'000'000'000'000LL;

const char kBatchUsage[] =
    "usage: sluvara-cli batch FILE|- [--format jsonl|csv] [--jobs N] [--quiet]\n"
    "           [--first-case N] [--numbers texts|full] [-o FILE]\n"
    "       sluvara-cli batch FILE|- --split N [-o FILE]\n"
    "\n"
    "Computes one profile per row of a CSV file (- reads standard input). The\n"
    "header line names the columns, in any order:\n"
    "  shape,units,length,discharge,diameter,n,slope,control_depth,side,name\n"
    "compute's option names serve too: width for diameter, control-depth for\n"
    "control_depth. units, control_depth, side and name may be left out or\n"
    "empty (units: english; name: the shape's default). Each value is the text\n"
    "typed in the window's field.\n"
    "\n"
    "  --format jsonl  one json object per case, with \"case\": N (default)\n"
    "  --format csv    case,Distance,Depth,Energy,Area,Velocity,Top,F+M, one\n"
    "                  line per station; messages go to standard error\n"
    "  --numbers full  csv cells as the computed numbers, shortest exact\n"
    "                  (1.7213), instead of the two-decimal texts\n"
    "  --jobs N        threads (default: the cores this process may use)\n"
    "  --quiet         no progress line (shown on standard error when it is a\n"
    "                  terminal)\n"
    "  --first-case N  number the cases from N (default 1), as for a block of a\n"
    "                  file split for several machines\n"
    "  -o, --output FILE  the results to FILE (- standard output, the default);\n"
    "                  FILE is replaced only once every case is written\n"
    "  --split N       computes nothing: writes the cases as blocks of N, each\n"
    "                  with the header line and ended by a NUL byte, for\n"
    "                  parallel --pipe -N1 --recend '\\0' --rrs (see the README)\n"
    "\n"
    "Exit status: 0 every case computed, 4 some refused or failed, 1 usage,\n"
    "2 the input cannot be read or has no header line batch knows, 5 the\n"
    "output could not be written.\n";

int UsageError(const std::string &what)
{
    PrintProblem("batch", what);
    PrintHelpPointer("batch");
    return kExitUsage;
}

// An input that is no cases file, as show refuses a file that is no profile
// file; --help lists the columns it needs.
int RefusedInput(const std::string &what)
{
    PrintProblem("batch", what);
    PrintHelpPointer("batch");
    return kExitRefused;
}

// --split: the cases as blocks for GNU parallel, nothing computed.
int WriteSplit(CsvReader &reader, const CsvRecord &header, long long blockCases, std::FILE *out,
               SpooledOutput &spool, const char *path)
{
    const SplitSummary summary = WriteSplitBlocks(reader, header, blockCases, out);
    if (summary.readError) {
        PrintProblem("batch",
                     "reading '" + ValidUtf8(path) + "' failed after case " + std::to_string(summary.cases));
        return kExitRefused;
    }
    if (summary.nulCase > 0) {
        PrintProblem("batch",
                     "case " + std::to_string(summary.nulCase) +
                         " holds a NUL byte, which ends a block of --split; nothing after it is written");
        return kExitRefused;
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
        PrintProblem("batch", out == stdout ? "writing the results failed: " + StandardOutputError(errno)
                                            : "cannot write " + spool.target() + ": " + std::strerror(errno));
        return kExitOutputFailed;
    }
    if (out != stdout) {
        if (const auto failure = spool.save()) {
            PrintProblem("batch", *failure);
            return kExitOutputFailed;
        }
    }
    return kExitOk;
}

}  // namespace

int RunBatch(int argc, char *argv[])
{
#ifdef __GLIBC__
    // One malloc arena per thread keeps what each freed (an outlier row and
    // its output), so memory would grow with --jobs; a few shared arenas
    // keep the peak flat.
    mallopt(M_ARENA_MAX, 4);
    // And a block of half a megabyte or more (a long row as read or as
    // parsed, its json) is mapped and given back when freed: left to itself,
    // malloc raises this threshold after the first such block is freed, and
    // keeps the later ones. A row of just under the 1 MiB limit is copied in
    // one block of its own size, so the threshold lies below it.
    mallopt(M_MMAP_THRESHOLD, 1 << 19);
#endif
    BatchOptions options;
    options.jobs = std::min(DefaultBatchJobs(), kMaxJobs);

    static constexpr OptionRule kOptions[] = {kHelpOption,         {"format"},     {"jobs"},
                                              {"quiet", 0, false}, {"first-case"}, {"numbers"},
                                              {"output", 'o'},     {"split"}};
    enum { kFormat = 1, kJobs, kQuiet, kFirstCase, kNumbers, kOutput, kSplit };
    const ParsedArguments parsed = ParseArguments(argc, argv, 2, kOptions);
    if (parsed.problem)
        return UsageError(*parsed.problem);
    if (parsed.given(0))
        return CommandUsage{"batch", kBatchUsage}.help();
    if (parsed.given(kFormat)) {
        const std::string &value = parsed.values[kFormat].back();
        const std::optional<Format> format = FormatNamed(value, kBatchFormats);
        if (!format)
            return UsageError("unknown format '" + value + "'");
        options.format.format = *format;
    }
    if (parsed.given(kNumbers)) {
        const std::string &value = parsed.values[kNumbers].back();
        if (value == "full") {
            options.format.fullNumbers = options.format.format == Format::Csv;
        } else if (value != "texts") {
            return UsageError("unknown numbers '" + ValidUtf8(value) + "' (texts or full)");
        }
    }
    if (parsed.given(kJobs)) {
        const std::string &value = parsed.values[kJobs].back();
        unsigned jobs = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
        if (ec != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > kMaxJobs)
            return UsageError("--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) +
                              ", not '" + value + "'");
        options.jobs = jobs;
    }
    if (parsed.given(kFirstCase)) {
        const std::string &value = parsed.values[kFirstCase].back();
        long long first = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), first);
        if (ec != std::errc() || end != value.data() + value.size() || first < 1 || first > kMaxFirstCase)
            return UsageError("--first-case takes a whole number from 1 to " + std::to_string(kMaxFirstCase) +
                              ", not '" + value + "'");
        options.firstCase = first;
    }
    long long splitCases = 0;
    if (parsed.given(kSplit)) {
        const std::string &value = parsed.values[kSplit].back();
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), splitCases);
        if (ec != std::errc() || end != value.data() + value.size() || splitCases < 1 ||
            splitCases > kMaxFirstCase)
            return UsageError("--split takes a whole number from 1 to " + std::to_string(kMaxFirstCase) +
                              ", not '" + value + "'");
    }
    const std::string outputPath = parsed.given(kOutput) ? parsed.values[kOutput].back() : std::string();
    const bool quiet = parsed.given(kQuiet);
    if (parsed.positional.size() > 1)
        return UsageError("one input file only");
    if (parsed.positional.empty())
        return UsageError("no input file (- reads standard input)");
    const char *path = parsed.positional.front().c_str();

    // A FIFO is read as it comes (a shell's <(...), a named pipe), unlike a
    // profile file: cases may stream in without end.
    int fd = 0;
    if (std::strcmp(path, "-") != 0) {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
        struct stat status {};
        const int error = fd < 0                      ? errno
                          : ::fstat(fd, &status) != 0 ? errno
                          : S_ISDIR(status.st_mode)   ? EISDIR
                                                      : 0;
        if (error != 0) {
            if (fd >= 0)
                ::close(fd);
            PrintProblem("batch", CannotRead(path, std::strerror(error)));
            return kExitRefused;
        }
    }
    struct CloseInput {
        int fd;
        ~CloseInput()
        {
            if (fd > 0)
                ::close(fd);
        }
    } closeInput{fd};

    CsvReader reader(fd);
    CsvRecord headerRecord;
    if (!reader.next(headerRecord)) {
        if (reader.readError()) {
            PrintProblem("batch", CannotRead(path, std::strerror(errno)));
            return kExitRefused;
        }
        return RefusedInput("the input has no header line");
    }
    if (headerRecord.tooLong)
        return RefusedInput("the header line is too long: more than " +
                            std::to_string(CsvReader::kMaxRecordBytes) + " bytes or " +
                            std::to_string(CsvReader::kMaxFields) + " fields");
    std::string error;
    const std::optional<BatchHeader> header = ParseBatchHeader(headerRecord, error);
    if (!header)
        return RefusedInput(error);

    std::FILE *out = stdout;
    SpooledOutput spool;
    if (!outputPath.empty() && outputPath != "-") {
        if (const auto failure = spool.open(outputPath)) {
            PrintProblem("batch", *failure);
            return kExitOutputFailed;
        }
        out = spool.file();
    }
    static char outBuffer[1 << 16];
    std::setvbuf(out, outBuffer, _IOFBF, sizeof outBuffer);
    if (splitCases > 0)
        return WriteSplit(reader, headerRecord, splitCases, out, spool, path);
    const std::string outputHeader = BatchOutputHeader(options.format);
    std::fwrite(outputHeader.data(), 1, outputHeader.size(), out);

    std::unique_ptr<BatchProgress> progress;
    if (!quiet && ::isatty(2)) {
        progress = std::make_unique<BatchProgress>(2, fd);
        options.progress.written = [line = progress.get()](long long done) { line->update(done); };
        options.progress.beforeMessages = [line = progress.get()] { line->clear(); };
    }
    BatchSummary summary = RunBatchPipeline(reader, *header, options, out, stderr);
    progress.reset();  // erases the line before any message below
    if (!summary.writeError && std::fflush(out) != 0) {
        summary.writeError = true;
        summary.writeErrno = errno;
    }
    if (summary.readError) {
        PrintProblem("batch", "reading '" + ValidUtf8(path) + "' failed after case " +
                                  std::to_string(summary.lastCase));
        return kExitRefused;
    }
    if (reader.abandoned())
        std::fprintf(stderr,
                     "sluvara-cli batch: case %lld has no line end within %zu bytes; "
                     "the rest of the input is not read\n",
                     summary.lastCase, CsvReader::kMaxSkippedBytes + CsvReader::kMaxRecordBytes);
    if (summary.writeError) {
        PrintProblem("batch", out == stdout
                                  ? "writing the results failed: " + StandardOutputError(summary.writeErrno)
                                  : "cannot write " + outputPath + ": " + std::strerror(summary.writeErrno));
        return kExitOutputFailed;
    }
    if (out != stdout) {
        if (const auto failure = spool.save()) {
            PrintProblem("batch", *failure);
            return kExitOutputFailed;
        }
    }
    return summary.bad > 0 ? kExitSomeCasesBad : kExitOk;
}

}  // namespace sluvara::cli
