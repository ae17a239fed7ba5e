// The Plot command of the main window: its refusal, what the plot window
// shows, the titles before and after Plot Setup is accepted, and printing
// the plot on the shared printer.
#include "tests/common/fulldisk.h"
#include "tests/ui/windowtesting.h"

#include "engine/messages.h"
#include "plot/graph.h"
#include "plot/plotcontroller.h"
#include "plot/plotsetupdialog.h"
#include "plot/plotwindow.h"

#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sluvara;
using sluvara::testing::WindowFixture;

namespace {

// What the plot window held while it was open.
struct Seen {
    QString objectName;
    QString caption;
    bool ownedByMainWindow = false;
    QString chartTitle;
    QString bottomTitle;
    QString leftTitle;
    GraphStyle style = GraphStyle::Line;
    int points = -1;
};

// Plots once: the window is looked at (and `inside` run on it) instead of
// running modally, then closed with its Close button.
Seen PlotOnce(WindowFixture &w, const std::function<void(PlotWindow &)> &inside = {})
{
    Seen seen;
    w.prompts->dialogAnswers.push_back([&](QDialog &dialog) {
        auto *plot = qobject_cast<PlotWindow *>(&dialog);
        if (!plot)
            return int(QDialog::Rejected);
        plot->show();
        if (inside)
            inside(*plot);
        const Graph &graph = plot->graph();
        seen = {plot->objectName(), plot->windowTitle(),      plot->parentWidget() == w.window.get(),
                graph.chartTitle(), graph.bottomTitle(),      graph.leftTitle(),
                graph.style(),      graph.data().pointCount()};
        plot->cmdClose->click();
        return plot->result();
    });
    w->PlotProfile();
    w.prompts->dialogAnswers.clear();
    return seen;
}

PlotController *ControllerOf(WindowFixture &w)
{
    return w->findChild<PlotController *>();
}

// Customize, the changes, then OK, inside an open plot window.
std::function<void(PlotWindow &)> CustomizeAndOk(WindowFixture &w,
                                                 std::function<void(PlotSetupDialog &)> edit = {})
{
    return [&w, edit](PlotWindow &plot) {
        plot.cmdCustomize->click();
        PlotSetupDialog *dialog = ControllerOf(w)->setupDialog();
        QVERIFY(dialog && dialog->isVisible());
        if (edit)
            edit(*dialog);
        dialog->cmdOK->click();
    };
}

WindowFixture *Computed(WindowFixture &w)
{
    w.typeWorkedTrapezoid();
    w->Compute();
    return &w;
}

}  // namespace

class TestPlot : public QObject {
    Q_OBJECT
private slots:
    void refusesWithoutAProfile_data();
    void refusesWithoutAProfile();
    void plotsTheTableOnDisplay();
    void defaultTitlesFollowUnitsAndName();
    void customisedTitlesStayUntilTheEnd();
    void closingGivesAFreshGraph();
    void printsOnTheSharedPrinter();
    void printToAPdfFileOnAFullDiskSaysWhyAndKeepsTheEarlierFile();
};

void TestPlot::refusesWithoutAProfile_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("computed");
    QTest::newRow("nothing typed") << false << false;
    QTest::newRow("inputs typed, not computed") << true << false;
    QTest::newRow("computed, then a field emptied") << true << true;
}

void TestPlot::refusesWithoutAProfile()
{
    QFETCH(bool, typed);
    QFETCH(bool, computed);
    WindowFixture w;
    if (typed)
        w.typeWorkedTrapezoid();
    if (computed) {
        w->Compute();
        w.field("txtRN")->setText(QString());
    }
    w.prompts->clear();
    w->PlotProfile();
    QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::PlottingError()});
    QCOMPARE(w.prompts->shown[0].message.text, std::string("You must enter all of the required inputs "
                                                           "and calculate a profile before plotting."));
    QCOMPARE(w.prompts->shown[0].message.icon, MessageIcon::Information);
    QVERIFY(w.prompts->dialogsRun.empty());
}

void TestPlot::plotsTheTableOnDisplay()
{
    WindowFixture w;
    Computed(w);
    w.prompts->clear();
    const int stations = w->profileTable().stationCount();
    QVERIFY(stations > 1);
    const Seen seen = PlotOnce(w);
    QCOMPARE(w.prompts->dialogsRun, std::vector<QString>{"frmPlot"});
    QCOMPARE(seen.caption, QString("Water Surface Profile"));
    QVERIFY(seen.ownedByMainWindow);
    QCOMPARE(seen.points, stations);
    QCOMPARE(seen.chartTitle, w->channelName());
    QCOMPARE(seen.chartTitle, QString("Trapezoidal Channel"));
    QCOMPARE(seen.bottomTitle, QString("Channel Length, ft"));
    QCOMPARE(seen.leftTitle, QString());
    QVERIFY(w.prompts->shown.empty());
    QVERIFY(!ControllerOf(w)->plotCustomized());
}

