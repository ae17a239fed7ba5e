#include "files/savefile.h"
#include "files/sectionfile.h"
#include "files/sectionformats.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>

using namespace sluvara;

namespace {

const char kBanksFile[] = R"({"units": "si", "points": [[0, 3], [4.5, 0], [7.5, 0], [12, 3]],
  "roughness": {"left": 0.05, "channel": 0.015, "right": 0.04}, "banks": [4.5, 7.5]})";

}  // namespace

TEST(SectionFile, ReadsEachRoughnessAndWritesItBack)
{
    const struct {
        const char *text;
        RoughnessKind kind;
    } cases[] = {
        {R"({"units": "english", "points": [[0, 5], [10, 0], [20, 5]], "roughness": {"n": 0.013}})",
         RoughnessKind::Single},
        {R"({"points": [[0, 5], [10, 0], [20, 5]], "roughness": {"breaks": [[0, 0.03], [10, 0.02]]}})",
         RoughnessKind::Breaks},
        {kBanksFile, RoughnessKind::Banks},
        {"station,elevation,n\n0,5,0.03\n10,0,0.02\n20,5\n", RoughnessKind::Breaks},
        {"0,5,0.013\r\n10,0\r\n20,5\r\n", RoughnessKind::Single},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const SectionFileRead read = ParseSectionFile(c.text);
        ASSERT_TRUE(read.section) << read.error;
        EXPECT_EQ(read.section->roughness.kind, c.kind);
        EXPECT_FALSE(sectionFault(*read.section));
        const SectionFileRead again = ParseSectionFile(SectionFileJson(*read.section));
        ASSERT_TRUE(again.section) << again.error;
        EXPECT_EQ(*again.section, *read.section);
    }
    const SectionFileRead banks = ParseSectionFile(kBanksFile);
    EXPECT_EQ(SectionFileJson(*banks.section),
              "{\n"
              "  \"units\": \"si\",\n"
              "  \"points\": [[0, 3], [4.5, 0], [7.5, 0], [12, 3]],\n"
              "  \"roughness\": {\"left\": 0.05, \"channel\": 0.015, \"right\": "
              "0.04},\n"
              "  \"banks\": [4.5, 7.5]\n"
              "}\n");
}

