// sluvara-cli batch end to end: each case must print what compute prints for
// the same texts, in input order whatever the number of threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct CliRun {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ShellQuoted(const std::string &arg)
{
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Per process, since ctest runs the tests side by side.
std::string TempPath(const std::string &name)
{
    return testing::TempDir() + "sluvara_batch_" + std::to_string(::getpid()) + "_" + name;
}

// Runs sluvara-cli with `args`, standard input from `input`.
CliRun RunCli(const std::vector<std::string> &args, const std::string &input = {})
{
    const std::string in = TempPath("stdin"), out = TempPath("stdout"), err = TempPath("stderr");
    WriteFile(in, input);
    std::string command = ShellQuoted(SLUVARA_CLI);
    for (const std::string &arg : args)
        command += " " + ShellQuoted(arg);
    command += " <" + ShellQuoted(in) + " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
    const int status = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    for (const std::string &path : {in, out, err})
        std::remove(path.c_str());
    return run;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string CsvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

struct Case {
    std::string shape, units, length, discharge, diameter, n, slope, control, side, name;
};

// Worked examples, both unit systems, every shape, mild and steep, each
// refusal of the input rules and two failing geometries (one failing in its
// first station row, one before any).
const std::vector<Case> kMixedCases = {
    {"trapezoidal", "english", "1000", "100", "10", "0.013", "0.001", "5", "2", ""},
    {"circular", "si", "500", "2", "1.5", "0.013", "0.01", "", "", "My \"pipe\", one"},
    {"u-shaped", "", "1000", "10", "3", "0.013", "0.001", "", "", ""},
    {"elongated-circular", "english", "1000", "10", "3", "0.013", "0.001", "0", "1", ""},
    {"trapezoidal", "si", "300", "10", "3", "0.013", "0.02", "0", "", "Kanal \xC3\x98 3 m\nline two"},
    {"circular", "english", "1000", "50", "3", "0.013", "0.05", "2.99", "", ""},
    {"trapezoidal", "", "0", "100", "10", "0.013", "0.001", "5", "2", ""},
    {"trapezoidal", "", "1a", "100", "10", "0.013", "0.001", "5", "2", ""},
    {"u-shaped", "si", "1000", "10", "3", "0.013", ".", "", "", ""},
    {"circular", "", "1000", "100", "3", "0.013", "0.001", "5", "", ""},
    {"trapezoidal", "english", "1000", "100", "10", "0.013", "0.001", "20", "-0.3", ""},
    {"elongated-circular", "si", "300", "1", "1", "0.013", "0.02", "1E39", "0.5", ""},
    {"CIRCULAR", "SI", "200", "1", "1.2", "0.013", "0.03", "0", "", ""},
    {"trapezoidal", "english", "1000", "100", "10", "0.013", "-0.001", "5", "1", ""},
};

// The header in an order of its own, to show the columns are found by name.
const char kMixedHeader[] = "name,slope,shape,n,length,units,discharge,side,diameter,control_depth";

std::string MixedCsv(const std::vector<Case> &cases, const std::string &lineEnd = "\r\n")
{
    std::string csv = std::string(kMixedHeader) + lineEnd;
    for (const Case &c : cases) {
        for (const std::string *field : {&c.name, &c.slope, &c.shape, &c.n, &c.length, &c.units, &c.discharge,
                                         &c.side, &c.diameter, &c.control}) {
            if (field != &c.name)
                csv += ',';
            csv += CsvField(*field);
        }
        csv += lineEnd;
    }
    return csv;
}

CliRun RunCompute(const Case &c, const std::string &format, const std::string &numbers = "texts")
{
    std::vector<std::string> args = {"compute",     "--shape",   c.shape,      "--length", c.length,
                                     "--discharge", c.discharge, "--diameter", c.diameter, "--n",
                                     c.n,           "--slope",   c.slope,      "--format", format,
                                     "--numbers",   numbers};
    for (const auto &[option, value] : {std::pair{"--units", &c.units},
                                        {"--control-depth", &c.control},
                                        {"--side", &c.side},
                                        {"--name", &c.name}}) {
        if (!value->empty()) {
            args.push_back(option);
            args.push_back(*value);
        }
    }
    return RunCli(args);
}

// The values member of a case that has no numbers (a trapezoid's third input is its width).
std::string NoValues(bool trapezoid = false)
{
    return std::string(", \"values\": {\"inputs\": {\"length\": null, \"discharge\": null, \"") +
           (trapezoid ? "width" : "diameter") +
           "\": null, \"manningsN\": null, \"invertSlope\": null, \"controlDepth\": null, \"side\": null}, "
           "\"normalDepth\": null, \"normalArea\": null, \"criticalDepth\": null, "
           "\"criticalArea\": null, \"controlDepth\": null, \"stations\": []}";
}
const std::string kNoValues = NoValues();

// compute's message of a refusal cut from the option it names after it
// (" (--n)"): the message and the option without its dashes ("" for none).
std::pair<std::string, std::string> SplitOption(const std::string &err)
{
    const bool lineEnd = !err.empty() && err.back() == '\n';
    const std::string body = err.substr(0, err.size() - (lineEnd ? 1 : 0));
    const std::size_t at = body.rfind(" (--");
    if (at == std::string::npos || body.back() != ')')
        return {err, ""};
    return {body.substr(0, at) + (lineEnd ? "\n" : ""), body.substr(at + 4, body.size() - at - 5)};
}

// A batch names an option's input by its column, and by its member in json.
std::string ColumnOf(const std::string &option)
{
    if (option == "width")
        return "diameter";
    return option == "control-depth" ? "control_depth" : option;
}

std::string JsonNameOf(const std::string &option)
{
    const std::string column = ColumnOf(option);
    return column == "n"               ? "manningsN"
           : column == "slope"         ? "invertSlope"
           : column == "control_depth" ? "controlDepth"
                                       : column;
}

// The object of a case that compute refuses (it prints no object, only the
// message): the texts as typed, nothing computed, compute's message, and the
// input compute named.

std::string RefusedObject(const Case &c, const std::string &err)
{
    const auto [computeErr, option] = SplitOption(err);
    const std::string lower = c.shape == "CIRCULAR" ? "circular" : c.shape;
    const std::string defaultName = lower == "trapezoidal" ? "Trapezoidal Channel"
                                    : lower == "circular"  ? "Circular Channel"
                                    : lower == "u-shaped"  ? "U-shaped Channel"
                                                           : "Elongated Circular Channel";
    const std::size_t colon = computeErr.find(": ");
    std::string text = computeErr.substr(colon + 2);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::string escaped;
    for (char ch : text)
        escaped += ch == '\n' ? std::string("\\r") : std::string(1, ch);
    auto member = [](const char *name, const std::string &value) {
        return "\"" + std::string(name) + "\": \"" + value + "\"";
    };
    return "{" + member("shape", lower) + ", " +
           member("units", c.units == "si" || c.units == "SI" ? "si" : "english") + ", " +
           member("channelName", c.name.empty() ? defaultName : c.name) + ", \"inputs\": {" +
           member("length", c.length) + ", " + member("discharge", c.discharge) + ", " +
           member("diameter", c.diameter) + ", " + member("manningsN", c.n) + ", " +
           member("invertSlope", c.slope) + ", " + member("controlDepth", c.control) + ", " +
           member("side", c.side) +
           "}, \"outputs\": {\"normalDepth\": \"\", \"normalArea\": \"\", "
           "\"criticalDepth\": \"\", \"criticalArea\": \"\", \"control\": \"\"}, "
           "\"stations\": [], \"error\": {" +
           member("title", computeErr.substr(0, colon)) + ", " + member("text", escaped) +
           (option.empty() ? "" : ", " + member("field", JsonNameOf(option))) + "}" +
           NoValues(lower == "trapezoidal") + "}";
}

TEST(Batch, JsonlMatchesComputeCaseByCase)
{
    const std::string input = MixedCsv(kMixedCases);
    const std::string path = TempPath("mixed.csv");
    WriteFile(path, input);

    std::vector<std::string> expected;
    bool someBad = false;
    for (std::size_t i = 0; i < kMixedCases.size(); ++i) {
        const CliRun compute = RunCompute(kMixedCases[i], "json");
        ASSERT_TRUE(compute.status == 0 || compute.status == 2 || compute.status == 3)
            << "case " << i + 1 << ": " << compute.err;
        someBad = someBad || compute.status != 0;
        std::string object = compute.status == 2 ? RefusedObject(kMixedCases[i], compute.err) : compute.out;
        if (!object.empty() && object.back() == '\n')
            object.pop_back();
        ASSERT_EQ(object.substr(0, 1), "{") << "case " << i + 1;
        expected.push_back("{\"case\": " + std::to_string(i + 1) + ", " + object.substr(1));
    }
    ASSERT_TRUE(someBad);

    for (const char *jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        const CliRun batch = RunCli({"batch", path, "--jobs", jobs});
        EXPECT_EQ(batch.status, 4);
        EXPECT_EQ(batch.err, "");
        const std::vector<std::string> lines = Lines(batch.out);
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], expected[i]);
        EXPECT_EQ(batch.out.back(), '\n');
    }
}

