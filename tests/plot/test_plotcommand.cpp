// What a Plot puts into the graph, its titles before and after Plot Setup is
// accepted, and its failures.
#include "engine/messages.h"
#include "plot/plotcontroller.h"
#include "plot/plotsetupdialog.h"
#include "plot/plotwindow.h"
#include "plotfixtures.h"
#include "recordinggraph.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace sluvara;
using sluvara::test::RecordingGraph;

namespace {

// Drives a PlotController by its calls and by simulated clicks, with a RecordingGraph in place of
// the real graph. A request's table goes through preparePlot into the graph inside the returned
// window, and the tests read back what that graph recorded. An accepted Plot Setup is kept by the
// controller and not the window, so tests about kept or default titles plot more than once through
// one fixture. Failures to plot come back in the result, while those raised on OK in the dialog
// arrive through the message callback.
const QStringList kLegends = {"Depth", "Energy", "Area", "Velocity", "Top"};

// Both callbacks given to the controller capture this, so a fixture must stay where it was built
// and must not be copied or moved. messages is declared before controller, so it is built first
// and destroyed last.
struct Fixture {
    std::vector<Message> messages;
    PlotController controller{nullptr, [this](const Message &m) { messages.push_back(m); }};
    std::function<void(RecordingGraph &)> prepareGraph;

    Fixture()
    {
        // The factory looks at prepareGraph when a graph is made, so a test may set it at any time
        // before its plot call. An empty prepareGraph leaves the graph as built.
        controller.setGraphFactory([this] {
            auto graph = std::make_unique<RecordingGraph>();
            if (prepareGraph)
                prepareGraph(*graph);
            return graph;
        });
    }

    std::unique_ptr<PlotWindow> plot(const PlotRequest &request)
    {
        auto prepared = controller.preparePlot(request, nullptr);
        if (!prepared.window)
            qWarning("no plot window: %s", prepared.failure ? prepared.failure->text.c_str() : "");
        return std::move(prepared.window);
    }

    // The cast is to a reference, so a window with another kind of graph throws std::bad_cast
    // instead of giving null. The result lives only as long as the window.
    static RecordingGraph &graphOf(PlotWindow &window)
    {
        return dynamic_cast<RecordingGraph &>(window.graph());
    }

    // Customize on `window`, then OK.
    void customizeAndAccept(PlotWindow &window, const std::function<void(PlotSetupDialog &)> &edit = {})
    {
        // The click has to come back while the dialog is still open, since the edits and the click
        // on OK follow from here. A dialog run in a blocking loop would hang the test.
        QTest::mouseClick(window.cmdCustomize, Qt::LeftButton);
        PlotSetupDialog *dialog = controller.setupDialog();
        // A failing QVERIFY returns from this helper only, and the calling test carries on with
        // its own checks.
        QVERIFY(dialog && dialog->isVisible());
        if (edit)
            edit(*dialog);
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    }
};

}  // namespace

class TestPlotCommand : public QObject {
    Q_OBJECT
private slots:
    void graphReceivesTheTable_data();
    void graphReceivesTheTable();
    void pointsEndAtTheFirstEmptyDistance();
    void cellValueIsItsLeadingNumber();
    void defaultTitlesFollowUnitsAndName();
    void customisedTitlesStayWhateverUnitsAndName();
    void cancelledSetupLeavesDefaults();
    void nothingToPlotGivesPlottingError_data();
    void nothingToPlotGivesPlottingError();
    void setupFailureShowsErrorOccurred();
    void plotRunsModallyAndEndsOnClose();
};

void TestPlotCommand::graphReceivesTheTable_data()
{
    QTest::addColumn<int>("stations");
    QTest::newRow("31 stations") << 31;
    QTest::newRow("every data row filled") << 49;
    QTest::newRow("one station") << 1;
}

void TestPlotCommand::graphReceivesTheTable()
{
    QFETCH(int, stations);
    Fixture f;
    auto window = f.plot(test::MakeRequest(stations));
    QVERIFY(window);
    const PlotData &data = Fixture::graphOf(*window).data();

    QCOMPARE(data.pointCount(), stations);
    QCOMPARE(int(data.sets.size()), 5);
    // j counts stations from 1 while the vectors count from 0. Column 0 of a row is the distance,
    // so set k must hold column k + 1: set 0, Depth, is StationValue(j, 1).
    for (int j = 1; j <= stations; ++j)
        QCOMPARE(data.x[j - 1], test::StationDistance(j));
    for (int k = 0; k < 5; ++k) {
        const PlotSet &set = data.sets[k];
        QCOMPARE(QString::fromStdString(set.legend), kLegends[k]);
        QCOMPARE(int(set.values.size()), stations);
        for (int j = 1; j <= stations; ++j)
            QCOMPARE(set.values[j - 1], test::StationValue(j, k + 1));
        // F+M (5000 and more) is in no set.
        for (double value : set.values)
            QVERIFY(value < 5000.0);
    }
}

