// Every command that does not draw runs in sluvara-cli itself and loads no
// Qt at all; only report and plot load the drawing libraries (Qt Gui,
// Widgets, Charts, PrintSupport, OpenGL): the dynamic loader's own record of
// what a run maps (LD_DEBUG=libs, kept across the exec of a helper) says.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// What the loader reported mapping ("file=libX.so.6 [0];  needed by ..."),
// with the run's standard output and status.
struct Mapped {
    int status = -1;
    std::string out, loader;
};

Mapped RunWithLoaderRecord(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_DEBUG", "libs");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SLUVARA_CLI_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    Mapped mapped;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "sluvara-cli did not finish normally";
        return mapped;
    }
    mapped.status = process.exitCode();
    mapped.out = process.readAllStandardOutput().toStdString();
    mapped.loader = process.readAllStandardError().toStdString();
    return mapped;
}

const char *const kDrawing[] = {"libQt6Gui",    "libQt6Widgets", "libQt6Charts", "libQt6PrintSupport",
                                "libQt6OpenGL", "libGL",         "libQt6DBus"};

void ExpectNoDrawingLibrary(const Mapped &mapped)
{
    ASSERT_NE(mapped.loader.find("file="), std::string::npos) << "the loader reported nothing";
    for (const char *library : kDrawing)
        EXPECT_EQ(mapped.loader.find(std::string("file=") + library), std::string::npos)
            << library << " was loaded";
}

const QStringList kCompute = {"compute", "--shape",         "trapezoidal", "--length", "1000",  "--discharge",
                              "100",     "--width",         "10",          "--n",      "0.013", "--slope",
                              "0.001",   "--control-depth", "5",           "--side",   "2"};

}  // namespace

TEST(CliLibraries, ComputeLoadsNoQtAtAll)
{
    for (const char *format : {"text", "csv", "json"}) {
        SCOPED_TRACE(format);
        const Mapped mapped = RunWithLoaderRecord(kCompute + QStringList{"--format", format});
        EXPECT_EQ(mapped.status, 0);
        EXPECT_FALSE(mapped.out.empty());
        ExpectNoDrawingLibrary(mapped);
        EXPECT_EQ(mapped.loader.find("file=libQt6Core"), std::string::npos);
    }
}

namespace {

// How many programs the run started: the loader hands control to each
// program it loads, an exec'd helper included, once.
std::size_t ProgramsStarted(const std::string &loader)
{
    std::size_t count = 0;
    for (std::size_t at = loader.find("transferring control:"); at != std::string::npos;
         at = loader.find("transferring control:", at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(CliLibraries, EveryCommandThatDoesNotDrawRunsInOneProcessWithoutQt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("profile.flo");
    const QStringList trapezoid = {"--shape", "trapezoidal", "--width", "10",     "--n",
                                   "0.013",   "--slope",     "0.001",   "--side", "2"};
    const struct {
        QStringList arguments;
        int status;
    } runs[] = {
        {kCompute + QStringList{"--format", "flo", "--output", file}, 0},
        {kCompute + QStringList{"--format", "json", "--output", dir.filePath("profile.json")}, 0},
        {{"show", file, "--format", "json"}, 0},
        {{"show", file}, 0},
        {QStringList{"analyze"} + kCompute.mid(1) + QStringList{"--format", "json"}, 0},
        {QStringList{"design", "--solve", "depth", "--discharge", "100"} + trapezoid, 0},
        {QStringList{"rating", "--discharges", "10,20"} + trapezoid, 0},
        {{"compute", "--shape", "square"}, 1},
        {{"show", "--help"}, 0},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.arguments.join(' ').toStdString());
        const Mapped mapped = RunWithLoaderRecord(run.arguments);
        EXPECT_EQ(mapped.status, run.status);
        ExpectNoDrawingLibrary(mapped);
        EXPECT_EQ(mapped.loader.find("file=libQt6Core"), std::string::npos);
        EXPECT_EQ(ProgramsStarted(mapped.loader), 1u) << "ran in more than one program";
    }
    const Mapped shown = RunWithLoaderRecord({"show", file, "--format", "json"});
    EXPECT_NE(shown.out.find("\"normalDepth\": \"1.72\""), std::string::npos) << shown.out;
}

TEST(CliLibraries, BatchLoadsNoQt)
{
    const Mapped mapped =
        RunWithLoaderRecord({"batch", "-", "--format", "csv"},
                            "shape,length,discharge,diameter,n,slope\ncircular,1000,20,3,0.013,0.001\n");
    EXPECT_EQ(mapped.status, 0);
    EXPECT_EQ(mapped.out.substr(0, 5), "case,");
    ExpectNoDrawingLibrary(mapped);
    EXPECT_EQ(mapped.loader.find("file=libQt6Core"), std::string::npos);
}

TEST(CliLibraries, PlotLoadsTheDrawingLibrariesItNeeds)
{
    // The check above would pass for a loader that reported nothing useful.
    QTemporaryDir dir;
    const QString flo = dir.filePath("profile.flo");
    ASSERT_EQ(RunWithLoaderRecord(kCompute + QStringList{"--format", "flo", "--output", flo}).status, 0);
    const Mapped mapped = RunWithLoaderRecord({"plot", flo, "--output", dir.filePath("plot.png")});
    EXPECT_EQ(mapped.status, 0);
    EXPECT_NE(mapped.loader.find("file=libQt6Gui"), std::string::npos);
    EXPECT_EQ(ProgramsStarted(mapped.loader), 2u);
}

TEST(CliLibraries, ServeLoadsNoQt)
{
    const Mapped mapped = RunWithLoaderRecord(
        {"serve"},
        "{\"command\": \"compute\", \"shape\": \"circular\", \"length\": \"500\", "
        "\"discharge\": \"2\", \"diameter\": \"1.5\", \"n\": \"0.013\", \"slope\": \"0.01\"}\n");
    EXPECT_EQ(mapped.status, 0);
    EXPECT_NE(mapped.out.find("\"normalDepth\": "), std::string::npos) << mapped.out;
    ExpectNoDrawingLibrary(mapped);
    EXPECT_EQ(mapped.loader.find("file=libQt6Core"), std::string::npos);
}
