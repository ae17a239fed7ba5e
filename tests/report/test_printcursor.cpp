#include "recordingdevice.h"

#include "report/printcursor.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace sluvara {
namespace {

using test::RecordingDevice;

constexpr double kTolerance = 1.0 / 32;  // device pixels; text positions are kept in 1/64 px

QFont timesFont(qreal points)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(points);
    return font;
}

class PrintCursorTest : public ::testing::Test {
protected:
    explicit PrintCursorTest(int height = 13699) : device(9583, height), cursor(device, device) {}

    void SetUp() override
    {
        ASSERT_TRUE(cursor.begin());
        cursor.setFont(QStringLiteral("Times New Roman"), 10);
        metrics = std::make_unique<QFontMetricsF>(timesFont(10), &device);
        cw = AverageCharWidth(timesFont(10), &device);
        lh = metrics->lineSpacing();
        ASSERT_GT(cw, 50);  // a 10 pt font at 1200 dpi, measured on the device
    }

    qreal column(int n) const { return (n - 1) * cw; }
    qreal baseline(int line) const { return line * lh + metrics->ascent(); }

    RecordingDevice device;
    PrintCursor cursor;
    std::unique_ptr<QFontMetricsF> metrics;
    qreal cw = 0;
    qreal lh = 0;
};

TEST_F(PrintCursorTest, TabMovesToTheColumnOrToItOnTheNextLineWhenPast)
{
    cursor.print("abc");
    cursor.tab(10);
    cursor.print("x");
    cursor.tab(10);  // past column 10 now: next line
    cursor.print("y");
    cursor.tab(12);  // still before column 12 on this line
    cursor.print("z");
    ASSERT_TRUE(cursor.endDocument());

    const auto &t = device.texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_NEAR(t[0].baseline.x(), 0, kTolerance);
    EXPECT_NEAR(t[1].baseline.x(), column(10), kTolerance);
    EXPECT_NEAR(t[1].baseline.y(), baseline(0), kTolerance);
    EXPECT_NEAR(t[2].baseline.x(), column(10), kTolerance);
    EXPECT_NEAR(t[2].baseline.y(), baseline(1), kTolerance);
    EXPECT_NEAR(t[3].baseline.x(), column(12), kTolerance);
    EXPECT_NEAR(t[3].baseline.y(), baseline(1), kTolerance);
}

TEST_F(PrintCursorTest, TabToTheColumnAlreadyReachedStaysOnTheLine)
{
    cursor.tab(20);
    cursor.tab(20);
    cursor.print("x");
    cursor.endDocument();
    ASSERT_EQ(device.texts().size(), 1u);
    EXPECT_NEAR(device.texts()[0].baseline.x(), column(20), kTolerance);
    EXPECT_NEAR(device.texts()[0].baseline.y(), baseline(0), kTolerance);
}

TEST_F(PrintCursorTest, CommaSeparatorGoesToTheNextFourteenColumnZone)
{
    struct Case {
        int startColumn;
        QString text;
        int zoneColumn;
    };
    const Case cases[] = {
        {1, "", 15},  // an empty item at a zone start still moves on
        {1, "abc", 15}, {15, "", 29}, {20, "", 29}, {28, "Distance", 43},
    };
    for (const Case &c : cases) {
        cursor.tab(c.startColumn);
        cursor.print(c.text);
        cursor.nextZone();
        cursor.print("|");
        cursor.endLine();
    }
    cursor.endDocument();

    std::vector<qreal> bars;
    for (const auto &t : device.texts())
        if (t.text == "|")
            bars.push_back(t.baseline.x());
    ASSERT_EQ(bars.size(), std::size(cases));
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_NEAR(bars[i], column(cases[i].zoneColumn), kTolerance)
            << "from column " << cases[i].startColumn << " after \"" << cases[i].text.toStdString() << '"';
}

TEST(AverageCharWidth, IsTheClassicWeightedLetterAverage)
{
    RecordingDevice device;
    const qreal em = 10.0 * RecordingDevice::kDpi / 72;
    // Times New Roman reports 821/2048 em; its stand-in has the same advances.
    EXPECT_NEAR(AverageCharWidth(timesFont(10), &device) / em, 821.0 / 2048, 0.005);
    // A monospaced font's average is its one advance.
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPointSizeF(10);
    EXPECT_NEAR(AverageCharWidth(mono, &device), QFontMetricsF(mono, &device).horizontalAdvance('x'), 0.01);
}

