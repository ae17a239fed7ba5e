// batch --output and --split: the results in a file that is replaced only
// whole, and blocks that a sharded run (GNU parallel) turns back into the
// same cases with the same numbers.
#include "tests/cli/runcli.h"
#include "tests/common/fulldisk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

using sluvara::clitest::CliRun;
using sluvara::clitest::RunCli;

// Reads in binary, so CR LF and NUL bytes come back as they are. A file that cannot be opened
// gives an empty string, so a missing result shows up as a failed comparison.
std::string ReadFile(const QString &path)
{
    std::ifstream file(QFile::encodeName(path).constData(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so a
// program started next reads the whole text.
void WriteFile(const QString &path, const std::string &text)
{
    std::ofstream(QFile::encodeName(path).constData(), std::ios::binary) << text;
}

// Names with quoted line breaks, commas and quotes, an empty line, CR LF.
const std::string kCases =
    "shape,units,length,discharge,diameter,n,slope,control_depth,side,name\r\n"
    "trapezoidal,english,1000,100,10,0.013,0.001,5,2,\"Reach 1\r\nnorth, \"\"A\"\"\"\r\n"
    "circular,si,500,2,1.5,0.013,0.01,,,plain\r\n"
    "\r\n"
    "circular,english,1000,20,4,0.013,0.001,3,,\"two\n\nbreaks\"\r\n"
    "u-shaped,english,1000,10,3,0.013,0.001,2.5,,\r\n"
    "elongated-circular,english,1000,15,3,0.013,0.001,3,1,\"x,y\"\r\n";

// Makes one shell word of any text: each single quote closes the word, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'. This also holds when nested, as when a recipe that
// contains quoted paths is itself quoted for bash -c.
QString Quoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Runs `command` in bash; its exit status, or -1.
int Shell(const QString &command)
{
    const QByteArray bytes = command.toLocal8Bit();
    const int status = std::system(bytes.constData());
    // A shell ended by a signal has no exit status; -1 then matches none of the statuses the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The standard output of a plain run is the reference. The same run with an output option must
// leave exactly those bytes in the target and print nothing.
TEST(BatchOutput, WritesTheFileStandardOutputWouldGet)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("cases.csv"));
    WriteFile(input, kCases);
    for (const QStringList &format :
         {QStringList{}, QStringList{QStringLiteral("--format"), QStringLiteral("csv")}}) {
        const CliRun whole = RunCli(QStringList{QStringLiteral("batch"), input} + format);
        ASSERT_EQ(whole.status, 0) << whole.err;
        const QString target = dir.filePath(QStringLiteral("results"));
        WriteFile(target, "an earlier, longer file\n");
        // The first option meets foreign text in the target, the second meets the results of the
        // first; either must be replaced, not added to.
        for (const QString &option : {QStringLiteral("-o"), QStringLiteral("--output")}) {
            const CliRun run = RunCli(QStringList{QStringLiteral("batch"), input, option, target} + format);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ReadFile(target), whole.out);
        }
        // The value is attached to the option here, and - as a target stands for standard output,
        // so the results are looked for there and not in a file.
        const CliRun dash =
            RunCli(QStringList{QStringLiteral("batch"), input, QStringLiteral("-o-")} + format);
        EXPECT_EQ(dash.out, whole.out);
    }
    // The input itself may be the target: it is read to its end first.
    const CliRun whole = RunCli({QStringLiteral("batch"), input});
    // The reference has to be taken before this run, which replaces the cases by their results.
    const CliRun same = RunCli({QStringLiteral("batch"), input, QStringLiteral("-o"), input});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(ReadFile(input), whole.out);
}

TEST(BatchOutput, AFailedWriteIsNoSuccessAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("cases.csv"));
    WriteFile(input, kCases);
    // Each row fails in its own way: /dev/full can be opened but reports a full disk on every
    // write, the second path lies in a folder that does not exist, and the third is itself a
    // directory.
    const struct {
        QString target;
        std::string err;
    } cases[] = {
        {QStringLiteral("/dev/full"), "sluvara-cli batch: cannot write /dev/full: No space left on device\n"},
        {dir.filePath(QStringLiteral("no-folder/results.jsonl")),
         "sluvara-cli batch: cannot write " +
             dir.filePath(QStringLiteral("no-folder/results.jsonl")).toStdString() +
             ": No such file or directory\n"},
        {dir.path(), "sluvara-cli batch: cannot write " + dir.path().toStdString() + ": Is a directory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const CliRun run = RunCli({QStringLiteral("batch"), input, QStringLiteral("--output"), c.target});
        EXPECT_EQ(run.status, 5);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }

    // A header that is refused writes nothing over the earlier file.
    const QString earlier = dir.filePath(QStringLiteral("earlier.jsonl"));
    WriteFile(earlier, "earlier\n");
    WriteFile(input, "shape,depth\n");
    const CliRun refused = RunCli({QStringLiteral("batch"), input, QStringLiteral("-o"), earlier});
    // Refused input ends with 2, where an output that cannot be written ends with 5.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(ReadFile(earlier), "earlier\n");

    // A disk that fills while the cases are written leaves the earlier file whole.
    sluvara::testfs::FullDisk disk;
    // The skip leaves the test at once, so the checks that need no full disk have to stand before
    // it.
    if (!disk.skipReason().empty())
        GTEST_SKIP() << disk.skipReason();
    // The input still holds the refused header; without good cases the run would end with 2 and
    // never reach the full disk.
    WriteFile(input, kCases);
    // Without the earlier results in place, the last comparison would prove nothing, so the test
    // stops here if they could not be put there.
    ASSERT_TRUE(disk.placeAndFill(QStringLiteral("results.jsonl"), "earlier results\n"));
    const CliRun full = RunCli(
        {QStringLiteral("batch"), input, QStringLiteral("-o"), disk.path(QStringLiteral("results.jsonl"))});
    EXPECT_EQ(full.status, 5);
    EXPECT_EQ(full.err, "sluvara-cli batch: cannot write " +
                            disk.path(QStringLiteral("results.jsonl")).toStdString() +
                            ": No space left on device\n");
    EXPECT_EQ(ReadFile(disk.path(QStringLiteral("results.jsonl"))), "earlier results\n");
}

TEST(BatchSplit, WritesBlocksOfWholeRecordsEachWithTheHeader)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("cases.csv"));
    WriteFile(input, kCases);
    const CliRun run =
        RunCli({QStringLiteral("batch"), input, QStringLiteral("--split"), QStringLiteral("2")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The CR LF that ends the header and each record comes out as LF, while the CR LF inside the
    // quoted name stays as it is.
    const std::string header = "shape,units,length,discharge,diameter,n,slope,control_depth,side,name\n";
    // Five cases in blocks of two give blocks of 2, 2 and 1; the empty line is no case. A NUL ends
    // every block, the last one too. It is added as std::string(1, '\0') because a literal
    // converted to a string stops at its first NUL.
    EXPECT_EQ(run.out, header +
                           "trapezoidal,english,1000,100,10,0.013,0.001,5,2,\"Reach 1\r\nnorth, \"\"A\"\"\"\n"
                           "circular,si,500,2,1.5,0.013,0.01,,,plain\n" +
                           std::string(1, '\0') + header +
                           "circular,english,1000,20,4,0.013,0.001,3,,\"two\n\nbreaks\"\n"
                           "u-shaped,english,1000,10,3,0.013,0.001,2.5,,\n" +
                           std::string(1, '\0') + header +
                           "elongated-circular,english,1000,15,3,0.013,0.001,3,1,\"x,y\"\n" +
                           std::string(1, '\0'));

    // Rows refused for their form are refused alike in their block.
    const std::string shortHeader = "shape,length,discharge,diameter,n,slope\n";
    // The first row has two fields for six columns, and the second opens a quote that is never
    // closed. Both are copied unchanged, each into a block of its own.
    WriteFile(input, shortHeader + "circular,1000\n" + "circular,1000,10,3,0.013,\"0.001\n");
    const CliRun rows =
        RunCli({QStringLiteral("batch"), input, QStringLiteral("--split"), QStringLiteral("1")});
    EXPECT_EQ(rows.out, shortHeader + "circular,1000\n" + std::string(1, '\0') + shortHeader +
                            "circular,1000,10,3,0.013,\"0.001\n" + std::string(1, '\0'));

    // The NUL stands inside the length of the second case, between 10 and 00. Passed on, it would
    // look like the end of a block and cut the record in two.
    WriteFile(input, shortHeader + "circular,1000,10,3,0.013,0.001\n" + "circular,10" + std::string(1, '\0') +
                         "00,10,3,0.013,0.001\n");
    const CliRun nul =
        RunCli({QStringLiteral("batch"), input, QStringLiteral("--split"), QStringLiteral("1")});
    EXPECT_EQ(nul.status, 2);
    EXPECT_EQ(nul.err,
              "sluvara-cli batch: case 2 holds a NUL byte, which ends a block of --split; nothing after "
              "it is written\n");

    // Two numbers below the range and a word that is no number get the same message, as wrong
    // usage with status 1.
    for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("two")}) {
        const CliRun refused = RunCli({QStringLiteral("batch"), input, QStringLiteral("--split"), bad});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err,
                  "sluvara-cli batch: --split takes a whole number from 1 to 1000000000000000, not '" +
                      bad.toStdString() + "'\nTry 'sluvara-cli batch --help' for more information.\n");
    }
}

