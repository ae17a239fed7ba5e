// What the Qt Charts graph draws, and the plot rendered to files with no window.
#include "engine/numerictext.h"
#include "plot/chartsgraph.h"
#include "plot/plotexport.h"
#include "plotfixtures.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <set>

using namespace sluvara;

namespace {

// Reads the Qt Charts objects behind a ChartsGraph to see what a table became: series, axes,
// legend markers, pens and titles. The graph is filled with setData and then changed through its
// setters, and the tests look at the live chart afterwards, so the setters must act on data
// already loaded. Other tests go through RenderPlotFile, which writes a request straight to a
// picture file, and read that file back. It gives nullopt on success and an error text otherwise.
QChart *ChartOf(Graph &graph)
{
    return qobject_cast<QChartView *>(graph.widget())->chart();
}

// Gives null when the chart has no axis in that direction or when the first one is not a value
// axis. Anything but Qt::AlignBottom means the vertical axis.
QValueAxis *Axis(QChart *chart, Qt::Alignment alignment)
{
    return qobject_cast<QValueAxis *>(
        chart->axes(alignment == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical).value(0));
}

// Compares full pixel values, so the shades made by smoothing lines and text count as colours too.
// A picture of one flat colour gives 1.
int DistinctColours(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Whatever is not an area series is taken to be a line series, so a third kind would make the
// second cast null.
QPen PenOf(QAbstractSeries *series)
{
    if (auto *area = qobject_cast<QAreaSeries *>(series))
        return area->pen();
    return qobject_cast<QLineSeries *>(series)->pen();
}

}  // namespace

class TestPlotRender : public QObject {
    Q_OBJECT
private slots:
    void oneSeriesPerSetAtItsDistances();
    void axesShowEverySet();
    void stylesAndPatterns_data();
    void stylesAndPatterns();
    void emptyTitlesAreHidden();
    void refusesDataItCannotDraw();
    void headlessPngIsNotBlank();
    void headlessSvgAndPdf();
    void fileFormatFromName();
};

void TestPlotRender::oneSeriesPerSetAtItsDistances()
{
    ChartsGraph graph;
    QVERIFY(graph.setData(test::MakeRequest(31).data));
    QChart *chart = ChartOf(graph);
    const auto series = chart->series();
    QCOMPARE(series.size(), 5);
    const QStringList names = {"Depth", "Energy", "Area", "Velocity", "Top"};
    for (int k = 0; k < 5; ++k) {
        auto *line = qobject_cast<QLineSeries *>(series[k]);
        QVERIFY(line);
        QCOMPARE(line->name(), names[k]);
        QCOMPARE(line->count(), 31);
        for (int j = 1; j <= 31; ++j)
            QCOMPARE(line->at(j - 1), QPointF(test::StationDistance(j), test::StationValue(j, k + 1)));
        QCOMPARE(chart->legend()->markers(line).size(), 1);
    }
    QCOMPARE(chart->legend()->markers().size(), 5);
    QVERIFY(chart->legend()->isVisible());
}

void TestPlotRender::axesShowEverySet()
{
    ChartsGraph graph;
    QVERIFY(graph.setData(test::MakeRequest(31).data));
    QChart *chart = ChartOf(graph);
    QValueAxis *x = Axis(chart, Qt::AlignBottom);
    QValueAxis *y = Axis(chart, Qt::AlignLeft);
    QVERIFY(x && y);
    QVERIFY(x->min() <= test::StationDistance(1));
    QVERIFY(x->max() >= test::StationDistance(31));
    // Zero stays in view on the vertical axis, and its upper end is bounded from both sides: high
    // enough for Top at station 31, yet lower than the first F+M value.
    QVERIFY(y->min() <= 0);
    QVERIFY(y->max() >= test::StationValue(31, 5));  // Top, the last set
    QVERIFY(y->max() < test::StationForce(1));  // F+M is not on the chart
    // A series tied to fewer than two axes would not be scaled by both of the ranges checked
    // above.
    for (QAbstractSeries *series : chart->series())
        QCOMPARE(series->attachedAxes().size(), 2);

    // Rebuilding for another style or pattern keeps the same ranges.
    const QPointF xRange(x->min(), x->max()), yRange(y->min(), y->max());
    graph.setStyle(GraphStyle::Area);
    graph.setPatterned(true);
    graph.setStyle(GraphStyle::Line);
    // x and y were fetched before the rebuilds and are read again here, so a rebuild may replace
    // the series but has to keep the axis objects.
    QCOMPARE(QPointF(x->min(), x->max()), xRange);
    QCOMPARE(QPointF(y->min(), y->max()), yRange);
}

void TestPlotRender::stylesAndPatterns_data()
{
    QTest::addColumn<bool>("area");
    QTest::addColumn<bool>("patterned");
    QTest::newRow("line, solid") << false << false;
    QTest::newRow("line, dotted") << false << true;
    QTest::newRow("area, solid") << true << false;
    QTest::newRow("area, dotted") << true << true;
}

void TestPlotRender::stylesAndPatterns()
{
    QFETCH(bool, area);
    QFETCH(bool, patterned);
    ChartsGraph graph;
    QVERIFY(graph.setData(test::MakeRequest(31).data));
    // The data is loaded first, so both setters must change a chart that already has its series.
    graph.setStyle(area ? GraphStyle::Area : GraphStyle::Line);
    graph.setPatterned(patterned);
    QCOMPARE(graph.style(), area ? GraphStyle::Area : GraphStyle::Line);
    QCOMPARE(graph.patterned(), patterned);

    const auto series = ChartOf(graph)->series();
    QCOMPARE(series.size(), 5);
    std::set<QString> patterns;
    for (QAbstractSeries *s : series) {
        QCOMPARE(s->type(), area ? QAbstractSeries::SeriesTypeArea : QAbstractSeries::SeriesTypeLine);
        const QPen pen = PenOf(s);
        if (!patterned) {
            QCOMPARE(pen.style(), Qt::SolidLine);
        } else {
            QVERIFY(pen.style() != Qt::SolidLine && pen.style() != Qt::NoPen);
            // The key joins the pen style with its dashes, as pens with custom dashes share one
            // style number and differ only in the pattern. A Qt::DashLine pen gives 2,4,2: style
            // 2, then 4 on and 2 off.
            QString key = QString::number(int(pen.style()));
            for (qreal dash : pen.dashPattern())
                key += ',' + QString::number(dash);
            patterns.insert(key);
        }
        if (auto *a = qobject_cast<QAreaSeries *>(s)) {
            const int alpha = a->brush().color().alpha();
            QVERIFY(alpha > 0 && alpha < 255);  // the areas show through one another
        }
    }
    if (patterned)
        QCOMPARE(int(patterns.size()), 5);  // each set a broken line of its own
}

void TestPlotRender::emptyTitlesAreHidden()
{
    ChartsGraph graph;
    QVERIFY(graph.setData(test::MakeRequest(5).data));
    QChart *chart = ChartOf(graph);
    QCOMPARE(graph.leftTitle(), QString());
    QVERIFY(!Axis(chart, Qt::AlignLeft)->isTitleVisible());
    graph.setBottomTitle("Channel Length, m");
    QVERIFY(Axis(chart, Qt::AlignBottom)->isTitleVisible());
    QCOMPARE(Axis(chart, Qt::AlignBottom)->titleText(), QString("Channel Length, m"));
    // An empty string hides a title that was showing; hiding is not just the starting state.
    graph.setBottomTitle({});
    QVERIFY(!Axis(chart, Qt::AlignBottom)->isTitleVisible());
}

void TestPlotRender::refusesDataItCannotDraw()
{
    ChartsGraph graph;
    const PlotData good = test::MakeRequest(5).data;
    QVERIFY(graph.setData(good));

    PlotData infinite = good;
    // 1e999 is past the largest double, about 1.8e308, so it cannot be held as a finite value and
    // has no place on an axis.
    infinite.sets[2].values[3] = ValueOfText("1e999");
    QVERIFY(!graph.setData(infinite));
    PlotData ragged = good;
    // Four values for five distances in the last set alone are enough for a refusal.
    ragged.sets[4].values.pop_back();
    QVERIFY(!graph.setData(ragged));
    // A refusal must leave the chart as it was: the five stations loaded earlier are still there,
    // and so are their series.
    QCOMPARE(graph.data(), good);
    QCOMPARE(ChartOf(graph)->series().size(), 5);
}

void TestPlotRender::headlessPngIsNotBlank()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.png");
    QCOMPARE(RenderPlotFile(test::MakeRequest(31), path, PlotFileFormat::Png, QSize(800, 500)), std::nullopt);
    QImage image;
    QVERIFY(image.load(path, "PNG"));
    QCOMPARE(image.size(), QSize(800, 500));
    QVERIFY2(DistinctColours(image) > 50, "the picture is (nearly) blank");
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
}

