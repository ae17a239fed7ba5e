// The longitudinal profile view: what it takes from a profile, what it shows
// under the mouse, its colours, and the plot window that holds it.
#include "plot/chartsgraph.h"
#include "plot/longitudinal.h"
#include "plot/plotwindow.h"
#include "plot/profileview.h"
#include "tests/common/workedprofile.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace sluvara;

namespace {

// The worked trapezoid as Compute leaves it.
ProfileRecord WorkedTrapezoid()
{
    return testdata::WorkedProfile();
}

double MeanLightness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            sum += QColor(image.pixel(x, y)).lightness();
    return sum / ((image.height() / 4 + 1) * (image.width() / 4 + 1));
}

}  // namespace

class TestProfileView : public QObject {
    Q_OBJECT
private slots:
    void workedExampleRisesOneFootOverItsLength();
    void shapesAndControls_data();
    void shapesAndControls();
    void valuesUnderTheMouse();
    void oddValuesStillDraw();
    void followsTheApplicationPalette();
    void plotWindowGrowsWithItsViews();
};

void TestProfileView::workedExampleRisesOneFootOverItsLength()
{
    const LongitudinalProfile p = LongitudinalFromRecord(WorkedTrapezoid());
    QCOMPARE(p.stations.size(), std::size_t(6));
    QVERIFY(p.downstreamControl);
    QVERIFY(!p.flowsWithDistance());
    QCOMPARE(p.bedAt(0), 0.0);
    QCOMPARE(p.bedAt(1000), 1.0);
    QCOMPARE(p.normalDepth, std::optional(1.72));
    QCOMPARE(p.criticalDepth, std::optional(1.33));
    QCOMPARE(p.crownHeight, std::nullopt);

    ProfileView view;
    view.setProfile(p);
    QCOMPARE(view.stationValues(0), (QStringList{"Distance 0.00 ft", "Depth 5.00 ft", "Water surface 5.00 ft",
                                                 "Energy grade 5.02 ft", "Bed 0.00 ft"}));
    QCOMPARE(view.stationValues(5),
             (QStringList{"Distance 1000.00 ft", "Depth 4.01 ft", "Water surface 5.01 ft",
                          "Energy grade 5.04 ft", "Bed 1.00 ft"}));
    QCOMPARE(view.stationValues(6), QStringList());
    QCOMPARE(view.legend(), (QStringList{"Water surface", "Energy grade line", "Channel bed", "Normal depth",
                                         "Critical depth"}));
    QCOMPARE(view.bottomTitle(), QString("Distance from the control section, ft"));
    QCOMPARE(view.leftTitle(), QString("Elevation, ft"));
}

void TestProfileView::shapesAndControls_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("normalDepth");
    QTest::addColumn<double>("crown");  // 0: none
    QTest::addColumn<double>("bedAt100");
    QTest::addColumn<bool>("hasNormal");
    QTest::newRow("circular pipe: the crown at the diameter") << 2 << ""
                                                              << "downstream"
                                                              << "1.72" << 10.0 << 0.1 << true;
    QTest::newRow("elongated: diameter plus side height") << 4 << "1.5"
                                                          << "downstream"
                                                          << "1.72" << 11.5 << 0.1 << true;
    QTest::newRow("U-shaped is open") << 3 << ""
                                      << "downstream"
                                      << "1.72" << 0.0 << 0.1 << true;
    QTest::newRow("upstream control: the bed falls with distance") << 1 << "2"
                                                                   << "upstream"
                                                                   << "1.72" << 0.0 << -0.1 << true;
    QTest::newRow("no normal depth") << 1 << "2"
                                     << "downstream"
                                     << "----" << 0.0 << 0.1 << false;
}

void TestProfileView::shapesAndControls()
{
    QFETCH(int, shape);
    QFETCH(QString, side);
    QFETCH(QString, control);
    QFETCH(QString, normalDepth);
    QFETCH(double, crown);
    QFETCH(double, bedAt100);
    QFETCH(bool, hasNormal);
    ProfileRecord record = WorkedTrapezoid();
    record.shape = static_cast<ChannelShape>(shape);
    record.inputs.side = side.toStdString();
    record.outputs.control = control.toStdString();
    record.outputs.normalDepth = normalDepth.toStdString();
    const LongitudinalProfile p = LongitudinalFromRecord(record);
    QCOMPARE(p.crownHeight.has_value(), crown > 0);
    if (crown > 0)
        QCOMPARE(*p.crownHeight, crown);
    QVERIFY(qAbs(p.bedAt(100) - bedAt100) < 1e-12);
    QCOMPARE(p.flowsWithDistance(), control == "upstream");
    QCOMPARE(p.normalDepth.has_value(), hasNormal);
    ProfileView view;
    view.setProfile(p);
    QCOMPARE(view.legend().contains("Crown"), crown > 0);
    QCOMPARE(view.legend().contains("Normal depth"), hasNormal);
}

