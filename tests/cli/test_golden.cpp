// Byte-identity of compute, show and batch against a record of what an
// earlier build printed for a large table of cases (tests/cli/golden: the
// cases, and a hash of every output; make-golden.py says how it was made).
// Every row is checked in process through the functions compute and show
// print with; the batch runs whole; every tenth row also runs compute and
// show as programs, status and messages included. The record holds the json
// as it was before the "values" member: each json output must give those
// bytes with the member taken out, and the member's numbers must be the exact
// floats of an in-process computation of the same case (a show's: the floats
// of its texts), each written shortest. The record also holds the refusals
// as they were before they named their input: compute's message must give
// those bytes without its " (--discharge)", a batch's csv message without
// its " (column discharge)" and its json without the error's "field", and
// the input named must be the one the case layer names.
#include "cases/batchpipeline.h"
#include "cases/caseinput.h"
#include "cases/computecase.h"
#include "cases/csvreader.h"
#include "cases/refusals.h"
#include "cli/output.h"

#include "engine/profile/shapes.h"
#include "files/floformat.h"
#include "files/profileformats.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace sluvara;
using namespace sluvara::cases;
using namespace sluvara::cli;

namespace {

const std::string kDir = SLUVARA_GOLDEN_DIR;
const char *const kFormats[] = {"text", "csv", "json", "flo"};

std::string Hash(std::string_view data)
{
    if (data.empty())
        return "-";
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const unsigned char c : data)
        h = (h ^ c) * 0x100000001b3u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(h & 0xFFFFFFFFu));
    return text;
}

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

std::string Token(const ProgramRun &run)
{
    return std::to_string(run.status) + ":" + Hash(run.out) + ":" + Hash(run.err);
}

std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs `argv` with no shell, standard input empty, the outputs caught in files.
ProgramRun Spawn(const std::vector<std::string> &args, const std::string &scratch)
{
    const std::string out = scratch + ".out", err = scratch + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

// The golden record: "batch FORMAT token" lines, then one line per row of
// "N key=value ...".
struct Golden {
    std::map<std::string, std::string> batch;
    std::vector<std::map<std::string, std::string>> rows;
};

Golden ReadGolden()
{
    Golden golden;
    const std::string command = "gzip -dc '" + kDir + "/golden.txt.gz'";
    std::FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return golden;
    std::string text;
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;)
        text.append(block, n);
    ::pclose(pipe);

    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "batch") {
            std::string format, token;
            words >> format >> token;
            golden.batch[format] = token;
            continue;
        }
        std::map<std::string, std::string> row;
        for (std::string word; words >> word;) {
            const std::size_t equals = word.find('=');
            row[word.substr(0, equals)] = word.substr(equals + 1);
        }
        golden.rows.push_back(std::move(row));
    }
    return golden;
}

struct Row {
    std::map<std::string, std::string> field;  // by column name; empty when the row is no case
    bool isCase = false;
};

