#include "files/savefile.h"

#include "tests/common/fulldisk.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A FIFO nobody writes to or reads from would hold the program until someone
// does: it is refused at once wherever the caller asks for that.
TEST_F(SaveFileTest, AFifoIsRefusedAtOnceUnlessItIsTheProgramsOwnInput)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::mkfifo(path("pipe.flo").c_str(), 0600), 0);
    std::string reason;
    EXPECT_EQ(ReadWholeFile(path("pipe.flo"), 100, &reason), std::nullopt);
    EXPECT_EQ(reason, "Is a named pipe (FIFO)");

    const SaveOutcome refused = SaveFileAtomically(path("pipe.flo"), "x", NonRegularTarget::RefuseFifo);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.error, "Is a named pipe (FIFO)");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"pipe.flo"});
    EXPECT_TRUE(fs::is_fifo(path("pipe.flo")));

    // Devices are still written to with the refusal asked for.
    EXPECT_TRUE(SaveFileAtomically("/dev/null", "x", NonRegularTarget::RefuseFifo).saved);

    // The program's own standard input, a pipe, is read through its names.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_EQ(::dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
    ::close(ends[0]);
    ASSERT_EQ(::write(ends[1], "piped", 5), 5);
    ::close(ends[1]);
    const std::optional<std::string> piped = ReadWholeFile("/dev/stdin", 100, &reason);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    EXPECT_EQ(piped, std::string("piped")) << reason;
}

namespace {

// What SaveFileAtomically gives in a child process that runs as the user
// "nobody", for whom root's folders are not writable; nullopt when this
// process cannot start one (it is not root).
std::optional<SaveOutcome> SaveAsNobody(const fs::path &path, const std::string &bytes)
{
    if (::geteuid() != 0)
        return std::nullopt;
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const SaveOutcome outcome = SaveFileAtomically(path, bytes);
        const std::string report = (outcome.saved ? "1" : "0") + outcome.error;
        ::_exit(::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0
                                                                                                         : 4);
    }
    ::close(channel[1]);
    std::string report;
    char block[512];
    for (ssize_t n; (n = ::read(channel[0], block, sizeof block)) > 0;)
        report.append(block, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty())
        return SaveOutcome{false, "(the child failed)"};
    return SaveOutcome{report[0] == '1', report.substr(1)};
}

ino_t InodeOf(const fs::path &path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

}  // namespace

// Where no new file can take the old one's place, the file itself is
// written, and a failure still leaves its earlier bytes.
TEST_F(SaveFileTest, AWritableFileInAFolderThatIsNotIsWrittenInPlace)
{
    ASSERT_TRUE(dir.isValid());
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run a child as a user who cannot write the folder";
    const std::string earlier = "TRAPEZOIDAL CHANNEL\r\nEnglish Units\r\n";
    struct Case {
        const char *name;
        mode_t mode;  // of the file; the folder is root's, 0755
        std::string bytes;
        bool saved;
        const char *error;
    };
    const Case cases[] = {
        {"longer.flo", 0666, earlier + "Longer\r\n", true, ""},
        {"shorter.flo", 0666, "x", true, ""},
        {"readonly.flo", 0644, "new", false, "Permission denied"},
    };
    fs::permissions(dir.path(), fs::perms(0755));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Put(path(c.name), earlier));
        ASSERT_EQ(::chmod(path(c.name).c_str(), c.mode), 0);
        const ino_t inode = InodeOf(path(c.name));
        const std::optional<SaveOutcome> outcome = SaveAsNobody(path(c.name), c.bytes);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->saved, c.saved);
        EXPECT_EQ(outcome->error, c.error);
        EXPECT_EQ(Contents(path(c.name)), c.saved ? c.bytes : earlier);
        EXPECT_EQ(InodeOf(path(c.name)), inode);
    }
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"longer.flo", "readonly.flo", "shorter.flo"}));
    // A new file there cannot be made at all.
    const std::optional<SaveOutcome> fresh = SaveAsNobody(path("new.flo"), "x");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->saved);
    EXPECT_EQ(fresh->error, "Permission denied");
}

// Hard links keep sharing the file; on a full disk, in place or not, the
// earlier bytes stay.
TEST(SaveFileFullDisk, InPlaceWritesKeepTheEarlierFileByteForByte)
{
    testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        GTEST_SKIP() << disk.skipReason();
    const std::string earlier = "TRAPEZOIDAL CHANNEL\r\nEnglish Units\r\n";
    const auto at = [&disk](const char *name) { return fs::path(disk.path(name).toStdString()); };
    ASSERT_TRUE(disk.placeAndFill("old.flo", QByteArray::fromStdString(earlier)));
    ASSERT_EQ(::chmod(at("old.flo").c_str(), 0666), 0);  // the folder stays root's alone
    ASSERT_EQ(::link(at("old.flo").c_str(), at("link.flo").c_str()), 0);

    const std::string longer(200 * 1024, 'n');
    const SaveOutcome linked = SaveFileAtomically(at("old.flo"), longer);
    EXPECT_FALSE(linked.saved);
    EXPECT_EQ(linked.error, "No space left on device");
    const std::optional<SaveOutcome> nobody = SaveAsNobody(at("old.flo"), longer);
    if (nobody) {
        EXPECT_FALSE(nobody->saved);
        EXPECT_EQ(nobody->error, "No space left on device");
    }
    EXPECT_EQ(Contents(at("old.flo")), earlier);
    EXPECT_EQ(Contents(at("link.flo")), earlier);

    // A shorter one fits where the file already is.
    EXPECT_TRUE(SaveFileAtomically(at("link.flo"), "short\r\n").saved);
    EXPECT_EQ(Contents(at("old.flo")), "short\r\n");
    EXPECT_EQ(InodeOf(at("old.flo")), InodeOf(at("link.flo")));
    EXPECT_EQ(Entries(at(".")), (std::vector<std::string>{".filler", "link.flo", "old.flo"}))
        << "no temporary left";
}

TEST_F(SaveFileTest, AHardLinkIsNotSplit)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Put(path("a.flo"), "old"));
    fs::create_hard_link(path("a.flo"), path("b.flo"));
    ASSERT_TRUE(SaveFileAtomically(path("b.flo"), "new and longer").saved);
    EXPECT_EQ(Contents(path("a.flo")), "new and longer");
    EXPECT_EQ(InodeOf(path("a.flo")), InodeOf(path("b.flo")));
    EXPECT_EQ(fs::hard_link_count(path("a.flo")), 2u);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.flo", "b.flo"}));
}

TEST_F(SaveFileTest, AReplacedFileKeepsItsModeAndOwner)
{
    ASSERT_TRUE(dir.isValid());
    const mode_t umask = ::umask(022);
    ::umask(umask);
    ASSERT_TRUE(SaveFileAtomically(path("new.flo"), "x").saved);
    struct stat status {};
    ASSERT_EQ(::stat(path("new.flo").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~umask) << "a new file: what the umask allows";

    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(Put(path("old.flo"), "old"));
        ASSERT_EQ(::chmod(path("old.flo").c_str(), mode), 0);
        const bool root = ::geteuid() == 0;
        ASSERT_TRUE(!root || ::chown(path("old.flo").c_str(), 65534, 65534) == 0);
        ASSERT_TRUE(SaveFileAtomically(path("old.flo"), "new").saved);
        ASSERT_EQ(::stat(path("old.flo").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        if (root) {
            EXPECT_EQ(status.st_uid, 65534u);
            EXPECT_EQ(status.st_gid, 65534u);
        }
        EXPECT_EQ(Contents(path("old.flo")), "new");
    }
}
