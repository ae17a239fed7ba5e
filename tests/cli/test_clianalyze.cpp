// Runs of the real sluvara-cli analyze: the same inputs, messages and exit
// statuses as compute, and the analysis as json or text.
#include "runcli.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sluvara::clitest::CliRun;
using sluvara::clitest::RunCli;

// One set of valid arguments for either command, so that two runs differ in the command alone.
// What is in `more` goes to the end and leaves the positions before it unchanged.
QStringList Case(const char *command, const QStringList &more = {})
{
    return QStringList{command, "--shape",         "trapezoidal", "--length", "1000",  "--discharge",
                       "100",   "--width",         "10",          "--n",      "0.013", "--slope",
                       "0.001", "--control-depth", "5",           "--side",   "2"} +
           more;
}

// Changes the value after the first occurrence of the option, in a copy of the list. The option
// must be present: for an absent one indexOf gives -1, and the value would overwrite the command
// at index 0.
QStringList With(QStringList arguments, const QString &option, const QString &value)
{
    arguments[arguments.indexOf(option) + 1] = value;
    return arguments;
}

// The discharge of 22 lies just below the most this pipe carries part full, so it has two normal
// depths under its crown at 3; at 23 it has none. The command must stay the first element, since
// tests replace it by index to run compute on the same pipe.
const QStringList kTwoDepthPipe = {"analyze",     "--shape", "circular",   "--length", "500",
                                   "--discharge", "22",      "--diameter", "3",        "--n",
                                   "0.013",       "--slope", "0.001",      "--format", "json"};

// Output that does not parse is reported with its text, but the test goes on with an empty object,
// in which later lookups find nothing.
QJsonObject Json(const CliRun &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return document.object();
}

