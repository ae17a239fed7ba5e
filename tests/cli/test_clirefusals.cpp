// What a refusal says of the input it refuses, in every front end of the
// program, and what a file that cannot be read says: the exact lines a user
// sees and the exit status, as tables of cases.
#include "tests/cli/runcli.h"

#include "engine/messages.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

using sluvara::clitest::CliRun;
using sluvara::clitest::RunCli;

const std::string kInputError = "Input Error: Only numbers can be used in this field.";
const std::string kInsufficient =
    "Insufficient Input Data: All values for channel geometry must be entered \n"
    "before calculating a water-surface profile.";
const std::string kSlopeError =
    "Slope Error: The invert slope is used in the denominator of the profile calculations, so, it cannot "
    "be zero.\n\nYou can use 0.000001 to approximate a horizontal invert.";
const std::string kGeneral =
    "Error: File cannot be opened.  It's format has been altered or is incompatible with this program.\n";

// The window's "Unknown error" as the command line prints it: each carriage
// return a line break.
std::string UnknownError()
{
    const sluvara::Message message = sluvara::messages::UnknownError();
    std::string text = message.title + ": " + message.text;
    for (char &c : text)
        c = c == '\r' ? '\n' : c;
    return text;
}

const QStringList kCompute = {"--shape",    "circular", "--length", "1000",  "--discharge", "10",
                              "--diameter", "3",        "--n",      "0.013", "--slope",     "0.001"};
const QStringList kTrapezoid = {"--shape", "trapezoidal", "--length", "1000", "--discharge",
                                "100",     "--width",     "10",       "--n",  "0.013",
                                "--slope", "0.001",       "--side",   "2"};
const QStringList kDesign = {"design",     "--shape", "circular", "--solve", "depth",   "--discharge", "10",
                             "--diameter", "3",       "--n",      "0.013",   "--slope", "0.001"};
const QStringList kRating = {"rating", "--shape", "circular", "--diameter", "3",
                             "--n",    "0.013",   "--slope",  "0.001"};
const QStringList kCulvert = {"--diameter",  "3",   "--length", "100",     "--slope",
                              "0.02",        "--n", "0.013",    "--inlet", "concrete-square-headwall",
                              "--tailwater", "1"};

// `arguments` with the value of `option` replaced by `value`.
QStringList With(QStringList arguments, const QString &option, const QString &value)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0)
        arguments << option << value;
    else
        arguments[at + 1] = value;
    return arguments;
}

QStringList Command(const char *name, const QStringList &options)
{
    return QStringList{name} + options;
}

struct Refusal {
    QStringList arguments;
    std::string err;  // without its line end
};

TEST(CliRefusals, EachCommandNamesTheRefusedInputAfterTheMessage)
{
    const QString huge = "1E39";
    const Refusal cases[] = {
        {Command("compute", With(kCompute, "--discharge", "1a")), kInputError + " (--discharge)"},
        {Command("compute", With(kCompute, "--length", "0")), kInsufficient + " (--length)"},
        {Command("compute", With(kCompute, "--slope", ".")), kSlopeError + " (--slope)"},
        {Command("compute", With(kCompute, "--control-depth", huge)), UnknownError() + " (--control-depth)"},
        {Command("compute", With(kTrapezoid, "--width", "")), kInsufficient + " (--width)"},
        {Command("compute", With(kTrapezoid, "--side", "x")), kInputError + " (--side)"},
        {Command("analyze", With(kCompute, "--n", "n")), kInputError + " (--n)"},
        {Command("analyze", With(kCompute, "--diameter", "-")), kInsufficient + " (--diameter)"},
        {Command("analyze", With(kCompute, "--slope", "0")), kSlopeError + " (--slope)"},
        {With(kDesign, "--n", "0.0l3"), kInputError + " (--n)"},
        {With(kDesign, "--discharge", "0"), kInsufficient + " (--discharge)"},
        {With(kDesign, "--slope", "."), kSlopeError + " (--slope)"},
        {With(kDesign, "--diameter", huge), UnknownError() + " (--diameter)"},
        {kRating + QStringList{"--discharges", "1,x"}, kInputError + " (--discharges)"},
        {kRating + QStringList{"--from", "0", "--to", "5", "--steps", "3"}, kInsufficient + " (--from)"},
        {kRating + QStringList{"--from", "1", "--to", "y", "--steps", "3"}, kInputError + " (--to)"},
        {With(kRating, "--n", "0") + QStringList{"--discharges", "1"}, kInsufficient + " (--n)"},
        {Command("culvert", kCulvert + QStringList{"--discharge", "2x"}), kInputError + " (--discharge)"},
        {Command("culvert", With(kCulvert, "--slope", "0") + QStringList{"--discharge", "20"}),
         kSlopeError + " (--slope)"},
        {Command("culvert", With(kCulvert, "--length", huge) + QStringList{"--discharge", "20"}),
         UnknownError() + " (--length)"},
        {Command("culvert-curve", kCulvert + QStringList{"--from", "1", "--to", "z", "--steps", "3"}),
         kInputError + " (--to)"},
        {Command("culvert-curve",
                 With(kCulvert, "--n", "") + QStringList{"--from", "1", "--to", "5", "--steps", "3"}),
         kInsufficient + " (--n)"},
        // The culvert's own messages name what they refuse.
        {Command("culvert", With(kCulvert, "--barrels", "0") + QStringList{"--discharge", "20"}),
         "Culvert Error: The number of barrels must be a whole number from 1 to 100, not \"0\"."},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err + "\n");
    }
}

