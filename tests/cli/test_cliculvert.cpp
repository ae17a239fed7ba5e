// Runs of the real sluvara-cli culvert and culvert-curve: what a user sees
// on standard output and standard error, and the exit statuses.
#include "runcli.h"
#include "tests/common/pdftools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/hydraulics/culvert.h"
#include "files/culvertformats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using sluvara::clitest::CliRun;
using sluvara::clitest::RunCli;

// Holds neither discharge nor road crest, so the same list serves culvert with --discharge and
// culvert-curve with --from, --to and --steps. It does fix the inlet and the tailwater: a test
// that varies either has to spell out its own pipe, since a repeated option is refused.
const QStringList kPipe = {"--diameter",  "3",   "--length", "100",     "--slope",
                           "0.02",        "--n", "0.013",    "--inlet", "concrete-square-headwall",
                           "--tailwater", "1"};

// The same pipe as kPipe, as the library takes it. The two must be changed together, because the
// tests compare what the command prints for one with what the library computes for the other.
// Fields not set here, such as the crest, keep their defaults.
sluvara::CulvertInputs PipeInputs(double discharge)
{
    sluvara::CulvertInputs in;
    in.diameter = 3;
    in.length = 100;
    in.slope = 0.02;
    in.n = 0.013;
    in.inlet = "concrete-square-headwall";
    in.discharge = discharge;
    in.tailwater = 1;
    return in;
}

TEST(CliCulvert, AnswersAsTextAndJson)
{
    sluvara::CulvertInputs in = PipeInputs(150);
    in.crestHeight = 5;
    in.crestLength = 50;
    // The expected answer comes from the library linked into the test. This shows that the command
    // reads its options and prints the result faithfully; it does not check the hydraulics against
    // outside figures.
    const sluvara::CulvertResult result = sluvara::ComputeCulvert(in).result;
    const QStringList road = {"--discharge", "150", "--crest-height", "5", "--crest-length", "50"};
    const CliRun json = RunCli(QStringList{"culvert"} + kPipe + road + QStringList{"--format", "json"});
    EXPECT_EQ(json.status, 0);
    // The command ends the JSON with a newline that CulvertJson does not supply, while CulvertText
    // below already holds its own line ends.
    EXPECT_EQ(json.out, sluvara::CulvertJson(in, result) + "\n");
    EXPECT_EQ(json.err, "");
    const CliRun text = RunCli(QStringList{"culvert"} + kPipe + road);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, sluvara::CulvertText(in, result));
}

TEST(CliCulvert, ListsTheInlets)
{
    const CliRun run = RunCli({"culvert", "--list-inlets"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sluvara::InletListText());
}

TEST(CliCulvert, CurveInEveryFormat)
{
    // The range and the number of steps have to match --from, --to and --steps below, or the two
    // curves would differ for a reason that has nothing to do with the command.
    const sluvara::CulvertCurve curve = sluvara::ComputeCulvertCurve(PipeInputs(10), 10, 50, 5);
    const QStringList args =
        QStringList{"culvert-curve"} + kPipe + QStringList{"--from", "10", "--to", "50", "--steps", "5"};
    const CliRun csv = RunCli(args + QStringList{"--format", "csv"});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out, sluvara::CulvertCurveCsv(curve));
    EXPECT_EQ(RunCli(args + QStringList{"--format", "json"}).out, sluvara::CulvertCurveJson(curve) + "\n");
    EXPECT_EQ(RunCli(args).out, sluvara::CulvertCurveText(curve, sluvara::UnitSystem::English));
}

