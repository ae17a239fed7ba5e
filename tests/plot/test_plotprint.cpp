// Printing the plot: the size and place of the picture on portrait and
// landscape paper, one page per copy, and silent ends.
#include "plot/graph.h"
#include "plot/plotprint.h"
#include "plot/plotwindow.h"
#include "plotfixtures.h"
#include "recordinggraph.h"
#include "recordingpaintdevice.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sluvara;
using sluvara::test::RecordingGraph;
using sluvara::test::RecordingPaintDevice;

namespace {

// Checks where the printed plot lands and how many pages come out. PlotPrintRect is tried on bare
// numbers and PlotPrintRectOn on a printer with margins; after that whole jobs run, drawn on a
// recording device or printed to PDF files. PrintPlot asks its callback for the number of copies,
// and DrawPlotCopies draws one page for each. A cancelled, unwritable or interrupted job is judged
// by the result, the pictures drawn and the file left behind.
const QSizeF kGraphTwips(kGraphWidthTwips, kGraphHeightTwips);

int PdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString bytes = QString::fromLatin1(file.readAll());
    // Counts page objects in the raw bytes; the (?!s) skips the page tree, whose type is Pages.
    // Latin-1 turns each byte into one character, so binary streams do not upset the search. A
    // file that cannot be opened gives -1, which no expected count matches.
    return int(bytes.count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

// The tolerance is absolute and in the caller's unit, twips or pixels. A failed check returns from
// this helper only, and the caller goes on.
void ExpectRect(const QRectF &actual, const QRectF &expected, double tolerance = 1e-6)
{
    const auto near = [&](double a, double b) { return std::abs(a - b) <= tolerance; };
    QVERIFY2(near(actual.x(), expected.x()) && near(actual.y(), expected.y()) &&
                 near(actual.width(), expected.width()) && near(actual.height(), expected.height()),
             qPrintable(QString("got %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(actual.x())
                            .arg(actual.y())
                            .arg(actual.width())
                            .arg(actual.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
}

}  // namespace

class TestPlotPrint : public QObject {
    Q_OBJECT
private slots:
    void placeOnPaper_data();
    void placeOnPaper();
    void placeOnPrinterCountsFromThePrintableArea_data();
    void placeOnPrinterCountsFromThePrintableArea();
    void chartFillsItsPlaceOnEveryPage();
    void onePagePerCopy_data();
    void onePagePerCopy();
    void cancelledPrintEndsSilentlyAndAFailedOneSaysWhy();
};

// In portrait the graph of 8385 by 5055 twips grows to 10481.25 by 6318.75. The spare width, 12240
// - 10481.25 = 1758.75, is halved to 879.375; the spare height, 15840 - 6318.75 = 9521.25, is
// quartered to 2380.3125. Landscape halves both spares, so y is (12240 - 7582.5) / 2 = 2328.75.
void TestPlotPrint::placeOnPaper_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QRectF>("expected");
    // Letter paper in twips: 8.5 by 11 inches.
    QTest::newRow("portrait: 1.25, centred across, a quarter down")
        << QPageLayout::Portrait << QSizeF(12240, 15840) << QRectF(879.375, 2380.3125, 10481.25, 6318.75);
    QTest::newRow("landscape: 1.5, centred both ways")
        << QPageLayout::Landscape << QSizeF(15840, 12240) << QRectF(1631.25, 2328.75, 12577.5, 7582.5);
}

void TestPlotPrint::placeOnPaper()
{
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QSizeF, paper);
    QFETCH(QRectF, expected);
    ExpectRect(PlotPrintRect(orientation, paper, kGraphTwips), expected);
}

void TestPlotPrint::placeOnPrinterCountsFromThePrintableArea_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QSizeF>("plotSize");  // printer pixels at 1200 dpi
    QTest::addColumn<double>("spareShare");
    QTest::newRow("portrait") << QPageLayout::Portrait << QSizeF(8734.375, 5265.625) << 0.25;
    QTest::newRow("landscape") << QPageLayout::Landscape << QSizeF(10481.25, 6318.75) << 0.5;
}

void TestPlotPrint::placeOnPrinterCountsFromThePrintableArea()
{
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QSizeF, plotSize);
    QFETCH(double, spareShare);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(1200);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    // The left and right margins differ by 5 mm, so centring on the printable area instead of the
    // paper would put the plot 2.5 mm off and fail the check.
    printer.setPageMargins(QMarginsF(20, 10, 15, 5), QPageLayout::Millimeter);

    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    QVERIFY(printable.left() > 0 && printable.top() > 0);
    // The place is worked out on the whole paper and then shifted, because the printer's origin is
    // the corner of the printable area. It can be negative: in portrait about 590 spare pixels on
    // the left less a margin of 945 gives roughly -350.
    const double x = (paper.width() - plotSize.width()) / 2 - printable.left();
    const double y = (paper.height() - plotSize.height()) * spareShare - printable.top();
    ExpectRect(PlotPrintRectOn(printer, kGraphTwips), QRectF(QPointF(x, y), plotSize), 1e-3);
}

void TestPlotPrint::chartFillsItsPlaceOnEveryPage()
{
    // A4 portrait at 1200 dpi.
    RecordingPaintDevice device(QSize(9921, 14031), 1200);
    // The graph's size in device pixels, 6987.5 by 4212.5. Enlarged by 1.25 for portrait it is
    // 8734.375 wide, which leaves 593.3125 pixels on either side of the 9921.
    const QSizeF graphPixels(8385 * 1200 / 1440.0, 5055 * 1200 / 1440.0);
    const QRectF target = PlotPrintRect(QPageLayout::Portrait, QSizeF(9921, 14031), graphPixels);

    std::unique_ptr<Graph> graph = CreateChartsGraph();
    QVERIFY(graph->setData(test::MakeRequest(31).data));
    graph->setChartTitle("Trapezoidal Channel");
    graph->setBottomTitle("Channel Length, ft");
    graph->widget()->resize(559, 337);
    QVERIFY(DrawPlotCopies(device, *graph, target, 2, [&] { return device.newPage(); }, {}));

    QCOMPARE(int(device.pages.size()), 2);
    for (const auto &page : device.pages) {
        QVERIFY(page.primitives > 50);
        // The chart's background fills the plot's place exactly, and nothing
        // is drawn outside it.
        ExpectRect(page.bounds, target, 2.0);
        const QString texts = page.texts.join('|');
        for (const char *expected :
             {"Trapezoidal Channel", "Channel Length, ft", "Depth", "Energy", "Area", "Velocity", "Top"})
            QVERIFY2(texts.contains(expected), expected);
        QVERIFY(!texts.contains("F+M"));
    }
}

void TestPlotPrint::onePagePerCopy_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("two copies, portrait") << 2 << 2 << QPageLayout::Portrait;
    QTest::newRow("three copies, landscape") << 3 << 3 << QPageLayout::Landscape;
    QTest::newRow("0 copies count as 1") << 0 << 1 << QPageLayout::Portrait;
}

