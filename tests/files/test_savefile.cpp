#include "files/savefile.h"

#include "tests/common/fulldisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace sluvara;
namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Put(const fs::path &path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

// The names in `folder`, hidden ones too, sorted.
std::vector<std::string> Entries(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A new empty folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string name = (fs::temp_directory_path() / "sluvara-files-XXXXXX").string();
        if (::mkdtemp(name.data()))
            m_path = name;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    bool isValid() const { return !m_path.empty(); }
    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

class SaveFileTest : public testing::Test {
protected:
    TemporaryFolder dir;
    fs::path path(const char *name) const { return dir.path() / name; }
};

}  // namespace

TEST_F(SaveFileTest, WritesANewFileAndReplacesAnOldOne)
{
    ASSERT_TRUE(dir.isValid());
    const fs::path file = path("a.flo");
    EXPECT_TRUE(SaveFileAtomically(file, "first\r\n").saved);
    EXPECT_EQ(Contents(file), "first\r\n");

    const SaveOutcome second = SaveFileAtomically(file, "2\r\n");
    EXPECT_TRUE(second.saved);
    EXPECT_TRUE(second.error.empty());
    EXPECT_EQ(Contents(file), "2\r\n");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a.flo"}) << "no temporary left";
}

TEST_F(SaveFileTest, MissingFolderFailsWithTheSystemsDescription)
{
    const fs::path file = path("missing/a.flo");
    const SaveOutcome outcome = SaveFileAtomically(file, "x");
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.error, "No such file or directory");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SaveFileTest, TheSystemsDescriptionIsTheSameInEveryLocale)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    const SaveOutcome outcome = SaveFileAtomically(path("missing/a.flo"), "x");
    std::string reason;
    const std::optional<std::string> read = ReadWholeFile("/dev/full/none", 10, &reason);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(outcome.error, "No such file or directory");
    EXPECT_EQ(read, std::nullopt);
    EXPECT_EQ(reason, "Not a directory");
}

TEST_F(SaveFileTest, FolderInTheWayIsLeftAsItWas)
{
    ASSERT_TRUE(fs::create_directory(path("old.flo")));
    ASSERT_TRUE(Put(path("old.flo/keep.txt"), "kept"));

    const SaveOutcome outcome = SaveFileAtomically(path("old.flo"), "new");
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.error, "Is a directory");
    EXPECT_EQ(Contents(path("old.flo/keep.txt")), "kept");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"old.flo"});
}

TEST_F(SaveFileTest, ReadWholeFile)
{
    ASSERT_TRUE(SaveFileAtomically(path("b.flo"), std::string("a\0b", 3)).saved);
    EXPECT_EQ(ReadWholeFile(path("b.flo"), 3), std::string("a\0b", 3));
    EXPECT_EQ(ReadWholeFile(path("none.flo"), 10), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir.path(), 10), std::nullopt);
}

TEST(SaveFileFullDisk, AFailedWriteKeepsTheEarlierFileByteForByte)
{
    testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        GTEST_SKIP() << disk.skipReason();
    const std::string earlier = "TRAPEZOIDAL CHANNEL\r\nEnglish Units\r\n";
    ASSERT_TRUE(disk.placeAndFill("old.flo", QByteArray::fromStdString(earlier)));
    const auto at = [&disk](const char *name) { return fs::path(disk.path(name).toStdString()); };

    // A small write is only buffered until commit, a large one fails at once.
    for (const std::string &bytes : {std::string("new\r\n"), std::string(200 * 1024, 'n')}) {
        SCOPED_TRACE(bytes.size());
        const SaveOutcome outcome = SaveFileAtomically(at("old.flo"), bytes);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.error, "No space left on device");
        EXPECT_EQ(Contents(at("old.flo")), earlier);
        EXPECT_FALSE(SaveFileAtomically(at("new.flo"), bytes).saved);
        EXPECT_FALSE(fs::exists(at("new.flo")));
    }
    EXPECT_EQ(Entries(at(".")), (std::vector<std::string>{".filler", "old.flo"})) << "no temporary left";
}

TEST_F(SaveFileTest, TargetsThatAreNotRegularFilesAreWrittenInPlace)
{
    ASSERT_TRUE(dir.isValid());
    // A symbolic link stays a link; the file it names gets the bytes.
    ASSERT_TRUE(SaveFileAtomically(path("target.flo"), "old").saved);
    fs::create_symlink(path("target.flo"), path("link.flo"));
    ASSERT_TRUE(SaveFileAtomically(path("link.flo"), "new").saved);
    EXPECT_TRUE(fs::is_symlink(path("link.flo")));
    EXPECT_EQ(Contents(path("target.flo")), "new");

    // A FIFO is written to, not replaced by a file.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Contents(path("fifo")); });
    const SaveOutcome toFifo = SaveFileAtomically(path("fifo"), "through the pipe");
    reader.join();
    EXPECT_TRUE(toFifo.saved);
    EXPECT_EQ(received, "through the pipe");
    struct stat status {};
    ASSERT_EQ(::stat(path("fifo").c_str(), &status), 0);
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
    if (::mknod(path("null").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    EXPECT_TRUE(SaveFileAtomically(path("null"), "discarded").saved);
    struct stat status {};
    ASSERT_EQ(::stat(path("null").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"null"});
}

TEST_F(SaveFileTest, ReadsAreBounded)
{
    ASSERT_TRUE(SaveFileAtomically(path("c.flo"), std::string(1000, 'c')).saved);
    EXPECT_EQ(ReadWholeFile(path("c.flo"), 1000), std::string(1000, 'c'));
    EXPECT_EQ(ReadWholeFile(path("c.flo"), 999), std::nullopt);
    std::string reason = "untouched";
    EXPECT_EQ(ReadWholeFile("/dev/zero", 1 << 20, &reason), std::nullopt);  // ends at once
    EXPECT_EQ(reason, "") << "too large is no system error";
    EXPECT_EQ(ReadWholeFile(path("none.flo"), 10, &reason), std::nullopt);
    EXPECT_EQ(reason, "No such file or directory");
}