// A file that cannot be opened reads as empty without a failure of its own; the caller's check on
// the first bytes or on the text then fails.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CliCulvert, CurvePlotIsWrittenBesideTheTable)
{
    const sluvara::CulvertCurve curve = sluvara::ComputeCulvertCurve(PipeInputs(10), 10, 50, 5);
    const QStringList args =
        QStringList{"culvert-curve"} + kPipe + QStringList{"--from", "10", "--to", "50", "--steps", "5"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The extension is in capitals to show that the kind of picture is chosen without regard to
    // case.
    const QString png = dir.filePath("curve.PNG");
    const CliRun drawn = RunCli(args + QStringList{"--format", "csv", "--plot", png});
    EXPECT_EQ(drawn.status, 0);
    EXPECT_EQ(drawn.err, "");
    EXPECT_EQ(drawn.out, sluvara::CulvertCurveCsv(curve));
    // These are all eight bytes of the PNG signature.
    EXPECT_TRUE(FileBytes(png).startsWith("\x89PNG\r\n\x1a\n"));

    const QString pdf = dir.filePath("curve.pdf");
    const QString table = dir.filePath("curve.txt");
    // With both options the picture and the table go to files, so nothing is left for standard
    // output. No --format is given, hence the table is the plain text one.
    const CliRun both = RunCli(args + QStringList{"--plot", pdf, "--output", table});
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, "");
    EXPECT_EQ(FileBytes(table).toStdString(), sluvara::CulvertCurveText(curve, sluvara::UnitSystem::English));
    EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF-"));
    // The axis titles are looked up as text in the PDF; they also show that the plot names the
    // English units of the run.
    const QString text = sluvara::pdftest::ToolOutput("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains("Discharge (cfs)")) << text.toStdString();
    EXPECT_TRUE(text.contains("Headwater (ft)")) << text.toStdString();

    // A picture that cannot be written: nothing is, the table neither.
    const QString missing = dir.filePath("no-such-folder/curve.png");
    const QString untouched = dir.filePath("untouched.csv");
    const CliRun failed = RunCli(args + QStringList{"--plot", missing, "--output", untouched});
    EXPECT_EQ(failed.status, 5);
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(failed.err.starts_with("sluvara-cli culvert-curve: ")) << failed.err;
    EXPECT_NE(failed.err.find("no-such-folder/curve.png"), std::string::npos) << failed.err;
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(untouched));

    struct Case {
        QString picture;
        std::string err;
    };
    // Both are wrong usage, found from the name alone. A dash is no way to send this picture to
    // standard output, unlike --output - of the plot command, because the table goes there.
    const Case wrong[] = {
        {"curve.gif", "sluvara-cli culvert-curve: the picture must be a .png, .svg or .pdf file\n"},
        {"-", "sluvara-cli culvert-curve: --plot needs a .png, .svg or .pdf file\n"},
    };
    for (const Case &c : wrong) {
        const CliRun run = RunCli(args + QStringList{"--plot", c.picture});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err + "Try 'sluvara-cli culvert-curve --help' for more information.\n");
    }
    // The listing must hold just the files of the two good runs, so a stray file in the folder
    // from any run above would show. Sorting by name puts curve.PNG before curve.pdf, as capitals
    // come first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
              QStringList({"curve.PNG", "curve.pdf", "curve.txt"}));
}

