// Reports written as real PDF files and read back with poppler's tools.
#include "reportprofile.h"

#include "report/profilereport.h"
#include "tests/common/pdftools.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sluvara {
namespace {

const QDate kDate(2025, 6, 2);

ProfileRecord makeProfile()
{
    ProfileRecord p = test::ReportProfile(ChannelShape::Trapezoidal);
    p.channelName = "Mill Race";
    return p;
}

using pdftest::PdfPageCount;
using pdftest::ToolOutput;

class ReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ReportPdfTest, PdfWriterReportReadsBackLineByLine)
{
    const QString pdf = path("report.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        PagedDevicePages pages(writer, pdf);
        ReportRun r;
        r.copies = 2;
        r.date = kDate;
        ASSERT_EQ(PrintProfileReport(writer, pages, makeProfile(), r), std::nullopt);
    }
    EXPECT_EQ(PdfPageCount(pdf), 2);

    const QStringList pages = ToolOutput("pdftotext", {"-layout", pdf, "-"}).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    const char *lines[] = {
        R"(^\s*STEADY-STATE WATER-SURFACE PROFILE$)",
        R"(^\s*Mill Race$)",
        R"(^\s*Monday, June 2, 2025$)",
        R"(^\s*English Units$)",
        R"(^\s*Length = 1000\s+Normal Depth = 1\.53\s+XSec Area = 19\.98$)",
        R"(^\s*Discharge = 50\s+Critical Depth = 0\.91\s+XSec Area = 10\.77$)",
        R"(^\s*Width = 10\s+Control Depth = 2\.45\s+Control is downstream$)",
        R"(^\s*Manning's n = 0\.013\s+Invert Slope = 0\.001\s+Side Slope = 2$)",
        R"(^\s*Distance\s+Depth\s+Energy\s+Area\s+Velocity\s+Top\s+F\+M$)",
        R"(^\s*0\.00\s+2\.45\s+2\.53\s+36\.51\s+1\.37\s+19\.80\s+63\.12$)",
        R"(^\s*125\.50\s+2\.31\s+2\.40\s+33\.77\s+1\.48\s+19\.24\s+57\.90$)",
        R"(^\s*1000\.00\s+1\.60\s+1\.83\s+21\.12\s+2\.37\s+16\.40\s+35\.45$)",
    };
    for (int page = 0; page < 2; ++page) {
        const QStringList text = pages[page].split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(text.size(), int(std::size(lines))) << pages[page].toStdString();
        for (int i = 0; i < text.size(); ++i)
            EXPECT_TRUE(QRegularExpression(lines[i]).match(text[i]).hasMatch())
                << "page " << page + 1 << ": " << text[i].toStdString();
    }
}

TEST_F(ReportPdfTest, TableColumnsAreFourteenAverageCharactersApartOnPaper)
{
    const QString pdf = path("columns.pdf");
    qreal columnPoints = 0;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 10, 10, 10), QPageLayout::Millimeter);
        QFont font(QString::fromLatin1(kReportFont));
        font.setPointSizeF(10);
        columnPoints = AverageCharWidth(font, &writer) * 72.0 / writer.resolution();
        PagedDevicePages pages(writer, pdf);
        ReportRun r;
        r.date = kDate;
        ASSERT_EQ(PrintProfileReport(writer, pages, makeProfile(), r), std::nullopt);
    }
    const QString boxes = ToolOutput("pdftotext", {"-bbox", pdf, "-"});
    std::map<QString, qreal> left;
    const QRegularExpression word(R"re(<word xMin="([\d.]+)"[^>]*>([^<]+)</word>)re");
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        left.emplace(m.captured(2), m.captured(1).toDouble());  // first occurrence
    }
    const QString heading[] = {"Distance", "Depth", "Energy", "Area", "Velocity", "Top", "F+M"};
    for (const QString &h : heading)
        ASSERT_TRUE(left.count(h)) << h.toStdString() << "\n" << boxes.toStdString();

    const qreal margin = 20 * 72 / 25.4;
    EXPECT_NEAR(left["Distance"], margin + 27 * columnPoints, 0.5);
    // Column 28, then the zones at 43, 57, 71, ...
    EXPECT_NEAR(left["Depth"] - left["Distance"], 15 * columnPoints, 0.1);
    for (int i = 2; i < 7; ++i)
        EXPECT_NEAR(left[heading[i]] - left[heading[i - 1]], 14 * columnPoints, 0.1)
            << heading[i].toStdString();
    EXPECT_NEAR(left["Length"], margin + 34 * columnPoints, 0.5);
    EXPECT_NEAR(left["Normal"], margin + 64 * columnPoints, 0.5);
}

TEST_F(ReportPdfTest, PrinterToPdfDrawsTheCopiesItselfAndAsksThePrinterForOne)
{
    const QString pdf = path("printer.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setCopyCount(3);  // as the print dialog leaves it
    ReportRun r;
    r.copies = 3;
    r.date = kDate;
    ASSERT_EQ(PrintProfileReport(printer, makeProfile(), r), std::nullopt);
    EXPECT_EQ(printer.copyCount(), 1);
    EXPECT_EQ(PdfPageCount(pdf), 3);
    EXPECT_EQ(ToolOutput("pdftotext", {pdf, "-"}).count("STEADY-STATE WATER-SURFACE PROFILE"), 3);
}

TEST_F(ReportPdfTest, UnwritablePdfSaysWhyAndLeavesNoFile)
{
    struct Case {
        QString file;
        QString description;
    };
    const Case cases[] = {
        {path("missing/report.pdf"), path("missing/report.pdf") + ": No such file or directory"},
        {dir.path(), dir.path() + " is a folder."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.file);
        ReportRun r;
        r.date = kDate;
        EXPECT_EQ(PrintProfileReport(printer, makeProfile(), r), c.description);
    }
    EXPECT_FALSE(QFile::exists(path("missing")));
}

}  // namespace
}  // namespace sluvara