TEST(Batch, CsvMatchesComputeCaseByCase)
{
    const std::string path = TempPath("mixed-lf.csv");
    WriteFile(path, MixedCsv(kMixedCases, "\n"));
    for (const std::string numbers : {"texts", "full"}) {
        SCOPED_TRACE("--numbers " + numbers);

        std::string expectedOut = "case,Distance,Depth,Energy,Area,Velocity,Top,F+M\n";
        std::string expectedErr;
        bool someStationsOfAFailure = false;
        for (std::size_t i = 0; i < kMixedCases.size(); ++i) {
            const std::string number = std::to_string(i + 1);
            const CliRun compute = RunCompute(kMixedCases[i], "csv", numbers);
            // A refused case prints no csv at all; the others the header first.
            const std::vector<std::string> lines = Lines(compute.out);
            ASSERT_EQ(lines.empty(), compute.status == 2) << "case " << number;
            for (std::size_t line = 1; line < lines.size(); ++line)
                expectedOut += number + "," + lines[line] + "\n";
            if (compute.status != 0) {
                // compute prints the message's carriage returns as line breaks;
                // a batch keeps each message on one line.
                auto [message, option] = SplitOption(compute.err);
                if (!message.empty() && message.back() == '\n')
                    message.pop_back();
                for (char &c : message)
                    c = c == '\n' ? ' ' : c;
                if (!option.empty())
                    message += " (column " + ColumnOf(option) + ")";
                expectedErr += "case " + number + ": " + message + "\n";
                someStationsOfAFailure = someStationsOfAFailure || (compute.status == 3 && lines.size() > 1);
            }
        }
        ASSERT_TRUE(someStationsOfAFailure);

        for (const char *jobs : {"1", "4"}) {
            SCOPED_TRACE(std::string("--jobs ") + jobs);
            const CliRun batch =
                RunCli({"batch", path, "--format", "csv", "--jobs", jobs, "--numbers", numbers});
            EXPECT_EQ(batch.status, 4);
            EXPECT_EQ(batch.out, expectedOut);
            EXPECT_EQ(batch.err, expectedErr);
        }
    }
}

