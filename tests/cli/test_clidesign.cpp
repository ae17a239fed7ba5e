// Runs of the real sluvara-cli design and rating: what a user sees on
// standard output and standard error, and the exit statuses.
#include "runcli.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sluvara::clitest::CliRun;
using sluvara::clitest::RunCli;

// The pipe of the sizing example.
QStringList Sizing(const QStringList &more = {})
{
    // Extra options go at the end and can only add to the list: an option that is already there
    // would be refused as given more than once. Discharge and depth ratio are fixed, so the
    // diameter is what is left to find.
    return QStringList{"design", "--shape", "circular", "--discharge",       "20", "--n", "0.013", "--slope",
                       "0.002",  "--solve", "diameter", "--max-depth-ratio", "0.8"} +
           more;
}

// Everything but the discharge is given, at a depth of 1.5 ft. The usage cases below build on this
// by adding one option that clashes.
QStringList Trapezoid(const QStringList &more = {})
{
    return QStringList{"design", "--shape", "trapezoidal", "--width", "10",  "--side",  "2",        "--n",
                       "0.013",  "--slope", "0.001",       "--depth", "1.5", "--solve", "discharge"} +
           more;
}

// Has no discharges, because rating takes them either as a list or as a range and the tests try
// both.
QStringList Pipe(const QStringList &more = {})
{
    return QStringList{"rating", "--shape", "circular", "--diameter", "3",
                       "--n",    "0.013",   "--slope",  "0.001"} +
           more;
}

// Text that does not parse is reported in full and gives an empty object. Lookups in it yield
// zeros and empty strings, so the caller's checks fail instead of crashing.
QJsonObject JsonObjectOf(const std::string &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

}  // namespace

TEST(CliDesign, PipeSizingAsJson)
{
    const CliRun run = RunCli(Sizing({"--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.back(), '\n');
    // The first newline is also the last character, which lets a reader take the answer as one
    // line.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);  // one line
    const QJsonObject answer = JsonObjectOf(run.out);
    EXPECT_EQ(answer["solve"].toString(), "diameter");
    // The exact diameter is 2.6046 ft, or 31.25 in. The standard size below is the 33 in pipe, 33
    // / 12 = 2.75 ft, so it is rounded up and not to a smaller pipe.
    const double D = answer["value"].toDouble();
    EXPECT_NEAR(D, 2.6045509082698, 1e-12);
    const QJsonObject size = answer["standardSize"].toObject();
    EXPECT_EQ(size["label"].toString(), "33 in");
    EXPECT_EQ(size["diameter"].toDouble(), 2.75);
    // The larger pipe carries the same 20 cfs at a smaller share of its diameter, so its depth
    // must stay below 0.8 x 2.75 = 2.2 ft.
    EXPECT_LT(size["depth"].toDouble(), 0.8 * 2.75);
    EXPECT_GT(size["velocity"].toDouble(), 0);
    const QJsonObject properties = answer["properties"].toObject();
    // The properties belong to the exact diameter and not to the standard size, at the depth ratio
    // that was asked for.
    EXPECT_EQ(properties["depth"].toDouble(), 0.8 * D);
    for (const char *name : {"area", "wettedPerimeter", "hydraulicRadius", "topWidth", "hydraulicDepth",
                             "velocity", "froude", "specificEnergy", "specificForce", "shearMax", "shearMean",
                             "sequentDepth", "criticalDepth", "criticalSlope"})
        EXPECT_TRUE(properties[name].isDouble()) << name;
    // Velocity times area must give back the 20 cfs; the tolerance is one part in 10^12 of that
    // discharge.
    EXPECT_NEAR(properties["velocity"].toDouble() * properties["area"].toDouble(), 20, 20e-12);
    EXPECT_EQ(answer["notes"].toArray().size(), 0);
    // Full precision: the text of each number reads back as the same double.
    EXPECT_NE(run.out.find("\"value\": 2.604550908269825,"), std::string::npos) << run.out;
}

TEST(CliDesign, TextIsTheDefault)
{
    const CliRun run = RunCli(Trapezoid());
    EXPECT_EQ(run.status, 0) << run.err;
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the output begins with this text. The area is easily checked: 10 x 1.5 + 2 x 1.5
    // x 1.5 = 19.5.
    EXPECT_EQ(run.out.rfind("Shape:          Trapezoidal\n"
                            "Units:          English (feet, cubic feet per second)\n"
                            "Solved for:     discharge = 78.1352 cfs\n"
                            "\n"
                            "Uniform flow at a depth of 1.5 ft\n"
                            "  Discharge           78.1352 cfs\n"
                            "  Area                19.5 ft²\n",
                            0),
              0u)
        << run.out;
    EXPECT_NE(run.out.find("  Critical depth      1.14218 ft\n"), std::string::npos) << run.out;
}

TEST(CliDesign, NoValueSaysWhyAndExitsWithThree)
{
    CliRun run = RunCli({"design", "--shape", "circular", "--diameter", "3", "--n", "0.013", "--slope",
                         "0.001", "--discharge", "23", "--solve", "depth", "--format", "json"});
    // Status 3 means that the input was good but has no answer. The reason is part of the answer
    // on standard output, as a null value and a note, so standard error stays empty. Here 23 cfs
    // is just above the 22.6887 cfs the pipe can carry part full.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              R"({"shape": "circular", "units": "english", "solve": "depth", "value": null, )"
              R"("properties": null, "notes": ["No uniform depth carries this flow: the discharge exceeds )"
              R"(the most the conduit carries part full, 22.6887 cfs at a depth of 2.81454 ft."]})"
              "\n");

    // The search's bracket, named when it holds no root.
    run = RunCli({"design", "--shape", "elongated-circular", "--diameter", "3", "--n", "0.013", "--slope",
                  "0.001", "--discharge", "30", "--depth", "3", "--solve", "side"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find("Solved for:     side = none\n"), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find("\nNotes\n  No side height carries this flow: at this depth a side height from 0 ft to "
                     "1.5 ft carries from 21.0919 cfs to 29.8444 cfs (a greater one carries the same as 1.5 "
                     "ft); the search between 0 and 1.5 holds no root.\n"),
        std::string::npos)
        << run.out;
}