void TestPlotCommand::pointsEndAtTheFirstEmptyDistance()
{
    ProfileTable table = test::MakeTable(31);
    table.setCell(10, 0, "");  // the rest of row 10 and rows after it stay filled
    const PlotData data = PlotDataFromTable(table);
    // An empty distance in row 10 leaves rows 1 to 9, and each set is cut to the same 9 values
    // although its own cells go on to row 31.
    QCOMPARE(data.pointCount(), 9);
    for (const auto &set : data.sets)
        QCOMPARE(int(set.values.size()), 9);
}

void TestPlotCommand::cellValueIsItsLeadingNumber()
{
    // The first cell is the distance, the next five are the sets, and the seventh, 99.00, lands in
    // none of them. Leading spaces and trailing text are passed over, so 12.5 ft gives 12.5. Text
    // with no leading number, such as abc or a lone minus, counts as 0. So does an empty cell in a
    // set, whereas an empty distance would end the points.
    std::vector<StationRow> rows = {
        {"0.00", "1.25", "12.5 ft", "abc", "-3.00", ".", "99.00"},
        {"100.00", "  2.50", "", "1e2", "4.", "-", "99.00"},
    };
    const PlotData data = PlotDataFromRows(rows, StandardHeaders());
    QCOMPARE(data.x, (std::vector<double>{0.0, 100.0}));
    QCOMPARE(data.sets[0].values, (std::vector<double>{1.25, 2.5}));
    QCOMPARE(data.sets[1].values, (std::vector<double>{12.5, 0.0}));
    QCOMPARE(data.sets[2].values, (std::vector<double>{0.0, 100.0}));
    QCOMPARE(data.sets[3].values, (std::vector<double>{-3.0, 4.0}));
    QCOMPARE(data.sets[4].values, (std::vector<double>{0.0, 0.0}));
}

void TestPlotCommand::defaultTitlesFollowUnitsAndName()
{
    Fixture f;
    struct Case {
        std::string name;
        UnitSystem units;
        QString bottom;
    };
    const Case cases[] = {
        {"Trapezoidal Channel", UnitSystem::English, "Channel Length, ft"},
        {"Trapezoidal Channel", UnitSystem::SI, "Channel Length, m"},
        {"Circular Channel", UnitSystem::SI, "Channel Length, m"},
        {"Mill Race 3", UnitSystem::English, "Channel Length, ft"},
    };
    // The four plots share one controller, so a title or unit left over from one round would show
    // up in the next. The second case differs from the first in its units alone, the third from
    // the second in its name alone.
    for (const Case &c : cases) {
        auto window = f.plot(test::MakeRequest(31, c.name, c.units));
        QVERIFY(window);
        RecordingGraph &graph = Fixture::graphOf(*window);
        QCOMPARE(graph.chartTitle(), QString::fromStdString(c.name));
        QCOMPARE(graph.bottomTitle(), c.bottom);
        QCOMPARE(graph.leftTitle(), QString());
        QCOMPARE(graph.style(), GraphStyle::Line);
        QCOMPARE(graph.patterned(), false);
    }
    QVERIFY(!f.controller.plotCustomized());
    QVERIFY(!f.controller.setupDialog());
}

void TestPlotCommand::customisedTitlesStayWhateverUnitsAndName()
{
    Fixture f;
    auto first = f.plot(test::MakeRequest(31, "Trapezoidal Channel", UnitSystem::English));
    first->show();
    f.customizeAndAccept(*first, [](PlotSetupDialog &d) {
        d.optArea->setChecked(true);
        d.chkYaxis->setChecked(true);
        d.txtLeftTitle->setText("Depth, ft");
    });
    QVERIFY(f.controller.plotCustomized());
    QVERIFY(!f.controller.setupDialog()->isVisible());
    RecordingGraph &firstGraph = Fixture::graphOf(*first);
    QCOMPARE(firstGraph.redraws, 1);
    QCOMPARE(firstGraph.style(), GraphStyle::Area);
    QCOMPARE(firstGraph.leftTitle(), QString("Depth, ft"));
    first.reset();  // Close

    auto second = f.plot(test::MakeRequest(31, "Circular Channel", UnitSystem::SI));
    // This graph is a fresh one from the factory, so what it holds was put there by the second
    // plot. The bottom title still says ft for an SI profile because the accepted text is reused
    // word for word.
    RecordingGraph &graph = Fixture::graphOf(*second);
    QCOMPARE(graph.chartTitle(), QString("Trapezoidal Channel"));
    QCOMPARE(graph.bottomTitle(), QString("Channel Length, ft"));
    QCOMPARE(graph.leftTitle(), QString("Depth, ft"));
    QCOMPARE(graph.style(), GraphStyle::Area);
    QCOMPARE(graph.redraws, 0);  // a Plot applies the setup without redrawing
    QVERIFY(f.messages.empty());
}