TEST(Batch, CsvReportsEachRefusalOnOneLine)
{
    // The exact lines a user sees, including a message with empty lines.
    const CliRun batch = RunCli({"batch", "-", "--format", "csv"},
                                "shape,length,discharge,diameter,n,slope\n"
                                "circular,1000,100,3,0.013,0\n"
                                "circular,1000,0,3,0.013,0.001\n");
    EXPECT_EQ(batch.status, 4);
    EXPECT_EQ(batch.out, "case,Distance,Depth,Energy,Area,Velocity,Top,F+M\n");
    EXPECT_EQ(batch.err,
              "case 1: Slope Error: The invert slope is used in the denominator of the profile "
              "calculations, so, it cannot be zero.  You can use 0.000001 to approximate a "
              "horizontal invert. (column slope)\n"
              "case 2: Insufficient Input Data: All values for channel geometry must be entered  "
              "before calculating a water-surface profile. (column discharge)\n");
}

TEST(Batch, RefusesRowsThatAreNoCaseAndGoesOn)
{
    const std::string input =
        "shape,units,length,discharge,diameter,n,slope,name\n"
        "hexagonal,,1000,100,3,0.013,0.001,\n"
        "circular,metric,1000,100,3,0.013,0.001,Culvert 7\n"
        "circular,,1000,100\n"
        "circular,english,1000,10,3,0.013,0.001,\n"
        "\"shape\x01with a very long text that goes on and on\",,1,1,1,1,1,\n";
    const std::string empty =
        "\"inputs\": {\"length\": \"\", \"discharge\": \"\", \"diameter\": \"\", \"manningsN\": \"\", "
        "\"invertSlope\": \"\", \"controlDepth\": \"\", \"side\": \"\"}";
    const std::string noOutputs =
        "\"outputs\": {\"normalDepth\": \"\", \"normalArea\": \"\", \"criticalDepth\": \"\", "
        "\"criticalArea\": \"\", \"control\": \"\"}, \"stations\": []";
    const CliRun batch = RunCli({"batch", "-", "--jobs", "2"}, input);
    EXPECT_EQ(batch.status, 4);
    const std::vector<std::string> lines = Lines(batch.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "{\"case\": 1, \"shape\": \"\", \"units\": \"english\", \"channelName\": \"\", "
              "\"inputs\": {\"length\": \"1000\", \"discharge\": \"100\", \"diameter\": \"3\", "
              "\"manningsN\": \"0.013\", \"invertSlope\": \"0.001\", \"controlDepth\": \"\", "
              "\"side\": \"\"}, " +
                  noOutputs +
                  ", \"error\": {\"title\": \"Channel Type Unknown\", "
                  "\"text\": \"'hexagonal' is not a channel type: use trapezoidal, circular, u-shaped "
                  "or elongated-circular.\", \"field\": \"shape\"}" +
                  kNoValues + "}");
    EXPECT_EQ(lines[1],
              "{\"case\": 2, \"shape\": \"circular\", \"units\": \"english\", "
              "\"channelName\": \"Culvert 7\", "
              "\"inputs\": {\"length\": \"1000\", \"discharge\": \"100\", \"diameter\": \"3\", "
              "\"manningsN\": \"0.013\", \"invertSlope\": \"0.001\", \"controlDepth\": \"\", "
              "\"side\": \"\"}, " +
                  noOutputs +
                  ", \"error\": {\"title\": \"Units Unknown\", "
                  "\"text\": \"'metric' is not a unit system: use english or si.\", \"field\": \"units\"}" +
                  kNoValues + "}");
    EXPECT_EQ(lines[2], "{\"case\": 3, \"shape\": \"\", \"units\": \"english\", \"channelName\": \"\", " +
                            empty + ", " + noOutputs +
                            ", \"error\": {\"title\": \"Row Error\", "
                            "\"text\": \"The row has 4 fields; the header names 8 columns.\"}" +
                            kNoValues + "}");
    EXPECT_NE(lines[3].find("\"error\": null, \"values\": {\"inputs\": {\"length\": "), std::string::npos)
        << lines[3];
    EXPECT_NE(lines[4].find("\"text\": \"'shape?with a very long text that goes on...' is not a "
                            "channel type"),
              std::string::npos)
        << lines[4];
}

