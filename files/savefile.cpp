#include "files/savefile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <locale.h>

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sluvara {

namespace fs = std::filesystem;

namespace {

// The system's description of `error` ("No space left on device"), the
// same whatever the locale.
std::string SystemReason(int error)
{
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (plain == locale_t{})
        return "error " + std::to_string(error);
    return ::strerror_l(error, plain);
}

SaveOutcome Failed(int error)
{
    return {false, SystemReason(error)};
}

// The path without ".", "..", doubled or trailing slashes.
fs::path Clean(const fs::path &path)
{
    std::string text = path.lexically_normal().native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The number that is the whole of `digits`, or nullopt.
std::optional<long long> WholeNumber(std::string_view digits)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

// The descriptor named by a clean absolute path such as /dev/fd/3 or
// /proc/self/fd/3; nullopt for any other path or another process's
// descriptor (the path is then an ordinary one).
std::optional<int> DescriptorOfPath(std::string_view path)
{
    std::string_view number;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"})
        if (path.starts_with(folder))
            number = path.substr(folder.size());
    if (number.empty() && path.starts_with("/proc/")) {
        const std::string_view rest = path.substr(6);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || !rest.substr(slash).starts_with("/fd/"))
            return std::nullopt;
        const std::optional<long long> process = WholeNumber(rest.substr(0, slash));
        if (!process || *process != ::getpid())
            return std::nullopt;
        number = rest.substr(slash + 4);
    }
    const std::optional<long long> fd = WholeNumber(number);
    if (!fd || *fd > 0x7fffffff)
        return std::nullopt;
    return static_cast<int>(*fd);
}

// The target of the symbolic link at `path`, or nullopt when it is not one.
std::optional<fs::path> LinkTarget(const fs::path &path)
{
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return std::nullopt;
    const fs::path next(std::string(target, static_cast<std::size_t>(length)));
    return next.is_absolute() ? next : path.parent_path() / next;
}

// The descriptor of this process that `path` stands for ("-", /dev/stdout,
// /dev/fd/N, /proc/self/fd/N, or a link to one of them). Opening such a path
// again would start a new file position, without the shell's append mode.
std::optional<int> OwnDescriptor(const fs::path &path)
{
    if (path == "-")
        return STDOUT_FILENO;
    std::error_code error;
    fs::path current = Clean(fs::absolute(path, error));
    if (error)
        return std::nullopt;
    for (int hop = 0; hop < 40; ++hop) {
        if (current == "/dev/stdout")
            return STDOUT_FILENO;
        if (current == "/dev/stderr")
            return STDERR_FILENO;
        if (const std::optional<int> fd = DescriptorOfPath(current.native()))
            return fd;
        const std::optional<fs::path> next = LinkTarget(current);
        if (!next)
            return std::nullopt;  // not a link: an ordinary path
        current = Clean(*next);
    }
    return std::nullopt;
}

// The file that a chain of symbolic links at `path` ends in (it need not
// exist yet), so that the link itself is never replaced.
std::optional<fs::path> FollowLinks(const fs::path &path)
{
    fs::path current = path;
    for (int hop = 0; hop < 40; ++hop) {
        const std::optional<fs::path> next = LinkTarget(current);
        if (!next)
            return current;
        current = *next;
    }
    return std::nullopt;
}

// Every byte to `fd`, or the system's reason why not.
std::optional<std::string> WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SystemReason(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

// fsync, where the file system can sync at all.
bool Synced(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

SaveOutcome WriteToDescriptor(int fd, std::string_view bytes)
{
    // Whatever the program already printed there comes first.
    if (fd == STDOUT_FILENO)
        std::fflush(stdout);
    else if (fd == STDERR_FILENO)
        std::fflush(stderr);
    if (const auto failure = WriteAll(fd, bytes))
        return {false, *failure};
    return {true, {}};
}

// A device or a FIFO: written where it is, as a shell redirection would.
SaveOutcome WriteThrough(const fs::path &path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Failed(errno);
    std::optional<std::string> failure = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !failure && errno != EINTR)
        failure = SystemReason(errno);
    if (failure)
        return {false, *failure};
    return {true, {}};
}

// A name for a temporary beside `target` that no other save uses at the
// same time; O_EXCL makes sure that it is a new file.
fs::path TemporaryName(const fs::path &target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%x%x%lx%x", static_cast<unsigned>(::getpid()), counter++,
                  static_cast<unsigned long>(now.tv_nsec), attempt);
    fs::path name = target;
    name += suffix;
    return name;
}

// The largest file WriteKeepingCopy holds a copy of in memory.
constexpr std::size_t kMaxKeptCopy = 64u << 20;

// Every byte of `bytes` to `fd` from `offset` on, or the error number.
int WriteAllAt(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return 0;
}

// The whole content of the open regular file `fd`, checked against its size.
std::optional<std::string> ReadAllOf(int fd, std::size_t size, int &error)
{
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;  // shorter than it said it was
            return std::nullopt;
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

// Writes `bytes` over the file at `target` itself, for where no new file can
// replace it: its folder is not writable, or it has further hard links that
// should keep sharing it. The old bytes are read into memory first, room for
// a longer file is taken before any of them is overwritten, and on any
// failure they are written back, so a full disk leaves the file as it was.
SaveOutcome WriteKeepingCopy(const fs::path &target, std::string_view bytes)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Failed(errno);
    struct stat status {};
    int error = 0;
    std::optional<std::string> old;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) > kMaxKeptCopy)
        error = EFBIG;  // not a case any caller has: it was a small regular file
    else
        old = ReadAllOf(fd, static_cast<std::size_t>(status.st_size), error);
    if (!old) {
        ::close(fd);
        return Failed(error);
    }
    if (bytes.size() > old->size() &&
        ::fallocate(fd, 0, static_cast<off_t>(old->size()), static_cast<off_t>(bytes.size() - old->size())) !=
            0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        error = errno;
        // It may have taken part of the room before it failed.
        [[maybe_unused]] const int trimmed = ::ftruncate(fd, static_cast<off_t>(old->size()));
        ::close(fd);
        return Failed(error);
    }
    error = WriteAllAt(fd, bytes, 0);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && !Synced(fd))
        error = errno;
    if (error != 0) {
        const bool restored = WriteAllAt(fd, *old, 0) == 0 &&
                              ::ftruncate(fd, static_cast<off_t>(old->size())) == 0 && Synced(fd);
        ::close(fd);
        if (!restored)
            return {false, SystemReason(error) + "; the earlier content could not be written back"};
        return Failed(error);
    }
    if (::close(fd) != 0 && errno != EINTR)
        return Failed(errno);
    return {true, {}};
}

