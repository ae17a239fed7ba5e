// What every sluvara-cli command shares: --version, help COMMAND, "-" for
// standard input and output, short usage errors, and a quiet standard error
// when a command that draws succeeds.
#include "tests/common/pdftools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The defaults stand for a run that never finished: -1 matches none of the statuses the tests
// expect, so a run cut short cannot pass for a good one. Standard output stays a byte array
// because PDF and PNG data pass through it; standard error is a std::string, so it compares with
// and prints beside the expected text.
struct CliRun {
    int status = -1;
    QByteArray out;
    std::string err;
};

// sluvara-cli with `input` on standard input, in a session with no runtime
// folder and no display, as under cron or in a container.
CliRun Cli(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    // Start from the inherited environment and take away just the four names, so that the search
    // path and the rest of the session still reach the command.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SLUVARA_CLI_PATH), arguments);
    process.write(input);
    // Closing the channel gives the command its end of input once the written bytes are through.
    // Without it, a command reading "-" would wait for more until the time limit, even when the
    // input is empty.
    process.closeWriteChannel();
    CliRun run;
    // A command that cannot be started also ends here, as waitForFinished then returns false.
    // ADD_FAILURE is used because the ASSERT macros need a function that returns void; the caller
    // goes on with status -1 and empty output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "sluvara-cli did not finish normally";
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The command name is element 0, and the double-dash test relies on that to turn the same options
// into an analyze run. No --format, --output or -o is in the list, so a test can append its own.
const QStringList kWorked = {"compute", "--shape",         "trapezoidal", "--length", "1000",  "--discharge",
                             "100",     "--width",         "10",          "--n",      "0.013", "--slope",
                             "0.001",   "--control-depth", "5",           "--side",   "2"};

// Makes the profile by running compute, so no stored sample is needed. The check on the status
// does not stop the test: after a failed run the caller goes on with whatever came out.
QByteArray WorkedFlo()
{
    const CliRun run = Cli(kWorked + QStringList{"--format", "flo"});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// The fixture is built anew for each test, so files with the same name in two tests never meet,
// and the folder goes away with it.
class CliConventions : public testing::Test {
protected:
    // Returns the full path, ready to be a command argument. The QFile closes as the function
    // returns, which flushes the bytes before a command started later can read them. An existing
    // file of that name is replaced.
    QString write(const char *name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A file that does not open is reported with its path and read as empty, so the caller's own
    // check on the content then fails too.
    QByteArray read(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QTemporaryDir dir;
};

TEST(CliVersion, NamesTheProgramAndThePackagesVersion)
{
    const CliRun run = Cli({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "sluvara-cli " SLUVARA_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST(CliHelp, HelpCommandIsCommandHelp)
{
    for (const char *command :
         {"compute", "analyze", "show", "report", "plot", "batch", "design", "rating", "serve"}) {
        SCOPED_TRACE(command);
        const CliRun help = Cli({"help", command});
        const CliRun option = Cli({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out, option.out);
        // The comparison above would also hold if both outputs were empty or the same wrong page;
        // the usage line with this command's name rules that out.
        EXPECT_TRUE(help.out.startsWith("usage: sluvara-cli " + QByteArray(command)))
            << help.out.toStdString();
        EXPECT_EQ(help.err, "");
    }
    const CliRun overall = Cli({"help"});
    EXPECT_EQ(overall.status, 0);
    EXPECT_EQ(overall.out, Cli({"--help"}).out);
    EXPECT_TRUE(overall.out.startsWith("usage: sluvara-cli COMMAND"));
}

TEST(CliUsage, AProblemAndWhereToReadMore)
{
    // The message has two lines: the problem, then where to read more. Once a known command is
    // recognised its name joins both lines; with no command or an unknown one, even after help,
    // the program stands alone. No test here creates a.flo, so these cases expect the usage
    // problem to be reported ahead of reading the profile.
    const struct {
        QStringList arguments;
        std::string err;
    } cases[] = {
        {{},
         "sluvara-cli: a command is required (compute, analyze, show, report, plot, batch, design, rating, "
         "culvert, culvert-curve, section or serve)\n"
         "Try 'sluvara-cli --help' for more information.\n"},
        {{"draw"}, "sluvara-cli: unknown command 'draw'\nTry 'sluvara-cli --help' for more information.\n"},
        {{"help", "draw"},
         "sluvara-cli: unknown command 'draw'\nTry 'sluvara-cli --help' for more information.\n"},
        {{"show"},
         "sluvara-cli show: a profile file is required\n"
         "Try 'sluvara-cli show --help' for more information.\n"},
        {{"report", "a.flo"},
         "sluvara-cli report: --output FILE is required, once\n"
         "Try 'sluvara-cli report --help' for more information.\n"},
        {{"plot", "a.flo", "--output", "-"},
         "sluvara-cli plot: --output - needs --format png, svg or pdf\n"
         "Try 'sluvara-cli plot --help' for more information.\n"},
        {{"plot", "a.flo", "--output", "p.png", "--format", "gif"},
         "sluvara-cli plot: --format takes one of png, svg or pdf\n"
         "Try 'sluvara-cli plot --help' for more information.\n"},
        {{"batch", "--jobs", "0", "-"},
         "sluvara-cli batch: --jobs takes a whole number from 1 to 256, not '0'\n"
         "Try 'sluvara-cli batch --help' for more information.\n"},
        {{"batch", "--numbers", "all", "-"},
         "sluvara-cli batch: unknown numbers 'all' (texts or full)\n"
         "Try 'sluvara-cli batch --help' for more information.\n"},
        {{"show", "a.flo", "--numbers", "all"},
         "sluvara-cli show: unknown numbers 'all' (texts or full)\n"
         "Try 'sluvara-cli show --help' for more information.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun run = Cli(c.arguments);
        // Status 1 is for a wrong command line. Input that was read and refused gives 2, as in the
        // junk profile test below.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(CliConventions, ShowReadsStandardInput)
{
    const QByteArray flo = WorkedFlo();
    const QString file = write("worked.flo", flo);
    for (const char *format : {"text", "csv", "json", "flo"}) {
        SCOPED_TRACE(format);
        const CliRun piped = Cli({"show", "-", "--format", format}, flo);
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.err, "");
        // Equal output in all four formats means that the answer may not depend on where the
        // profile came from, so a path or "-" printed in it would fail here.
        EXPECT_EQ(piped.out, Cli({"show", file, "--format", format}).out);
    }

    const CliRun junk = Cli({"show", "-"}, "OVAL CHANNEL\r\n");
    EXPECT_EQ(junk.status, 2);
    EXPECT_EQ(junk.out, "");
    EXPECT_EQ(junk.err, "File Open Error: Unknown channel type. Cannot open file.\n");

    // Far more than any profile file is not read to the end.
    const CliRun huge = Cli({"show", "-"}, flo + QByteArray(2 << 20, ' '));
    EXPECT_EQ(huge.status, 2);
    EXPECT_EQ(huge.out, "");
}

TEST_F(CliConventions, ComputeWritesStandardOutputForDash)
{
    const CliRun dash = Cli(kWorked + QStringList{"--format", "csv", "--output", "-"});
    EXPECT_EQ(dash.status, 0);
    EXPECT_EQ(dash.out, Cli(kWorked + QStringList{"--format", "csv"}).out);
    // The path is relative to the test's working folder, which the command inherits because Cli
    // sets no other. A command that took the dash for a file name would leave its file here.
    EXPECT_FALSE(QFile::exists("-"));
}

TEST_F(CliConventions, ReportFromStandardInputToStandardOutputSaysNothingElse)
{
    const QByteArray flo = WorkedFlo();
    const QString file = write("worked.flo", flo);
    const QString written = dir.filePath("file.pdf");
    const CliRun toFile = Cli({"report", file, "--output", written});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toFile.err, "");
    EXPECT_EQ(toFile.out, "");

    const CliRun piped = Cli({"report", "-", "--output", "-"}, flo);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    // ASSERT stops the test before bytes that are not a PDF are handed to pdftotext.
    ASSERT_TRUE(piped.out.startsWith("%PDF-"));
    const QString fromPipe = write("pipe.pdf", piped.out);
    const QString text = sluvara::pdftest::ToolOutput("pdftotext", {"-layout", fromPipe, "-"});
    // One figure of the worked profile must be in the text; otherwise two empty extractions would
    // count as equal in the next check. The reports are compared by their extracted text, not by
    // their bytes.
    EXPECT_TRUE(text.contains("211.44")) << text.toStdString();
    EXPECT_EQ(text, sluvara::pdftest::ToolOutput("pdftotext", {"-layout", written, "-"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("-")));
}

TEST_F(CliConventions, PlotFromStandardInputToStandardOutputSaysNothingElse)
{
    const QByteArray flo = WorkedFlo();
    const QString file = write("worked.flo", flo);
    const QString written = dir.filePath("file.png");
    const CliRun toFile = Cli({"plot", file, "--output", written, "--size", "400x300"});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toFile.err, "");

    const CliRun piped = Cli({"plot", "-", "--output", "-", "--format", "png", "--size", "400x300"}, flo);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_TRUE(piped.out.startsWith("\x89PNG\r\n"));
    // The pictures are compared byte for byte, so both runs have to ask for the same size, and the
    // same input has to give the same PNG.
    EXPECT_EQ(piped.out, read(written));

    // --format decides over the name's extension.
    const QString svg = dir.filePath("plot.picture");
    EXPECT_EQ(Cli({"plot", file, "--output", svg, "--format", "svg"}).status, 0);
    EXPECT_TRUE(read(svg).contains("<svg"));
}

}  // namespace

namespace {

TEST_F(CliConventions, DoubleDashEndsOptionsAndDashOIsOutputForEveryCommandThatWrites)
{
    const QByteArray flo = WorkedFlo();
    const QString dashed = write("-worked.flo", flo);
    const QString cases =
        write("-cases.csv", "shape,length,discharge,diameter,n,slope\ncircular,500,2,1.5,0.013,0.01\n");
    // Leaves out the discharge and the depth: design gets a discharge of 100 and solves for the
    // depth, while rating gets its own list of discharges.
    const QStringList trapezoid = {"--shape", "trapezoidal", "--width", "10",     "--n",
                                   "0.013",   "--slope",     "0.001",   "--side", "2"};
    QStringList analyze = kWorked;
    analyze[0] = "analyze";
    const struct {
        QStringList arguments;
        const char *output;  // the file -o names, or null
    } runs[] = {
        {{"show", "--format", "csv", "--", dashed}, nullptr},
        {{"batch", "--format", "csv", "--", cases}, nullptr},
        {kWorked + QStringList{"-o", dir.filePath("compute.csv"), "--format", "csv"}, "compute.csv"},
        {analyze + QStringList{"-o", dir.filePath("analyze.txt")}, "analyze.txt"},
        {QStringList{"design", "--solve", "depth", "--discharge", "100", "-o", dir.filePath("design.txt")} +
             trapezoid,
         "design.txt"},
        {QStringList{"rating", "--discharges", "10,20", "-o", dir.filePath("rating.txt")} + trapezoid,
         "rating.txt"},
        {{"plot", "-o", dir.filePath("plot.svg"), "--", dashed}, "plot.svg"},
        {{"report", "-o", dir.filePath("report.pdf"), "--", dashed}, "report.pdf"},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.arguments.join(' ').toStdString());
        const CliRun done = Cli(run.arguments);
        EXPECT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(done.err, "");
        // With -o the answer goes to the file and standard output must stay empty. The two runs
        // without it print CSV, where a station of 0.00 followed by a comma shows that rows were
        // written.
        if (run.output) {
            EXPECT_EQ(done.out, "");
            EXPECT_FALSE(read(dir.filePath(run.output)).isEmpty());
        } else {
            EXPECT_TRUE(done.out.contains("0.00,")) << done.out.toStdString();
        }
    }
    // After --, an option's name is a file's.
    const CliRun extra = Cli(kWorked + QStringList{"--", "--format"});
    EXPECT_EQ(extra.status, 1);
    EXPECT_EQ(extra.err,
              "sluvara-cli compute: unexpected argument '--format'\n"
              "Try 'sluvara-cli compute --help' for more information.\n");
}

TEST_F(CliConventions, BatchNumbersItsCasesFromTheFirstCaseGiven)
{
    // The second row is bad on purpose, with x for its discharge. Counting from 41 makes the good
    // row case 41 and the bad one case 42, which shows that a failed case keeps its number.
    const QByteArray rows =
        "shape,length,discharge,diameter,n,slope\n"
        "circular,500,2,1.5,0.013,0.01\n"
        "circular,500,x,1.5,0.013,0.01\n";
    const CliRun jsonl = Cli({"batch", "-", "--first-case", "41"}, rows);
    // Status 4 tells that the batch ran but a case in it failed. In the default output the failed
    // case still has its own line on standard output; in CSV it is reported on standard error, by
    // number and column.
    EXPECT_EQ(jsonl.status, 4);
    EXPECT_TRUE(jsonl.out.startsWith("{\"case\": 41, ")) << jsonl.out.toStdString();
    EXPECT_TRUE(jsonl.out.contains("\n{\"case\": 42, ")) << jsonl.out.toStdString();
    const CliRun csv = Cli({"batch", "-", "--format", "csv", "--first-case", "41"}, rows);
    EXPECT_TRUE(csv.out.contains("\n41,0.00,")) << csv.out.toStdString();
    EXPECT_EQ(csv.err, "case 42: Input Error: Only numbers can be used in this field. (column discharge)\n");
    // Zero and -3 lie below the range, x is no number, and 1e3 is refused although it equals 1000,
    // because the option takes plain digits.
    for (const char *wrong : {"0", "-3", "x", "1e3"}) {
        SCOPED_TRACE(wrong);
        const CliRun refused = Cli({"batch", "-", "--first-case", wrong}, rows);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err,
                  "sluvara-cli batch: --first-case takes a whole number from 1 to "
                  "1000000000000000, not '" +
                      std::string(wrong) + "'\nTry 'sluvara-cli batch --help' for more information.\n");
    }
}

}  // namespace