void TestProfileView::valuesUnderTheMouse()
{
    ProfileView view;
    view.setProfile(LongitudinalFromRecord(WorkedTrapezoid()));
    view.resize(600, 360);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.hoveredStation(), -1);
    QTest::mouseMove(&view, QPoint(view.width() - 30, view.height() / 2));
    QTRY_COMPARE(view.hoveredStation(), 5);
    QCOMPARE(view.hoverText(), QString("Distance 1000.00 ft\nDepth 4.01 ft\nWater surface 5.01 ft\n"
                                       "Energy grade 5.04 ft\nBed 1.00 ft"));
    // Over the middle: the station nearest the mouse.
    const int middle = view.stationAt(QPointF(view.width() / 2.0, view.height() / 2.0));
    QVERIFY(middle == 2 || middle == 3);
    // Outside the plot area (the title above it) nothing is shown.
    QCOMPARE(view.stationAt(QPointF(view.width() / 2.0, 4)), -1);
    QTest::mouseMove(&view, QPoint(view.width() / 2, 4));
    QTRY_COMPARE(view.hoveredStation(), -1);
    QCOMPARE(view.hoverText(), QString());
}

// Values an edited file may hold: none of them may hang or break the drawing.
void TestProfileView::oddValuesStillDraw()
{
    ProfileRecord record = WorkedTrapezoid();
    record.inputs.invertSlope = "1e400";
    record.outputs.criticalDepth = "1e400";
    record.rows = {{"100000000000000000000.00", "1.00", "1.10", "1", "1", "1", "1"},
                   {"100000000000000000000.01", "1.00", "1.10", "1", "1", "1", "1"},
                   {"1e400", "1", "1", "1", "1", "1", "1"}};
    const LongitudinalProfile p = LongitudinalFromRecord(record);
    QCOMPARE(p.stations.size(), std::size_t(2));
    QCOMPARE(p.slope, 0.0);
    QCOMPARE(p.criticalDepth, std::nullopt);
    ProfileView view;
    view.setProfile(p);
    view.resize(300, 200);
    QCOMPARE(view.image().size(), QSize(300, 200));
    view.setProfile({});
    QCOMPARE(view.image().size(), QSize(300, 200));
    QCOMPARE(view.stationAt(QPointF(150, 100)), -1);
}

void TestProfileView::followsTheApplicationPalette()
{
    const QPalette original = QApplication::palette();
    const LongitudinalProfile p = LongitudinalFromRecord(WorkedTrapezoid());
    auto pictures = [&p] {
        ProfileView view;
        view.setProfile(p);
        view.resize(400, 300);
        ChartsGraph graph;
        graph.setData(PlotRequestFromRecord(WorkedTrapezoid()).data);
        graph.widget()->resize(400, 300);
        return std::pair{MeanLightness(view.image()), MeanLightness(graph.image())};
    };
    const auto [lightView, lightGraph] = pictures();
    QVERIFY(lightView > 180);
    QVERIFY(lightGraph > 180);

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    QApplication::setPalette(dark);
    const auto [darkView, darkGraph] = pictures();
    QApplication::setPalette(original);
    QVERIFY(darkView < 90);
    QVERIFY(darkGraph < 90);
}

void TestProfileView::plotWindowGrowsWithItsViews()
{
    PlotWindow w(CreateChartsGraph());
    w.profileView().setProfile(LongitudinalFromRecord(WorkedTrapezoid()));
    const QSize design = w.size();
    QWidget *graph = w.findChild<QWidget *>("grfPlot");
    const QRect graphAtDesign = graph->geometry();
    const QRect closeAtDesign = w.cmdClose->geometry();
    QCOMPARE(w.cmdSavePicture->text(), QString("&Save Picture…"));
    QCOMPARE(w.cmdProfileView->text(), QString("Pro&file View"));
    // The two new buttons stand either side of the three, in the same row and steps.
    const int gap = w.cmdPrint->geometry().left() - w.cmdSavePicture->geometry().right();
    QVERIFY(gap >= 6 && gap <= 8);  // 100 twips, as between the others
    QCOMPARE(w.cmdSavePicture->geometry().top(), w.cmdPrint->geometry().top());
    QVERIFY(w.cmdSavePicture->fontMetrics().horizontalAdvance(w.cmdSavePicture->text().remove('&')) <
            w.cmdSavePicture->width() - 16);
    QCOMPARE(w.cmdProfileView->geometry(), w.cmdClose->geometry().translated(90, 0));

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.showsProfileView());
    QVERIFY(graph->isVisible());
    w.cmdProfileView->click();
    QVERIFY(w.showsProfileView());
    QVERIFY(!graph->isVisible());
    QCOMPARE(&w.currentPicture(), static_cast<PlotPicture *>(&w.profileView()));

    w.resize(design + QSize(200, 100));
    QTRY_COMPARE(w.size(), design + QSize(200, 100));
    QCOMPARE(w.profileView().size(), graphAtDesign.size() + QSize(200, 100));
    QCOMPARE(graph->size(), graphAtDesign.size() + QSize(200, 100));
    QCOMPARE(w.cmdClose->geometry(), closeAtDesign.translated(100, 100));
    QCOMPARE(w.profileView().image().size(), graphAtDesign.size() + QSize(200, 100));

    w.resize(design - QSize(100, 100));  // never smaller than its design size
    QTRY_COMPARE(w.size(), design);
    w.cmdProfileView->click();
    QVERIFY(!w.showsProfileView());
    QCOMPARE(&w.currentPicture(), static_cast<PlotPicture *>(&w.graph()));
}

QTEST_MAIN(TestProfileView)
#include "test_profileview.moc"