TEST(CliCulvert, RefusalsAndUsageProblems)
{
    struct Case {
        QStringList arguments;
        int status;
        std::string err;
    };
    // Status 1 goes with a problem in the options and ends with the hint to --help; status 2 goes
    // with values the command understood but refused, and has no hint. The first case repeats the
    // --inlet already in kPipe, which is why the next two write the pipe out by hand. A curve
    // starting from 0 gets the message for missing input, since zero counts as not entered.
    const Case cases[] = {
        {QStringList{"culvert"} + kPipe + QStringList{"--discharge", "20", "--inlet", "box-wingwall-0"}, 1,
         "sluvara-cli culvert: --inlet is given more than once\n"
         "Try 'sluvara-cli culvert --help' for more information.\n"},
        {QStringList{"culvert", "--diameter", "3", "--length", "100", "--slope", "0.02", "--n", "0.013",
                     "--inlet", "box-wingwall-0", "--discharge", "20", "--tailwater", "1"},
         2, "Culvert Error: The inlet \"box-wingwall-0\" is for a box barrel, not a circular one.\n"},
        {QStringList{"culvert", "--diameter", "3", "--length", "100", "--slope", "0.02", "--n", "0.013",
                     "--inlet", "cmp-headwall", "--discharge", "20"},
         2, "Culvert Error: Give the tailwater: a depth, or the channel downstream.\n"},
        {QStringList{"culvert"} + kPipe +
             QStringList{"--discharge", "20", "--crest-height", "5", "--crest-length", "-3"},
         2, "Culvert Error: The crest length cannot be negative.\n"},
        {QStringList{"culvert"} + kPipe + QStringList{"--discharge", "2x"}, 2,
         "Input Error: Only numbers can be used in this field. (--discharge)\n"},
        {QStringList{"culvert-curve"} + kPipe + QStringList{"--from", "1", "--to", "5"}, 1,
         "sluvara-cli culvert-curve: give --from, --to and --steps\n"
         "Try 'sluvara-cli culvert-curve --help' for more information.\n"},
        {QStringList{"culvert-curve"} + kPipe + QStringList{"--from", "0", "--to", "5", "--steps", "3"}, 2,
         "Insufficient Input Data: All values for channel geometry must be entered \n"
         "before calculating a water-surface profile. (--from)\n"},
    };
    for (const Case &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, "") << c.arguments.join(' ').toStdString();
    }
}

TEST(CliCulvert, ServeAnswersACulvertRequest)
{
    sluvara::CulvertInputs in = PipeInputs(150);
    in.crestHeight = 5;
    in.crestLength = 50;
    QProcess serve;
    serve.start(QStringLiteral(SLUVARA_CLI_PATH), {"serve"});
    ASSERT_TRUE(serve.waitForStarted());
    // One request stands on each line and the answers come back in the same order. The first
    // request mixes forms on purpose: the length is a text, crest_height has an underscore and
    // crest-length a dash, and all are accepted. The second has no tailwater.
    serve.write(
        R"({"command": "culvert", "diameter": 3, "length": "100", "slope": 0.02, "n": 0.013, )"
        R"("inlet": "concrete-square-headwall", "discharge": 150, "tailwater": 1, "crest_height": 5, )"
        R"("crest-length": 50})"
        "\n"
        R"({"command": "culvert", "diameter": 3, "length": 100, "slope": 0.02, "n": 0.013, "inlet": )"
        R"("cmp-headwall", "discharge": 20})"
        "\n");
    // The end of input is what lets serve finish; without it the wait below would run to its
    // limit.
    serve.closeWriteChannel();
    ASSERT_TRUE(serve.waitForFinished(60000));
    // A refused request is answered with an error object on its own line and does not end the
    // session or change the exit status.
    EXPECT_EQ(serve.exitCode(), 0);
    EXPECT_EQ(
        serve.readAllStandardOutput().toStdString(),
        sluvara::CulvertJson(in, sluvara::ComputeCulvert(in).result) +
            "\n{\"error\": {\"title\": \"Culvert Error\", \"text\": \"Give the tailwater: a depth, or the "
            "channel downstream.\"}}\n");
}

// The number after the first `"name": ` in a json answer.
double JsonNumber(const std::string &json, const std::string &name)
{
    const std::size_t at = json.find("\"" + name + "\": ");
    // The 4 counts the two quotes, the colon and the space around the name: for headwater, 9 + 4 =
    // 13 characters are skipped and strtod reads up to the comma. A missing name gives -1.
    return at == std::string::npos ? -1 : std::strtod(json.c_str() + at + name.size() + 4, nullptr);
}

