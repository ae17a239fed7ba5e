#include "recordingdevice.h"
#include "reportprofile.h"

#include "report/profilereport.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <map>

namespace sluvara {
namespace {

using test::DrawnText;
using test::RecordingDevice;

constexpr double kTolerance = 1.0 / 32;  // device pixels; text positions are kept in 1/64 px
const QDate kDate(2025, 6, 2);

ProfileRecord makeProfile(ChannelShape shape, UnitSystem units = UnitSystem::English)
{
    return test::ReportProfile(shape, units);
}

QFont times(qreal points, bool italic = false)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(points);
    font.setItalic(italic);
    return font;
}

class ReportTest : public ::testing::Test {
protected:
    ReportTest() : body(times(10), &probe), big(times(12), &probe), cw(AverageCharWidth(times(10), &probe)) {}

    // Prints onto a fresh device (pages `height` pixels high).
    std::optional<QString> print(const ProfileRecord &profile, int copies = 1, int height = 13699,
                                 bool failingPages = false)
    {
        device = std::make_unique<RecordingDevice>(9583, height);
        if (failingPages)
            device->failOnNewPage();
        ReportRun run;
        run.copies = copies;
        run.date = kDate;
        run.letEventsRun = [this] { ++eventRuns; };
        return PrintProfileReport(*device, *device, profile, run);
    }

    qreal column(int n) const { return (n - 1) * cw; }

    // The texts of the first page's lines, keyed by baseline.
    std::vector<std::vector<DrawnText>> lines(int page = 0) const
    {
        std::map<qreal, std::vector<DrawnText>> byY;
        for (const DrawnText &t : device->texts())
            if (t.page == page)
                byY[t.baseline.y()].push_back(t);
        std::vector<std::vector<DrawnText>> out;
        for (auto &[y, texts] : byY)
            out.push_back(texts);
        return out;
    }

    static std::vector<QString> textsOf(const std::vector<DrawnText> &line)
    {
        std::vector<QString> out;
        for (const DrawnText &t : line)
            out.push_back(t.text);
        return out;
    }

    RecordingDevice probe;  // every RecordingDevice measures alike
    std::unique_ptr<RecordingDevice> device;
    QFontMetricsF body;
    QFontMetricsF big;
    qreal cw;  // one column of the 10 pt font
    int eventRuns = 0;
};

TEST_F(ReportTest, TitleBlockIsCentredInTimesNewRoman)
{
    ASSERT_EQ(print(makeProfile(ChannelShape::Circular)), std::nullopt);
    const auto &t = device->texts();
    ASSERT_GE(t.size(), 4u);

    struct Expected {
        QString text;
        qreal points;
        bool italic;
        qreal baseline;
    };
    const QFontMetricsF italic(times(12, true), &probe);
    const Expected expected[] = {
        {"STEADY-STATE WATER-SURFACE PROFILE", 12, false, 2 * big.lineSpacing() + big.ascent()},
        {"Circular Channel", 12, true, 3 * big.lineSpacing() + italic.ascent()},
        {"Monday, June 2, 2025", 10, false, 4 * big.lineSpacing() + body.ascent()},
        {"English Units", 10, false, 4 * big.lineSpacing() + body.lineSpacing() + body.ascent()},
    };
    for (int i = 0; i < 4; ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.text.toStdString());
        EXPECT_EQ(t[i].text, e.text);
        EXPECT_EQ(t[i].family, "Times New Roman");
        EXPECT_EQ(t[i].pointSize, e.points);
        EXPECT_EQ(t[i].italic, e.italic);
        const QFontMetricsF m(times(e.points, e.italic), &probe);
        EXPECT_NEAR(t[i].baseline.x(), (9583 - m.horizontalAdvance(e.text)) / 2, kTolerance);
        EXPECT_NEAR(t[i].baseline.y(), e.baseline, kTolerance);
    }
}

