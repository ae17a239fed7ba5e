// The plot window and the Plot Setup dialog on the real graph: layout, the
// dialog's rules, and what OK and Cancel do to the graph on screen.
#include "plot/plotcontroller.h"
#include "plot/plotsetupdialog.h"
#include "plot/plotwindow.h"
#include "plotfixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <set>

using namespace sluvara;

namespace {

// The layouts below are in pixels at the offscreen screen's 96 dpi.
int Px(double twips)
{
    // An inch is 1440 twips, so one pixel is 15 twips: 8550 becomes 570, and 1250 (83.33) is
    // rounded to 83.
    return qRound(twips * 96 / 1440.0);
}
QRect PxRect(double x, double y, double w, double h)
{
    // Place and size are rounded each by itself, so the right edge is rounded x plus rounded
    // width, not the rounded sum.
    return {Px(x), Px(y), Px(w), Px(h)};
}

// window is declared after controller and so is destroyed before it. The message callback captures
// this, so a fixture must not be copied or moved.
struct Fixture {
    std::vector<Message> messages;
    PlotController controller{nullptr, [this](const Message &m) { messages.push_back(m); }};
    std::unique_ptr<PlotWindow> window;

    explicit Fixture(const std::string &name = "Trapezoidal Channel", UnitSystem units = UnitSystem::English)
    {
        replot(name, units);
    }

    void replot(const std::string &name, UnitSystem units)
    {
        // The old window goes before the new one is made, as when a user closes one plot and asks
        // for another. References taken from graph() die with it.
        window.reset();
        window = controller.preparePlot(test::MakeRequest(31, name, units), nullptr).window;
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    Graph &graph() { return window->graph(); }

    // Clicks Customize on the current window and hands back the controller's dialog. The click
    // must return with the dialog still open, or the tests could not work on it. QVERIFY contains
    // a plain return and cannot be used in a function that gives a value, so a missing dialog ends
    // the program instead.
    PlotSetupDialog &customize()
    {
        QTest::mouseClick(window->cmdCustomize, Qt::LeftButton);
        PlotSetupDialog *dialog = controller.setupDialog();
        if (!dialog)
            qFatal("Customize made no dialog");
        return *dialog;
    }
};

// A title row is a check box and its text box. The text box is enabled exactly when the check is
// set, so one flag covers both. The text is compared even when the box is disabled, since
// unchecking keeps it.
void ExpectTitleRow(QCheckBox *check, QLineEdit *box, bool checked, const QString &text)
{
    QCOMPARE(check->isChecked(), checked);
    QCOMPARE(box->isEnabled(), checked);
    QCOMPARE(box->text(), text);
}

}  // namespace

class TestPlotSetup : public QObject {
    Q_OBJECT
private slots:
    void plotWindowLayout();
    void setupDialogLayout();
    void firstCustomizeState_data();
    void firstCustomizeState();
    void emptyYAxisBoxTakesNoTypingUntilChecked();
    void uncheckingChartRemovesTitleUntilCheckedAgain();
    void areaGreysLineStylesAndIsKept();
    void dottedLinesAreKeptByTheNextCustomize();
    void cancelChangesNothingOnScreen();
    void customizeKeepsCheckMarksOfUnchangedTexts();
    void dialogOutlivesPlotWindows();
    void focusSelectsTheWholeTitle();
    void ctrlCCopiesThePicture();
};

void TestPlotSetup::plotWindowLayout()
{
    Fixture f;
    PlotWindow &w = *f.window;
    QCOMPARE(w.objectName(), QString("frmPlot"));
    QCOMPARE(w.windowTitle(), QString("Water Surface Profile"));
    QCOMPARE(w.size(), QSize(Px(8550), Px(5760)));
    // It opens at its design size, which is also the smallest it can be made.
    QCOMPARE(w.minimumSize(), QSize(Px(8550), Px(5760)));
    QVERIFY(w.maximumSize().width() > w.minimumSize().width());
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QWidget *plot = w.findChild<QWidget *>("grfPlot");
    QVERIFY(plot);
    QCOMPARE(plot->geometry(), PxRect(90, 90, 8385, 5055));

    const struct {
        const char *name;
        const char *caption;
        double x;
    } buttons[] = {{"cmdPrint", "&Print", 2340},
                   {"cmdCustomize", "Customi&ze", 3690},
                   {"cmdClose", "&Close", 5040}};
    // The buttons start 1350 twips apart, 90 pixels, and are 83 wide, which leaves gaps of 7. The
    // ampersand is part of the text and marks the Alt key, as Alt+Z for Customize.
    for (const auto &b : buttons) {
        auto *button = w.findChild<QPushButton *>(b.name);
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString(b.caption));
        QCOMPARE(button->geometry(), PxRect(b.x, 5310, 1250, 330));
    }
    const QPoint screenCentre = w.screen()->geometry().center();
    // The frame's few pixels are unknown before the window is first shown.
    QVERIFY((w.frameGeometry().center() - screenCentre).manhattanLength() <= 6);