std::vector<Row> ReadCases()
{
    const int fd = ::open((kDir + "/cases.csv").c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<Row> rows;
    if (fd < 0)
        return rows;
    CsvReader reader(fd);
    CsvRecord header, record;
    reader.next(header);
    while (reader.next(record)) {
        Row row;
        if (record.size == header.size && !record.tooLong && !record.unclosedQuote) {
            for (std::size_t i = 0; i < record.size; ++i)
                row.field[header.fields[i]] = record.fields[i];
            const std::string &units = row.field["units"];
            row.isCase = ShapeFromName(row.field["shape"]) && (units.empty() || UnitsFromName(units));
        }
        rows.push_back(std::move(row));
    }
    ::close(fd);
    return rows;
}

std::vector<std::string> ComputeArguments(std::size_t number, Row &row, const char *format)
{
    const std::string &shape = row.field["shape"];
    std::vector<std::string> args = {SLUVARA_CLI, "compute", "--shape=" + shape};
    if (!row.field["units"].empty())
        args.push_back("--units=" + row.field["units"]);
    args.push_back("--length=" + row.field["length"]);
    args.push_back("--discharge=" + row.field["discharge"]);
    const bool width = ShapeFromName(shape) == ChannelShape::Trapezoidal && number % 2 == 1;
    args.push_back((width ? "--width=" : "--diameter=") + row.field["diameter"]);
    args.push_back("--n=" + row.field["n"]);
    args.push_back("--slope=" + row.field["slope"]);
    for (const auto &[option, column] : {std::pair{"--control-depth=", "control_depth"},
                                         std::pair{"--side=", "side"}, std::pair{"--name=", "name"}})
        if (!row.field[column].empty())
            args.push_back(option + row.field[column]);
    args.push_back(std::string("--format=") + format);
    return args;
}

CaseInput InputOf(Row &row)
{
    CaseInput input;
    input.shape = *ShapeFromName(row.field["shape"]);
    if (!row.field["units"].empty())
        input.units = *UnitsFromName(row.field["units"]);
    input.fields = {row.field["length"], row.field["discharge"],     row.field["diameter"], row.field["n"],
                    row.field["slope"],  row.field["control_depth"], row.field["side"]};
    if (!row.field["name"].empty()) {
        std::string name;
        for (const char c : row.field["name"])
            if (c != '\r' && c != '\n')
                name += c;
        input.name = name;
    }
    return input;
}

// A json output cut into the bytes it had without its last member "values"
// and that member's text. (A string's quote is always escaped, so the key's
// text cannot come from a string.)
struct SplitJson {
    std::string old;
    std::string values;  // empty when there was no such member
};

SplitJson SplitValues(const std::string &json)
{
    static const std::string kKey = ", \"values\": ";
    const std::size_t at = json.rfind(kKey);
    const std::size_t end = json.size() - (json.ends_with('\n') ? 1 : 0);
    if (at == std::string::npos || end == 0 || json[end - 1] != '}')
        return {json, {}};
    const std::size_t start = at + kKey.size();
    return {json.substr(0, at) + json.substr(end - 1), json.substr(start, end - 1 - start)};
}

// Output cut into the bytes it had before a refusal named its input, and
// the name (empty when there was none).
struct SplitField {
    std::string old;
    std::string field;
};

// A json line (without its values member) whose error object ends with
// "field": "name".
SplitField SplitJsonField(const std::string &json)
{
    static const std::string kKey = ", \"field\": \"";
    const std::size_t at = json.rfind(kKey);
    if (at == std::string::npos || !json.ends_with("\"}}"))
        return {json, {}};
    const std::size_t start = at + kKey.size();
    const std::string field = json.substr(start, json.size() - 3 - start);
    if (field.find('"') != std::string::npos)
        return {json, {}};
    return {json.substr(0, at) + "}}", field};
}

// A message, its line end included, that ends with " (`where`name)".
SplitField SplitMessageField(const std::string &message, const std::string &where)
{
    const std::string lead = " (" + where;
    const bool lineEnd = message.ends_with('\n');
    const std::string_view body(message.data(), message.size() - (lineEnd ? 1 : 0));
    const std::size_t at = body.rfind(lead);
    if (at == std::string::npos || !body.ends_with(')'))
        return {message, {}};
    const std::size_t start = at + lead.size();
    const std::string field(body.substr(start, body.size() - 1 - start));
    if (field.empty() || field.find_first_of(" ()") != std::string::npos)
        return {message, {}};
    return {std::string(body.substr(0, at)) + (lineEnd ? "\n" : ""), field};
}

// A whole jsonl output, each line without its values member, and the error's
// field of each line ("" where it has none).
std::string WithoutValues(const std::string &jsonl, std::vector<std::string> *fields = nullptr)
{
    std::string old;
    std::istringstream lines(jsonl);
    for (std::string line; std::getline(lines, line);) {
        const SplitField split = SplitJsonField(SplitValues(line).old);
        old += split.old + "\n";
        if (fields)
            fields->push_back(split.field);
    }
    return old;
}

// compute's option of the input a refused case is about, as it was given
// ("--width" for the diameter of a trapezoid given so); "" for none.
std::string RefusedOption(const CaseResult &result, bool width)
{
    const auto column = RefusedColumn(result.outcome, result.message, result.profile);
    if (!column)
        return {};
    if (*column == BatchColumn::Diameter && width)
        return "--width";
    return std::string("--") + CaseOptionName(static_cast<CaseOption>(*column));
}

// Each row of the cases file as the batch computes it, in the case layer.
std::vector<CaseResult> BatchRowsInProcess()
{
    std::vector<CaseResult> results;
    const int fd = ::open((kDir + "/cases.csv").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return results;
    CsvReader reader(fd);
    CsvRecord record;
    std::string error;
    reader.next(record);
    const std::optional<BatchHeader> header = ParseBatchHeader(record, error);
    while (header && reader.next(record))
        results.push_back(ComputeBatchRow(*header, record));
    ::close(fd);
    return results;
}

using Numbers = std::vector<std::optional<float>>;

// The values member read back: its keys in order and its numbers in order
// (nullopt for null). False when a number is not written shortest
// round-trip or a token is not one a values member holds.
bool ReadValues(const std::string &text, std::vector<std::string> &keys, Numbers &numbers)
{
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            keys.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (text.compare(i, 4, "null") == 0) {
            numbers.push_back(std::nullopt);
            i += 4;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t end = text.find_first_of(",]}", i);
            const std::string token = text.substr(i, end - i);
            float value = 0;
            const auto parsed = std::from_chars(token.data(), token.data() + token.size(), value);
            if (parsed.ec != std::errc() || parsed.ptr != token.data() + token.size())
                return false;
            char shortest[32];
            const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
            if (std::string(shortest, written.ptr) != token)
                return false;
            numbers.push_back(value);
            i = end;
        } else if (std::string_view("{}[],: ").find(c) != std::string_view::npos) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// The numbers a values member of `values` must hold, in order: the seven
// inputs, the five results, then every station's seven cells (nullopt for one
// left empty).
Numbers NumbersOf(const ProfileValues &values)
{
    Numbers numbers(values.inputs.begin(), values.inputs.end());
    numbers.insert(numbers.end(), {values.normalDepth, values.normalArea, values.criticalDepth,
                                   values.criticalArea, values.controlDepth});
    for (const ProfileValues::Station &station : values.writtenStations())
        for (int c = 0; c < ProfileTable::kColumns; ++c)
            numbers.push_back(c < station.cells
                                  ? std::optional<float>(station.values[static_cast<std::size_t>(c)])
                                  : std::nullopt);
    return numbers;
}

// The same for a profile known by its texts: each text's float.
Numbers NumbersOfTexts(const ProfileRecord &profile)
{
    const auto number = [](const std::string &text) -> std::optional<float> {
        float value = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
            return std::nullopt;
        return value;
    };
    const ProfileOutputs &o = profile.outputs;
    const FieldTexts &in = profile.inputs;
    Numbers numbers = {number(in.length),
                       number(in.discharge),
                       number(in.diameterOrWidth),
                       number(in.manningsN),
                       number(in.invertSlope),
                       number(in.controlDepth),
                       HasSideField(profile.shape) ? number(in.side) : std::nullopt};
    numbers.insert(numbers.end(), {number(o.normalDepth), number(o.normalArea), number(o.criticalDepth),
                                   number(o.criticalArea), number(profile.inputs.controlDepth)});
    for (const auto &row : profile.rows)
        for (const std::string &cell : row)
            numbers.push_back(number(cell));
    return numbers;
}

// Empty when `valuesText` holds exactly `expected`, bit for bit; else what differs.
// The keys in order: the inputs' (a trapezoid's third is its width), the
// results', "stations".
std::string ValuesProblem(const std::string &valuesText, const Numbers &expected, ChannelShape shape)
{
    const std::string size = shape == ChannelShape::Trapezoidal ? "width" : "diameter";
    const std::vector<std::string> kKeys = {"inputs",       "length",      "discharge",     size,
                                            "manningsN",    "invertSlope", "controlDepth",  "side",
                                            "normalDepth",  "normalArea",  "criticalDepth", "criticalArea",
                                            "controlDepth", "stations"};
    std::vector<std::string> keys;
    Numbers numbers;
    if (!ReadValues(valuesText, keys, numbers))
        return "not numbers written shortest: " + valuesText;
    if (keys != kKeys)
        return "other members: " + valuesText;
    const auto bits = [](const std::optional<float> &value) {
        return value ? std::optional<std::uint32_t>(std::bit_cast<std::uint32_t>(*value)) : std::nullopt;
    };
    if (numbers.size() != expected.size())
        return "another count of numbers: " + valuesText;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (bits(numbers[i]) != bits(expected[i]))
            return "number " + std::to_string(i) + " differs: " + valuesText;
    return {};
}

std::string MessageLine(const Message &message)
{
    return MessageLines(message) + "\n";
}

std::string Printed(const ProfileRecord &profile, const std::optional<Message> &error,
                    const std::string &format, const ProfileValues &values)
{
    if (format == "csv")
        return StationsCsv(profile);
    if (format == "json")
        return ProfileJson(profile, error, &values) + "\n";
    if (format == "flo")
        return WriteProfileFile(profile);
    return ProfileText(profile);
}

// What compute prints, from the same functions it prints with.
ProgramRun ComputeInProcess(const CaseResult &result, const std::string &format)
{
    ProgramRun run;
    const std::string message = result.message ? MessageLine(*result.message) : "";
    if (result.outcome == CaseOutcome::Refused) {
        run.status = 2;
        run.err = message;
        return run;
    }
    if (format == "flo" && !HoldsProfile(result.profile)) {
        run.status = result.outcome == CaseOutcome::Failed ? 3 : 2;
        run.err = message + MessageLine(messages::SavingError());
        return run;
    }
    run.status = result.outcome == CaseOutcome::Failed ? 3 : 0;
    run.out = Printed(result.profile, result.message, format, result.values);
    run.err = message;
    return run;
}

// What show prints for the bytes of a profile file.
ProgramRun ShowInProcess(const std::string &bytes, const std::string &format)
{
    ProgramRun run;
    FloReadResult read = ReadProfileFile(bytes);
    if (!read.ok()) {
        run.status = 2;
        run.err = MessageLine(FloFailureMessage(read.failure).value_or(messages::FileOpenGeneral()));
        return run;
    }
    run.status = 0;
    run.out = Printed(read.profile, std::nullopt, format, ValuesFromTexts(read.profile));
    return run;
}

// The recorded token, "(none)" when the record has none for `key`.
std::string At(const std::map<std::string, std::string> &row, const std::string &key)
{
    const auto found = row.find(key);
    return found == row.end() ? "(none)" : found->second;
}

class GoldenOutput : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        golden = new Golden(ReadGolden());
        rows = new std::vector<Row>(ReadCases());
        batchRows = new std::vector<CaseResult>(BatchRowsInProcess());
    }
    static void TearDownTestSuite()
    {
        delete golden;
        delete rows;
        delete batchRows;
    }
    static Golden *golden;
    static std::vector<Row> *rows;
    static std::vector<CaseResult> *batchRows;
};

Golden *GoldenOutput::golden = nullptr;
std::vector<Row> *GoldenOutput::rows = nullptr;
std::vector<CaseResult> *GoldenOutput::batchRows = nullptr;

std::string Scratch(const std::string &name)
{
    return testing::TempDir() + "sluvara_golden_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace

TEST_F(GoldenOutput, TableIsThere)
{
    ASSERT_GT(rows->size(), 1000u);
    ASSERT_EQ(golden->rows.size(), rows->size());
    std::size_t cases = 0;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        EXPECT_EQ((*rows)[i].isCase, golden->rows[i].count("c.text") == 1) << "row " << i + 1;
        cases += (*rows)[i].isCase;
    }
    EXPECT_GT(cases, rows->size() * 9 / 10);
}

TEST_F(GoldenOutput, ComputeAndShowInProcess)
{
    ASSERT_EQ(golden->rows.size(), rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        Row &row = (*rows)[i];
        if (!row.isCase)
            continue;
        const auto &expected = golden->rows[i];
        const CaseResult result = ComputeCase(InputOf(row));
        if (result.inputs) {
            // The values' inputs are the numbers the computation was given.
            const ProfileInputs &in = *result.inputs;
            const Numbers given = {in.length,
                                   in.discharge,
                                   in.diameterOrWidth,
                                   in.manningsN,
                                   in.invertSlope,
                                   in.controlDepth,
                                   HasSideField(result.profile.shape) ? std::optional<float>(in.side)
                                                                      : std::nullopt};
            EXPECT_EQ(Numbers(result.values.inputs.begin(), result.values.inputs.end()), given)
                << "row " << i + 1;
        }
        std::string flo;
        for (const char *format : kFormats) {
            ProgramRun run = ComputeInProcess(result, format);
            if (std::string(format) == "json" && !run.out.empty()) {
                const SplitJson split = SplitValues(run.out);
                run.out = split.old;
                EXPECT_EQ(ValuesProblem(split.values, NumbersOf(result.values), result.profile.shape), "")
                    << "row " << i + 1;
            }
            EXPECT_EQ(Token(run), At(expected, std::string("c.") + format))
                << "row " << i + 1 << ", compute --format " << format << ":\n"
                << run.out << run.err;
            if (std::string(format) == "flo")
                flo = run.out;
        }
        ASSERT_EQ(!flo.empty(), expected.count("s.text") == 1) << "row " << i + 1;
        if (flo.empty())
            continue;
        const FloReadResult read = ReadProfileFile(flo);
        for (const char *format : kFormats) {
            ProgramRun run = ShowInProcess(flo, format);
            if (std::string(format) == "json" && !run.out.empty()) {
                const SplitJson split = SplitValues(run.out);
                run.out = split.old;
                EXPECT_EQ(ValuesProblem(split.values, NumbersOfTexts(read.profile), read.profile.shape), "")
                    << "row " << i + 1;
            }
            EXPECT_EQ(Token(run), At(expected, std::string("s.") + format))
                << "row " << i + 1 << ", show --format " << format << ":\n"
                << run.out << run.err;
        }
        const ProgramRun cut = ShowInProcess(flo.substr(0, flo.size() / 2), "text");
        EXPECT_EQ(Token(cut), At(expected, "s.cut")) << "row " << i + 1 << ", show of half the file";
    }
}

TEST_F(GoldenOutput, BatchWholeAndCaseByCase)
{
    const std::string cases = kDir + "/cases.csv";
    for (const char *jobs : {"1", "3", "16"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        ProgramRun jsonl =
            Spawn({SLUVARA_CLI, "batch", cases, "--format", "jsonl", "--jobs", jobs}, Scratch("jsonl"));
        const std::string withValues = jsonl.out;
        std::vector<std::string> jsonFields;
        jsonl.out = WithoutValues(withValues, &jsonFields);
        EXPECT_EQ(Token(jsonl), At(golden->batch, "jsonl"));
        ProgramRun csv =
            Spawn({SLUVARA_CLI, "batch", cases, "--format", "csv", "--jobs", jobs}, Scratch("csv"));
        // Each message without the column it names, which must be the case
        // layer's, in the json as in the csv.
        std::vector<std::string> csvFields(golden->rows.size());
        {
            std::string old;
            std::istringstream errLines(csv.err);
            for (std::string line; std::getline(errLines, line);) {
                const SplitField split = SplitMessageField(line, "column ");
                old += split.old + "\n";
                const std::size_t number = std::stoul(line.substr(5));
                if (number >= 1 && number <= csvFields.size())
                    csvFields[number - 1] = split.field;
            }
            csv.err = old;
        }
        EXPECT_EQ(Token(csv), At(golden->batch, "csv"));
        ASSERT_EQ(jsonFields.size(), golden->rows.size());
        ASSERT_EQ(batchRows->size(), golden->rows.size());
        int wrongFields = 0;
        for (std::size_t i = 0; i < batchRows->size() && wrongFields < 20; ++i) {
            const CaseResult &row = (*batchRows)[i];
            const auto column = RefusedColumn(row.outcome, row.message, row.profile);
            const std::string json = column ? std::string(ColumnJsonName(*column)) : "";
            const std::string named = column ? BatchColumnName(*column) : "";
            const bool same = jsonFields[i] == json && csvFields[i] == named;
            EXPECT_TRUE(same) << "case " << i + 1 << ": " << jsonFields[i] << " " << csvFields[i];
            wrongFields += !same;
        }

        // Case by case, to say which case differs.
        std::vector<std::string> lines(golden->rows.size()), csvLines(lines.size()), errLines(lines.size());
        std::istringstream jsonlText(withValues), csvText(csv.out), errText(csv.err);
        std::string line;
        int wrongValues = 0;
        for (std::size_t i = 0; i < lines.size() && std::getline(jsonlText, line); ++i) {
            const SplitJson split = SplitValues(line);
            lines[i] = SplitJsonField(split.old).old;
            // A row that is no case has no numbers; a case has its own computation's.
            const CaseResult computed = (*rows)[i].isCase ? ComputeCase(InputOf((*rows)[i])) : CaseResult{};
            // A row that is no case may still name its shape.
            const ChannelShape shape = (*rows)[i].isCase ? computed.profile.shape
                                       : line.find("\"shape\": \"trapezoidal\"") != std::string::npos
                                           ? ChannelShape::Trapezoidal
                                           : ChannelShape::None;
            const std::string problem = ValuesProblem(split.values, NumbersOf(computed.values), shape);
            if (!problem.empty() && wrongValues++ < 20)
                ADD_FAILURE() << "case " << i + 1 << ": " << problem;
        }
        std::getline(csvText, line);  // the header
        while (std::getline(csvText, line)) {
            const std::size_t number = std::stoul(line);
            if (number >= 1 && number <= lines.size())
                csvLines[number - 1] += (csvLines[number - 1].empty() ? "" : "\n") + line;
        }
        while (std::getline(errText, line)) {
            const std::size_t number = std::stoul(line.substr(5));
            if (number >= 1 && number <= lines.size())
                errLines[number - 1] = line;
        }
        int reported = 0;
        for (std::size_t i = 0; i < lines.size() && reported < 20; ++i) {
            const auto &expected = golden->rows[i];
            const bool same = Hash(lines[i]) == At(expected, "b.jsonl") &&
                              Hash(csvLines[i]) == At(expected, "b.csv") &&
                              Hash(errLines[i]) == At(expected, "b.err");
            EXPECT_TRUE(same) << "case " << i + 1 << ":\n"
                              << lines[i] << "\n"
                              << csvLines[i] << "\n"
                              << errLines[i];
            reported += !same;
        }
    }
}

TEST_F(GoldenOutput, ComputeAndShowProgramsOnEveryTenthRow)
{
    std::vector<std::size_t> picked;
    for (std::size_t i = 2; i < rows->size(); i += 10)
        if ((*rows)[i].isCase)
            picked.push_back(i);
    ASSERT_GT(picked.size(), 100u);

    std::vector<std::vector<std::pair<std::string, ProgramRun>>> runs(picked.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t k; (k = next++) < picked.size();) {
                const std::size_t i = picked[k];
                const std::string scratch = Scratch(std::to_string(t));
                std::string flo;
                for (const char *format : kFormats) {
                    ProgramRun run = Spawn(ComputeArguments(i + 1, (*rows)[i], format), scratch);
                    if (std::string(format) == "flo")
                        flo = run.out;
                    runs[k].emplace_back(std::string("c.") + format, std::move(run));
                }
                if (flo.empty())
                    continue;
                const std::string file = scratch + ".flo", cut = scratch + "-cut.flo";
                std::ofstream(file, std::ios::binary) << flo;
                std::ofstream(cut, std::ios::binary) << flo.substr(0, flo.size() / 2);
                for (const char *format : kFormats)
                    runs[k].emplace_back(
                        std::string("s.") + format,
                        Spawn({SLUVARA_CLI, "show", file, std::string("--format=") + format}, scratch));
                runs[k].emplace_back("s.cut", Spawn({SLUVARA_CLI, "show", cut}, scratch));
                std::remove(file.c_str());
                std::remove(cut.c_str());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    for (std::size_t k = 0; k < picked.size(); ++k) {
        const auto &expected = golden->rows[picked[k]];
        std::size_t tokens = 0;
        const CaseResult result = ComputeCase(InputOf((*rows)[picked[k]]));
        const bool width = ShapeFromName((*rows)[picked[k]].field["shape"]) == ChannelShape::Trapezoidal &&
                           picked[k] % 2 == 0;
        for (auto &[key, run] : runs[k]) {
            if (key.starts_with("c.")) {
                const SplitField split = SplitMessageField(run.err, "--");
                EXPECT_EQ(split.field.empty() ? "" : "--" + split.field, RefusedOption(result, width))
                    << "row " << picked[k] + 1 << ", " << key;
                run.err = split.old;
            }
            if ((key == "c.json" || key == "s.json") && !run.out.empty()) {
                const SplitJson split = SplitValues(run.out);
                run.out = split.old;
                const Numbers numbers =
                    key == "c.json"
                        ? NumbersOf(result.values)
                        : NumbersOfTexts(ReadProfileFile(WriteProfileFile(result.profile)).profile);
                EXPECT_EQ(ValuesProblem(split.values, numbers, result.profile.shape), "")
                    << "row " << picked[k] + 1 << ", " << key;
            }
            EXPECT_EQ(Token(run), At(expected, key)) << "row " << picked[k] + 1 << ", " << key << ":\n"
                                                     << run.out << run.err;
            ++tokens;
        }
        EXPECT_EQ(tokens, expected.size() - 3) << "row " << picked[k] + 1;  // all but the batch's
    }
}