// Gives text with a fixed number of decimals, trailing zeros kept, so that 1.15 to three places
// compares as "1.150".
std::string Rounded(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

// Each row spoils one argument of a valid case and gives it to both commands, so a check that only
// one of them makes shows as a difference.
TEST(CliAnalyze, RefusesWhatComputeRefusesWithTheSameMessageAndStatus)
{
    const struct {
        const char *option;
        const char *value;
        int status;
    } cases[] = {
        {"--length", "0", 2},  // Insufficient Input Data
        {"--n", ".", 2},  // Insufficient Input Data
        {"--slope", "0", 2},  // Slope Error
        {"--discharge", "1a", 2},  // Input Error
        {"--width", "1E39", 2},  // Unknown error
        {"--shape", "oval", 1},  // wrong usage
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        const CliRun compute = RunCli(With(Case("compute"), c.option, c.value));
        const CliRun analyze = RunCli(With(Case("analyze"), c.option, c.value));
        EXPECT_EQ(compute.status, c.status);
        EXPECT_EQ(analyze.status, c.status);
        // Refused input must give the same text from both commands. A usage message names the
        // command it comes from, so only that of analyze is checked, by its start.
        if (c.status == 2) {
            EXPECT_EQ(analyze.err, compute.err);
            EXPECT_EQ(analyze.out, "");
        } else {
            // rfind with position 0 looks for a match at the very start only, so this is a test
            // for a prefix and whatever follows is left open.
            EXPECT_EQ(analyze.err.rfind("sluvara-cli analyze: unknown shape 'oval'", 0), 0u) << analyze.err;
        }
    }
}

TEST(CliAnalyze, AFailedComputationStillPrintsTheAnalysisThenTheMessage)
{
    // A control depth above the crown.
    QStringList pipe = kTwoDepthPipe;
    pipe << "--control-depth"
         << "3.5";
    // Both runs get the same control depth, 3.5 in a pipe of diameter 3, and differ in the command
    // alone.
    QStringList compute = pipe;
    compute[0] = "compute";
    const CliRun analyze = RunCli(pipe);
    const CliRun computed = RunCli(compute);
    EXPECT_EQ(computed.status, 3);
    EXPECT_EQ(analyze.status, 3);
    EXPECT_EQ(analyze.err, computed.err);
    EXPECT_EQ(analyze.err.rfind("Invalid Channel Geometry: ", 0), 0u) << analyze.err;
    const QJsonObject json = Json(analyze);
    // The failed profile leaves the list of stations empty, while the normal depths, which do not
    // depend on the control depth, are still reported.
    EXPECT_TRUE(json["accuracy"].toObject()["stations"].toArray().isEmpty());
    EXPECT_EQ(json["conduit"].toObject()["status"].toString(), "two depths");
}

TEST(CliAnalyze, TwoDepthPipeAsJson)
{
    const CliRun run = RunCli(kTwoDepthPipe);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // One object on one line, its members in this order.
    ASSERT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
    // The order is checked in the raw text because QJsonObject sorts its members by key.
    std::size_t at = 0;
    for (const char *member : {"{\"shape\": \"circular\", \"units\": \"english\", \"profile\": {\"slope\": ",
                               "\"normal\": {\"depth\": ", "\"critical\": {\"depth\": ", "\"conduit\": {",
                               "\"accuracy\": {\"stations\": [{\"distance\": 0, "}) {
        // Each search starts where the last member was found, so a member that comes too early is
        // not seen. After a miss the position is npos, and the remaining members fail as well.
        const std::size_t found = run.out.find(member, at);
        EXPECT_NE(found, std::string::npos) << member;
        at = found;
    }
    // Neither --at-depth nor --upstream-depth was given; their members are left out altogether,
    // not written as null.
    EXPECT_EQ(run.out.find("\"atDepth\""), std::string::npos);
    EXPECT_EQ(run.out.find("\"jump\""), std::string::npos);

    const QJsonObject json = Json(run);
    const QJsonObject conduit = json["conduit"].toObject();
    EXPECT_EQ(conduit["status"].toString(), "two depths");
    const QJsonArray depths = conduit["normalDepths"].toArray();
    ASSERT_EQ(depths.size(), 2);
    EXPECT_EQ(Rounded(depths[0].toDouble(), 2), "2.59");
    EXPECT_EQ(Rounded(depths[1].toDouble(), 2), "2.97");
    // Of the two depths the lower one, 2.59, counts as the normal depth. The doubles are compared
    // exactly, so both places must print it with the same digits.
    EXPECT_EQ(json["normal"].toObject()["depth"].toDouble(), depths[0].toDouble());
    for (const char *member : {"fullDischarge", "fullVelocity", "maxDischarge", "maxDischargeDepth",
                               "maxVelocity", "maxVelocityDepth", "dischargeRatio", "note"})
        EXPECT_TRUE(conduit.contains(member)) << member;
    const QJsonObject critical = json["critical"].toObject();
    for (const char *member :
         {"depth", "area", "wettedPerimeter", "hydraulicRadius", "topWidth", "hydraulicDepth", "velocity",
          "froude", "specificEnergy", "specificForce", "shearMax", "shearMean", "sequentDepth", "slope"})
        EXPECT_TRUE(critical[member].isDouble()) << member;
    // The critical slope belongs to the critical depth; the normal depth has no such member.
    EXPECT_FALSE(json["normal"].toObject().contains("slope"));
    const QJsonObject profile = json["profile"].toObject();
    // M2 is the drawdown curve on a mild slope: its depths lie between the critical and the normal
    // depth, which is zone 2.
    EXPECT_EQ(profile["type"].toString(), "M2");
    EXPECT_EQ(profile["zone"].toInt(), 2);

    // One accuracy station per station of compute's table, at its distances.
    QStringList compute = kTwoDepthPipe;
    compute[0] = "compute";
    // A row of compute's table is an array of texts with the distance first, while analyze gives
    // numbers in objects. The number is therefore rounded to the table's two decimals and compared
    // as text.
    const QJsonArray table = Json(RunCli(compute))["stations"].toArray();
    const QJsonArray stations = json["accuracy"].toObject()["stations"].toArray();
    // The loop indexes both arrays with one counter, so unequal sizes must stop the test first.
    ASSERT_EQ(stations.size(), table.size());
    for (qsizetype i = 0; i < stations.size(); ++i)
        EXPECT_EQ(Rounded(stations[i].toObject()["distance"].toDouble(), 2),
                  table[i].toArray()[0].toString().toStdString());

    // Above the most the pipe carries part full.
    const CliRun over = RunCli(With(kTwoDepthPipe, "--discharge", "23"));
    const QJsonObject overJson = Json(over);
    // isNull is false for a member that is absent, so this asks for normal to be written as null.
    EXPECT_TRUE(overJson["normal"].isNull());
    EXPECT_EQ(overJson["conduit"].toObject()["status"].toString(), "exceeds capacity");
    EXPECT_TRUE(overJson["conduit"].toObject()["normalDepths"].toArray().isEmpty());
}

TEST(CliAnalyze, NumbersReadTheSameWhateverTheLocale)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale settings. German writes a decimal comma, and 0,013 in
    // place of 0.013 would break the JSON.
    environment.insert("LC_ALL", "de_DE.UTF-8");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SLUVARA_CLI_PATH), kTwoDepthPipe);
    ASSERT_TRUE(process.waitForFinished(60000));
    // The reference run keeps the environment of the test itself; only the process above gets the
    // German one.
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), RunCli(kTwoDepthPipe).out);
}