void TestPlot::defaultTitlesFollowUnitsAndName()
{
    WindowFixture w;
    Computed(w);
    // Each change below leaves the profile out of date: Plot computes it again first.
    w.prompts->outOfDateAnswers.assign(3, OutOfDateAnswer::Compute);
    w->SelectSI();
    Seen seen = PlotOnce(w);
    QCOMPARE(seen.bottomTitle, QString("Channel Length, m"));
    QCOMPARE(seen.chartTitle, QString("Trapezoidal Channel"));

    w->ChooseChannelType(2);
    seen = PlotOnce(w);
    QCOMPARE(seen.chartTitle, w->channelName());
    QVERIFY(seen.chartTitle != QString("Trapezoidal Channel"));

    w->setChannelName("Mill Race");
    w->SelectEnglish();
    seen = PlotOnce(w);
    QCOMPARE(seen.chartTitle, QString("Mill Race"));
    QCOMPARE(seen.bottomTitle, QString("Channel Length, ft"));
}

void TestPlot::customisedTitlesStayUntilTheEnd()
{
    WindowFixture w;
    Computed(w);
    Seen seen = PlotOnce(w, CustomizeAndOk(w, [](PlotSetupDialog &d) { d.optArea->click(); }));
    QCOMPARE(seen.style, GraphStyle::Area);  // OK drew it on the window at once
    QVERIFY(ControllerOf(w)->plotCustomized());

    w.prompts->outOfDateAnswers.assign(2, OutOfDateAnswer::Compute);
    w->SelectSI();
    w->setChannelName("Mill Race");
    seen = PlotOnce(w);
    QCOMPARE(seen.chartTitle, QString("Trapezoidal Channel"));
    QCOMPARE(seen.bottomTitle, QString("Channel Length, ft"));
    QCOMPARE(seen.style, GraphStyle::Area);

    w->ChooseChannelType(3);
    seen = PlotOnce(w);
    QCOMPARE(seen.chartTitle, QString("Trapezoidal Channel"));
    QVERIFY(w.prompts->shown.empty());
}

void TestPlot::closingGivesAFreshGraph()
{
    WindowFixture w;
    Computed(w);
    QPointer<PlotWindow> first;
    // Area chosen but cancelled: nothing of it reaches the next plot.
    PlotOnce(w, [&](PlotWindow &plot) {
        first = &plot;
        plot.cmdCustomize->click();
        PlotSetupDialog *dialog = ControllerOf(w)->setupDialog();
        dialog->optArea->click();
        dialog->cmdCancel->click();
    });
    QVERIFY(!first);  // Close ended it
    const Seen seen = PlotOnce(w);
    QCOMPARE(seen.style, GraphStyle::Line);
    QCOMPARE(seen.chartTitle, QString("Trapezoidal Channel"));
    QVERIFY(!ControllerOf(w)->plotCustomized());
}

void TestPlot::printsOnTheSharedPrinter()
{
    WindowFixture w;
    Computed(w);
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.pdf");
    w.prompts->onPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    };
    w.prompts->printAnswers = {std::nullopt, 2};
    PlotOnce(w, [](PlotWindow &plot) {
        plot.cmdPrint->click();  // cancelled
        plot.cmdPrint->click();  // two copies
    });
    QCOMPARE(w.prompts->printRequests, 2);
    QCOMPARE(w.prompts->lastPrinter, &w->printer());
    QVERIFY(w.prompts->shown.empty());
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(pdf.readAll());
    QCOMPARE(bytes.count(QRegularExpression("/Type\\s*/Page(?!s)")), 2);
}

void TestPlot::printToAPdfFileOnAFullDiskSaysWhyAndKeepsTheEarlierFile()
{
    testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        QSKIP(disk.skipReason().c_str());
    QVERIFY(disk.placeAndFill("plot.pdf", "%PDF-1.4 the earlier plot"));
    const QString path = disk.path("plot.pdf");
    WindowFixture w;
    Computed(w);
    w.prompts->onPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    };
    w.prompts->printAnswers = {1};
    PlotOnce(w, [](PlotWindow &plot) { plot.cmdPrint->click(); });
    QCOMPARE(w.prompts->messages(),
             std::vector<Message>{messages::PrintError((path + ": No space left on device").toStdString())});
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.readAll(), QByteArray("%PDF-1.4 the earlier plot"));
}

QTEST_MAIN(TestPlot)
#include "test_plot.moc"