// The README's recipe, run by GNU parallel on rows with quoted line breaks
// (and refused rows among them): the same lines as one whole batch.
TEST(BatchSplit, TheParallelRecipeGivesTheWholeBatch)
{
    if (Shell(QStringLiteral("command -v parallel >/dev/null 2>&1")) != 0)
        GTEST_SKIP() << "GNU parallel is not installed";
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("cases.csv"));
    std::string cases = kCases;
    // Together with the five of kCases this makes 45 cases. The discharge runs through 1 to 7 and
    // each name holds its own number, a line break and doubled quotes, so neighbouring cases
    // differ and every added record spans two lines.
    for (int i = 0; i < 40; ++i)
        cases += "circular,si,500," + std::to_string(1 + i % 7) + ",1.5,0.013,0.01,,,\"pipe " +
                 std::to_string(i) + "\nrun \"\"" + std::to_string(i) + "\"\"\"\n";
    WriteFile(input, cases);
    const CliRun whole = RunCli({QStringLiteral("batch"), input});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const QString cli = Quoted(QStringLiteral(SLUVARA_CLI_PATH));
    const QString output = dir.filePath(QStringLiteral("results.jsonl"));
    // For 45 cases these sizes give 45 blocks of one, seven blocks of which the last holds 3, and
    // a single block that is not filled.
    for (const char *block : {"1", "7", "1000"}) {
        SCOPED_TRACE(block);
        // parallel cuts its input at each NUL, drops the NUL (--rrs), starts one batch per block
        // and prints in block order. {#} is the job number from 1: with n = 7, the third block
        // starts at case (3 - 1) * 7 + 1 = 15. The single quotes keep the arithmetic from the
        // outer shell until {#} is filled in, but are closed around $n, which only the outer shell
        // knows.
        const QString recipe = QStringLiteral(
                                   "n=%1; %2 batch --split $n %3 |\n"
                                   "  parallel --pipe -N1 --recend '\\0' --rrs --keep-order \\\n"
                                   "    %2 batch - --jobs 1 --first-case '$(( ({#} - 1) * '$n' + 1 ))' \\\n"
                                   "  > %4")
                                   .arg(QLatin1String(block), cli, Quoted(input), Quoted(output));
        // A pipeline ends with the status of its last command, so this 0 comes from parallel and
        // means that no block's batch failed.
        EXPECT_EQ(Shell(QStringLiteral("bash -c ") + Quoted(recipe)), 0);
        EXPECT_EQ(ReadFile(output), whole.out);
    }

    // A refused case keeps its number; parallel counts the blocks that exited 4.
    WriteFile(input, cases + "circular,si,500,x,1.5,0.013,0.01,,,\"bad\nrow\"\n");
    const CliRun refused = RunCli({QStringLiteral("batch"), input});
    // The appended row is case 46. In blocks of five it stands alone in the tenth, whose first
    // case is (10 - 1) * 5 + 1 = 46.
    ASSERT_EQ(refused.status, 4);
    const QString recipe =
        QStringLiteral(
            "%1 batch --split 5 %2 | parallel --pipe -N1 --recend '\\0' --rrs "
            "--keep-order %1 batch - --jobs 1 --first-case '$(( ({#} - 1) * 5 + 1 ))' > %3")
            .arg(cli, Quoted(input), Quoted(output));
    // One job of ten fails, so parallel returns 1, although the whole batch ended with 4.
    EXPECT_EQ(Shell(QStringLiteral("bash -c ") + Quoted(recipe)), 1);
    EXPECT_EQ(ReadFile(output), refused.out);
}

}  // namespace
