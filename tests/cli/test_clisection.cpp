#include "tests/cli/runcli.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace sluvara::clitest;

namespace {

QString Write(const QTemporaryDir &dir, const char *name, const char *text)
{
    const QString path = dir.filePath(QLatin1String(name));
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
}

}  // namespace

// A trapezoid 10 ft wide with 2:1 sides entered as points: its normal depth
// is textbook Manning's, 1.7212393991970962 ft by a bisection done apart.
TEST(CliSection, JsonAndTextOfASectionFile)
{
    QTemporaryDir dir;
    const QString file = Write(dir, "trapezoid.json",
                               R"({"units": "english", "points": [[0, 5], [10, 0], [20, 0], [30, 5]], )"
                               R"("roughness": {"n": 0.013}})");
    CliRun run =
        RunCli({"section", "--section", file, "--discharge", "100", "--slope", "0.001", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
    EXPECT_EQ(run.out.rfind(R"({"units": "english", "discharge": 100, "slope": 0.001, "lowestElevation": 0, )"
                            R"("normalDepth": 1.72123939919709)",
                            0),
              0u)
        << run.out;
    for (const char *member : {"\"criticalDepths\": [", "\"properties\": {",
                               "\"conveyance\": ", "\"alpha\": 1,", "\"froude\": ", "\"notes\": []}"})
        EXPECT_NE(run.out.find(member), std::string::npos) << member;

    // A CSV file in SI, at a depth: the discharge that depth carries.
    const QString csv = Write(dir, "rectangle.csv", "station,elevation,n\n0,4,0.013\n0,0\n8,0\n8,4\n");
    run = RunCli({"section", "--section", csv, "--depth", "2", "--slope", "0.001", "--units", "si"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Units:          SI (metres, cubic metres per second)\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("  Area                16 m²\n"), std::string::npos) << run.out;
}

TEST(CliSection, RefusalsAndUsage)
{
    QTemporaryDir dir;
    const QString shortFile =
        Write(dir, "short.json", R"({"points": [[0, 5], [10, 0]], "roughness": {"n": 0.013}})");
    const QString bad = Write(dir, "bad.csv", "0,5,0.013\n10,abc\n");
    const struct {
        QStringList arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"section", "--section", shortFile, "--discharge", "10", "--slope", "0.001"},
         2,
         "Section Error: A section needs at least 3 points; it has 2.\n"},
        {{"section", "--section", bad, "--discharge", "10", "--slope", "0.001"},
         2,
         "Section Error: Row 2, column 2: \"abc\" is not a number.\n"},
        {{"section", "--discharge", "10", "--slope", "0.001"},
         1,
         "sluvara-cli section: --section is required\nTry 'sluvara-cli section --help' for more "
         "information.\n"},
        {{"section", "--section", bad, "--discharge", "10", "--depth", "1", "--slope", "0.001"},
         1,
         "sluvara-cli section: give --discharge or --depth, one of them\nTry 'sluvara-cli section --help' "
         "for more "
         "information.\n"},
        {{"section", "--section", bad, "--discharge", "1,5", "--slope", "0.001"},
         1,
         "sluvara-cli section: --discharge must be a number, not '1,5'\nTry 'sluvara-cli section --help' for "
         "more "
         "information.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// The rating rows of a section file, with the rows above its banks flagged.
TEST(CliSection, RatingOfASectionFile)
{
    QTemporaryDir dir;
    const QString file = Write(dir, "trapezoid.csv", "station,elevation,n\n0,5,0.013\n10,0\n20,0\n30,5\n");
    CliRun run = RunCli(
        {"rating", "--section", file, "--slope", "0.001", "--discharges", "100,2000", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n', run.out.find('\n') + 1) + 1),
              "discharge,normal_depth,critical_depth,velocity,froude,flag\n"
              "100,1.721239399197097,1.3286451345691321,4.321946248268026,0.6506404926187191,\n");
    EXPECT_EQ(run.out.substr(run.out.rfind(',')), ",wall assumed\n");
    run =
        RunCli({"rating", "--section", file, "--shape", "circular", "--slope", "0.001", "--discharges", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "sluvara-cli rating: a --section is its own shape: give no --shape\nTry 'sluvara-cli "
              "rating --help' for more information.\n");
}

// design --section: each unknown back from the others.
TEST(CliSection, DesignOfASectionFile)
{
    QTemporaryDir dir;
    const QString file = Write(dir, "trapezoid.csv", "station,elevation,n\n0,5,0.013\n10,0\n20,0\n30,5\n");
    const struct {
        QStringList arguments;
        std::string start;
    } cases[] = {
        {{"--solve", "depth", "--discharge", "100", "--slope", "0.001"},
         "{\"solve\": \"depth\", \"value\": 1.7212393991970"},
        {{"--solve", "n", "--discharge", "100", "--depth", "1.721239399197097", "--slope", "0.001"},
         "{\"solve\": \"n\", \"value\": 0.0130000000000000"},
        {{"--solve", "slope", "--discharge", "100", "--depth", "1.721239399197097"},
         "{\"solve\": \"slope\", \"value\": 0.00099999999999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        const CliRun run = RunCli(QStringList{"design", "--section", file, "--format", "json"} + c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(c.start, 0), 0u) << run.out;
        EXPECT_NE(run.out.find(", \"answer\": {\"units\": \"english\""), std::string::npos);
    }
    const CliRun run = RunCli({"design", "--section", file, "--solve", "width", "--discharge", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "sluvara-cli design: unknown quantity 'width' for --solve with a --section (discharge, depth, "
              "slope or n)\nTry 'sluvara-cli design --help' for more information.\n");
}