TEST(CliRefusals, ASectionsRefusalsNameTheirInputInTheirOwnWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString section = dir.filePath("s.csv");
    {
        QFile file(section);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0,10,0.03\n10,0\n20,0\n30,10\n");
    }
    const QStringList base = {"section", "--section", section};
    const struct {
        QStringList arguments;
        int status;
        std::string err;
    } cases[] = {
        {base + QStringList{"--discharge", "x", "--slope", "0.001"}, 1,
         "sluvara-cli section: --discharge must be a number, not 'x'\n"
         "Try 'sluvara-cli section --help' for more information.\n"},
        {base + QStringList{"--discharge", "10", "--slope", "0"}, 2,
         "Section Error: The slope must be greater than 0.\n"},
        {base + QStringList{"--depth", "-1", "--slope", "0.001"}, 2,
         "Section Error: The depth must be greater than 0.\n"},
        // Another command's filter of an argument that is not text.
        {base + QStringList{"--discharge", "10", "--slope", "0.001", QString::fromLatin1("\x1b[2J")}, 1,
         "sluvara-cli section: unexpected argument '[2J'\n"
         "Try 'sluvara-cli section --help' for more information.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(CliRefusals, SectionQuotesAnUnexpectedArgumentAsValidUtf8)
{
    // A byte that is no UTF-8 comes out as U+FFFD, as every other command shows it.
    const auto problem = [](const char *command) {
        QProcess process;
        process.start("/bin/sh",
                      {"-c", "exec \"$0\" \"$1\" \"$(printf '\\377')\" 2>&1", SLUVARA_CLI_PATH, command});
        process.waitForFinished(60000);
        const std::string err = process.readAllStandardOutput().toStdString();
        return err.substr(0, err.find('\n'));
    };
    EXPECT_EQ(problem("section"), "sluvara-cli section: unexpected argument '\xEF\xBF\xBD'");
    EXPECT_EQ(problem("design"), "sluvara-cli design: unexpected argument '\xEF\xBF\xBD'");
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The "error" object of a json line.
QJsonObject ErrorOf(const std::string &line)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object().value("error").toObject();
}

TEST(CliRefusals, ABatchNamesTheCaseAndTheColumnOfEachRefusal)
{
    // The header names inputs by compute's names too: the column is still
    // named as the table of columns names it.
    const QByteArray rows =
        "shape,units,length,discharge,width,n,slope,control-depth,side\n"
        "circular,,1000,10,3,0.013,0.001,,\n"
        "circular,,1000,1a,3,0.013,0.001,,\n"
        "trapezoidal,,1000,100,,0.013,0.001,,2\n"
        "circular,,1000,10,3,n,0.001,,\n"
        "circular,,1000,10,3,0.013,.,,\n"
        "circular,,1000,10,3,0.013,0.001,1E39,\n"
        "trapezoidal,,1000,100,10,0.013,0.001,,x\n"
        "oval,,1000,10,3,0.013,0.001,,\n"
        "circular,metric,1000,10,3,0.013,0.001,,\n"
        "circular,,1000\n"
        "circular,,1000,10,3,0.013,0.001,4,\n";
    const struct {
        std::string title;
        std::string column;  // "" for none
        std::string field;  // the json's
    } expected[] = {
        {"", "", ""},
        {"Input Error", "discharge", "discharge"},
        {"Insufficient Input Data", "diameter", "diameter"},
        {"Input Error", "n", "manningsN"},
        {"Slope Error", "slope", "invertSlope"},
        {"Unknown error", "control_depth", "controlDepth"},
        {"Input Error", "side", "side"},
        {"Channel Type Unknown", "shape", "shape"},
        {"Units Unknown", "units", "units"},
        {"Row Error", "", ""},
        {"Invalid Channel Geometry", "", ""},
    };
    const CliRun jsonl = RunCli({"batch", "-", "--jobs", "2"}, rows);
    EXPECT_EQ(jsonl.status, 4);
    const CliRun csv = RunCli({"batch", "-", "--format", "csv", "--first-case", "101"}, rows);
    EXPECT_EQ(csv.status, 4);
    const std::vector<std::string> lines = Lines(jsonl.out);
    ASSERT_EQ(lines.size(), std::size(expected));
    std::string expectedErr;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("case " + std::to_string(i + 1));
        const QJsonObject error = ErrorOf(lines[i]);
        EXPECT_EQ(error.value("title").toString().toStdString(), expected[i].title);
        EXPECT_EQ(error.contains("field"), !expected[i].field.empty());
        EXPECT_EQ(error.value("field").toString().toStdString(), expected[i].field);
        if (!expected[i].field.empty()) {
            EXPECT_EQ(error.keys(), (QStringList{"field", "text", "title"}));
            // The member comes last in the error, its title and text as before.
            EXPECT_NE(lines[i].find("\", \"field\": \"" + expected[i].field + "\"}, \"values\": "),
                      std::string::npos);
        }
    }
    // Each message on one line, the case numbered as asked.
    const std::vector<std::string> messages = Lines(csv.err);
    ASSERT_EQ(messages.size(), std::size(expected) - 1);
    EXPECT_EQ(messages[0], "case 102: " + kInputError + " (column discharge)");
    EXPECT_EQ(messages[1],
              "case 103: Insufficient Input Data: All values for channel geometry must be entered  "
              "before calculating a water-surface profile. (column diameter)");
    EXPECT_EQ(messages[4].substr(0, 23), "case 106: Unknown error");
    EXPECT_TRUE(messages[4].ends_with(" locations. (column control_depth)")) << messages[4];
    EXPECT_EQ(messages[6],
              "case 108: Channel Type Unknown: 'oval' is not a channel type: use trapezoidal, circular, "
              "u-shaped or elongated-circular. (column shape)");
    EXPECT_EQ(messages[8], "case 110: Row Error: The row has 3 fields; the header names 9 columns.");
    EXPECT_EQ(messages[9].substr(0, 35), "case 111: Invalid Channel Geometry:");
    EXPECT_EQ(messages[9].find("(column"), std::string::npos);
}

TEST(CliRefusals, ServeNamesTheRefusedInputInItsErrorObject)
{
    const std::string compute =
        R"({"command": "compute", "shape": "circular", "length": "1000", "discharge": "10", )"
        R"("diameter": "3", "n": "0.013", "slope": "0.001")";
    const std::string culvert =
        R"({"command": "culvert", "diameter": "3", "length": "100", "slope": "0.02", "n": "0.013", )"
        R"("inlet": "concrete-square-headwall", "tailwater": "1")";
    const struct {
        std::string request;
        std::string title;
        std::string field;  // "" for none
    } cases[] = {
        {compute + R"(, "control_depth": "x"})", "Input Error", "controlDepth"},
        {compute + R"(, "side": "2"})", "", ""},
        {R"({"command": "compute", "shape": "circular", "length": 0, "discharge": 10, "diameter": 3, )"
         R"("n": 0.013, "slope": 0.001})",
         "Insufficient Input Data", "length"},
        {R"({"command": "analyze", "shape": "circular", "length": "1000", "discharge": "10", )"
         R"("diameter": "3", "n": "0.013", "slope": "0"})",
         "Slope Error", "invertSlope"},
        {R"({"command": "compute", "shape": "circular", "length": "1000", "discharge": "10", )"
         R"("diameter": "3", "n": "0.013", "slope": "0.001", "control-depth": "4"})",
         "Invalid Channel Geometry", ""},
        {culvert + R"(, "discharge": "2x"})", "Input Error", "discharge"},
        {culvert + R"(, "discharge": "20", "barrels": "0"})", "Culvert Error", ""},
        {R"({"command": "compute", "shape": "oval"})", "Request Error", ""},
    };
    std::string requests;
    for (const auto &c : cases)
        requests += c.request + "\n";
    const CliRun serve = RunCli({"serve"}, QByteArray::fromStdString(requests));
    EXPECT_EQ(serve.status, 0);
    EXPECT_EQ(serve.err, "");
    const std::vector<std::string> answers = Lines(serve.out);
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].request);
        const QJsonObject error = ErrorOf(answers[i]);
        EXPECT_EQ(error.value("title").toString().toStdString(), cases[i].title);
        EXPECT_EQ(error.contains("field"), !cases[i].field.empty());
        EXPECT_EQ(error.value("field").toString().toStdString(), cases[i].field);
    }
}

