// Runs of `sluvara-cli report` on profile files, the PDFs read back.
#include "engine/profile/computecommand.h"
#include "files/floformat.h"
#include "tests/common/pdftools.h"
#include "tests/common/workedprofile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sluvara {
namespace {

struct CliRun {
    int exitCode = -1;
    QString errors;
};

CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(SLUVARA_CLI_PATH), QStringList{"report"} + arguments);
    if (!process.waitForFinished(60000))
        return {-1, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

using pdftest::PdfPageCount;
using pdftest::ToolOutput;

ProfileRecord circularProfile()
{
    return testdata::MakeProfile(ChannelShape::Circular, UnitSystem::SI, "Culvert 7",
                                 {"30", "1.2", "1.5", "0.013", "0.004", "0.62", ""},
                                 {"0.55", "0.58", "0.62", "0.67", "upstream"},
                                 {
                                     {"0.00", "0.62", "0.73", "0.67", "1.79", "1.45", "0.63"},
                                     {"30.00", "0.57", "0.76", "0.60", "1.99", "1.48", "0.66"},
                                 });
}

class ReportCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir dir;
};

TEST_F(ReportCliTest, WritesTheReportOfAProfileFileInItsCopies)
{
    const QString flo = write("culvert.flo", QByteArray::fromStdString(WriteProfileFile(circularProfile())));
    const QString pdf = dir.filePath("culvert.pdf");
    const CliRun r = runCli({flo, "--output", pdf, "--copies", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 2);

    const QStringList pages = ToolOutput("pdftotext", {"-layout", pdf, "-"}).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    for (const QString &page : pages) {
        const QStringList lines = page.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4 + 4 + 1 + 2) << page.toStdString();
        EXPECT_EQ(lines[1].trimmed(), "Culvert 7");
        EXPECT_TRUE(QRegularExpression(R"(^\s*\w+day, \w+ \d{1,2}, 20\d\d$)").match(lines[2]).hasMatch())
            << lines[2].toStdString();
        EXPECT_EQ(lines[3].trimmed(), "SI Units");
        EXPECT_TRUE(
            QRegularExpression(R"(^\s*Diameter = 1\.5\s+Control Depth = 0\.62\s+Control is upstream$)")
                .match(lines[6])
                .hasMatch())
            << lines[6].toStdString();
        // The circular shape has no side item.
        EXPECT_TRUE(QRegularExpression(R"(^\s*Manning's n = 0\.013\s+Invert Slope = 0\.004$)")
                        .match(lines[7])
                        .hasMatch())
            << lines[7].toStdString();
        EXPECT_TRUE(QRegularExpression(R"(^\s*30\.00\s+0\.57\s+0\.76\s+0\.60\s+1\.99\s+1\.48\s+0\.66$)")
                        .match(lines[10])
                        .hasMatch())
            << lines[10].toStdString();
    }
}

// The worked channel from critical depth, saved as Compute left it: its report
// ends with the window's note; the same file with one station edited by hand
// is not the profile the note speaks of and ends with its table.
TEST_F(ReportCliTest, EndsWithTheNotesOfTheProfileItsInputsGive)
{
    FieldTexts fields = testdata::WorkedInputs();
    fields.controlDepth = "1.33";
    ProfileTable table;
    const ComputeCommandResult run =
        RunComputeCommand(fields, ChannelShape::Trapezoidal, UnitSystem::English, table);
    ASSERT_TRUE(run.cleared && !run.message);
    const ProfileRecord computed =
        testdata::MakeProfile(ChannelShape::Trapezoidal, UnitSystem::English, "Trapezoidal Channel",
                              run.fields, run.outputs, table.stations());
    ASSERT_EQ(computed.rows.size(), 16u);
    ProfileRecord edited = computed;
    edited.rows.back()[0] = "553.51";

    struct Case {
        const char *name;
        const ProfileRecord &record;
        QString lastStation;
        QString notes;
    };
    const Case cases[] = {
        {"as computed", computed, "1000.00",
         "The station distances are off the converged profile by up to "
         "80.7 %: the station at 1000.00 ft lies at 553.51 ft."},
        {"edited", edited, "553.51", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString flo = write("m2.flo", QByteArray::fromStdString(WriteProfileFile(c.record)));
        const QString pdf = dir.filePath("m2.pdf");
        ASSERT_EQ(runCli({flo, "--output", pdf}).exitCode, 0);
        const QStringList lines =
            ToolOutput("pdftotext", {"-layout", pdf, "-"}).split('\n', Qt::SkipEmptyParts);
        // Title block, inputs, headings and the 16 stations as ever; the notes after them.
        ASSERT_GE(lines.size(), 4 + 4 + 1 + 16);
        EXPECT_EQ(lines[4 + 4 + 1 + 15].simplified().section(' ', 0, 0), c.lastStation);
        QStringList after = lines.mid(4 + 4 + 1 + 16);
        after.removeAll(QStringLiteral("\f"));
        EXPECT_EQ(after.join(' ').simplified(), c.notes);
    }
}

TEST_F(ReportCliTest, ZeroCopiesPrintsOne)
{
    const QString flo = write("culvert.flo", QByteArray::fromStdString(WriteProfileFile(circularProfile())));
    const QString pdf = dir.filePath("one.pdf");
    ASSERT_EQ(runCli({flo, "-o", pdf, "--copies", "0"}).exitCode, 0);
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

TEST_F(ReportCliTest, RefusesWhatOpenOrPrintWouldRefuse)
{
    ProfileRecord noStations = circularProfile();
    noStations.rows.clear();
    struct Case {
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {QByteArray(), {}},  // no file at all: named, with the system's reason
        {"OVAL CHANNEL\r\n", "File Open Error: Unknown channel type. Cannot open file.\n"},
        {"CIRCULAR CHANNEL\r\n",
         "Error: File cannot be opened.  It's format has been altered or is incompatible "
         "with this program.\n"},
        {QByteArray::fromStdString(WriteProfileFile(noStations)),
         "Printing Error: You must enter all of the required inputs and calculate a "
         "profile before printing.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.left(20).toStdString());
        const QString flo = c.bytes.isNull() ? dir.filePath("missing.flo") : write("bad.flo", c.bytes);
        const QString pdf = dir.filePath("bad.pdf");
        const CliRun r = runCli({flo, "--output", pdf});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.errors, c.bytes.isNull()
                                ? "sluvara-cli report: cannot read '" + flo + "': No such file or directory\n"
                                : c.message);
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST_F(ReportCliTest, WrongUsageAndUnwritableOutput)
{
    const QString flo = write("culvert.flo", QByteArray::fromStdString(WriteProfileFile(circularProfile())));
    const QString pdf = dir.filePath("x.pdf");
    struct Case {
        QStringList arguments;
        int exitCode;
    };
    const Case cases[] = {
        {{flo}, 1},
        {{"--output", pdf}, 1},
        {{flo, "--output", pdf, "--copies", "two"}, 1},
        {{flo, "--output", pdf, "--copies", "-1"}, 1},
        {{flo, "--output", pdf, "--copies", "32768"}, 1},
        {{flo, "--output", dir.filePath("no/such/folder.pdf")}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains("sluvara-cli report: ")) << r.errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ReportCliTest, AFailedRunLeavesAnEarlierReportAsItWas)
{
    const QString pdf = write("keep.pdf", "earlier report");
    const QString flo = write("bad.flo", "OVAL CHANNEL\r\n");
    EXPECT_EQ(runCli({flo, "--output", pdf}).exitCode, 2);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier report");
}

}  // namespace
}  // namespace sluvara