TEST(Batch, RefusesOverlongAndUnclosedRowsOnStandardError)
{
    const std::string header = "shape,length,discharge,diameter,n,slope\n";
    const std::string good = "circular,1000,10,3,0.013,0.001\n";
    const CliRun batch =
        RunCli({"batch", "-", "--format", "csv", "--jobs", "2"},
               header + std::string(5000, ',') + "\n" + good + "circular,1000,10,3,0.013,\"0.001\n" + good);
    EXPECT_EQ(batch.status, 4);
    EXPECT_EQ(batch.err,
              "case 1: Row Error: The row is too long: more than 1048576 bytes or 4096 fields.\n"
              "case 3: Row Error: The input ends inside a quoted field of this row.\n");
    // Case 2 computed; the unclosed quote took the last row into case 3.
    EXPECT_NE(batch.out.find("\n2,0.00,"), std::string::npos);
    EXPECT_EQ(batch.out.find("\n4,"), std::string::npos);
}

TEST(Batch, RefusesABadHeaderBeforeAnyCase)
{
    const std::string row = "\ncircular,1000,10,3,0.013,0.001\n";
    const struct {
        std::string input;
        std::string firstLine;
    } cases[] = {
        {"shape,length,discharge,breadth,n,slope" + row, "sluvara-cli batch: unknown column 'breadth'"},
        {"shape,length,discharge,diameter,n,Slope" + row, "sluvara-cli batch: unknown column 'Slope'"},
        {"shape,length,discharge,diameter,n" + row, "sluvara-cli batch: missing column 'slope'"},
        {"length,discharge,diameter,n,slope" + row, "sluvara-cli batch: missing column 'shape'"},
        {"shape,length,discharge,diameter,n,slope,n" + row, "sluvara-cli batch: column 'n' appears twice"},
        {"shape,length,discharge,diameter,n,slope,width" + row,
         "sluvara-cli batch: columns 'diameter' and 'width' name the same input"},
        {"shape,length,discharge,diameter,n,slope,control_depth,control-depth" + row,
         "sluvara-cli batch: columns 'control_depth' and 'control-depth' name the same input"},
        {"shape,length,discharge,diameter,n,slope," + row, "sluvara-cli batch: unknown column ''"},
        {"", "sluvara-cli batch: the input has no header line"},
        {"\n\n", "sluvara-cli batch: the input has no header line"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        for (const char *format : {"jsonl", "csv"}) {
            const CliRun batch = RunCli({"batch", "-", "--format", format}, c.input);
            EXPECT_EQ(batch.status, 2);
            EXPECT_EQ(batch.out, "");
            EXPECT_EQ(batch.err, c.firstLine + "\nTry 'sluvara-cli batch --help' for more information.\n");
        }
    }
}

TEST(Batch, AcceptsAByteOrderMarkAndLeavesOutOptionalColumns)
{
    // No units, control depth, side or name column: english, empty fields,
    // the shape's default name, as compute without those options.
    const Case c = {"trapezoidal", "", "1000", "100", "10", "0.013", "0.001", "", "", ""};
    const CliRun compute = RunCompute(c, "json");
    ASSERT_EQ(compute.status, 0) << compute.err;
    const CliRun batch = RunCli({"batch", "-"},
                                "\xEF\xBB\xBFslope,n,diameter,discharge,length,shape\n"
                                "0.001,0.013,10,100,1000,trapezoidal\n");
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.err, "");
    EXPECT_EQ(batch.out, "{\"case\": 1, " + compute.out.substr(1));
}