TEST_F(ReportTest, SiProfileSaysSiUnits)
{
    ASSERT_EQ(print(makeProfile(ChannelShape::UShaped, UnitSystem::SI)), std::nullopt);
    ASSERT_GE(device->texts().size(), 4u);
    EXPECT_EQ(device->texts()[1].text, "U-shaped Channel");
    EXPECT_EQ(device->texts()[3].text, "SI Units");
}

TEST_F(ReportTest, SummaryLinesPairInputsWithResultsOnTheirColumns)
{
    struct Case {
        ChannelShape shape;
        QString sizeItem;
        QString sideItem;  // empty: the line ends after the invert slope
    };
    const Case cases[] = {
        {ChannelShape::Trapezoidal, "Width = 10", "Side Slope = 2"},
        {ChannelShape::Circular, "Diameter = 10", ""},
        {ChannelShape::UShaped, "Diameter = 10", ""},
        {ChannelShape::ElongatedCircular, "Diameter = 10", "Side Height = 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.shape));
        ASSERT_EQ(print(makeProfile(c.shape)), std::nullopt);
        const auto all = lines();
        ASSERT_GE(all.size(), 10u);

        const std::vector<std::vector<QString>> expected = {
            {"Length = 1000", "Normal Depth = 1.53", "XSec Area = 19.98"},
            {"Discharge = 50", "Critical Depth = 0.91", "XSec Area = 10.77"},
            {c.sizeItem, "Control Depth = 2.45", "Control is downstream"},
            c.sideItem.isEmpty()
                ? std::vector<QString>{"Manning's n = 0.013", "Invert Slope = 0.001"}
                : std::vector<QString>{"Manning's n = 0.013", "Invert Slope = 0.001", c.sideItem},
        };
        const qreal zone = 14 * cw;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            const auto &line = all[4 + i];
            ASSERT_EQ(textsOf(line), expected[i]);
            EXPECT_NEAR(line[0].baseline.x(), column(35), kTolerance);
            EXPECT_NEAR(line[1].baseline.x(), column(65), kTolerance);
            if (line.size() == 3) {
                // The zone after the second item: column 85 or 99 for these texts.
                const qreal end = line[1].baseline.x() + body.horizontalAdvance(line[1].text);
                const qreal x = line[2].baseline.x();
                EXPECT_TRUE(std::abs(x - column(85)) < kTolerance || std::abs(x - column(99)) < kTolerance)
                    << x;
                EXPECT_GT(x, end);
                EXPECT_LE(x - zone, end);
            }
            // One empty line after the units line, then one line each.
            EXPECT_NEAR(line[0].baseline.y(), all[3][0].baseline.y() + (i + 2) * body.lineSpacing(),
                        kTolerance);
        }
    }
}

TEST_F(ReportTest, NoNormalDepthPrintsTheMarker)
{
    ProfileRecord p = makeProfile(ChannelShape::Trapezoidal);
    p.outputs.normalDepth = p.outputs.normalArea = "----";
    ASSERT_EQ(print(p), std::nullopt);
    const auto all = lines();
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(textsOf(all[4]),
              (std::vector<QString>{"Length = 1000", "Normal Depth = ----", "XSec Area = ----"}));
}