TEST(CliAnalyze, PublishedChecksThroughBothDepthOptions)
{
    const CliRun run =
        RunCli({"analyze", "--shape",     "trapezoidal", "--units",          "si",    "--length",
                "50",      "--discharge", "0.2",         "--width",          "0.5",   "--side",
                "1",       "--n",         "0.013",       "--slope",          "0.001", "--control-depth",
                "0.4",     "--at-depth",  "0.1",         "--upstream-depth", "0.1",   "--format",
                "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject json = Json(run);
    const QJsonObject atDepth = json["atDepth"].toObject();
    EXPECT_EQ(atDepth["depth"].toDouble(), 0.1);
    // Worked by hand: the area is (0.5 + 0.1) * 0.1 = 0.06 and the velocity 0.2 / 0.06 = 3.33. The
    // top width of 0.7 gives a hydraulic depth of 0.0857, and 3.33 / sqrt(9.81 * 0.0857) is about
    // 3.64.
    EXPECT_EQ(Rounded(atDepth["froude"].toDouble(), 3), "3.636");
    EXPECT_EQ(Rounded(atDepth["sequentDepth"].toDouble(), 3), "0.394");
    const QJsonObject jump = json["jump"].toObject();
    // A jump that is found has a location, and the members checked next come with it.
    ASSERT_TRUE(jump.contains("location")) << run.out;
    for (const char *member : {"location", "upstreamDepth", "sequentDepth", "froude", "energyLoss", "length"})
        EXPECT_TRUE(jump[member].isDouble()) << member;
    // The length is 6.1 times the sequent depth, so 0.4 would give 2.44. The comparison allows for
    // rounding in the last bits, since the product is formed again from the printed depth.
    EXPECT_DOUBLE_EQ(jump["length"].toDouble(), 6.1 * jump["sequentDepth"].toDouble());

    const QJsonObject published =
        Json(RunCli({"analyze", "--shape", "trapezoidal", "--length", "1000", "--discharge", "44.001",
                     "--width", "4", "--side", "3", "--n", "0.055", "--slope", "0.02", "--format", "json"}));
    const QJsonObject normal = published["normal"].toObject();
    EXPECT_EQ(Rounded(normal["depth"].toDouble(), 3), "1.454");
    // The largest shear is unit weight times depth times slope, 62.4 * 1.454 * 0.02 = 1.815. The
    // mean shear takes the hydraulic radius, about 0.921, in place of the depth and gives 1.150.
    EXPECT_EQ(Rounded(normal["shearMax"].toDouble(), 3), "1.815");
    EXPECT_EQ(Rounded(normal["shearMean"].toDouble(), 3), "1.150");
    EXPECT_EQ(Rounded(published["critical"].toObject()["depth"].toDouble(), 3), "1.163");
    // The critical slope lies above the bed slope of 0.02, which agrees with a normal depth above
    // the critical one: the slope is mild.
    EXPECT_EQ(Rounded(published["critical"].toObject()["slope"].toDouble(), 4), "0.0498");
    // A trapezoidal channel has no crown, so there is no conduit to describe, and the member is
    // null rather than left out.
    EXPECT_TRUE(published["conduit"].isNull());

    // The jump's other outcome, as json.
    const QJsonObject drowned =
        Json(RunCli(Case("analyze", {"--upstream-depth", "0.5", "--format", "json"})));
    // With a depth of 5 downstream, a jump from 0.5 is drowned: a status and a note then tell the
    // outcome.
    EXPECT_EQ(drowned["jump"].toObject()["status"].toString(), "drowned");
    EXPECT_FALSE(drowned["jump"].toObject()["note"].toString().isEmpty());
}

TEST(CliAnalyze, WrongUsageAndTheTextForm)
{
    const CliRun csv = RunCli(Case("analyze", {"--format", "csv"}));
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.err.rfind("sluvara-cli analyze: unknown format 'csv' (text or json)\n", 0), 0u) << csv.err;
    // Text that is no number, zero and a negative depth are all wrong usage and share one message.
    for (const char *depth : {"x", "0", "-1"}) {
        const CliRun bad = RunCli(Case("analyze", {"--at-depth", depth}));
        EXPECT_EQ(bad.status, 1) << depth;
        EXPECT_EQ(bad.err.rfind("sluvara-cli analyze: --at-depth needs a depth above 0\n", 0), 0u) << bad.err;
    }
    // A repeated option is refused; neither the first nor the last value wins.
    const CliRun twice = RunCli(Case("analyze", {"--upstream-depth", "0.5", "--upstream-depth", "0.4"}));
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err.rfind("sluvara-cli analyze: --upstream-depth is given more than once\n", 0), 0u);

    const CliRun help = RunCli({"analyze", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: sluvara-cli analyze --shape SHAPE", 0), 0u);

    QTemporaryDir dir;
    const QString path = dir.filePath("analysis.txt");
    // With works on the joined list, so it replaces the length of 1000 that Case has set. No
    // format is given, which makes the file the text form.
    const CliRun text = RunCli(With(Case("analyze", {"--output", path}), "--length", "10000"));
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string written = file.readAll().toStdString();
    EXPECT_EQ(written.rfind("Shape:         Trapezoidal\n", 0), 0u) << written;
    // M1 is the backwater curve on a mild slope, with depths above the normal one, as the control
    // depth of 5 demands here.
    EXPECT_NE(written.find("Profile: M1 (mild slope, zone 1)\n"), std::string::npos);
    EXPECT_NE(written.find("5487.35        1.7278         4543.00    20.787 %  *\n"), std::string::npos)
        << written;
}