TEST(CliDesign, WidthAndSolveNamesAsGiven)
{
    const CliRun run =
        RunCli({"design", "--shape", "trapezoidal", "--discharge", "78.13", "--side", "2", "--n", "0.013",
                "--slope", "0.001", "--depth", "1.5", "--solve", "width", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject answer = JsonObjectOf(run.out);
    EXPECT_EQ(answer["solve"].toString(), "width");
    // The discharge is the 78.1352 cfs of the 10 ft trapezoid cut to 78.13. The missing 0.0052 cfs
    // moves the width by less than 0.001 ft, hence the wide tolerance.
    EXPECT_NEAR(answer["value"].toDouble(), 10, 1e-3);
    // Standard sizes belong to the pipe sizing above; an open trapezoid gets no such entry, not
    // even a null one.
    EXPECT_FALSE(answer.contains("standardSize"));
}

TEST(CliDesign, WrongUsage)
{
    // Several cases have more than one thing wrong, so they also fix which problem is named first.
    // With --solve area or a side asked of a u-shaped section, for example, the quantity is
    // refused before the missing discharge, n and slope are noticed.
    const struct {
        QStringList arguments;
        std::string problem;
    } cases[] = {
        {{"design"}, "--shape is required"},
        {Trapezoid({"--side", "3"}), "--side is given more than once"},
        {Trapezoid({"--diameter", "10"}), "give --diameter or --width, not both"},
        {Trapezoid({"--discharge", "100"}), "--discharge is what --solve finds: leave it out"},
        {{"design", "--shape", "trapezoidal", "--width", "10", "--n", "0.013", "--slope", "0.001", "--depth",
          "1.5", "--solve", "discharge"},
         "--side is required"},
        {{"design", "--shape", "circular", "--diameter", "3", "--n", "0.013", "--slope", "0.001", "--solve",
          "depth"},
         "--discharge is required"},
        {{"design", "--shape", "circular", "--diameter", "3", "--n", "0.013", "--discharge", "1"},
         "--solve is required"},
        {Trapezoid({"--solve", "area"}), "--solve is given more than once"},
        {{"design", "--shape", "circular", "--solve", "area"},
         "unknown quantity 'area' for --solve (discharge, depth, diameter, width, n, slope or side)"},
        {{"design", "--shape", "u-shaped", "--solve", "side"},
         "--solve side: a u-shaped section has no side slope or side height"},
        {Sizing({"--depth", "2"}), "give --depth or --max-depth-ratio, not both"},
        {{"design", "--shape", "circular", "--discharge", "20", "--n", "0.013", "--slope", "0.002", "--solve",
          "diameter", "--max-depth-ratio", "1.2"},
         "--max-depth-ratio must be a number above 0 and at most 1, not '1.2'"},
        {{"design", "--shape", "trapezoidal", "--discharge", "20", "--n", "0.013", "--slope", "0.002",
          "--side", "2", "--solve", "width", "--max-depth-ratio", "0.8"},
         "--max-depth-ratio sizes a closed conduit: it needs --solve diameter and a circular or "
         "elongated-circular "
         "shape"},
        {Trapezoid({"--format", "csv"}), "unknown format 'csv' (text, json)"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 1) << c.problem;
        EXPECT_EQ(run.out, "") << c.problem;
        EXPECT_EQ(run.err, "sluvara-cli design: " + c.problem +
                               "\nTry 'sluvara-cli design --help' for more information.\n");
    }
}

// Each text meets the rules and messages of compute.
TEST(CliDesign, RefusedTextsGiveComputesMessages)
{
    // Swaps the text after an option, since appending the option again would be refused as a
    // repeat. The option has to be in the list: indexOf gives -1 for a missing one, and the new
    // text would then replace the command name at 0.
    const auto replaced = [](QStringList arguments, const QString &option, const QString &text) {
        arguments[arguments.indexOf(option) + 1] = text;
        return arguments;
    };
    // The first text has a letter l in place of the digit 1. An empty width and a depth of 0 get
    // the same message, as zero counts as not entered. A lone point as slope is taken as zero,
    // which has its own message. 1E39 is a valid number but above the largest single-precision
    // value, about 3.4E38.
    const struct {
        QStringList arguments;
        std::string message;
    } cases[] = {
        {replaced(Trapezoid(), "--n", "0.0l3"),
         "Input Error: Only numbers can be used in this field. (--n)\n"},
        {replaced(Trapezoid(), "--width", ""),
         "Insufficient Input Data: All values for channel geometry must be entered \n"
         "before calculating a water-surface profile. (--width)\n"},
        {replaced(Trapezoid(), "--depth", "0"),
         "Insufficient Input Data: All values for channel geometry must be entered \n"
         "before calculating a water-surface profile. (--depth)\n"},
        {replaced(Trapezoid(), "--slope", "."),
         "Slope Error: The invert slope is used in the denominator of the profile calculations, so, it "
         "cannot be "
         "zero.\n\nYou can use 0.000001 to approximate a horizontal invert. (--slope)\n"},
        {replaced(Sizing(), "--discharge", "1E39"),
         "Unknown error: Sluvara has been thoroughly tested for errors; however, errors occasionally occur "
         "for "
         "unknown reasons.\n\nOur technical support staff is dedicated to fixing these errors, and providing "
         "you "
         "with a prompt solution.  Please send a description of what you were doing before you received this "
         "message, along with your name, address, and phone number or email address to the Sluvara Tech "
         "Support "
         "department.\n\nPlease refer to the online help file for Tech Support locations. (--discharge)\n"},
    };
    for (const auto &c : cases) {
        // JSON is asked for, yet a refusal is still plain text on standard error and standard
        // output stays empty.
        const CliRun run = RunCli(c.arguments + QStringList{"--format", "json"});
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
    }
}

// The pipe of 3 ft: 5 cfs part full, 22 cfs above its full flow (21.1), 23
// cfs above the most it carries part full (22.7).
TEST(CliRating, CsvBytesWithFlags)
{
    const CliRun run = RunCli(Pipe({"--discharges", "5,22,23", "--format", "csv"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The flag is the last column and is empty for the plain row, which therefore ends in a comma.
    // At 22 cfs a normal depth still exists and is only flagged; at 23 there is none, so depth,
    // velocity and Froude number are left empty while the critical depth, which does not need
    // uniform flow, is given.
    EXPECT_EQ(
        run.out,
        "discharge,normal_depth,critical_depth,velocity,froude,flag\n"
        "5,0.9941262459637508,0.7000640452891563,2.443851683593187,0.5060001043354135,\n"
        "22,2.5945008203530615,1.5083454459998586,3.38614993302329,0.33530956369129017,above full flow\n"
        "23,,1.5438694743123713,,,above capacity\n");
}

TEST(CliRating, TextIsTheDefault)
{
    const CliRun run = RunCli(Pipe({"--discharges", "5,22,23"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // The text table rounds to six significant digits and marks a missing value with a dash, where
    // the CSV leaves the field empty.
    EXPECT_EQ(
        run.out,
        "Discharge, cfs  Normal depth, ft  Critical depth, ft  Velocity, ft/s   Froude\n"
        "             5          0.994126            0.700064         2.44385    0.506\n"
        "            22            2.5945             1.50835         3.38615  0.33531  above full flow\n"
        "            23                 -             1.54387               -        -  above capacity\n");
}

TEST(CliRating, JsonRowsAndEvenSteps)
{
    // Steps counts the rows and both ends are among them: 25 rows from 1 to 25 are (25 - 1) / 24 =
    // 1 cfs apart, so row i holds i + 1.
    const CliRun run = RunCli(Pipe({"--from", "1", "--to", "25", "--steps", "25", "--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).array();
    // The parse is checked before the size, so that broken JSON is not mistaken for a short table.
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    ASSERT_EQ(rows.size(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(rows[i].toObject()["discharge"].toDouble(), i + 1);
    // Rows 20, 21 and 22 hold 21, 22 and 23 cfs, which lie on either side of the two limits: full
    // flow at about 21.1 and the most carried part full at about 22.7.
    EXPECT_EQ(rows[20].toObject()["flag"].toString(), "");
    EXPECT_EQ(rows[21].toObject()["flag"].toString(), "above full flow");
    const QJsonObject above = rows[22].toObject();
    EXPECT_EQ(above["flag"].toString(), "above capacity");
    EXPECT_TRUE(above["normal_depth"].isNull());
    EXPECT_TRUE(above["velocity"].isNull());
    EXPECT_TRUE(above["froude"].isNull());
    EXPECT_TRUE(above["critical_depth"].isDouble());
    // The depths appear under two spellings, with a capital and with an underscore, and both must
    // stay for whoever reads either one. keys() returns the names sorted, with the capital before
    // the underscore, which sets the order expected here.
    EXPECT_EQ(QStringList(rows[0].toObject().keys()),
              (QStringList{"criticalDepth", "critical_depth", "discharge", "flag", "froude", "normalDepth",
                           "normal_depth", "velocity"}));
    EXPECT_EQ(above["criticalDepth"], above["critical_depth"]);
    EXPECT_TRUE(above["normalDepth"].isNull());
}

TEST(CliRating, WrongUsageAndRefusals)
{
    // A wrong set of options or step count gives 1, a bad discharge in the list gives 2. Two is
    // the smallest step count, as a range needs both of its ends. The empty place in 1,,3 is not
    // skipped but counts as a value not entered.
    const struct {
        QStringList arguments;
        int status;
        std::string err;
    } cases[] = {
        {Pipe(), 1, "sluvara-cli rating: give --from, --to and --steps, or --discharges\n"},
        {Pipe({"--from", "1", "--to", "2", "--steps", "10", "--discharges", "1"}), 1,
         "sluvara-cli rating: give --from, --to and --steps, or --discharges, not both\n"},
        {Pipe({"--from", "1", "--to", "2", "--steps", "1"}), 1,
         "sluvara-cli rating: --steps must be a whole number from 2 to 100000, not '1'\n"},
        {Pipe({"--from", "1", "--to", "2", "--steps", "ten"}), 1,
         "sluvara-cli rating: --steps must be a whole number from 2 to 100000, not 'ten'\n"},
        {{"rating", "--shape", "circular", "--n", "0.013", "--slope", "0.001", "--discharges", "1"},
         1,
         "sluvara-cli rating: --diameter (or --width) is required\n"},
        {Pipe({"--discharges", "1,x"}), 2,
         "Input Error: Only numbers can be used in this field. (--discharges)\n"},
        {Pipe({"--discharges", "1,,3"}), 2,
         "Insufficient Input Data: All values for channel geometry must be entered \n"
         "before calculating a water-surface profile. (--discharges)\n"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.err;
        // One bad discharge refuses the whole list: no row is printed, not even for the good
        // values before it.
        EXPECT_EQ(run.out, "");
        // Just the start is compared, because the expected texts leave out the hint to --help that
        // may follow a usage problem.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    }
}
