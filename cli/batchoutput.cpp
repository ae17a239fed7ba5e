#include "cli/batchoutput.h"

#include "cli/output.h"
#include "files/profileformats.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sluvara::cli {

namespace {

// An unnamed file in `folder` (gone once closed), or -1.
int UnnamedFileIn(const std::filesystem::path &folder)
{
#ifdef O_TMPFILE
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)folder;
    return -1;
#endif
}

}  // namespace

SpooledOutput::~SpooledOutput()
{
    if (m_file)
        std::fclose(m_file);
}

std::optional<std::string> SpooledOutput::open(const std::string &target)
{
    m_target = target;
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = UnnamedFileIn(folder);
    if (fd >= 0) {
        m_file = ::fdopen(fd, "w+");
        if (!m_file)
            ::close(fd);
    }
    if (!m_file)
        m_file = std::tmpfile();
    if (!m_file)
        return "cannot write " + target + ": " + std::strerror(errno);
    return std::nullopt;
}

std::optional<std::string> SpooledOutput::save()
{
    if (std::fflush(m_file) != 0 || std::ferror(m_file))
        return "cannot write " + m_target + ": " + std::strerror(errno);
    const int fd = ::fileno(m_file);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return "cannot write " + m_target + ": " + std::strerror(errno);
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size == 0)
        return WriteOutput({}, m_target);
    // Mapped, not read into memory: the pages are the temporary's own.
    void *bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes == MAP_FAILED)
        return "cannot write " + m_target + ": " + std::strerror(errno);
    auto failure = WriteOutput(std::string_view(static_cast<const char *>(bytes), size), m_target);
    ::munmap(bytes, size);
    return failure;
}

namespace {

// The record as CSV with its line end; one that ended inside quotes ends so
// again (as the last of its block), one that was too long is too long again.
void AppendRecord(std::string &out, const cases::CsvRecord &record)
{
    if (record.tooLong) {
        out.append(cases::CsvReader::kMaxFields, ',');
        out += '\n';
        return;
    }
    for (std::size_t i = 0; i < record.size; ++i) {
        if (i > 0)
            out += ',';
        if (record.unclosedQuote && i + 1 == record.size) {
            std::string last;
            AppendCsvField(last, record.fields[i], true);
            last.pop_back();  // the closing quote
            out += last;
            return;
        }
        // A record of one field is quoted: an empty line would be skipped.
        AppendCsvField(out, record.fields[i], record.size == 1);
    }
    out += '\n';
}

bool HoldsNul(const cases::CsvRecord &record)
{
    for (std::size_t i = 0; i < record.size; ++i) {
        if (record.fields[i].find('\0') != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

SplitSummary WriteSplitBlocks(cases::CsvReader &reader, const cases::CsvRecord &header, long long blockCases,
                              std::FILE *out)
{
    SplitSummary summary;
    std::string headerLine;
    AppendRecord(headerLine, header);
    std::string text;
    cases::CsvRecord record;
    long long inBlock = 0;
    while (reader.next(record)) {
        if (HoldsNul(record)) {
            summary.nulCase = summary.cases + 1;
            break;
        }
        if (inBlock == 0)
            text += headerLine;
        AppendRecord(text, record);
        ++summary.cases;
        if (++inBlock == blockCases || record.unclosedQuote) {
            text += '\0';
            inBlock = 0;
        }
        if (text.size() >= (1 << 16)) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
        }
    }
    if (inBlock > 0)
        text += '\0';
    std::fwrite(text.data(), 1, text.size(), out);
    summary.readError = reader.readError();
    return summary;
}

}  // namespace sluvara::cli