class CliFileRefusals : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write("bad.flo", "CIRCULAR CHANNEL\r\n");
        write("bad.csv", "shape,length,breadth\ncircular,1,1\n");
        write("locked.flo", "CIRCULAR CHANNEL\r\n");
        QFile::setPermissions(path("locked.flo"), QFileDevice::Permissions{});
        QDir(dir.path()).mkdir("folder.flo");
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(CliFileRefusals, EachCommandNamesAFileItCannotReadAndRefusesAMalformedOne)
{
    const auto cannotRead = [&](const char *command, const char *name, const char *reason) {
        return "sluvara-cli " + std::string(command) + ": cannot read '" + path(name).toStdString() +
               "': " + reason + "\n";
    };
    // The options each command needs besides its file.
    const struct {
        const char *command;
        QStringList options;
        std::string malformed;
    } commands[] = {
        {"show", {}, kGeneral},
        {"report", {"--output", path("r.pdf")}, kGeneral},
        {"plot", {"--output", path("p.png")}, kGeneral},
        {"batch",
         {},
         "sluvara-cli batch: unknown column 'breadth'\nTry 'sluvara-cli batch --help' for more "
         "information.\n"},
    };
    const bool root = ::geteuid() == 0;
    for (const auto &c : commands) {
        const bool batch = std::string(c.command) == "batch";
        const struct {
            const char *file;
            std::string err;
            bool skip;
        } files[] = {
            {"missing.flo", cannotRead(c.command, "missing.flo", "No such file or directory"), false},
            {"folder.flo", cannotRead(c.command, "folder.flo", "Is a directory"), false},
            // root reads any file: the row is only tried as anyone else.
            {"locked.flo", cannotRead(c.command, "locked.flo", "Permission denied"), root},
            {batch ? "bad.csv" : "bad.flo", c.malformed, false},
        };
        for (const auto &f : files) {
            SCOPED_TRACE(std::string(c.command) + " " + f.file);
            if (f.skip)
                continue;
            const CliRun run = RunCli(QStringList{c.command, path(f.file)} + c.options);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, f.err);
        }
    }
    EXPECT_FALSE(QFile::exists(path("r.pdf")));
    EXPECT_FALSE(QFile::exists(path("p.png")));
}

