// Runs of the real sluvara-cli compute: exit statuses, standard output and
// standard error exactly as a user sees them.
#include "runcli.h"
#include "workedexample.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sluvara::clitest::CliRun;
using sluvara::clitest::RunCli;

// The worked example with some options replaced or added.
QStringList Worked(const QStringList &more = {})
{
    // Every option here stands as its own element directly in front of its value. With() depends
    // on that: it finds the option and overwrites the element after it.
    QStringList arguments = {
        "compute", "--shape",     "trapezoidal", "--units",         "english", "--length",
        "1000",    "--discharge", "100",         "--width",         "10",      "--n",
        "0.013",   "--slope",     "0.001",       "--control-depth", "5",       "--side",
        "2"};
    // The additions go behind the fixed options and replace none of them. An option already listed
    // above would therefore be given twice, which the program refuses, as the second --n in
    // WrongUsage shows. To change a value from the list, go through With().
    return arguments + more;
}

// The arguments with one option's value replaced.
QStringList With(QStringList arguments, const QString &option, const QString &value)
{
    // The option must be in the list as a separate element. For an option that is absent, or
    // joined to its value as in "--format=csv", indexOf() gives -1 and the value would land on
    // element 0, the command name. The list is taken by value, so the caller's copy stays as it
    // was.
    arguments[arguments.indexOf(option) + 1] = value;
    return arguments;
}

// Only the opening of the usage text is held here, so the rest of the help can change without
// touching the test that compares against it.
const char kUsageStart[] = "usage: sluvara-cli compute --shape SHAPE";

}  // namespace