TEST(Batch, TakesComputesOptionNamesAsColumnNames)
{
    const std::string csv = MixedCsv(kMixedCases);
    std::string optionNamed = csv;
    const std::string header = kMixedHeader;
    optionNamed.replace(0, header.size(),
                        "name,slope,shape,n,length,units,discharge,side,width,control-depth");
    for (const char *format : {"jsonl", "csv"}) {
        SCOPED_TRACE(format);
        const CliRun columns = RunCli({"batch", "-", "--format", format}, csv);
        const CliRun options = RunCli({"batch", "-", "--format", format}, optionNamed);
        EXPECT_EQ(columns.status, 4);
        EXPECT_EQ(options.status, columns.status);
        EXPECT_EQ(options.out, columns.out);
        EXPECT_EQ(options.err, columns.err);
        EXPECT_NE(options.out.find("211.44"), std::string::npos);
    }
}

TEST(Batch, ExitStatuses)
{
    const std::string good = TempPath("good.csv");
    WriteFile(good,
              "shape,length,discharge,diameter,n,slope\n"
              "circular,1000,10,3,0.013,0.001\n"
              "u-shaped,1000,10,3,0.013,0.001\n");
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"batch", good}, 0},
        {{"batch", good, "--format", "csv", "--jobs", "3"}, 0},
        {{"batch", good, "--format=csv", "--jobs=2"}, 0},
        {{"batch"}, 1},
        {{"batch", TempPath("no-such-file.csv")}, 2},
        {{"batch", good, good}, 1},
        {{"batch", good, "--jobs", "0"}, 1},
        {{"batch", good, "--jobs", "two"}, 1},
        {{"batch", good, "--jobs"}, 1},
        {{"batch", good, "--format", "json"}, 1},
        {{"batch", good, "--output"}, 1},
    };
    for (const auto &c : cases) {
        std::string line;
        for (const std::string &arg : c.args)
            line += arg + " ";
        SCOPED_TRACE(line);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 1) {
            EXPECT_EQ(run.out, "");
        }
    }
    // Output that cannot be written is not a success, with one job or several.
    for (const char *jobs : {"1", "3"}) {
        const std::string err = TempPath("full-stderr");
        const std::string command = ShellQuoted(SLUVARA_CLI) + " batch " + ShellQuoted(good) + " --jobs " +
                                    jobs + " >/dev/full 2>" + ShellQuoted(err);
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5) << jobs;
        EXPECT_EQ(ReadFile(err),
                  "sluvara-cli batch: writing the results failed: "
                  "No space left on device\n");
        std::remove(err.c_str());
    }

    const CliRun header = RunCli({"batch", "-"}, "shape,length,discharge,diameter,n,slope\n");
    EXPECT_EQ(header.status, 0);
    EXPECT_EQ(header.out, "");
}

