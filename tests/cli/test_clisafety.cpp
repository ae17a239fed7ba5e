// What every command does with a full disk, targets that are not regular
// files, and input that is endless, too large or made to upset a terminal.
#include "runcli.h"
#include "tests/common/fulldisk.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using sluvara::clitest::CliRun;
using sluvara::clitest::RunCli;

const QStringList kExample = {
    "compute", "--shape",     "trapezoidal", "--units",         "english", "--length",
    "500",     "--discharge", "40",          "--width",         "6",       "--n",
    "0.02",    "--slope",     "0.001",       "--control-depth", "2",       "--side",
    "2"};

const char kGeneral[] =
    "Error: File cannot be opened.  It's format has been altered or is incompatible with this program.\n";

QByteArray Contents(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class CliSafety : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The worked profile as a .flo file.
    QString profileFile()
    {
        const QString file = path("profile.flo");
        const CliRun saved = RunCli(kExample + QStringList{"--format", "flo", "--output", file});
        EXPECT_EQ(saved.status, 0) << saved.err;
        return file;
    }
};

}  // namespace

TEST_F(CliSafety, ComputeInEveryFormatOnAFullDiskExitsFiveAndKeepsTheEarlierFile)
{
    sluvara::testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        GTEST_SKIP() << disk.skipReason();
    const QByteArray earlier = "the earlier file\n";
    ASSERT_TRUE(disk.placeAndFill("out", earlier));
    const QString out = disk.path("out");
    for (const char *format : {"text", "csv", "json", "flo"}) {
        SCOPED_TRACE(format);
        const CliRun run = RunCli(kExample + QStringList{"--format", format, "--output", out});
        EXPECT_EQ(run.status, 5);
        EXPECT_EQ(run.err,
                  "sluvara-cli compute: cannot write " + out.toStdString() + ": No space left on device\n");
        EXPECT_EQ(Contents(out), earlier);
    }
}

TEST_F(CliSafety, ReportAndPlotOnAFullDiskExitFiveAndKeepTheEarlierFiles)
{
    const QString profile = profileFile();
    sluvara::testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        GTEST_SKIP() << disk.skipReason();
    const QStringList names = {"a.txt", "a.pdf", "a.png", "a.svg", "b.pdf"};
    for (const QString &name : names) {
        QFile file(disk.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier " + name.toUtf8());
    }
    ASSERT_TRUE(disk.placeAndFill("x", "x"));
    const QList<QStringList> writers = {
        kExample + QStringList{"--output", disk.path("a.txt")},
        {"report", profile, "--output", disk.path("a.pdf")},
        {"plot", profile, "--output", disk.path("a.png")},
        {"plot", profile, "--output", disk.path("a.svg")},
        {"plot", profile, "--output", disk.path("b.pdf")},
    };
    for (int i = 0; i < writers.size(); ++i) {
        SCOPED_TRACE(writers[i].join(' ').toStdString());
        const CliRun run = RunCli(writers[i]);
        EXPECT_EQ(run.status, 5);
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
        EXPECT_EQ(Contents(disk.path(names[i])), "earlier " + names[i].toUtf8());
    }
}

TEST_F(CliSafety, ADeviceStaysADeviceAndStandardOutputIsAppendedTo)
{
    // /dev/full: the device's own error, exit 5, and the node is still there.
    const CliRun full = RunCli(kExample + QStringList{"--output", "/dev/full"});
    EXPECT_EQ(full.status, 5);
    EXPECT_EQ(full.err, "sluvara-cli compute: cannot write /dev/full: No space left on device\n");
    struct stat status {};
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    // --output /dev/stdout >> file appends, as the shell asked.
    const QString log = path("log.csv");
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier line\n");
    }
    const CliRun csv = RunCli(kExample + QStringList{"--format", "csv"});
    ASSERT_EQ(csv.status, 0);
    for (const char *target : {"/dev/stdout", "/proc/self/fd/1"}) {
        SCOPED_TRACE(target);
        QProcess process;
        process.setStandardOutputFile(log, QIODevice::Append);
        process.start(QStringLiteral(SLUVARA_CLI_PATH),
                      kExample + QStringList{"--format", "csv", "--output", target});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    EXPECT_EQ(Contents(log).toStdString(), "earlier line\n" + csv.out + csv.out);

    // A link keeps being a link.
    ASSERT_TRUE(QFile::link(log, path("link.csv")));
    EXPECT_EQ(RunCli(kExample + QStringList{"--format", "csv", "--output", path("link.csv")}).status, 0);
    EXPECT_TRUE(QFileInfo(path("link.csv")).isSymLink());
    EXPECT_EQ(Contents(log).toStdString(), csv.out);

    // A hard link is not split: both names show the new output.
    ASSERT_EQ(::link(QFile::encodeName(log).constData(), QFile::encodeName(path("hard.csv")).constData()), 0);
    EXPECT_EQ(RunCli(kExample + QStringList{"--format", "text", "--output", path("hard.csv")}).status, 0);
    EXPECT_EQ(Contents(log), Contents(path("hard.csv")));
    EXPECT_NE(Contents(log).toStdString(), csv.out);
}

TEST_F(CliSafety, EndlessOrHugeProfileFilesAreRefusedAtOnce)
{
    const CliRun zeros = RunCli({"show", "/dev/zero"});
    EXPECT_EQ(zeros.status, 2);
    EXPECT_EQ(zeros.err, kGeneral);

    // A valid profile followed by blank lines past any profile's size.
    const QString padded = path("padded.flo");
    QByteArray bytes = Contents(profileFile());
    const CliRun shown = RunCli({"show", path("profile.flo")});
    ASSERT_EQ(shown.status, 0);
    bytes += QByteArray(2 << 20, '\n');
    {
        QFile file(padded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Cut inside the last station row ("211.44" would come back as "211.00").
    const QString cut = path("cut.flo");
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray whole = Contents(path("profile.flo"));
        file.write(whole.left(whole.size() - 4));
    }
    // A FIFO nobody writes to: refused, not waited for.
    const QString fifo = path("pipe.flo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QStringList &arguments :
         {QStringList{"show", cut}, QStringList{"show", padded}, QStringList{"show", fifo},
          QStringList{"report", fifo, "--output", path("r.pdf")},
          QStringList{"report", padded, "--output", path("r.pdf")},
          QStringList{"plot", padded, "--output", path("p.png")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, kGeneral);
    }
}

TEST_F(CliSafety, TextFormatShowsNoControlCharactersOfTheName)
{
    const QString file = path("title.flo");
    const CliRun saved =
        RunCli({"compute", "--shape", "circular", "--length", "300", "--discharge", "5", "--diameter", "3",
                "--n", "0.013", "--slope", "0.002", "--name", "Culvert\x1b]0;owned\x07\x1b[2J 7\x7f\xc2\x9b",
                "--format", "flo", "--output", file});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const CliRun text = RunCli({"show", file});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("\nChannel name:  Culvert]0;owned[2J 7\n"), std::string::npos) << text.out;
    // The other forms keep the name as saved (json escapes it).
    const CliRun json = RunCli({"show", file, "--format", "json"});
    EXPECT_NE(json.out.find("\"channelName\": \"Culvert\\u001b]0;owned\\u0007"), std::string::npos)
        << json.out;
}