TEST(SectionFile, FaultsNameTheirPlace)
{
    const struct {
        const char *text, *error;
    } cases[] = {
        {"0,5,0.013\n10,abc\n20,5\n", "Row 2, column 2: \"abc\" is not a number."},
        {"0,5,0.013\n10,0,0,1\n", "Row 2 must be station,elevation or station,elevation,n."},
        {"0,5\n10,0\n20,5\n",
         "The section file gives no Manning's n: add it as a third column, station,elevation,n."},
        {"0,5,1e999\n", "Row 1, column 3: \"1e999\" is not a number."},
        {"0,5,0,013\n", "Row 1 must be station,elevation or station,elevation,n."},
        {"{\"points\": [[0, 5], [10]], \"roughness\": {\"n\": 0.013}}",
         "Point 2 must be [station, elevation], two numbers."},
        {"{\"points\": [[0, 5]], \"roughness\": {\"left\": 0.1, \"channel\": 0.1, \"right\": 0.1}}",
         "Left overbank, channel and right overbank n need \"banks\": [left, right], two stations."},
        {"{\"units\": \"metric\", \"points\": []}", "\"units\" must be \"english\" or \"si\"."},
        {"{\"points\": [", "The section file is not valid JSON."},
        {"  \n", "The section file is empty."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const SectionFileRead read = ParseSectionFile(c.text);
        EXPECT_FALSE(read.section);
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(SectionFile, DecimalCommaLocaleChangesNothing)
{
    const char *before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const SectionFileRead csv = ParseSectionFile("0,5.5,0.013\n10,0.25\n20,5\n");
    const SectionFileRead json = ParseSectionFile(kBanksFile);
    const std::string written = json.section ? SectionFileJson(*json.section) : "";
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(csv.section) << csv.error;
    EXPECT_EQ(csv.section->points[0].elevation, 5.5);
    EXPECT_EQ(csv.section->roughness.n, 0.013);
    EXPECT_NE(written.find("[4.5, 0]"), std::string::npos) << written;
}

TEST(SectionFile, ReadingIsBounded)
{
    const std::string path = testing::TempDir() + "sluvara-large-section.csv";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = "0,5,0.013\n";
        for (std::size_t written = 0; written <= kMaxSectionFileBytes; written += line.size())
            out << line;
    }
    EXPECT_EQ(ReadSectionFile(path).error, "The section file " + path + " is larger than 4 MiB.");
    std::remove(path.c_str());
    EXPECT_EQ(ReadSectionFile("/nonexistent/x.json").error,
              "The section file /nonexistent/x.json cannot be read: No such file or directory");
    const std::string fifo = testing::TempDir() + "sluvara-section-fifo";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadSectionFile(fifo).error,
              "The section file " + fifo + " cannot be read: " + std::string(kFifoRefusal));
    std::remove(fifo.c_str());
    EXPECT_FALSE(ReadSectionFile("/dev/zero").section);
}

TEST(SectionFormats, AnswerAndRatingBytes)
{
    IrregularSection rectangle;
    rectangle.points = {{0, 4}, {0, 0}, {8, 0}, {8, 4}};
    rectangle.roughness.n = 0.013;
    const SectionOutcome outcome = SolveSection({rectangle, 0.001, std::nullopt, 2.0});
    ASSERT_TRUE(outcome.answer);
    const SectionAnswer &a = *outcome.answer;
    const std::string json = SectionAnswerJson(a);
    // Area 16, perimeter 12: Q = 1.486 / 0.013 16 (4/3)^(2/3) 0.001^(1/2).
    const double Q = 1.486 / 0.013 * 16 * std::pow(16.0 / 12, 2.0 / 3) * std::sqrt(0.001);
    EXPECT_NEAR(a.discharge, Q, 1e-12 * Q);
    EXPECT_EQ(json.substr(0, json.find(", \"discharge\"")), "{\"units\": \"english\"");
    ASSERT_TRUE(a.normalDepth);
    EXPECT_NEAR(*a.normalDepth, 2, 1e-12);
    char shortest[32];
    *std::to_chars(shortest, shortest + sizeof shortest - 1, *a.normalDepth).ptr = 0;
    EXPECT_NE(
        json.find(std::string("\"normalDepth\": ") + shortest + ", \"normalDepths\": [" + shortest + "]"),
        std::string::npos)
        << json;
    for (const char *member :
         {"\"criticalDepths\": [",
          "\"properties\": {\"depth\": 2, \"elevation\": 2, \"area\": 16, \"wettedPerimeter\": 12, "
          "\"topWidth\": 8,",
          "\"alpha\": 1,", "\"wetParts\": 1", "\"notes\": []}"})
        EXPECT_NE(json.find(member), std::string::npos) << member << "\n" << json;
    EXPECT_EQ(json.find('\n'), std::string::npos);

    const std::string text = SectionAnswerText(a);
    EXPECT_NE(text.find("Normal depth:   2 ft\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Area                16 ft²\n"), std::string::npos) << text;

    const SectionRating rating = RateSection(rectangle, 0.001, {Q, 2000});
    const std::string csv = SectionRatingCsv(rating);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
              "discharge,normal_depth,critical_depth,velocity,froude,flag\n");
    EXPECT_EQ(csv.substr(csv.rfind(',')), ",wall assumed\n");
    EXPECT_NE(SectionRatingJson(rating).find("\"flag\": \"wall assumed\", \"normalDepth\": "), std::string::npos);
    EXPECT_EQ(SectionRatingText(rating, UnitSystem::English).substr(0, 30), "Discharge, cfs  Normal depth, ");
}

TEST(SectionFormats, NotesAreValidJsonWhateverTheirBytes)
{
    SectionAnswer a;
    a.notes = {"two\nlines \"quoted\"", std::string("bad \xff byte")};
    const std::string json = SectionAnswerJson(a);
    EXPECT_NE(json.find("\"notes\": [\"two\\nlines \\\"quoted\\\"\", \"bad \\ufffd byte\"]}"),
              std::string::npos)
        << json;
}