// A trapezoid 10 ft wide with 2:1 sides, entered as points, gives the
// tailwater and headwater of the same trapezoid given as a channel.
TEST(CliCulvert, TailwaterFromASectionFile)
{
    QTemporaryDir dir;
    const QString trapezoid = dir.filePath("trapezoid.json"), bad = dir.filePath("bad.csv");
    // The bottom runs from station 20 to 30 at elevation 0, hence 10 ft; each side goes 20 ft
    // across for 10 ft up, hence 2:1. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before a command opens it.
    std::ofstream(trapezoid.toStdString())
        << R"({"units": "english", "points": [[0, 10], [20, 0], [30, 0], [50, 10]], "roughness": {"n": 0.035}})";
    std::ofstream(bad.toStdString()) << "garbage\n";
    // Written out instead of taken from kPipe because kPipe already gives a tailwater depth, and a
    // second way of giving it is refused.
    const QStringList pipe = {"--diameter", "3",   "--length", "200",     "--slope",
                              "0.001",      "--n", "0.013",    "--inlet", "concrete-square-headwall"};
    const QStringList channel = {"--tailwater-channel", "width=10,side=2,n=0.035,slope=0.001"};
    const QStringList section = {"--tailwater-section", trapezoid, "--tailwater-slope", "0.001"};

    for (const char *discharge : {"20", "60", "150"}) {
        const QStringList args =
            QStringList{"culvert"} + pipe + QStringList{"--discharge", discharge, "--format", "json"};
        const CliRun byChannel = RunCli(args + channel), bySection = RunCli(args + section);
        ASSERT_EQ(bySection.status, 0) << bySection.err;
        EXPECT_EQ(bySection.err, "");
        // The two answers come from different descriptions of one shape, so they are compared as
        // numbers within 1e-9, not as text.
        EXPECT_NEAR(JsonNumber(bySection.out, "headwater"), JsonNumber(byChannel.out, "headwater"), 1e-9)
            << discharge;
        EXPECT_NEAR(JsonNumber(bySection.out, "tailwater"), JsonNumber(byChannel.out, "tailwater"), 1e-9)
            << discharge;
        // Rules out agreement by accident: a tailwater missing from both answers would read as -1
        // in each and pass the comparison above.
        EXPECT_GT(JsonNumber(bySection.out, "tailwater"), 0.5) << discharge;
    }
    const CliRun text = RunCli(QStringList{"culvert"} + pipe + QStringList{"--discharge", "60"} + section);
    EXPECT_NE(text.out.find("  Headwater           5.8502 ft\n"), std::string::npos) << text.out;
    // Manning's formula bears out the figure: at 2.238 ft the area is 32.4 square feet and the
    // wetted perimeter 20.0 ft, so 1.486 / 0.035 x 32.4 x 1.62^(2/3) x 0.001^(1/2) gives about 60
    // cfs.
    EXPECT_NE(text.out.find("  The tailwater is the normal depth of the section downstream, above its lowest "
                            "point, at 60 cfs: 2.238 ft.\n"),
              std::string::npos)
        << text.out;

    // The curve, row by row.
    const QStringList curve = QStringList{"culvert-curve"} + pipe +
                              QStringList{"--from", "10", "--to", "150", "--steps", "8", "--format", "csv"};
    const CliRun curveByChannel = RunCli(curve + channel), curveBySection = RunCli(curve + section);
    ASSERT_EQ(curveBySection.status, 0) << curveBySection.err;
    // a and b are the offsets of the current line in the two tables. Row 0 is the heading and is
    // not compared; after that the number behind the first comma is read from both. The walk ends
    // when either offset reaches the end of its text, which needs a newline after the last row.
    std::size_t a = 0, b = 0, rows = 0;
    while (a < curveByChannel.out.size() && b < curveBySection.out.size()) {
        if (rows > 0) {
            const char *x = curveByChannel.out.c_str() + curveByChannel.out.find(',', a) + 1;
            const char *y = curveBySection.out.c_str() + curveBySection.out.find(',', b) + 1;
            EXPECT_NEAR(std::strtod(y, nullptr), std::strtod(x, nullptr), 1e-9) << rows;
        }
        a = curveByChannel.out.find('\n', a) + 1;
        b = curveBySection.out.find('\n', b) + 1;
        ++rows;
    }
    // Eight steps give eight rows, and the heading makes nine. The count also shows that the loop
    // did compare rows.
    EXPECT_EQ(rows, 9u);

    struct Case {
        QStringList arguments;
        std::string err;
    };
    // The list section already holds a path and a slope, so adding a depth or a channel gives the
    // tailwater twice. In the last case the pipe is in SI units while the file says english, and
    // nothing is converted.
    const Case cases[] = {
        {{"--tailwater-section", dir.filePath("none.json"), "--tailwater-slope", "0.001"},
         "Culvert Error: The section downstream: The section file " +
             dir.filePath("none.json").toStdString() + " cannot be read: No such file or directory\n"},
        {{"--tailwater-section", bad, "--tailwater-slope", "0.001"},
         "Culvert Error: The section downstream: The section file gives no Manning's n: add it as a third "
         "column, station,elevation,n.\n"},
        {section + QStringList{"--tailwater", "1"},
         "Culvert Error: Give the tailwater one way: a depth, the channel downstream or the section "
         "downstream.\n"},
        {section + channel,
         "Culvert Error: Give the tailwater one way: a depth, the channel downstream or the section "
         "downstream.\n"},
        {{"--tailwater-section", trapezoid}, "Culvert Error: The section downstream needs its slope.\n"},
        {{"--tailwater", "1", "--tailwater-slope", "0.001"},
         "Culvert Error: A tailwater slope goes with the section downstream.\n"},
        {{"--tailwater-section", trapezoid, "--tailwater-slope", "0"},
         "Culvert Error: The section downstream needs a slope greater than zero.\n"},
        {section + QStringList{"--units", "si"},
         "Culvert Error: The section downstream must be in the culvert's units.\n"},
    };
    // Every case runs through both commands, which must refuse it with the same words and status;
    // a message changed for one of them fails here.
    for (const Case &c : cases)
        for (const QStringList &command :
             {QStringList{"culvert", "--discharge", "60"},
              QStringList{"culvert-curve", "--from", "10", "--to", "20", "--steps", "2"}}) {
            const CliRun run = RunCli(command + pipe + c.arguments);
            EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString();
            EXPECT_EQ(run.err, c.err) << c.arguments.join(' ').toStdString();
            EXPECT_EQ(run.out, "") << c.arguments.join(' ').toStdString();
        }

    // serve takes the file's path too.
    QProcess serve;
    serve.start(QStringLiteral(SLUVARA_CLI_PATH), {"serve"});
    ASSERT_TRUE(serve.waitForStarted());
    // The path is put between the quotes as it is, without JSON escaping, so the temporary
    // folder's name must hold no quote or backslash.
    serve.write(
        QByteArray(R"({"command": "culvert", "diameter": 3, "length": 200, "slope": 0.001, "n": 0.013, )"
                   R"("inlet": "concrete-square-headwall", "discharge": 60, "tailwater_section": ")") +
        trapezoid.toUtf8() + R"(", "tailwater_slope": 0.001})" + "\n");
    serve.closeWriteChannel();
    ASSERT_TRUE(serve.waitForFinished(60000));
    const std::string served = serve.readAllStandardOutput().toStdString();
    // The answer of serve for the section file is held against the command line's answer for the
    // channel, so this checks both the file reading and the request's own names for the options.
    EXPECT_NEAR(JsonNumber(served, "headwater"),
                JsonNumber(RunCli(QStringList{"culvert"} + pipe +
                                  QStringList{"--discharge", "60", "--format", "json"} + channel)
                               .out,
                           "headwater"),
                1e-9)
        << served;
}

}  // namespace
