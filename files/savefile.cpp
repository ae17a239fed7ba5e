#include "files/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sluvara {

namespace {

QString SystemReason(int error)
{
    return qt_error_string(error);
}

// The descriptor of this process that `path` stands for ("-", /dev/stdout,
// /dev/fd/N, /proc/self/fd/N, or a link to one of them). Opening such a path
// again would start a new file position, without the shell's append mode.
std::optional<int> OwnDescriptor(const QString &path)
{
    if (path == QLatin1String("-"))
        return STDOUT_FILENO;
    static const QRegularExpression descriptorPath(
        QStringLiteral("^/(?:dev/fd|proc/self/fd|proc/thread-self/fd|proc/(\\d+)/fd)/(\\d+)$"));
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int hop = 0; hop < 40; ++hop) {
        if (current == QLatin1String("/dev/stdout"))
            return STDOUT_FILENO;
        if (current == QLatin1String("/dev/stderr"))
            return STDERR_FILENO;
        const QRegularExpressionMatch match = descriptorPath.match(current);
        if (match.hasMatch()) {
            if (!match.captured(1).isEmpty() && match.captured(1).toLongLong() != ::getpid())
                return std::nullopt;
            bool number = false;
            const int fd = match.captured(2).toInt(&number);
            return number ? std::optional<int>(fd) : std::nullopt;
        }
        const QByteArray local = QFile::encodeName(current);
        char target[4096];
        const ssize_t length = ::readlink(local.constData(), target, sizeof target - 1);
        if (length <= 0)
            return std::nullopt;  // not a link: an ordinary path
        const QString next = QFile::decodeName(QByteArray(target, static_cast<qsizetype>(length)));
        current = QDir::cleanPath(QFileInfo(next).isAbsolute()
                                      ? next
                                      : QFileInfo(current).absolutePath() + QLatin1Char('/') + next);
    }
    return std::nullopt;
}

// Every byte to `fd`, or the system's reason why not.
std::optional<QString> WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SystemReason(errno);
        }
        data += n;
        left -= n;
    }
    return std::nullopt;
}

SaveOutcome WriteToDescriptor(int fd, const QByteArray &bytes)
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
SaveOutcome WriteInPlace(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {false, SystemReason(errno)};
    std::optional<QString> failure = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !failure && errno != EINTR)
        failure = SystemReason(errno);
    if (failure)
        return {false, *failure};
    return {true, {}};
}

}  // namespace

SaveOutcome SaveFileAtomically(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<int> fd = OwnDescriptor(path))
        return WriteToDescriptor(*fd, bytes);

    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode))
        return WriteInPlace(path, bytes);

    // Unbuffered: a write that fails (no space left) fails here, before
    // commit(), which in Qt 6.4 would otherwise rename the short temporary
    // over the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    // Some file systems only say at the sync that the data did not fit.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        const QString error = SystemReason(errno);
        file.cancelWriting();
        return {false, error};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

std::optional<QByteArray> ReadWholeFile(const QString &path, qint64 maxBytes, QString *reason)
{
    const auto fail = [reason](const QString &why) -> std::optional<QByteArray> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const bool standardInput = path == QLatin1String("-");
    if (!standardInput && QFileInfo(path).isDir())
        return fail(SystemReason(EISDIR));
    const int fd =
        standardInput ? STDIN_FILENO : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(SystemReason(errno));
    QByteArray bytes;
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
        if (bytes.size() + n > maxBytes) {
            tooLarge = true;  // larger than any such file: not read further
            break;
        }
        bytes.append(block, static_cast<qsizetype>(n));
    }
    if (!standardInput)
        ::close(fd);
    if (error != 0)
        return fail(SystemReason(error));
    if (tooLarge)
        return fail(QString());
    return bytes;
}

}  // namespace sluvara
