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
using sluvara::clitest::FinishCli;
using sluvara::clitest::RunCli;

// The command must stay the first element: the last test turns a copy of this list into an analyze
// run by replacing element 0. Tests append their own options behind it, so they must not repeat
// one given here.
const QStringList kExample = {
    "compute", "--shape",     "trapezoidal", "--units",         "english", "--length",
    "500",     "--discharge", "40",          "--width",         "6",       "--n",
    "0.02",    "--slope",     "0.001",       "--control-depth", "2",       "--side",
    "2"};

// The whole of standard error for a profile file that is refused. Endless, padded, truncated and
// FIFO inputs all have to give exactly this text with status 2.
const char kGeneral[] =
    "Error: File cannot be opened.  It's format has been altered or is incompatible with this program.\n";

QByteArray Contents(const QString &path)
{
    // ASSERT_TRUE would not compile here, since it returns without a value. If the open fails, the
    // failure is recorded and the caller compares against an empty array.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class CliSafety : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test has a folder of its own,
    // removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    // This only joins the names; nothing is created on disk.
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The worked profile as a .flo file.
    QString profileFile()
    {
        // The name is fixed, and some tests open path("profile.flo") directly. They depend on
        // profileFile() having run earlier in the same test. Each call computes and writes the
        // file anew.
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
    // Without a small disk to fill there is nothing to test, so the reason is reported as a skip
    // and not as a failure.
    if (!disk.skipReason().empty())
        GTEST_SKIP() << disk.skipReason();
    const QByteArray earlier = "the earlier file\n";
    // The earlier file has to be in place before the space runs out, since it is the content that
    // must survive.
    ASSERT_TRUE(disk.placeAndFill("out", earlier));
    const QString out = disk.path("out");
    // All formats aim at the same file, so each pass also relies on the one before it having left
    // that file alone.
    for (const char *format : {"text", "csv", "json", "flo"}) {
        SCOPED_TRACE(format);
        const CliRun run = RunCli(kExample + QStringList{"--format", format, "--output", out});
        EXPECT_EQ(run.status, 5);
        EXPECT_EQ(run.err,
                  "sluvara-cli compute: cannot write " + out.toStdString() + ": No space left on device\n");
        // A program that emptied its target before writing would lose this content once the write
        // failed.
        EXPECT_EQ(Contents(out), earlier);
    }
}

TEST_F(CliSafety, ReportAndPlotOnAFullDiskExitFiveAndKeepTheEarlierFiles)
{
    // The profile goes into the fixture's folder, not onto the small disk, so report and plot can
    // still read it when that disk is full.
    const QString profile = profileFile();
    sluvara::testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        GTEST_SKIP() << disk.skipReason();
    // This list and the writers below are matched by index: names[i] is the file that writers[i]
    // tries to replace. Keep both in the same order.
    const QStringList names = {"a.txt", "a.pdf", "a.png", "a.svg", "b.pdf"};
    for (const QString &name : names) {
        QFile file(disk.path(name));
        // Each file is closed, and so written out, at the end of its pass. That has to happen
        // before the disk is filled, or the earlier contents would not be there to compare.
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
        // Only the system's reason is looked for, because the rows run three different commands.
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
    // Had the output been written to a new file and renamed over the target, a regular file would
    // stand here in place of the character device.
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    // --output /dev/stdout >> file appends, as the shell asked.
    const QString log = path("log.csv");
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier line\n");
    }
    // A plain run to standard output supplies the text that the redirected runs below must
    // reproduce byte for byte.
    const CliRun csv = RunCli(kExample + QStringList{"--format", "csv"});
    ASSERT_EQ(csv.status, 0);
    // Both names lead to the process's own descriptor 1, one of them by way of a symbolic link.
    for (const char *target : {"/dev/stdout", "/proc/self/fd/1"}) {
        SCOPED_TRACE(target);
        QProcess process;
        // Append mode stands in for the shell's >> operator. The program must write where this
        // descriptor stands and must not truncate the file behind it.
        process.setStandardOutputFile(log, QIODevice::Append);
        process.start(QStringLiteral(SLUVARA_CLI_PATH),
                      kExample + QStringList{"--format", "csv", "--output", target});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    // One copy of the csv for each of the two targets, behind the line that was there first.
    EXPECT_EQ(Contents(log).toStdString(), "earlier line\n" + csv.out + csv.out);

    // A link keeps being a link.
    ASSERT_TRUE(QFile::link(log, path("link.csv")));
    // Unlike the appending runs above, this one replaces the content: the log reached through the
    // link ends up holding a single csv and nothing of its earlier lines.
    EXPECT_EQ(RunCli(kExample + QStringList{"--format", "csv", "--output", path("link.csv")}).status, 0);
    EXPECT_TRUE(QFileInfo(path("link.csv")).isSymLink());
    EXPECT_EQ(Contents(log).toStdString(), csv.out);

    // A hard link is not split: both names show the new output.
    ASSERT_EQ(::link(QFile::encodeName(log).constData(), QFile::encodeName(path("hard.csv")).constData()), 0);
    // The text format is chosen so that the new output differs from the csv already in the log.
    // Two names of one file would match even if nothing had been written; the last check rules
    // that out.
    EXPECT_EQ(RunCli(kExample + QStringList{"--format", "text", "--output", path("hard.csv")}).status, 0);
    EXPECT_EQ(Contents(log), Contents(path("hard.csv")));
    EXPECT_NE(Contents(log).toStdString(), csv.out);
}

TEST_F(CliSafety, EndlessOrHugeProfileFilesAreRefusedAtOnce)
{
    // A reader that waited for the end of this file would never return, so the test also proves
    // that the reading is bounded or the target refused beforehand.
    const CliRun zeros = RunCli({"show", "/dev/zero"});
    EXPECT_EQ(zeros.status, 2);
    EXPECT_EQ(zeros.err, kGeneral);

    // A valid profile followed by blank lines past any profile's size.
    const QString padded = path("padded.flo");
    // profileFile() writes profile.flo as a side effect, and the lines below read it by name, so
    // this call has to come first.
    QByteArray bytes = Contents(profileFile());
    // The same profile without padding must be shown normally. Otherwise the refusal below could
    // have some other cause than the size.
    const CliRun shown = RunCli({"show", path("profile.flo")});
    ASSERT_EQ(shown.status, 0);
    // 2 << 20 is 2097152, so two mebibytes of line feeds are added.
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
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open in the
    // program would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // show, report and plot are each tried, since all three read profiles and must refuse them
    // with the same status and message.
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
    // The name mixes control characters with printable ones: escape, bell, delete and, as the two
    // bytes c2 9b, the UTF-8 form of the control character U+009B. It is saved as a profile first,
    // so the show runs below read it back from a file.
    const CliRun saved =
        RunCli({"compute", "--shape", "circular", "--length", "300", "--discharge", "5", "--diameter", "3",
                "--n", "0.013", "--slope", "0.002", "--name", "Culvert\x1b]0;owned\x07\x1b[2J 7\x7f\xc2\x9b",
                "--format", "flo", "--output", file});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const CliRun text = RunCli({"show", file});
    ASSERT_EQ(text.status, 0);
    // Only the control characters themselves disappear. The printable rest of each sequence, such
    // as "]0;owned" and "[2J", stays in the line as ordinary text.
    EXPECT_NE(text.out.find("\nChannel name:  Culvert]0;owned[2J 7\n"), std::string::npos) << text.out;
    // The other forms keep the name as saved (json escapes it).
    const CliRun json = RunCli({"show", file, "--format", "json"});
    EXPECT_NE(json.out.find("\"channelName\": \"Culvert\\u001b]0;owned\\u0007"), std::string::npos)
        << json.out;
}

namespace {

// Whether `unshare` can give a command a mount namespace of its own here.
bool CanUnshare()
{
    // The only sure test is to try it: a mount namespace usually needs privileges, and the tool
    // may not be installed at all.
    QProcess process;
    process.start(QStringLiteral("unshare"), {"--mount", "--fork", "true"});
    // waitForFinished() also returns false when the program could not be started. The exit code
    // means something only after a normal exit, so that is checked before it.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

void WriteScript(const QString &path, const QByteArray &body)
{
    // An ASSERT can be used here because the function returns nothing. It leaves only this
    // function, though, and the calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    // The script needs the execute bit, or a failure to run it would say nothing about where the
    // program looks for its helper.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

TEST_F(CliSafety, AHelperIsNeverRunFromTheCurrentFolderEvenWithoutProc)
{
    if (!CanUnshare())
        GTEST_SKIP() << "unshare --mount is not available here: the run without /proc is not tried";
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP()
        << "a sanitizer build reads its options and its leak check from /proc: the run without /proc "
           "is tried in the plain build only";
#endif
    // The profile is made by an ordinary run, before any command has to do without /proc.
    const QString profile = profileFile();
    const QString planted = path("planted");
    // The decoy bears the helper's name and leaves a file behind when it runs. It exits with 0, so
    // the exit status alone would not give it away; the file does.
    WriteScript(path("sluvara-cli-draw"), "touch '" + planted.toUtf8() + "'\nexit 0\n");

    const QList<QStringList> commands = {
        {"show", profile, "--format", "csv"},
        {"plot", profile, "--output", path("p.svg")},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        QProcess process;
        // The decoy lies in this folder, so a helper looked up in the current folder would be
        // found and run.
        process.setWorkingDirectory(dir.path());
        // The unmount happens inside the mount namespace that unshare has made. exec then replaces
        // the shell, so the exit code seen below is the program's own.
        QString line = "umount -l /proc && exec '" SLUVARA_CLI_PATH "'";
        // Single quotes keep the shell from splitting or expanding an argument. This holds as long
        // as no argument contains a single quote itself.
        for (const QString &argument : command)
            line += " '" + argument + "'";
        process.start(QStringLiteral("unshare"), {"--mount", "--fork", "sh", "-c", line});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_FALSE(QFile::exists(planted));
    }
    // A real drawing proves that the proper helper was found and did its work, which the decoy's
    // bare exit would not have produced.
    EXPECT_TRUE(Contents(path("p.svg")).contains("<svg"));
}

TEST_F(CliSafety, AMissingHelperIsNamedAndTheCommandFails)
{
    const QString profile = profileFile();
    QProcess process;
    // This is a separate path to the program, one whose helpers are not there to be started.
    process.start(QStringLiteral(SLUVARA_CLI_WITHOUT_HELPERS), {"plot", profile, "--output", path("p.png")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    // The expected text is joined at compile time from string literals, so SLUVARA_CLI_HELPERS_DIR
    // has to be a quoted string. The message gives the full path of the helper that was tried.
    EXPECT_EQ(process.readAllStandardError().toStdString(), "sluvara-cli: cannot run " SLUVARA_CLI_HELPERS_DIR
                                                            "/sluvara-cli-draw: No such file or directory\n");
    // A failed plot must not leave an empty or partial picture behind.
    EXPECT_FALSE(QFile::exists(path("p.png")));
}

namespace {

// A run with standard input from the file `input`, and its exit status,
// standard output and standard error.
CliRun RunCliReading(const QStringList &arguments, const QString &input)
{
    QProcess process;
    // The redirection takes effect when the process starts, so it has to be set before the process
    // is handed to FinishCli.
    process.setStandardInputFile(input);
    return FinishCli(process, arguments);
}

}  // namespace

TEST_F(CliSafety, ServeRefusesARepeatedKeyAndEndsOnInputWithNoLineEnd)
{
    const QString requests = path("requests.jsonl");
    {
        QFile file(requests);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One fault per line. The third repeats a key with the same value, which is refused like
        // differing values, and 7e77777 is beyond the range of a double. The first and third call
        // the repeated name an option, the second calls it a key.
        file.write(
            "{\"command\": \"compute\", \"shape\": \"circular\", \"length\": \"500\", \"length\": \"2\"}\n"
            "{\"command\": \"compute\", \"command\": \"analyze\"}\n"
            "{\"command\": \"analyze\", \"side\": \"1\", \"side\": \"1\"}\n"
            "{\"command\": \"compute\", \"length\": 7e77777}\n");
    }
    // A bad request does not end the run: four lines give four answers in the same order, nothing
    // on standard error and status 0.
    const CliRun repeated = RunCliReading({"serve"}, requests);
    EXPECT_EQ(repeated.status, 0);
    EXPECT_EQ(repeated.err, "");
    EXPECT_EQ(
        repeated.out,
        "{\"error\": {\"title\": \"Request Error\", \"text\": \"The option \\\"length\\\" is given "
        "twice.\"}}\n"
        "{\"error\": {\"title\": \"Request Error\", \"text\": \"The key \\\"command\\\" is given twice.\"}}\n"
        "{\"error\": {\"title\": \"Request Error\", \"text\": \"The option \\\"side\\\" is given "
        "twice.\"}}\n"
        "{\"error\": {\"title\": \"Request Error\", \"text\": \"The request is not valid json: a number is "
        "out of range.\"}}\n");

    // No line end in sight: the same bound and message as a batch's.
    const CliRun zeros = RunCliReading({"serve"}, "/dev/zero");
    // Two bounds apply. A request over 1048576 bytes is answered with an error, but the reader
    // goes on looking for its line end. After 68157440 bytes, which is 65 times the first bound,
    // it gives up, says so on standard error and ends with status 1.
    EXPECT_EQ(zeros.status, 1);
    EXPECT_EQ(zeros.out,
              "{\"error\": {\"title\": \"Request Error\", \"text\": \"The request is longer than 1048576 "
              "bytes.\"}}\n");
    EXPECT_EQ(zeros.err,
              "sluvara-cli serve: line 1 has no line end within 68157440 bytes; the rest of the input is not "
              "read\n");
}

namespace {

// A hostile surrounding of one run: what stands on standard input and
// output, and where it starts.
struct Surroundings {
    // The case table below fills these members by position, as input, output, closedOutput and
    // folder. Adding or moving one changes what the braces there mean.
    QString input;  // a file for standard input; empty: nothing
    QString output;  // a file for standard output; empty: captured
    bool closedOutput = false;  // standard output closed before the program starts
    QString folder;  // the working folder; empty: the test's own
};

CliRun RunCliIn(const QStringList &arguments, const Surroundings &around)
{
    QProcess process;
    if (!around.input.isEmpty())
        process.setStandardInputFile(around.input);
    if (!around.output.isEmpty())
        process.setStandardOutputFile(around.output);
    if (!around.folder.isEmpty())
        process.setWorkingDirectory(around.folder);
    // QProcess always gives its child some standard output, so a shell closes it with ">&-"
    // instead. The program's path arrives as $0 and its arguments as "$@", which needs no quoting,
    // and exec makes the program's exit status that of the process.
    if (around.closedOutput)
        process.start(QStringLiteral("sh"),
                      QStringList{"-c", "exec \"$0\" \"$@\" >&-", QStringLiteral(SLUVARA_CLI_PATH)} +
                          arguments);
    else
        process.start(QStringLiteral(SLUVARA_CLI_PATH), arguments);
    CliRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        // ADD_FAILURE() records the failure without leaving the function, so the return is needed;
        // the caller then gets an unfilled CliRun.
        ADD_FAILURE() << "sluvara-cli did not finish normally";
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace

TEST_F(CliSafety, HostileSurroundingsAndTextsAreSaidPlainly)
{
    const QString profile = profileFile();
    // A profile file whose name Qt would take for one of its own options.
    ASSERT_TRUE(QFile::copy(profile, path("-style=fusion")));
    const QString header = path("header.csv");
    {
        QFile file(header);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is given because the header holds a NUL byte, at which a plain C string would
        // end. The octal escape stops before the "g", since that is no octal digit.
        file.write(QByteArray("shape,len\0gth,discharge,diameter,n,slope\ncircular,1,1,1,1,1\n", 59));
    }
    const QString escapes = path("escapes.csv");
    {
        QFile file(escapes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("shape,\x1b]0;owned\x07,discharge,diameter,n,slope\n");
    }
    // The common ending of the messages for /dev/full. Each row puts the program's name in front,
    // with the command where one is involved.
    const std::string full = ": cannot write to standard output: No space left on device\n";
    const QStringList named = kExample + QStringList{"--name", "Culvert\x1b]0;owned\x07\x1b[2J 7\xc2\x9b"};
    // Control characters are treated in two ways. batch shows a question mark for each one in a
    // column name, so the NUL gives 'len?gth', while compute drops them from a shape and keeps
    // "[2Jsquare". In the last two rows "--" ends the options, so the name starting with a dash
    // counts as a file; it is relative, so these rows also set the working folder.
    const struct {
        QStringList arguments;
        Surroundings around;
        int status;
        std::string err;
    } cases[] = {
        {{"--help"}, {{}, "/dev/full", false, {}}, 5, "sluvara-cli" + full},
        {{"--version"}, {{}, "/dev/full", false, {}}, 5, "sluvara-cli" + full},
        {{"help", "batch"}, {{}, "/dev/full", false, {}}, 5, "sluvara-cli batch" + full},
        {{"show", "--help"}, {{}, "/dev/full", false, {}}, 5, "sluvara-cli show" + full},
        {kExample,
         {{}, {}, true, {}},
         5,
         "sluvara-cli compute: cannot write to standard output: the descriptor is closed\n"},
        {{"show", profile},
         {{}, {}, true, {}},
         5,
         "sluvara-cli show: cannot write to standard output: the descriptor is closed\n"},
        {{"batch", header},
         {},
         2,
         "sluvara-cli batch: unknown column 'len?gth'\nTry 'sluvara-cli batch --help' for more "
         "information.\n"},
        {{"batch", escapes},
         {},
         2,
         "sluvara-cli batch: unknown column '?]0;owned?'\n"
         "Try 'sluvara-cli batch --help' for more information.\n"},
        {{"compute", "--shape", "\x1b[2Jsquare"},
         {},
         1,
         "sluvara-cli compute: unknown shape '[2Jsquare' (trapezoidal, circular, u-shaped or "
         "elongated-circular)\nTry 'sluvara-cli compute --help' for more information.\n"},
        {{"report", "--output", path("r.pdf"), "--", "-style=fusion"}, {{}, {}, false, dir.path()}, 0, ""},
        {{"plot", "--output", path("p.svg"), "--", "-style=fusion"}, {{}, {}, false, dir.path()}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun run = RunCliIn(c.arguments, c.around);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
    // The table checks only status and standard error. These two lines confirm that the runs on
    // the file with the dash really produced a PDF and an SVG.
    EXPECT_TRUE(Contents(path("r.pdf")).startsWith("%PDF-"));
    EXPECT_TRUE(Contents(path("p.svg")).contains("<svg"));

    // analyze's text shows a name as show does: without its control characters.
    QStringList analyze = named;
    // Element 0 is the command, so the same options and name now go to analyze.
    analyze[0] = "analyze";
    const CliRun analysed = RunCli(analyze);
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_NE(analysed.out.find("Channel name:  Culvert]0;owned[2J 7\n"), std::string::npos) << analysed.out;
}