void TestPlotPrint::onePagePerCopy()
{
    QFETCH(int, asked);
    QFETCH(int, pages);
    QFETCH(QPageLayout::Orientation, orientation);
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(orientation);

    RecordingGraph graph;
    int dialogs = 0;
    // Answers in place of a print dialog. Any printer but the one passed in gets nullopt, which
    // counts as a cancel, so no page would be drawn and the counts below would fail.
    PrintPlot(graph, printer, [&](QPrinter &chosen) -> std::optional<int> {
        ++dialogs;
        return &chosen == &printer ? std::optional<int>(asked) : std::nullopt;
    });
    QCOMPARE(dialogs, 1);
    QCOMPARE(int(graph.renders.size()), pages);
    const QRectF expected = PlotPrintRectOn(printer, kGraphTwips);
    for (const auto &render : graph.renders) {
        // A PDF file is drawn in memory first and written whole afterwards.
        QVERIFY(render.device);
        QCOMPARE(render.target, expected);
        // The target is already in the printer's own coordinates, so nothing may be shifted or
        // scaled a second time.
        QVERIFY(render.transform.isIdentity());
    }
    QCOMPARE(PdfPageCount(path), pages);
    QCOMPARE(printer.copyCount(), 1);  // the copies are pages already
}

void TestPlotPrint::cancelledPrintEndsSilentlyAndAFailedOneSaysWhy()
{
    QTemporaryDir dir;
    RecordingGraph graph;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("cancelled.pdf"));
        PrintPlot(graph, printer, [](QPrinter &) { return std::nullopt; });
        QVERIFY(graph.renders.empty());
        QVERIFY(!QFile::exists(dir.filePath("cancelled.pdf")));
    }
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString missing = dir.filePath("missing/folder/plot.pdf");
        printer.setOutputFileName(missing);
        // The missing folders are not created, so the print fails. The result is the path followed
        // by the system's reason.
        QCOMPARE(PrintPlot(graph, printer, [](QPrinter &) { return 2; }),
                 std::optional<QString>(missing + ": No such file or directory"));
        QVERIFY(!QFile::exists(missing));
        // The failed print may have drawn pictures already; they are cleared so that the count
        // below starts from zero.
        graph.renders.clear();
    }
    {
        // A page that cannot be begun ends the job after the first copy.
        RecordingPaintDevice device(QSize(1000, 1000), 96);
        // The callback begins a new page and is needed from the second copy on, not for the first.
        // Its false therefore stops three asked copies at one picture.
        QVERIFY(!DrawPlotCopies(device, graph, QRectF(0, 0, 10, 10), 3, [] { return false; }, {}));
        QCOMPARE(int(graph.renders.size()), 1);
    }
}

QTEST_MAIN(TestPlotPrint)
#include "test_plotprint.moc"