// Writes `target` as a new file that takes its place by a rename; a file
// with other hard links, or in a folder that takes no new file, is written
// in place instead.
SaveOutcome ReplaceFile(const fs::path &target, std::string_view bytes)
{
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A rename would leave the other names with the old content.
    if (exists && old.st_nlink > 1 && static_cast<std::uint64_t>(old.st_size) <= kMaxKeptCopy)
        return WriteKeepingCopy(target, bytes);
    fs::path temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryName(target, attempt);
        // A new file gets what the umask allows; a replaced one its old mode, below.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd >= 0 || errno == EEXIST)
            continue;
        if (exists && (errno == EACCES || errno == EPERM || errno == EROFS))
            return WriteKeepingCopy(target, bytes);  // the folder takes no new file
        return Failed(errno);
    }
    if (fd < 0)
        return Failed(EEXIST);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return Failed(error);
    };
    if (exists) {
        // Only root may give a file away: anyone else's save becomes theirs.
        const bool sameOwner = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
        [[maybe_unused]] const bool ownerKept = sameOwner || ::fchown(fd, old.st_uid, old.st_gid) == 0;
        if (::fchmod(fd, old.st_mode & 07777) != 0 && errno != EPERM && errno != ENOTSUP)
            return fail(errno);
    }
    if (const std::optional<std::string> failure = WriteAll(fd, bytes)) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return {false, *failure};
    }
    // Some file systems only say at the sync or the close that the data did not fit.
    if (!Synced(fd))
        return fail(errno);
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failed(error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failed(error);
    }
    // The rename itself reaches the disk with the folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        const bool synced = Synced(folderFd);
        const int error = errno;
        ::close(folderFd);
        if (!synced)
            return Failed(error);
    }
    return {true, {}};
}

}  // namespace

SaveOutcome SaveFileAtomically(const fs::path &path, std::string_view bytes, NonRegularTarget nonRegular)
{
    if (const std::optional<int> fd = OwnDescriptor(path))
        return WriteToDescriptor(*fd, bytes);

    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return Failed(EISDIR);
        if (S_ISFIFO(status.st_mode) && nonRegular == NonRegularTarget::RefuseFifo)
            return {false, std::string(kFifoRefusal)};
        if (!S_ISREG(status.st_mode))
            return WriteThrough(path, bytes);
    }
    const std::optional<fs::path> target = FollowLinks(path);
    if (!target)
        return Failed(ELOOP);
    return ReplaceFile(*target, bytes);
}

std::optional<std::string> ReadWholeFile(const fs::path &path, std::int64_t maxBytes, std::string *reason)
{
    const auto fail = [reason](std::string why) -> std::optional<std::string> {
        if (reason)
            *reason = std::move(why);
        return std::nullopt;
    };
    const bool standardInput = path == "-";
    struct stat status {};
    if (!standardInput && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return fail(SystemReason(EISDIR));
    // Not blocking, so that a FIFO with no writer is found at once, not waited for.
    const int fd =
        standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(SystemReason(errno));
    if (!standardInput) {
        // A FIFO is read only where it is the program's own input (/dev/stdin,
        // a shell's <(...)); any other would wait for whoever writes to it.
        const int flags = ::fcntl(fd, F_GETFL);
        int error = 0;
        if (::fstat(fd, &status) != 0 || flags < 0)
            error = errno;
        else if (S_ISFIFO(status.st_mode) && !OwnDescriptor(path))
            error = -1;
        else if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            error = errno;
        if (error != 0) {
            ::close(fd);
            return fail(error < 0 ? std::string(kFifoRefusal) : SystemReason(error));
        }
    }
    std::string bytes;
    int error = 0;
    bool tooLarge = false;
    char block[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        if (static_cast<std::int64_t>(bytes.size()) + n > maxBytes) {
            tooLarge = true;  // larger than any such file: not read further
            break;
        }
        bytes.append(block, static_cast<std::size_t>(n));
    }
    if (!standardInput)
        ::close(fd);
    if (error != 0)
        return fail(SystemReason(error));
    if (tooLarge)
        return fail(std::string());
    return bytes;
}

}  // namespace sluvara