TEST(Batch, KeepsInputOrderAcrossManyChunksAndThreads)
{
    // Enough cases for many chunks in flight; the refused ones are scattered
    // so that chunks take different times.
    std::string input = "shape,units,length,discharge,diameter,n,slope,control_depth,side,name\n";
    const char *rows[] = {
        "trapezoidal,english,1000,%d,10,0.013,0.001,5,2,t%d",
        "circular,si,200,1,1.2,0.013,0.03,0,,c%d",
        "u-shaped,english,%d,10,3,0.013,0.001,2.5,,u%d",
        "elongated-circular,english,1000,15,3,0.013,0.001,3,1,e%d",
        "hex,,1,1,1,1,1,,,h%d",
        "circular,,1000,100,3,0.013,0.001,5,,f%d",
    };
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        char row[128];
        const int kind = (i * 7 + i / 13) % 6;
        if (kind == 0 || kind == 2)
            std::snprintf(row, sizeof row, rows[kind], 90 + i % 20, i + 1);
        else
            std::snprintf(row, sizeof row, rows[kind], i + 1);
        input += row;
        input += '\n';
    }
    const std::string path = TempPath("many.csv");
    WriteFile(path, input);

    for (const char *format : {"jsonl", "csv"}) {
        SCOPED_TRACE(format);
        const CliRun one = RunCli({"batch", path, "--format", format, "--jobs", "1"});
        EXPECT_EQ(one.status, 4);
        const CliRun seven = RunCli({"batch", "-", "--format", format, "--jobs", "7"}, input);
        EXPECT_EQ(seven.status, 4);
        EXPECT_EQ(seven.out, one.out);
        EXPECT_EQ(seven.err, one.err);
        if (std::string(format) == "jsonl") {
            const std::vector<std::string> lines = Lines(one.out);
            ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                const std::string number = std::to_string(i + 1);
                const int kind = (i * 7 + i / 13) % 6;
                ASSERT_EQ(lines[i].rfind("{\"case\": " + number + ", ", 0), 0u) << lines[i];
                // The row's own name: its object was not swapped with another row's.
                ASSERT_NE(
                    lines[i].find("\"channelName\": \"" + std::string(1, "tcuehf"[kind]) + number + "\""),
                    std::string::npos)
                    << lines[i];
            }
        }
    }
}

}  // namespace