void TestPlotRender::headlessSvgAndPdf()
{
    QTemporaryDir dir;
    const QString svg = dir.filePath("plot.svg");
    QCOMPARE(RenderPlotFile(test::MakeRequest(31, "Mill Race", UnitSystem::SI), svg, PlotFileFormat::Svg,
                            DefaultPlotPixelSize()),
             std::nullopt);
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svgText = svgFile.readAll();
    QVERIFY(svgText.contains("<svg"));
    // The titles are searched for as plain text in the SVG, so this fails if text is drawn as
    // outlines.
    QVERIFY(svgText.contains("Mill Race"));
    QVERIFY(svgText.contains("Channel Length, m"));
    QVERIFY(svgText.contains("Velocity"));

    const QString pdf = dir.filePath("plot.pdf");
    QCOMPARE(RenderPlotFile(test::MakeRequest(31), pdf, PlotFileFormat::Pdf, QSize(559, 337)), std::nullopt);
    QFile pdfFile(pdf);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    // Only the file's signature is looked at, since the text inside a PDF may be compressed.
    QVERIFY(pdfFile.readAll().startsWith("%PDF-"));

    QCOMPARE(RenderPlotFile(test::MakeRequest(31), dir.filePath("no/such/dir/plot.png"), PlotFileFormat::Png,
                            QSize(100, 100)),
             std::optional<std::string>("cannot write " + dir.filePath("no/such/dir/plot.png").toStdString() +
                                        ": No such file or directory"));
    // A request with no stations gives an error and leaves no file behind, not even an empty one.
    QVERIFY(RenderPlotFile(test::MakeRequest(0), dir.filePath("empty.png"), PlotFileFormat::Png,
                           QSize(100, 100)));
    QVERIFY(!QFile::exists(dir.filePath("empty.png")));
}

void TestPlotRender::fileFormatFromName()
{
    QCOMPARE(PlotFileFormatOf("a/plot.png"), std::optional(PlotFileFormat::Png));
    // The ending is matched whatever its case, and a name without a known ending gives nullopt
    // instead of a default format.
    QCOMPARE(PlotFileFormatOf("PLOT.SVG"), std::optional(PlotFileFormat::Svg));
    QCOMPARE(PlotFileFormatOf("x.Pdf"), std::optional(PlotFileFormat::Pdf));
    QCOMPARE(PlotFileFormatOf("plot.jpg"), std::nullopt);
    QCOMPARE(PlotFileFormatOf("plot"), std::nullopt);
}

QTEST_MAIN(TestPlotRender)
#include "test_plotrender.moc"
