// Profile > Analysis...: the analysis window beside the main window, kept up
// to date with the profile on display.
#include "tests/ui/windowtesting.h"
#include "ui/analysiswindow.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>

using namespace sluvara;
using namespace sluvara::testing;

namespace {

// The lines of the analysis that hold `needle`.
QStringList linesWith(const QString &text, const QString &needle)
{
    QStringList found;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(needle))
            found << line;
    return found;
}

}  // namespace

class TestAnalysis : public QObject {
    Q_OBJECT

private slots:
    void profileMenuGainsOnlyTheAnalysisItem()
    {
        WindowFixture w;
        QStringList names;
        for (QAction *action : w->findChild<QMenu *>(QStringLiteral("mnuProfile"))->actions())
            names << action->objectName();
        // Design..., Culvert... and Section... come after it.
        QCOMPARE(names, (QStringList{"mnuCompute", "mnuPlot", "mnuAnalysis", "mnuDesign", "mnuCulvert", "mnuSection"}));
        QCOMPARE(w.item("mnuAnalysis")->text(), QStringLiteral("&Analysis\u2026"));
        QVERIFY(!w->analysisWindow());  // made when first asked for
    }

    void showsTheProfileOnDisplayWithoutBlockingTheWindow()
    {
        WindowFixture w;
        w.typeWorkedTrapezoid();
        w.field("txtXL")->setText(QStringLiteral("10000"));
        w->Compute();
        w.item("mnuAnalysis")->trigger();

        AnalysisWindow *analysis = w->analysisWindow();
        QVERIFY(analysis);
        QVERIFY(analysis->isVisible());
        QVERIFY(!analysis->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(analysis->objectName(), QStringLiteral("frmAnalysis"));
        QCOMPARE(analysis->windowTitle(), QStringLiteral("Analysis - Trapezoidal Channel"));

        const QString text = analysis->analysisText();
        QVERIFY(text.contains(QStringLiteral("Profile: M1 (mild slope, zone 1)")));
        // The long mild profile's last station is the only one marked.
        const QStringList last = linesWith(text, QStringLiteral("5487.35"));
        QCOMPARE(last.size(), 1);
        QVERIFY(last[0].contains(QStringLiteral("4543.00")));
        QVERIFY(last[0].endsWith(QStringLiteral("  *")));
        QCOMPARE(analysis->markedLineCount(), 1);
        const QList<QTextEdit::ExtraSelection> marks = analysis->textView()->extraSelections();
        QCOMPARE(marks[0].cursor.block().text(), last[0]);
        // The table itself is the computation's, as always.
        QCOMPARE(w.cell(16, 0), QStringLiteral("5487.35"));
        QCOMPARE(w.prompts->messages().size(), 0);
    }

    void refreshedAfterEveryComputeAndOpen()
    {
        WindowFixture w;
        w.typeWorkedTrapezoid();
        w->Compute();
        w->ShowAnalysis();
        AnalysisWindow *analysis = w->analysisWindow();
        QVERIFY(analysis->analysisText().contains(QStringLiteral("Profile: M1")));

        // From critical depth: the field then shows it rounded, the analysis
        // is of the profile computed, not of the rounded depth.
        w.field("txtYCont")->setText(QStringLiteral("0"));
        w->Compute();
        QCOMPARE(w.field("txtYCont")->text(), QStringLiteral("1.33"));
        QVERIFY(analysis->analysisText().contains(QStringLiteral("Profile: M2 (mild slope, zone 2)")));

        // A refused Compute leaves the profile on display, marked out of date
        // in place of its analysis.
        w.field("txtSO")->setText(QStringLiteral("0"));
        w->Compute();
        QCOMPARE(w.prompts->messages().size(), 1);
        QVERIFY(analysis->analysisText().startsWith(
            QStringLiteral("The inputs have changed since this profile was computed.")));
        w.field("txtSO")->setText(QStringLiteral("0.001"));
        QVERIFY(analysis->analysisText().contains(QStringLiteral("Profile: M2")));
        w.field("txtSO")->setText(QStringLiteral("0.001"));
        w.field("txtYCont")->setText(QStringLiteral("5"));
        w->Compute();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("worked.flo"));
        w->SaveProfileFile(path);
        w->NewProfile();
        QVERIFY(analysis->analysisText().startsWith(QStringLiteral("There is no profile on display")));
        QCOMPARE(analysis->markedLineCount(), 0);

        w->ChooseChannelType(2);
        w->OpenProfileFile(path);
        const QString opened = analysis->analysisText();
        QVERIFY(opened.contains(QStringLiteral("Shape:         Trapezoidal")));
        QVERIFY(opened.contains(QStringLiteral("Profile: M1")));
        QCOMPARE(linesWith(opened, QStringLiteral("1000.00")).size(), 1);
    }

    void theTwoDepthsAddAColumnAndAJump()
    {
        WindowFixture w;
        w.typeWorkedTrapezoid();
        w.field("txtYCont")->setText(QStringLiteral("2"));
        w->Compute();
        w->ShowAnalysis();
        AnalysisWindow *analysis = w->analysisWindow();
        QVERIFY(!analysis->analysisText().contains(QStringLiteral("At depth")));
        QVERIFY(!analysis->analysisText().contains(QStringLiteral("Hydraulic jump")));

        QTest::keyClicks(analysis->atDepthField(), QStringLiteral("0.1"));
        QVERIFY(analysis->analysisText().contains(QStringLiteral("At depth")));
        QTest::keyClicks(analysis->upstreamDepthField(), QStringLiteral("0.5"));
        const QString text = analysis->analysisText();
        QVERIFY(text.contains(QStringLiteral("Hydraulic jump")));
        QCOMPARE(linesWith(text, QStringLiteral("Location, from the upstream end (ft)")).size(), 1);
        QCOMPARE(linesWith(text, QStringLiteral("Location, from the control (ft)")).size(), 1);
        QVERIFY(text.contains(QStringLiteral("rectangular-channel estimate")));
        // Not a depth: as if not given.
        analysis->upstreamDepthField()->setText(QStringLiteral("-1"));
        QVERIFY(!analysis->analysisText().contains(QStringLiteral("Hydraulic jump")));
    }
};

QTEST_MAIN(TestAnalysis)
#include "test_analysis.moc"