namespace {

// sluvara-cli batch - fed by a shell pipeline, so that the input can be endless.
CliRun RunBatchAfter(const std::string &pipeline, const std::vector<std::string> &args)
{
    const std::string out = TempPath("stdout"), err = TempPath("stderr");
    std::string command = "(" + pipeline + ") | " + ShellQuoted(SLUVARA_CLI) + " batch -";
    for (const std::string &arg : args)
        command += " " + ShellQuoted(arg);
    command += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
    const int status = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

}  // namespace

TEST(Batch, InputWithNoLineEndInSightEnds)
{
    // No header line end within its limit: refused, at once.
    const CliRun zeros = RunCli({"batch", "/dev/zero"});
    EXPECT_EQ(zeros.status, 2);
    EXPECT_EQ(Lines(zeros.err).at(0),
              "sluvara-cli batch: the header line is too long: more than "
              "1048576 bytes or 4096 fields");
    EXPECT_EQ(zeros.out, "");

    // A row, or a quoted field, that never ends: "Row Error", and the batch ends there.
    const std::string header =
        "printf 'shape,length,discharge,diameter,n,slope\\ncircular,1000,10,3,0.013,0.001\\n'";
    for (const char *endless : {"; cat /dev/zero", "; printf '\"'; cat /dev/zero"}) {
        SCOPED_TRACE(endless);
        const CliRun batch = RunBatchAfter(header + endless, {"--format", "csv", "--jobs", "3"});
        EXPECT_EQ(batch.status, 4);
        EXPECT_EQ(batch.err,
                  "case 2: Row Error: The row is too long: more than 1048576 bytes or 4096 fields.\n"
                  "sluvara-cli batch: case 2 has no line end within 68157440 bytes; the rest of the "
                  "input is not read\n");
        EXPECT_EQ(batch.out.rfind("case,Distance,", 0), 0u);
        EXPECT_NE(batch.out.find("\n1,0.00,"), std::string::npos);
        EXPECT_EQ(batch.out.find("\n2,"), std::string::npos);
    }
}

TEST(Batch, AcceptsAByteOrderMarkBeforeAQuotedHeader)
{
    const CliRun plain = RunCli({"batch", "-"},
                                "shape,length,discharge,diameter,n,slope\n"
                                "circular,1000,10,3,0.013,0.001\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const CliRun quoted = RunCli({"batch", "-"},
                                 "\xEF\xBB\xBF\"shape\",\"length\",discharge,diameter,n,slope\r\n"
                                 "circular,1000,10,3,0.013,0.001\r\n");
    EXPECT_EQ(quoted.status, 0);
    EXPECT_EQ(quoted.err, "");
    EXPECT_EQ(quoted.out, plain.out);
}

TEST(Batch, ARefusalsFieldGoesIntoItsErrorObjectWhateverTheNameHolds)
{
    // A name that reads like the error object itself, braces and escapes
    // included, is a string: the field still lands in the error object.
    const CliRun batch =
        RunCli({"batch", "-"},
               "shape,length,discharge,diameter,n,slope,name\n"
               "circular,1000,1a,3,0.013,0.001,\"x\"\"error\"\": {\"\"t\"\": \"\"}\\\"\"}\"\n"
               "\"o}\"\"val\",1000,10,3,0.013,0.001,\n");
    EXPECT_EQ(batch.status, 4);
    const std::string name = R"("channelName": "x\"error\": {\"t\": \"}\\\"}")";
    EXPECT_NE(batch.out.find(name), std::string::npos) << batch.out;
    EXPECT_NE(
        batch.out.find("\"error\": {\"title\": \"Input Error\", \"text\": \"Only numbers can be used in "
                       "this field.\", \"field\": \"discharge\"}, \"values\": "),
        std::string::npos)
        << batch.out;
    // A brace and a quote in the error's own text.
    EXPECT_NE(batch.out.find("\"text\": \"'o}\\\"val' is not a channel type: use trapezoidal, circular, "
                             "u-shaped or elongated-circular.\", \"field\": \"shape\"}, \"values\": "),
              std::string::npos)
        << batch.out;
}