void TestPlotCommand::cancelledSetupLeavesDefaults()
{
    Fixture f;
    auto first = f.plot(test::MakeRequest(31, "Trapezoidal Channel", UnitSystem::English));
    first->show();
    QTest::mouseClick(first->cmdCustomize, Qt::LeftButton);
    PlotSetupDialog *dialog = f.controller.setupDialog();
    dialog->txtGraphTitle->setText("Changed");
    QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!f.controller.plotCustomized());
    QCOMPARE(Fixture::graphOf(*first).chartTitle(), QString("Trapezoidal Channel"));

    // With the setup not marked as customised, the next plot takes its titles from its own request
    // again: the new name, and m for ft.
    auto second = f.plot(test::MakeRequest(31, "Circular Channel", UnitSystem::SI));
    QCOMPARE(Fixture::graphOf(*second).chartTitle(), QString("Circular Channel"));
    QCOMPARE(Fixture::graphOf(*second).bottomTitle(), QString("Channel Length, m"));
}

void TestPlotCommand::nothingToPlotGivesPlottingError_data()
{
    QTest::addColumn<int>("stations");
    QTest::addColumn<bool>("graphRefuses");
    QTest::addColumn<bool>("noGraph");
    QTest::newRow("no station") << 0 << false << false;
    QTest::newRow("graph refuses the data") << 31 << true << false;
    QTest::newRow("no graph to be had") << 31 << false << true;
}

void TestPlotCommand::nothingToPlotGivesPlottingError()
{
    QFETCH(int, stations);
    QFETCH(bool, graphRefuses);
    QFETCH(bool, noGraph);
    Fixture f;
    f.prepareGraph = [&](RecordingGraph &g) { g.refuseData = graphRefuses; };
    if (noGraph)
        f.controller.setGraphFactory([] { return std::unique_ptr<Graph>(); });
    auto prepared = f.controller.preparePlot(test::MakeRequest(stations), nullptr);
    QVERIFY(!prepared.window);
    QVERIFY(prepared.failure);
    QCOMPARE(prepared.failure->title, std::string("Plotting Error"));
    QCOMPARE(prepared.failure->text, std::string("You must either compute a surface profile \r"
                                                 "or open one before it can be plotted."));
    QCOMPARE(prepared.failure->icon, MessageIcon::Information);
    QCOMPARE(f.controller.Plot(test::MakeRequest(stations), nullptr), prepared.failure);
}

void TestPlotCommand::setupFailureShowsErrorOccurred()
{
    Fixture f;
    auto window = f.plot(test::MakeRequest(31));
    window->show();
    // Set only after the window exists, so that the plot itself succeeds and the failure comes
    // when OK applies the setup.
    Fixture::graphOf(*window).failingSetter = "chart";
    f.customizeAndAccept(*window, [](PlotSetupDialog &d) {
        d.optDotted->setChecked(true);
        d.txtGraphTitle->setText("New Title");
        d.txtBottomTitle->setText("New Bottom");
    });
    QCOMPARE(f.messages.size(), std::size_t(1));
    QCOMPARE(f.messages[0].title, std::string("Error Occurred"));
    QCOMPARE(f.messages[0].text, std::string("The graph refused the chart setting."));
    QCOMPARE(f.messages[0].icon, MessageIcon::Warning);
    RecordingGraph &graph = Fixture::graphOf(*window);
    // These checks fix the order in which OK applies the setup: pattern, chart title, bottom
    // title, redraw. A failure stops the rest but undoes nothing already set.
    QCOMPARE(graph.patterned(), true);  // set before the failure
    QCOMPARE(graph.chartTitle(), QString("Trapezoidal Channel"));  // failed
    QCOMPARE(graph.bottomTitle(), QString("Channel Length, ft"));  // never reached
    QCOMPARE(graph.redraws, 0);
    // The setup counts as accepted even though the graph took only part of it.
    QVERIFY(f.controller.plotCustomized());
}

void TestPlotCommand::plotRunsModallyAndEndsOnClose()
{
    Fixture f;
    QString caption;
    bool modal = false;
    QString chartTitle;
    // Polls for the modal window and always closes what it finds.
    QTimer poll;
    poll.setInterval(10);
    // Counts the polls that found no plot window. After 500 of them, about 5 seconds at 10 ms
    // each, any other modal widget is closed so that the test ends instead of hanging.
    int ticks = 0;
    // Plot does not return until the window closes, so whatever needs the window open must run
    // from a timer inside that modal loop. The values are copied out here for the checks that
    // follow once Plot has returned.
    connect(&poll, &QTimer::timeout, [&] {
        auto *window = qobject_cast<PlotWindow *>(QApplication::activeModalWidget());
        if (window) {
            caption = window->windowTitle();
            modal = window->isModal();
            chartTitle = window->graph().chartTitle();
            window->cmdClose->click();
        } else if (++ticks > 500) {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        }
    });
    poll.start();
    QCOMPARE(f.controller.Plot(test::MakeRequest(31, "Mill Race"), nullptr), std::nullopt);
    poll.stop();
    QCOMPARE(caption, QString("Water Surface Profile"));
    QVERIFY(modal);
    QCOMPARE(chartTitle, QString("Mill Race"));
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestPlotCommand)
#include "test_plotcommand.moc"
