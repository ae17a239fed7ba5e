// Runs of sluvara-cli show, and of compute --format flo: the profile file
// bytes and Open's refusals as a user sees them.
#include "runcli.h"
#include "tests/common/trapezoidflo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sluvara::clitest::CliRun;
using sluvara::clitest::RunCli;

const QStringList kExample = {
    "compute", "--shape",     "trapezoidal", "--units",         "english", "--length",
    "500",     "--discharge", "40",          "--width",         "6",       "--n",
    "0.02",    "--slope",     "0.001",       "--control-depth", "2",       "--side",
    "2"};

using sluvara::flotest::sp;

const char kGeneral[] =
    "Error: File cannot be opened.  It's format has been altered or is incompatible with this program.\n";

class CliShow : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

}  // namespace

TEST_F(CliShow, ComputeWritesTheProfileFileSaveWould)
{
    const CliRun run = RunCli(kExample + QStringList{"--format", "flo"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string head = sluvara::flotest::TrapezoidFloThroughFirstStation();
    EXPECT_EQ(run.out.substr(0, head.size()), head);

    // --output writes the same bytes, and show reads them back unchanged.
    const QString file = path("example.flo");
    const CliRun saved = RunCli(kExample + QStringList{"--format", "flo", "--output", file});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(read(file).toStdString(), run.out);
    const CliRun shown = RunCli({"show", file, "--format", "flo"});
    EXPECT_EQ(shown.status, 0);
    // Open puts the control depth 2.00 back as 2; nothing else changes.
    std::string reopened = run.out;
    const std::string line5 = "2.00" + sp(10) + "2\r\n";
    reopened.replace(reopened.find(line5), line5.size(), "2" + sp(13) + "2\r\n");
    EXPECT_EQ(shown.out, reopened);
}

TEST_F(CliShow, ComputeFloWithoutAProfileIsRefusedAsSaveIs)
{
    // A negative width fails before any station.
    const CliRun run =
        RunCli({"compute", "--shape", "trapezoidal", "--length", "100", "--discharge", "10", "--width", "-5",
                "--n", "0.013", "--slope", "0.001", "--format", "flo", "--output", path("none.flo")});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("Saving Error: You must enter all of the required inputs "
                           "and calculate a profile before saving.\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(QFile::exists(path("none.flo")));
}

TEST_F(CliShow, EachFormatOfAnOpenedFile)
{
    const QString file = path("c.flo");
    ASSERT_EQ(RunCli({"compute",       "--shape",     "circular", "--units",         "si",  "--length",
                      "300",           "--discharge", "0.5",      "--diameter",      "0.9", "--n",
                      ".013",          "--slope",     "0.002",    "--control-depth", "0.7", "--name",
                      "  Pipe, north", "--format",    "flo",      "--output",        file})
                  .status,
              0);

    const CliRun json = RunCli({"show", file, "--format", "json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(
        json.out.rfind("{\"shape\": \"circular\", \"units\": \"si\", \"channelName\": \"  Pipe, north\", "
                       "\"inputs\": {\"length\": \"300\", \"discharge\": \"0.5\", \"diameter\": \"0.9\", "
                       "\"manningsN\": \"0.013\", \"invertSlope\": \"0.002\", \"controlDepth\": \"0.70\", ",
                       0),
        0u)
        << json.out;
    // A file holds only the texts: its values are the texts' numbers.
    EXPECT_NE(
        json.out.find("\"error\": null, \"values\": {\"inputs\": {\"length\": 300, \"discharge\": 0.5, "
                      "\"diameter\": 0.9, \"manningsN\": 0.013, \"invertSlope\": 0.002, "
                      "\"controlDepth\": 0.7, \"side\": null}, \"normalDepth\": 0.51, \"normalArea\": 0.37, "
                      "\"criticalDepth\": 0.41, \"criticalArea\": 0.28, \"controlDepth\": 0.7, "
                      "\"stations\": [[0, 0.7, 0.75, 0.53, 0.94, 0.75, 0.22], [9.56, 0.69, "),
        std::string::npos)
        << json.out;
    EXPECT_EQ(json.out.substr(json.out.size() - 5), std::string("]]}}\n")) << json.out;

    const CliRun csv = RunCli({"show", file, "--format", "csv"});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out.rfind("Distance,Depth,Energy,Area,Velocity,Top,F+M\n0.00,0.70,", 0), 0u) << csv.out;
    const CliRun full = RunCli({"show", file, "--format", "csv", "--numbers", "full"});
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.out.rfind("Distance,Depth,Energy,Area,Velocity,Top,F+M\n"
                             "0,0.7,0.75,0.53,0.94,0.75,0.22\n9.56,0.69,0.73,0.52,0.96,0.76,0.21\n",
                             0),
              0u)
        << full.out;

    const CliRun text = RunCli({"show", file});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("  Pipe, north"), std::string::npos) << text.out;
}

TEST_F(CliShow, RefusedFilesPrintOpensMessage)
{
    write(path("mixed.flo"), "Trapezoidal Channel\r\nEnglish Units\r\n");
    write(path("short.flo"), "CIRCULAR CHANNEL\r\nSI Units\r\nPipe\r\n");
    write(path("empty.flo"), "");

    struct Case {
        QString file;
        std::string err;
    };
    for (const Case &c :
         {Case{path("mixed.flo"), "File Open Error: Unknown channel type. Cannot open file.\n"},
          Case{path("short.flo"), kGeneral}, Case{path("empty.flo"), kGeneral},
          Case{path("missing.flo"), "sluvara-cli show: cannot read '" + path("missing.flo").toStdString() +
                                        "': No such file or directory\n"},
          Case{dir.path(),
               "sluvara-cli show: cannot read '" + dir.path().toStdString() + "': Is a directory\n"}}) {
        const CliRun run = RunCli({"show", c.file, "--format", "json"});
        EXPECT_EQ(run.status, 2) << c.file.toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(CliShow, Usage)
{
    EXPECT_EQ(RunCli({"show"}).status, 1);
    const CliRun run = RunCli({"show", "a.flo", "--format", "xml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("sluvara-cli show: unknown format 'xml' (text, csv, json or flo)\n", 0), 0u)
        << run.err;
    EXPECT_EQ(RunCli({"show", "--help"}).out.rfind("usage: sluvara-cli show FILE", 0), 0u);
}