TEST_F(CliFileRefusals, UsageProblemsExitOneInEachCommand)
{
    for (const QStringList &arguments :
         {QStringList{"show"}, QStringList{"report", path("bad.flo")}, QStringList{"plot", path("bad.flo")},
          QStringList{"batch"}, QStringList{"show", path("bad.flo"), "--format", "xml"},
          QStringList{"batch", path("bad.csv"), "--jobs", "0"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Try 'sluvara-cli " + arguments[0].toStdString() + " --help'"),
                  std::string::npos)
            << run.err;
    }
}

TEST(CliRefusals, TopLevelHelpListsTheSummariesInOneColumn)
{
    const CliRun run = RunCli({"--help"});
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    std::size_t column = 0, commands = 0;
    for (const std::string &line : lines) {
        if (line.rfind("  ", 0) != 0 || line[2] == ' ')
            continue;
        const std::size_t summary = line.find_first_not_of(' ', line.find(' ', 2));
        if (column == 0)
            column = summary;
        EXPECT_EQ(summary, column) << line;
        EXPECT_EQ(line.substr(line.find(' ', 2), 2), "  ") << line;
        ++commands;
    }
    EXPECT_EQ(commands, 12u);
    EXPECT_NE(run.out.find("\n  culvert-curve  a culvert's headwater"), std::string::npos) << run.out;
}

}  // namespace