TEST(CliCompute, WorkedExampleAsJson)
{
    // The format is given as two arguments here and as one, joined by an equals sign, in the csv
    // test below, so between them both spellings are exercised.
    const CliRun run = RunCli(Worked({"--format", "json"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sluvara::clitest::WorkedExampleComputeJson());
    EXPECT_EQ(run.err, "");
}

TEST(CliCompute, WorkedExampleAsCsv)
{
    const CliRun run = RunCli(Worked({"--format=csv"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sluvara::clitest::kWorkedExampleCsv);
    EXPECT_EQ(run.err, "");
}

TEST(CliCompute, CsvWithFullNumbers)
{
    // Each row holds a full command line and everything the run must produce. The row with a
    // control depth of 1e30 fails with status 3 yet still has csv output: the header and the cells
    // known before the failure. The last row is wrong usage, so its standard output stays empty.
    const struct {
        QStringList arguments;
        int status;
        std::string out, err;
    } cases[] = {
        {Worked({"--format", "csv", "--numbers", "full"}), 0, sluvara::clitest::kWorkedExampleFullCsv, ""},
        {Worked({"--format", "csv", "--numbers", "texts"}), 0, sluvara::clitest::kWorkedExampleCsv, ""},
        // The json holds both already; the text form is for a person.
        {Worked({"--format", "json", "--numbers=full"}), 0, sluvara::clitest::WorkedExampleComputeJson(), ""},
        {With(Worked({"--format", "csv", "--numbers", "full"}), "--control-depth", "1e30"), 3,
         "Distance,Depth,Energy,Area,Velocity,Top,F+M\n0,1e+30,,,,,\n",
         "Invalid Channel Geometry: A water-surface profile cannot be computed "
         "from the geometry provided.  Recheck the values you entered.\n"},
        {Worked({"--format", "csv", "--numbers", "all"}), 1, "",
         "sluvara-cli compute: unknown numbers 'all' (texts or full)\n"
         "Try 'sluvara-cli compute --help' for more information.\n"},
    };
    // The checks are EXPECTs, so one failing row does not stop the others. The joined arguments in
    // the message tell which row it was.
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, c.out) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err) << c.arguments.join(' ').toStdString();
    }
}

TEST(CliCompute, TextIsTheDefault)
{
    const CliRun run = RunCli(Worked());
    EXPECT_EQ(run.status, 0);
    // rfind() with position 0 can match only at the very start, so the result is 0 for a matching
    // prefix and npos otherwise. The text after the prefix is left open.
    EXPECT_EQ(run.out.rfind("Shape:         Trapezoidal\n", 0), 0u) << run.out;
    // The searched text runs from the control line into the first station, which pins their order
    // and the column widths too. The row can be checked by hand for depth 5, width 10 and side 2:
    // area 5 x (10 + 2 x 5) = 100, velocity 100 / 100 = 1, top 10 + 2 x 2 x 5 = 30, energy 5 + 1 /
    // 64.4 = 5.02, and F+M 208.33 + 100 / 32.2 = 211.44.
    EXPECT_NE(run.out.find("  Control           downstream\n\nStations: 6\n"
                           "  Distance  Depth  Energy    Area  Velocity    Top     F+M\n"
                           "      0.00   5.00    5.02  100.00      1.00  30.00  211.44\n"),
              std::string::npos)
        << run.out;
}

TEST(CliCompute, ValuesMayBeginWithAMinusSign)
{
    // An adverse slope has no normal depth; both spellings reach the field.
    // (No side given: a rectangle.)
    for (const QStringList &slope : {QStringList{"--slope=-0.001"}, QStringList{"--slope", "-0.001"}}) {
        // Worked() cannot serve here, because it already gives a slope, and a second one would be
        // refused. It also gives a side and a control depth, which this case leaves to the
        // program.
        QStringList arguments = {"compute",     "--shape",  "trapezoidal", "--length", "1000",
                                 "--discharge", "100",      "--width",     "10",       "--n",
                                 "0.013",       "--format", "json"};
        const CliRun run = RunCli(arguments + slope);
        EXPECT_EQ(run.status, 0) << run.err;
        // No control depth was given, so the 1.46 is the program's own. It equals the critical
        // depth of a rectangle 10 wide carrying 100: (10 x 10 / 32.2) to the power 1/3. The
        // omitted side comes back as "0", and the normal depth and area as dashes instead of
        // numbers.
        EXPECT_NE(run.out.find(R"("invertSlope": "-0.001", "controlDepth": "1.46", "side": "0"}, )"
                               R"("outputs": {"normalDepth": "----", "normalArea": "----", )"),
                  std::string::npos)
            << run.out;
    }
}

TEST(CliCompute, WrongUsage)
{
    // Each row holds only the first line of the message; the hint that follows is the same for all
    // rows and is added in the loop. A bare "compute" lacks several options but names just the
    // shape, so one run reports one problem.
    const struct {
        QStringList arguments;
        std::string problem;
    } cases[] = {
        {{"compute"}, "sluvara-cli compute: --shape is required\n"},
        {Worked({"--bogus"}), "sluvara-cli compute: Unknown option 'bogus'.\n"},
        {Worked({"--name"}), "sluvara-cli compute: Missing value after '--name'.\n"},
        {Worked({"--diameter", "10"}), "sluvara-cli compute: give --diameter or --width, not both\n"},
        {Worked({"--n", "0.014"}), "sluvara-cli compute: --n is given more than once\n"},
        {Worked({"--format", "xml"}), "sluvara-cli compute: unknown format 'xml' (text, csv, json or flo)\n"},
        {With(Worked(), "--units", "metric"),
         "sluvara-cli compute: unknown units 'metric' (english or si)\n"},
        {Worked({"extra"}), "sluvara-cli compute: unexpected argument 'extra'\n"},
        {{"compute", "--shape", "oval"},
         "sluvara-cli compute: unknown shape 'oval' (trapezoidal, circular, u-shaped or "
         "elongated-circular)\n"},
        {{"compute", "--shape", "circular", "--length", "1", "--discharge", "1", "--n", "1", "--slope", "1"},
         "sluvara-cli compute: --diameter (or --width) is required\n"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        // Status 1 stands for a command line that cannot be understood. A well-formed option whose
        // value the field refuses gives 2 instead, as RefusedInputPrintsOnlyTheMessage checks.
        EXPECT_EQ(run.status, 1) << c.problem;
        EXPECT_EQ(run.out, "") << c.problem;
        // The one problem and where to read more, not the whole usage text.
        EXPECT_EQ(run.err, c.problem + "Try 'sluvara-cli compute --help' for more information.\n");
    }
}

TEST(CliCompute, HelpGoesToStandardOutput)
{
    const CliRun run = RunCli({"compute", "--help"});
    EXPECT_EQ(run.status, 0);
    // Help that was asked for is a success: status 0 and standard output, while wrong usage gives
    // 1 and writes to standard error.
    EXPECT_EQ(run.out.rfind(kUsageStart, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(CliCompute, RefusedInputPrintsOnlyTheMessage)
{
    // The command line itself is in order, so the refusal comes from the field and the status is
    // 2. Even with json asked for, the error goes to standard error only, and the option is named
    // in brackets at its end.
    CliRun run = RunCli(With(Worked({"--format", "json"}), "--n", "n"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Input Error: Only numbers can be used in this field. (--n)\n");

    // A lone dot gets past the check for numbers and counts as zero, so the answer is the slope's
    // own message and not the one about numbers.
    run = RunCli(With(Worked(), "--slope", "."));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "Slope Error: The invert slope is used in the denominator of the profile calculations,"
        " so, it cannot be zero.\n\nYou can use 0.000001 to approximate a horizontal invert. (--slope)\n");
}

TEST(CliCompute, FailedGeometryPrintsWhatWasComputedThenTheMessage)
{
    const std::string message =
        "Invalid Channel Geometry: A water-surface profile cannot be computed "
        "from the geometry provided.  Recheck the values you entered.\n";
    CliRun run;
    // A width of -10 is a number, so it is not refused as input; the computation fails on it and
    // the status is 3. The quotes in the name check that the json escapes them.
    run = RunCli({"compute", "--shape", "trapezoidal", "--length", "1000", "--discharge", "100", "--width",
                  "-10", "--n", "0.013", "--slope", "0.001", "--name", "Bad \"ditch\"", "--format", "json"});
    EXPECT_EQ(run.status, 3);
    // The json stays complete after a failure: results never reached are empty strings among the
    // texts and null among the values, and the message is repeated under "error". The width
    // appears as "diameter" in the texts but as "width" in the values. The raw strings keep each
    // backslash as a character of the output, so the closing line feed needs an ordinary string.
    EXPECT_EQ(run.out,
              R"({"shape": "trapezoidal", "units": "english", "channelName": "Bad \"ditch\"", )"
              R"("inputs": {"length": "1000", "discharge": "100", "diameter": "-10", "manningsN": "0.013", )"
              R"("invertSlope": "0.001", "controlDepth": "", "side": "0"}, )"
              R"("outputs": {"normalDepth": "", "normalArea": "", "criticalDepth": "", "criticalArea": "", )"
              R"("control": ""}, "stations": [], "error": {"title": "Invalid Channel Geometry", )"
              R"("text": "A water-surface profile cannot be computed from the geometry provided.  )"
              R"(Recheck the values you entered."}, )"
              R"("values": {"inputs": {"length": 1000, "discharge": 100, "width": -10, "manningsN": 0.013, )"
              R"("invertSlope": 0.001, "controlDepth": 0, "side": 0}, )"
              R"("normalDepth": null, "normalArea": null, "criticalDepth": null, )"
              R"("criticalArea": null, "controlDepth": null, "stations": []}})"
              "\n");
    EXPECT_EQ(run.err, message);

    // A station cut short keeps its written cells, in csv too.
    run = RunCli(With(Worked({"--format", "csv"}), "--control-depth", "1e30"));
    EXPECT_EQ(run.status, 3);
    // The long number is the single-precision value nearest to 1e30, written with two decimals.
    // The same depth reads 1e+30 under --numbers full.
    EXPECT_EQ(run.out,
              "Distance,Depth,Energy,Area,Velocity,Top,F+M\n"
              "0.00,1000000015047466219876688855040.00,,,,,\n");
    EXPECT_EQ(run.err, message);
}

TEST(CliCompute, PipeFilledAboveItsCrownFailsWithTheLongMessage)
{
    // The control depth of 4 is above the diameter of 3, so the very first station cannot be
    // completed.
    const CliRun run =
        RunCli({"compute", "--shape", "circular", "--length", "100", "--discharge", "10", "--diameter", "3",
                "--n", "0.013", "--slope", "0.001", "--control-depth", "4", "--format", "json"});
    EXPECT_EQ(run.status, 3);
    // The labels and the control depth were written before the first station failed.
    EXPECT_NE(run.out.find(R"("controlDepth": "4.00", "side": ""}, "outputs": {"normalDepth": "1.45", )"
                           R"("normalArea": "3.40", "criticalDepth": "1.00", "criticalArea": "2.06", )"
                           R"("control": "downstream"}, "stations": [["0.00", "4.00", )"),
              std::string::npos)
        << run.out;
    // In these raw strings \r is two characters, the json escape of a carriage return. The failed
    // station still has the cells of a full pipe: area 3.1416 x 9 / 4 = 7.0685844, velocity 10 /
    // 7.0685844 = 1.4147104 and energy 4 + 1.4147104 squared / 64.4 = 4.031078. Top and F+M are
    // null.
    const std::string tail =
        R"(]], "error": {"title": "Invalid Channel Geometry", "text": "A water-surface profile cannot be )"
        R"(computed \rfrom the geometry provided.\r\rThe depth in the channel may be greater\rthan the height )"
        R"(of the channel, or was\rcomputed to be greater at some point during\rthe profile iterations.)"
        R"(\r\rTry adjusting the values you entered."}, )"
        R"("values": {"inputs": {"length": 100, "discharge": 10, "diameter": 3, "manningsN": 0.013, )"
        R"("invertSlope": 0.001, "controlDepth": 4, "side": null}, )"
        R"("normalDepth": 1.454009, "normalArea": 3.396357, "criticalDepth": 1.0002775, )"
        R"("criticalArea": 2.0633516, "controlDepth": 4, "stations": [[0, 4, 4.031078, 7.0685844, )"
        R"(1.4147104, null, null]]}})"
        "\n";
    // This has to be an ASSERT: with shorter output the unsigned subtraction below would wrap
    // round and substr() would throw.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    // Each carriage return of the message becomes a line feed on standard error, and the blank
    // before the first one is kept.
    EXPECT_EQ(run.err,
              "Invalid Channel Geometry: A water-surface profile cannot be computed \n"
              "from the geometry provided.\n\nThe depth in the channel may be greater\n"
              "than the height of the channel, or was\ncomputed to be greater at some point during\n"
              "the profile iterations.\n\nTry adjusting the values you entered.\n");
}

