// compute, show and batch must not load the drawing libraries (Qt Gui,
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

TEST(CliLibraries, ComputeToAFileAndShowLoadQtCoreOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("profile.flo");
    const Mapped saved = RunWithLoaderRecord(kCompute + QStringList{"--format", "flo", "--output", file});
    EXPECT_EQ(saved.status, 0);
    ExpectNoDrawingLibrary(saved);
    EXPECT_NE(saved.loader.find("file=libQt6Core"), std::string::npos);

    const Mapped shown = RunWithLoaderRecord({"show", file, "--format", "json"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("\"normalDepth\": \"1.72\""), std::string::npos) << shown.out;
    ExpectNoDrawingLibrary(shown);

    const Mapped usage = RunWithLoaderRecord({"compute", "--shape", "square"});
    EXPECT_EQ(usage.status, 1);
    ExpectNoDrawingLibrary(usage);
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