TEST_F(PrintCursorTest, EndOfLineIsOneLineHeightOfTheCurrentFont)
{
    cursor.setFontSize(12);
    const QFontMetricsF big(timesFont(12), &device);
    cursor.endLine();
    cursor.endLine();
    cursor.setFontSize(10);
    cursor.endLine();
    cursor.print("x");
    cursor.endDocument();
    ASSERT_EQ(device.texts().size(), 1u);
    EXPECT_NEAR(device.texts()[0].baseline.y(), 2 * big.lineSpacing() + lh + metrics->ascent(), kTolerance);
    EXPECT_EQ(device.texts()[0].pointSize, 10);
}

TEST_F(PrintCursorTest, CentringUsesThePaperWidthAndNeverGoesLeftOfThePrintableArea)
{
    cursor.centre("Centred");
    cursor.print("Centred");
    cursor.endLine();
    const QString wide(400, 'W');
    cursor.centre(wide);
    cursor.print(wide);
    cursor.endDocument();
    ASSERT_EQ(device.texts().size(), 2u);
    EXPECT_NEAR(device.texts()[0].baseline.x(), (9583 - metrics->horizontalAdvance("Centred")) / 2,
                kTolerance);
    EXPECT_NEAR(device.texts()[1].baseline.x(), 0, kTolerance);
}

TEST_F(PrintCursorTest, EndOfPageStartsTheNextOutputOnANewPageAndEndingAddsNone)
{
    cursor.print("one");
    cursor.endPage();
    cursor.endLine();
    cursor.print("two");
    cursor.endPage();
    cursor.endPage();  // nothing printed since: no page of its own
    EXPECT_TRUE(cursor.endDocument());

    EXPECT_EQ(device.pageCount(), 2);
    const auto &t = device.texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].page, 1);
    EXPECT_NEAR(t[1].baseline.x(), 0, kTolerance);
    EXPECT_NEAR(t[1].baseline.y(), baseline(1), kTolerance);
}

// A page of exactly three lines of the 10 pt font.
class ShortPageCursorTest : public PrintCursorTest {
protected:
    ShortPageCursorTest() : PrintCursorTest(threeLines()) {}

    static int threeLines()
    {
        RecordingDevice probe;
        return int(std::ceil(3 * QFontMetricsF(timesFont(10), &probe).lineSpacing()));
    }
};

TEST_F(ShortPageCursorTest, ALineBelowThePrintableAreaGoesToTheTopOfANewPage)
{
    for (int line = 1; line <= 7; ++line) {
        cursor.tab(5);
        cursor.print(QString::number(line));
        cursor.endLine();
    }
    cursor.endPage();
    EXPECT_TRUE(cursor.endDocument());

    EXPECT_EQ(device.pageCount(), 3);  // 3 + 3 + 1 lines, no empty page after
    const auto &t = device.texts();
    ASSERT_EQ(t.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t[i].page, i / 3) << "line " << i + 1;
        EXPECT_NEAR(t[i].baseline.y(), baseline(i % 3), kTolerance) << "line " << i + 1;
        EXPECT_NEAR(t[i].baseline.x(), column(5), kTolerance) << "line " << i + 1;
    }
}

TEST_F(ShortPageCursorTest, EmptyLinesPastTheBottomStartNoPage)
{
    for (int line = 0; line < 3; ++line) {
        cursor.print("x");
        cursor.endLine();
    }
    cursor.endLine();
    cursor.endLine();
    cursor.endDocument();
    EXPECT_EQ(device.pageCount(), 1);
}

TEST_F(ShortPageCursorTest, AFailedNewPageDropsTheRestAndEndsBadly)
{
    device.failOnNewPage();
    for (int line = 0; line < 5; ++line) {
        cursor.print("x");
        cursor.endLine();
    }
    EXPECT_FALSE(cursor.ok());
    EXPECT_FALSE(cursor.endDocument());
    EXPECT_EQ(device.texts().size(), 3u);
}

}  // namespace
}  // namespace sluvara
