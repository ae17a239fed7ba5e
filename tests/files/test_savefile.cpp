#include "files/savefile.h"

#include "tests/common/fulldisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <thread>

using namespace sluvara;

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class SaveFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

}  // namespace

TEST_F(SaveFileTest, WritesANewFileAndReplacesAnOldOne)
{
    ASSERT_TRUE(dir.isValid());
    const QString file = path("a.flo");
    EXPECT_TRUE(SaveFileAtomically(file, "first\r\n").saved);
    EXPECT_EQ(Contents(file), "first\r\n");

    const SaveOutcome second = SaveFileAtomically(file, "2\r\n");
    EXPECT_TRUE(second.saved);
    EXPECT_TRUE(second.error.isEmpty());
    EXPECT_EQ(Contents(file), "2\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.flo"}) << "no temporary left";
}

TEST_F(SaveFileTest, MissingFolderFailsWithTheSystemsDescription)
{
    const QString file = path("missing/a.flo");
    const SaveOutcome outcome = SaveFileAtomically(file, "x");
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.error, "No such file or directory");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(SaveFileTest, FolderInTheWayIsLeftAsItWas)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("old.flo"));
    QFile inside(path("old.flo/keep.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("kept");
    inside.close();

    const SaveOutcome outcome = SaveFileAtomically(path("old.flo"), "new");
    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(Contents(path("old.flo/keep.txt")), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"old.flo"});
}

TEST_F(SaveFileTest, ReadWholeFile)
{
    ASSERT_TRUE(SaveFileAtomically(path("b.flo"), QByteArray("a\0b", 3)).saved);
    EXPECT_EQ(ReadWholeFile(path("b.flo"), 3), QByteArray("a\0b", 3));
    EXPECT_EQ(ReadWholeFile(path("none.flo"), 10), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir.path(), 10), std::nullopt);
}

TEST(SaveFileFullDisk, AFailedWriteKeepsTheEarlierFileByteForByte)
{
    testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        GTEST_SKIP() << disk.skipReason();
    const QByteArray earlier = "TRAPEZOIDAL CHANNEL\r\nEnglish Units\r\n";
    ASSERT_TRUE(disk.placeAndFill("old.flo", earlier));

    // A small write is only buffered until commit, a large one fails at once.
    for (const QByteArray &bytes : {QByteArray("new\r\n"), QByteArray(200 * 1024, 'n')}) {
        SCOPED_TRACE(bytes.size());
        const SaveOutcome outcome = SaveFileAtomically(disk.path("old.flo"), bytes);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.error, "No space left on device");
        EXPECT_EQ(Contents(disk.path("old.flo")), earlier);
        EXPECT_FALSE(SaveFileAtomically(disk.path("new.flo"), bytes).saved);
        EXPECT_FALSE(QFile::exists(disk.path("new.flo")));
    }
    EXPECT_EQ(QDir(disk.path(".")).entryList(QDir::Files | QDir::Hidden), (QStringList{".filler", "old.flo"}))
        << "no temporary left";
}

TEST_F(SaveFileTest, TargetsThatAreNotRegularFilesAreWrittenInPlace)
{
    ASSERT_TRUE(dir.isValid());
    // A symbolic link stays a link; the file it names gets the bytes.
    ASSERT_TRUE(SaveFileAtomically(path("target.flo"), "old").saved);
    ASSERT_TRUE(QFile::link(path("target.flo"), path("link.flo")));
    ASSERT_TRUE(SaveFileAtomically(path("link.flo"), "new").saved);
    EXPECT_TRUE(QFileInfo(path("link.flo")).isSymLink());
    EXPECT_EQ(Contents(path("target.flo")), "new");

    // A FIFO is written to, not replaced by a file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile fifo(path("fifo"));
        if (fifo.open(QIODevice::ReadOnly))
            received = fifo.readAll();
    });
    const SaveOutcome toFifo = SaveFileAtomically(path("fifo"), "through the pipe");
    reader.join();
    EXPECT_TRUE(toFifo.saved);
    EXPECT_EQ(received, "through the pipe");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("fifo")).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    // A device that is full says so and stays a device.
    const SaveOutcome toFull = SaveFileAtomically("/dev/full", "x");
    EXPECT_FALSE(toFull.saved);
    EXPECT_EQ(toFull.error, "No space left on device");
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(SaveFileTest, APrivateDeviceNodeStaysADevice)
{
    ASSERT_TRUE(dir.isValid());
    // A null device of our own (major 1, minor 3), made where the tests may.
    if (::mknod(QFile::encodeName(path("null")).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    EXPECT_TRUE(SaveFileAtomically(path("null"), "discarded").saved);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("null")).constData(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"null"});
}

TEST_F(SaveFileTest, ReadsAreBounded)
{
    ASSERT_TRUE(SaveFileAtomically(path("c.flo"), QByteArray(1000, 'c')).saved);
    EXPECT_EQ(ReadWholeFile(path("c.flo"), 1000), QByteArray(1000, 'c'));
    EXPECT_EQ(ReadWholeFile(path("c.flo"), 999), std::nullopt);
    QString reason = "untouched";
    EXPECT_EQ(ReadWholeFile("/dev/zero", 1 << 20, &reason), std::nullopt);  // ends at once
    EXPECT_EQ(reason, "") << "too large is no system error";
    EXPECT_EQ(ReadWholeFile(path("none.flo"), 10, &reason), std::nullopt);
    EXPECT_EQ(reason, "No such file or directory");
}
