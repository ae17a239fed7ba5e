// A small tmpfs filled to its last byte, where the tests run as root: an
// earlier file put there before it filled must survive any failed write.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace sluvara::testfs {

class FullDisk {
public:
    FullDisk()
    {
        if (!m_dir.isValid()) {
            m_skipReason = "no temporary folder";
            return;
        }
        if (::geteuid() != 0) {
            m_skipReason = "mounting a small tmpfs needs root";
            return;
        }
        if (::mount("sluvara-full", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    "size=256k,mode=0755") != 0) {
            m_skipReason = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }

    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // Empty when the disk is ready; otherwise why the test is skipped.
    const std::string &skipReason() const { return m_skipReason; }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Puts `bytes` at `name`, then fills every byte left. False on failure.
    bool placeAndFill(const QString &name, const QByteArray &bytes)
    {
        QFile earlier(path(name));
        if (!earlier.open(QIODevice::WriteOnly) || earlier.write(bytes) != bytes.size())
            return false;
        earlier.close();
        const int fd = ::open(QFile::encodeName(path(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const std::vector<char> block(4096, 'x');
        for (std::size_t size = block.size(); size > 0;) {
            if (::write(fd, block.data(), size) < 0)
                size /= 2;  // the last pages: smaller pieces until nothing fits
        }
        ::close(fd);
        return true;
    }

private:
    QTemporaryDir m_dir;
    std::string m_skipReason;
    bool m_mounted = false;
};

}  // namespace sluvara::testfs