    QTest::mouseClick(w.cmdClose, Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

void TestPlotSetup::setupDialogLayout()
{
    Fixture f;
    PlotSetupDialog &d = f.customize();
    QCOMPARE(d.objectName(), QString("frmPlotSetup"));
    QCOMPARE(d.windowTitle(), QString("Plot Setup"));
    QCOMPARE(d.size(), QSize(Px(5775), Px(3255)));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(d.isModal());
    const QPoint screenCentre = d.screen()->geometry().center();
    QVERIFY((d.frameGeometry().center() - screenCentre).manhattanLength() <= 6);

    // Places count from the parent, not from the dialog. That is why optLine and optSolid share
    // 360, 270: each is measured from the corner of its own frame. An empty frame name means that
    // the control does not sit in a group box, as with OK and Cancel.
    const struct {
        const char *name;
        const char *caption;
        QRect place;
        QString frame;
    } controls[] = {
        {"chkGraph", "Chart", PxRect(180, 360, 915, 285), "Graph Titles"},
        {"chkXaxis", "X-Axis", PxRect(180, 720, 1005, 285), "Graph Titles"},
        {"chkYaxis", "Y-Axis", PxRect(180, 1080, 1005, 285), "Graph Titles"},
        {"txtGraphTitle", "", PxRect(1260, 360, 3975, 285), "Graph Titles"},
        {"txtBottomTitle", "", PxRect(1260, 720, 3975, 285), "Graph Titles"},
        {"txtLeftTitle", "", PxRect(1260, 1080, 3975, 285), "Graph Titles"},
        {"optLine", "Line", PxRect(360, 270, 825, 285), "Graph Style"},
        {"optArea", "Area", PxRect(1440, 270, 825, 285), "Graph Style"},
        {"optSolid", "Solid", PxRect(360, 270, 915, 285), "Line Styles"},
        {"optDotted", "Dotted", PxRect(1530, 270, 1005, 285), "Line Styles"},
        {"cmdOK", "&OK", PxRect(3060, 2790, 1185, 330), ""},
        {"cmdCancel", "&Cancel", PxRect(4410, 2790, 1185, 330), ""},
    };
    for (const auto &c : controls) {
        auto *widget = d.findChild<QWidget *>(c.name);
        QVERIFY2(widget, c.name);
        QCOMPARE(widget->geometry(), c.place);
        auto *frame = qobject_cast<QGroupBox *>(widget->parentWidget());
        QCOMPARE(frame ? frame->title() : QString(), c.frame);
        // Only buttons have a caption to compare; the three line edits skip this check, whatever
        // their entry says.
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            QCOMPARE(button->text(), QString(c.caption));
    }
    const struct {
        const char *title;
        QRect place;
    } frames[] = {{"Graph Titles", PxRect(180, 90, 5415, 1635)},
                  {"Graph Style", PxRect(180, 1890, 2625, 735)},
                  {"Line Styles", PxRect(2970, 1890, 2625, 735)}};
    const auto boxes = d.findChildren<QGroupBox *>();
    // The frames are looked up by title below, and the count makes sure that there is no fourth.
    QCOMPARE(boxes.size(), 3);
    for (const auto &fr : frames) {
        auto it =
            std::find_if(boxes.begin(), boxes.end(), [&](QGroupBox *b) { return b->title() == fr.title; });
        QVERIFY2(it != boxes.end(), fr.title);
        QCOMPARE((*it)->geometry(), fr.place);
    }
}

void TestPlotSetup::firstCustomizeState_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("bottom");
    QTest::newRow("English") << int(UnitSystem::English) << "Channel Length, ft";
    QTest::newRow("SI") << int(UnitSystem::SI) << "Channel Length, m";
}

void TestPlotSetup::firstCustomizeState()
{
    QFETCH(int, units);
    QFETCH(QString, bottom);
    Fixture f("Circular Channel", UnitSystem(units));
    PlotSetupDialog &d = f.customize();
    QVERIFY(d.isVisible());
    ExpectTitleRow(d.chkGraph, d.txtGraphTitle, true, "Circular Channel");
    ExpectTitleRow(d.chkXaxis, d.txtBottomTitle, true, bottom);
    // The left title is empty in a fresh plot, so its row starts unchecked and disabled.
    ExpectTitleRow(d.chkYaxis, d.txtLeftTitle, false, "");
    QVERIFY(d.optLine->isChecked());
    QVERIFY(d.optSolid->isChecked());
    QVERIFY(d.optSolid->isEnabled() && d.optDotted->isEnabled());
}

void TestPlotSetup::emptyYAxisBoxTakesNoTypingUntilChecked()
{
    Fixture f;
    PlotSetupDialog &d = f.customize();
    // The box is disabled, so the keys do nothing and the row stays unchecked.
    QTest::keyClicks(d.txtLeftTitle, "Feet");
    ExpectTitleRow(d.chkYaxis, d.txtLeftTitle, false, "");

    QTest::mouseClick(d.chkYaxis, Qt::LeftButton);
    // Checking enables the box even though it is empty; empty text does not uncheck the row.
    ExpectTitleRow(d.chkYaxis, d.txtLeftTitle, true, "");
    QTest::keyClicks(d.txtLeftTitle, "Feet");
    ExpectTitleRow(d.chkYaxis, d.txtLeftTitle, true, "Feet");

    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(f.graph().leftTitle(), QString("Feet"));
}

void TestPlotSetup::uncheckingChartRemovesTitleUntilCheckedAgain()
{
    Fixture f;
    PlotSetupDialog &d = f.customize();
    // Unchecking disables the box but keeps its text, which lets the second click bring the title
    // back. What reaches the graph is settled on OK: an unchecked row gives an empty title,
    // whatever its box holds.
    QTest::mouseClick(d.chkGraph, Qt::LeftButton);
    ExpectTitleRow(d.chkGraph, d.txtGraphTitle, false, "Trapezoidal Channel");
    QTest::mouseClick(d.chkGraph, Qt::LeftButton);  // checked again before OK: kept
    ExpectTitleRow(d.chkGraph, d.txtGraphTitle, true, "Trapezoidal Channel");
    QTest::mouseClick(d.chkGraph, Qt::LeftButton);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(f.graph().chartTitle(), QString());
    QCOMPARE(f.graph().bottomTitle(), QString("Channel Length, ft"));
    // The text stays in the hidden dialog's disabled box.
    ExpectTitleRow(d.chkGraph, d.txtGraphTitle, false, "Trapezoidal Channel");

    // The next Customize loads the graph's now empty title, which is a change
    // of the box's text and so checks it.
    QCOMPARE(&f.customize(), &d);
    ExpectTitleRow(d.chkGraph, d.txtGraphTitle, true, "");
    // Loading has already checked the row, so typing works without another click on chkGraph.
    QTest::keyClicks(d.txtGraphTitle, "Mill Race");
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(f.graph().chartTitle(), QString("Mill Race"));
}

void TestPlotSetup::areaGreysLineStylesAndIsKept()
{
    Fixture f;
    PlotSetupDialog &d = f.customize();
    QTest::mouseClick(d.optArea, Qt::LeftButton);
    QVERIFY(d.optArea->isChecked());
    // Area greys both line styles without clearing the choice, so Solid still holds on OK and
    // patterned stays false.
    QVERIFY(!d.optSolid->isEnabled());
    QVERIFY(!d.optDotted->isEnabled());
    QVERIFY(d.optSolid->isChecked());  // the choice itself stays
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(f.graph().style(), GraphStyle::Area);
    QCOMPARE(f.graph().patterned(), false);

    f.customize();
    // The greying has to be right when the dialog opens with Area already chosen, not only after a
    // click on it.
    QVERIFY(d.optArea->isChecked());
    QVERIFY(!d.optSolid->isEnabled() && !d.optDotted->isEnabled());
    QTest::mouseClick(d.optLine, Qt::LeftButton);
    QVERIFY(d.optSolid->isEnabled() && d.optDotted->isEnabled());
}

void TestPlotSetup::dottedLinesAreKeptByTheNextCustomize()
{
    Fixture f;
    PlotSetupDialog &d = f.customize();
    QTest::mouseClick(d.optDotted, Qt::LeftButton);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(f.graph().patterned(), true);
    QCOMPARE(f.graph().style(), GraphStyle::Line);

    // A fresh plot takes the setup; the next Customize reads it back.
    f.replot("Circular Channel", UnitSystem::SI);
    QCOMPARE(f.graph().patterned(), true);
    d.optSolid->setChecked(true);  // left behind in the hidden dialog
    f.customize();
    QVERIFY(d.optLine->isChecked());
    // If Customize only showed the dialog again without loading the graph's state, the Solid set
    // above would still be chosen and this would fail.
    QVERIFY(d.optDotted->isChecked());
}

void TestPlotSetup::cancelChangesNothingOnScreen()
{
    Fixture f;
    PlotSetupDialog &d = f.customize();
    // Taken before the edits and compared pixel by pixel after Cancel, so it also catches a change
    // that the graph's getters would not show. This needs drawing to give the same result twice.
    const QImage before = f.graph().image();
    QTest::mouseClick(d.optArea, Qt::LeftButton);
    QTest::mouseClick(d.chkGraph, Qt::LeftButton);
    d.txtBottomTitle->setText("Something Else");
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(f.graph().style(), GraphStyle::Line);
    QCOMPARE(f.graph().chartTitle(), QString("Trapezoidal Channel"));
    QCOMPARE(f.graph().bottomTitle(), QString("Channel Length, ft"));
    QVERIFY(f.graph().image() == before);  // the very same picture, drawn twice here
    QVERIFY(!f.controller.plotCustomized());

    // Nothing the user changed is undone either.
    QVERIFY(d.optArea->isChecked());
    // The edited text stays in the hidden dialog until the next Customize loads the graph's title
    // over it.
    QCOMPARE(d.txtBottomTitle->text(), QString("Something Else"));
}

void TestPlotSetup::customizeKeepsCheckMarksOfUnchangedTexts()
{
    Fixture f;
    PlotSetupDialog &d = f.customize();
    QTest::mouseClick(d.chkXaxis, Qt::LeftButton);  // unchecked, text equal to the title
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    // Loading sets the box to the text it already holds. QLineEdit reports no change for that, so
    // the row is not checked again, unlike in uncheckingChartRemovesTitleUntilCheckedAgain, where
    // the graph's title had become empty.
    f.customize();
    ExpectTitleRow(d.chkXaxis, d.txtBottomTitle, false, "Channel Length, ft");
    ExpectTitleRow(d.chkGraph, d.txtGraphTitle, true, "Trapezoidal Channel");
}

void TestPlotSetup::dialogOutlivesPlotWindows()
{
    Fixture f;
    PlotSetupDialog *first = &f.customize();
    QTest::mouseClick(first->cmdOK, Qt::LeftButton);
    // A QPointer turns null when its dialog is deleted, whereas first would dangle. It has to be
    // checked before first is used again.
    QPointer<PlotSetupDialog> alive(first);
    f.replot("Circular Channel", UnitSystem::SI);
    QVERIFY(alive);
    QCOMPARE(&f.customize(), first);
    QTest::mouseClick(first->cmdCancel, Qt::LeftButton);
}

void TestPlotSetup::focusSelectsTheWholeTitle()
{
    Fixture f;
    PlotSetupDialog &d = f.customize();
    // Focus events come only to an active window, so this wait has to precede setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.txtBottomTitle->setFocus(Qt::MouseFocusReason);
    // Retried while events are processed, so a selection made shortly after the focus arrives also
    // counts.
    QTRY_COMPARE(d.txtBottomTitle->selectedText(), QString("Channel Length, ft"));
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
}

void TestPlotSetup::ctrlCCopiesThePicture()
{
    Fixture f;
    // Cleared first so that a picture already on the clipboard cannot pass the test.
    QApplication::clipboard()->clear();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    // The key goes to the window, not to the graph inside it, so the copying has to work from
    // there.
    QTest::keyClick(f.window.get(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QApplication::clipboard()->image();
    QCOMPARE(copied.size(), f.window->findChild<QWidget *>("grfPlot")->size());
    std::set<QRgb> colours;
    // Every second pixel each way is read, about a quarter of the picture. A picture of one flat
    // colour would give a count of 1.
    for (int y = 0; y < copied.height(); y += 2)
        for (int x = 0; x < copied.width(); x += 2)
            colours.insert(copied.pixel(x, y));
    QVERIFY2(colours.size() > 10, "the copied picture is blank");
}

QTEST_MAIN(TestPlotSetup)
#include "test_plotsetup.moc"