TEST_F(ReportTest, TableHeadingAndRowsFallOnTheirColumns)
{
    ProfileRecord p = makeProfile(ChannelShape::Trapezoidal);
    // Rows after the first empty Distance are not read.
    p.rows.push_back({"", "9.99", "9.99", "9.99", "9.99", "9.99", "9.99"});
    p.rows.push_back({"2000.00", "9.99", "9.99", "9.99", "9.99", "9.99", "9.99"});
    ASSERT_EQ(print(p), std::nullopt);

    const auto all = lines();
    ASSERT_EQ(all.size(), 4u + 4u + 1u + 3u);
    const int columns[] = {28, 43, 57, 71, 85, 99, 113};
    std::vector<std::vector<QString>> expected = {
        {"Distance", "Depth", "Energy", "Area", "Velocity", "Top", "F+M"}};
    for (int r = 0; r < 3; ++r) {
        std::vector<QString> row;
        for (const auto &cell : p.rows[r])
            row.push_back(QString::fromStdString(cell));
        expected.push_back(row);
    }
    const qreal summaryY = all[7][0].baseline.y();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto &line = all[8 + i];
        ASSERT_EQ(textsOf(line), expected[i]);
        for (int c = 0; c < 7; ++c) {
            EXPECT_NEAR(line[c].baseline.x(), column(columns[c]), kTolerance) << c;
            EXPECT_EQ(line[c].pointSize, 10);
            EXPECT_FALSE(line[c].italic);
        }
        EXPECT_NEAR(line[0].baseline.y(), summaryY + (i + 2) * body.lineSpacing(), kTolerance);
    }
    EXPECT_EQ(eventRuns, 1 + 3);  // after the heading and after each row
}

TEST_F(ReportTest, EachCopyIsOnePageAndNoEmptyPageFollows)
{
    struct Case {
        int copies;
        int pages;
    };
    for (const Case c : {Case{3, 3}, Case{0, 1}, Case{-2, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.copies);
        ASSERT_EQ(print(makeProfile(ChannelShape::Circular), c.copies), std::nullopt);
        EXPECT_EQ(device->pageCount(), c.pages);
        const auto first = lines(0);
        for (int page = 1; page < c.pages; ++page) {
            const auto other = lines(page);
            ASSERT_EQ(other.size(), first.size());
            for (size_t i = 0; i < first.size(); ++i) {
                ASSERT_EQ(textsOf(other[i]), textsOf(first[i]));
                EXPECT_EQ(other[i][0].baseline, first[i][0].baseline);
            }
        }
    }
}

TEST_F(ReportTest, ALongTableContinuesOnNewPagesAndTheNextCopyStartsAFreshOne)
{
    ProfileRecord p = makeProfile(ChannelShape::Trapezoidal);
    p.rows.assign(49, {"10.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00"});
    // Room for 40 lines of the 10 pt font: the first page takes the title
    // block, the summary, the heading and part of the rows; the rest go on
    // the second page.
    ASSERT_EQ(print(p, 2, int(40 * body.lineSpacing() + 1)), std::nullopt);

    EXPECT_EQ(device->pageCount(), 4);
    for (int page = 0; page < 4; ++page) {
        const auto pageLines = lines(page);
        ASSERT_FALSE(pageLines.empty()) << page;
        EXPECT_LE(pageLines.back()[0].baseline.y(), device->height()) << page;
    }
    EXPECT_EQ(lines(1).size(), 49u - lines(0).size() + 9u);
    EXPECT_EQ(lines(1)[0][0].baseline.y(), body.ascent());  // top of the page
    EXPECT_EQ(lines(2)[0][0].text, "STEADY-STATE WATER-SURFACE PROFILE");
}

TEST_F(ReportTest, AFailingPrinterAbandonsTheRestAndSaysWhy)
{
    EXPECT_EQ(print(makeProfile(ChannelShape::Circular), 2, 13699, true),
              QString("The test printer is out of paper."));
    EXPECT_EQ(device->pageCount(), 1);
    EXPECT_EQ(lines(0).size(), 4u + 4u + 1u + 3u);  // the first copy, whole
}

TEST(ReportDate, UsesTheLocalesFullDayAndMonthNames)
{
    EXPECT_EQ(ReportDate(kDate, QLocale::c()), "Monday, June 2, 2025");
    EXPECT_EQ(ReportDate(QDate(2024, 12, 25), QLocale(QLocale::English, QLocale::UnitedStates)),
              "Wednesday, December 25, 2024");
    EXPECT_EQ(ReportDate(kDate, QLocale(QLocale::German, QLocale::Germany)), "Montag, Juni 2, 2025");
}

}  // namespace
}  // namespace sluvara