TEST(CliCompute, OutputFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("worked.json");
    CliRun run = RunCli(Worked({"--format", "json", "--output", file}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), sluvara::clitest::WorkedExampleComputeJson());
    // The same QFile is opened again below, and open() fails on a file that is still open.
    written.close();

    // A refused input leaves an earlier file as it was.
    run = RunCli(With(Worked({"--output", file}), "--length", ""));
    // This run would have written the text format. Finding the json again below shows that the
    // input is checked before the output file is touched.
    EXPECT_EQ(run.status, 2);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), sluvara::clitest::WorkedExampleComputeJson());

    // The folder "none" does not exist, and the program does not create it: the run ends with 5,
    // the status for output that cannot be written.
    const QString missing = dir.filePath("none/worked.csv");
    run = RunCli(Worked({"--format", "csv", "--output", missing}));
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "sluvara-cli compute: cannot write " + missing.toStdString() + ": No such file or directory\n");
}

TEST(CliCompute, ChannelNameIsOneLine)
{
    const CliRun run = RunCli(Worked({"--name", "Cañon\r\nreach 2", "--format", "json"}));
    EXPECT_EQ(run.status, 0);
    // The line break is removed with nothing put in its place, so the two words run together,
    // while the non-ASCII letter goes through as plain UTF-8.
    EXPECT_NE(run.out.find(R"("channelName": "Cañonreach 2")"), std::string::npos) << run.out;
}
