// The window never shows, saves, prints or plots a profile its inputs did not
// give: the out-of-date mark, the question before the commands that use the
// profile, the notes under the outputs, Use in Profile, and the question
// before computed work is thrown away.
#include "tests/ui/windowtesting.h"

#include "plot/profileview.h"
#include "tests/common/workedprofile.h"
#include "ui/aboutdialog.h"
#include "ui/analysiswindow.h"
#include "ui/designdialog.h"
#include "ui/profiletablemodel.h"

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QPalette>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <optional>

using namespace sluvara;
using sluvara::testing::WindowFixture;

namespace {

const QString kOutOfDateStatus = QStringLiteral("Inputs changed: press F5 to compute");

QString StatusNote(WindowFixture &w, const char *name)
{
    auto *label = w->findChild<QLabel *>(QLatin1String(name));
    return label && label->isVisibleTo(w.window.get()) ? label->text() : QString();
}

// What the grid draws a data cell in: nothing set, or the disabled text colour.
bool CellsDimmed(WindowFixture &w)
{
    const QColor disabled = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    // The selected block too: after Compute the data block is selected.
    if (w->grid()->palette().color(QPalette::Active, QPalette::HighlightedText) != disabled)
        return false;
    const QVariant brush = w->grid()->model()->data(w->grid()->model()->index(0, 0), Qt::ForegroundRole);
    return brush.isValid() && brush.value<QBrush>().color() == disabled;
}

bool LabelsDimmed(WindowFixture &w)
{
    for (const char *name :
         {"lblNormalDepth", "lblNormalArea", "lblCriticalDepth", "lblCriticalArea", "lblControl"})
        if (w.label(name)->isEnabled())
            return false;
    return true;
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Computed(WindowFixture &w)
{
    w.typeWorkedTrapezoid();
    w->Compute();
    QVERIFY(!w->isOutOfDate());
    QVERIFY(w.prompts->shown.empty());
}

}  // namespace

class TestOutOfDate : public QObject {
    Q_OBJECT
private slots:
    void editsMarkAndUndoClears_data();
    void editsMarkAndUndoClears();
    void commandsAskAndCancelWritesNothing_data();
    void commandsAskAndCancelWritesNothing();
    void computeFromTheQuestionSavesTheNewProfile();
    void aRefusedComputeWritesNothing();
    void openedProfileIsCurrent();
    void analysisShowsTheMark();
    void notesUnderTheOutputs_data();
    void notesUnderTheOutputs();
    void aJumpIsNotedAndMarked();
    void useInProfileWritesWhatTheDialogShows();
    void unsavedWorkIsAskedAbout_data();
    void unsavedWorkIsAskedAbout();
    void exitAsksToo();
    void statusBarNamesTheFile();
    void dropsAreCopiesOnly();
    void aboutShowsTheVersion();
    void analysisOpensBesideTheInputs();
};

void TestOutOfDate::editsMarkAndUndoClears_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("field") << "field";
    QTest::newRow("shape") << "shape";
    QTest::newRow("units") << "units";
}

void TestOutOfDate::editsMarkAndUndoClears()
{
    QFETCH(QString, change);
    WindowFixture w;
    Computed(w);
    QVERIFY(!CellsDimmed(w));
    QVERIFY(!LabelsDimmed(w));
    QCOMPARE(StatusNote(w, "stbOutOfDate"), QString());

    if (change == "field")
        w.field("txtQ")->setText(QStringLiteral("200"));
    else if (change == "shape")
        w->ChooseChannelType(2);
    else
        w->SelectSI();
    QVERIFY(w->isOutOfDate());
    QVERIFY(CellsDimmed(w));
    QVERIFY(LabelsDimmed(w));
    QCOMPARE(StatusNote(w, "stbOutOfDate"), kOutOfDateStatus);
    // The numbers stay as computed; only their colour says they are old.
    QCOMPARE(w.cell(1, 0), QStringLiteral("0.00"));
    QCOMPARE(w.label("lblNormalDepth")->text(), QStringLiteral("1.72"));

    // Back to what was computed: the mark goes.
    if (change == "field")
        w.field("txtQ")->setText(QStringLiteral("100"));
    else if (change == "shape")
        w->ChooseChannelType(1);
    else
        w->SelectEnglish();
    QVERIFY(!w->isOutOfDate());
    QVERIFY(!CellsDimmed(w));
    QVERIFY(!LabelsDimmed(w));
    QCOMPARE(StatusNote(w, "stbOutOfDate"), QString());

    // And Compute clears it for the new inputs.
    w.field("txtQ")->setText(QStringLiteral("200"));
    QVERIFY(w->isOutOfDate());
    w->Compute();
    QVERIFY(!w->isOutOfDate());
    QCOMPARE(StatusNote(w, "stbOutOfDate"), QString());
    QCOMPARE(w.label("lblNormalDepth")->text(), QStringLiteral("2.51"));
}

void TestOutOfDate::commandsAskAndCancelWritesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("save") << "mnuSave";
    QTest::newRow("print") << "mnuPrint";
    QTest::newRow("plot") << "mnuPlot";
    QTest::newRow("export") << "mnuExportTable";
}

void TestOutOfDate::commandsAskAndCancelWritesNothing()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    WindowFixture w;
    Computed(w);
    w.prompts->savePaths.push_back(dir.filePath("a.flo"));
    w.prompts->exportPaths.push_back(dir.filePath("a.csv"));
    w.prompts->printAnswers.push_back(1);
    w.field("txtQ")->setText(QStringLiteral("200"));

    w.item(command.toLatin1().constData())->trigger();  // the question is cancelled
    QCOMPARE(w.prompts->outOfDateQuestions, 1);
    QVERIFY(w.prompts->saveRequests.empty());
    QVERIFY(w.prompts->exportRequests.empty());
    QCOMPARE(w.prompts->printRequests, 0);
    QVERIFY(w.prompts->dialogsRun.empty());
    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    QVERIFY(w->isOutOfDate());

    // Nothing changed since Compute: no question, as before.
    w.field("txtQ")->setText(QStringLiteral("100"));
    w.prompts->clear();
    w.item(command.toLatin1().constData())->trigger();
    QCOMPARE(w.prompts->outOfDateQuestions, 0);
}

void TestOutOfDate::computeFromTheQuestionSavesTheNewProfile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.flo");
    WindowFixture w;
    Computed(w);
    w.field("txtQ")->setText(QStringLiteral("200"));
    w.prompts->outOfDateAnswers.push_back(OutOfDateAnswer::Compute);
    w.prompts->savePaths.push_back(path);
    w->SaveProfile();
    QCOMPARE(w.prompts->outOfDateQuestions, 1);
    QVERIFY(!w->isOutOfDate());
    QVERIFY(w.prompts->shown.empty());

    // The same bytes as the command line writes for the new inputs.
    QProcess cli;
    cli.start(QStringLiteral(SLUVARA_CLI),
              {"compute", "--shape", "trapezoidal", "--length", "1000", "--discharge", "200", "--width", "10",
               "--n", "0.013", "--slope", "0.001", "--control-depth", "5", "--side", "2", "--format", "flo"});
    QVERIFY(cli.waitForFinished());
    const QByteArray expected = cli.readAllStandardOutput();
    QVERIFY(expected.contains("200"));
    QCOMPARE(Bytes(path), expected);
}

void TestOutOfDate::aRefusedComputeWritesNothing()
{
    QTemporaryDir dir;
    WindowFixture w;
    Computed(w);
    w.field("txtSO")->setText(QStringLiteral("0"));
    w.prompts->outOfDateAnswers.push_back(OutOfDateAnswer::Compute);
    w.prompts->savePaths.push_back(dir.filePath("refused.flo"));
    w->SaveProfile();
    QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::SlopeError()});
    QVERIFY(w.prompts->saveRequests.empty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    QVERIFY(w->isOutOfDate());
}

void TestOutOfDate::openedProfileIsCurrent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("worked.flo");
    WindowFixture w;
    Computed(w);
    w->SaveProfileFile(path);
    w.field("txtXL")->setText(QStringLiteral("900"));
    QVERIFY(w->isOutOfDate());
    w->OpenProfileFile(path);
    QVERIFY(!w->isOutOfDate());
    QCOMPARE(StatusNote(w, "stbOutOfDate"), QString());
    w.field("txtXL")->setText(QStringLiteral("900"));
    QVERIFY(w->isOutOfDate());
    // New Profile leaves nothing to be out of date.
    w->NewProfile();
    QVERIFY(!w->isOutOfDate());
}

void TestOutOfDate::analysisShowsTheMark()
{
    WindowFixture w;
    Computed(w);
    w->ShowAnalysis();
    AnalysisWindow *analysis = w->analysisWindow();
    QVERIFY(analysis->analysisText().contains(QStringLiteral("Profile: M1")));
    w.field("txtQ")->setText(QStringLiteral("200"));
    QCOMPARE(analysis->analysisText(),
             QStringLiteral("The inputs have changed since this profile was computed.\n"
                            "Press F5 in the main window to compute it again."));
    w->Compute();
    QVERIFY(analysis->analysisText().contains(QStringLiteral("Profile: M1")));
}

void TestOutOfDate::notesUnderTheOutputs_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("worked M1: none") << 1 << false
                                     << QStringList{"1000", "100", "10", "0.013", "0.001", "5", "2"}
                                     << QStringList{};
    QTest::newRow("0.6 m pipe at 0.35 m3/s")
        << 2 << true << QStringList{"100", "0.35", "0.6", "0.013", "0.001", "0", ""}
        << QStringList{
               "The profile ends at 57.55 m of the channel's 100.00 m: it reached the crown.",
               "The discharge 0.35 m³/s exceeds the conduit's greatest part-full discharge, 0.21 m³/s: the "
               "normal depth shown is the crown."};
    QTest::newRow("steep S1") << 1 << false << QStringList{"1000", "100", "10", "0.013", "0.01", "5", "2"}
                              << QStringList{
                                     "The profile ends at 321.01 ft of the channel's 1000.00 ft: it "
                                     "reached critical depth."};
    QTest::newRow("M2 from critical depth")
        << 1 << false << QStringList{"1000", "100", "10", "0.013", "0.001", "0", "2"}
        << QStringList{
               "The station distances are off the converged profile by up to 80.9 %: the station at "
               "1000.00 ft lies at 552.76 ft."};
    QTest::newRow("n outside the usual range")
        << 1 << false << QStringList{"1000", "400", "4", "0.25", "0.5", "", "0"}
        << QStringList{"The profile ends at 120.51 ft of the channel's 1000.00 ft: it reached normal depth.",
                       "The station distances are off the converged profile by up to 66.2 %: the station at "
                       "120.51 ft lies at 72.50 ft.",
                       "Manning's n = 0.25 lies outside 0.008 to 0.2, the range engineers use."};
    QTest::newRow("fast") << 1 << false << QStringList{"1000", "400", "4", "0.013", "0.05", "", "0"}
                          << QStringList{
                                 "The station distances are off the converged profile by up to 55.9 %: "
                                 "the station at 1000.00 ft lies at 641.56 ft.",
                                 "The velocity reaches 29.42 ft/s, above 20.00 ft/s."};
    QTest::newRow("Froude near 1")
        << 1 << false << QStringList{"1000", "100", "10", "0.013", "0.002", "", "2"}
        << QStringList{"The profile ends at 333.42 ft of the channel's 1000.00 ft: it reached normal depth.",
                       "The station distances are off the converged profile by up to 65.9 %: the station at "
                       "333.42 ft lies at 201.00 ft.",
                       "The Froude number of uniform flow is 0.90, between 0.86 and 1.13: the surface is "
                       "unstable and wavy."};
}

void TestOutOfDate::notesUnderTheOutputs()
{
    QFETCH(int, shape);
    QFETCH(bool, si);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, notes);
    WindowFixture w;
    w->ChooseChannelType(shape);
    w->setUnits(si ? UnitSystem::SI : UnitSystem::English);
    w.type(qPrintable(fields[0]), qPrintable(fields[1]), qPrintable(fields[2]), qPrintable(fields[3]),
           qPrintable(fields[4]), qPrintable(fields[5]), qPrintable(fields[6]));
    const int heightBefore = w->minimumHeight();
    w->Compute();
    QCOMPARE(w->profileNotes(), notes);
    QLabel *strip = w.label("lblWarnings");
    QCOMPARE(strip->isVisibleTo(w.window.get()), !notes.isEmpty());
    QCOMPARE(strip->text(), notes.join(QLatin1Char('\n')));
    // The strip takes room of its own below the panels, never over the grid.
    const QWidget *gridBack = w.panel("pnlGridBack");
    if (!notes.isEmpty()) {
        QVERIFY(strip->geometry().top() > gridBack->geometry().bottom());
        QVERIFY(w->minimumHeight() > heightBefore);
    } else {
        QCOMPARE(w->minimumHeight(), heightBefore);
    }

    // The printed report ends with the same notes.
    if (notes.isEmpty())
        return;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("notes.pdf");
    w.prompts->onPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    w.prompts->printAnswers.push_back(1);
    w->PrintProfile();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished() || text.exitCode() != 0)
        QSKIP("pdftotext is not available");
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString &note : notes)
        QVERIFY2(printed.contains(note), qPrintable(printed));
    QVERIFY(printed.indexOf(notes.first()) > printed.indexOf(QStringLiteral("F+M")));
}

void TestOutOfDate::aJumpIsNotedAndMarked()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w.field("txtYCont")->setText(QStringLiteral("2"));
    w->Compute();
    QVERIFY(w->profileNotes().size() == 1 && !w->profileJump());
    w->setUpstreamDepth(0.5);
    const QStringList notes = w->profileNotes();
    QCOMPARE(notes.size(), 2);
    // From the control, as the table measures, and from the upstream end
    // (141.6377 ft by an independent integration of textbook Manning).
    QCOMPARE(notes[1], QStringLiteral("A hydraulic jump forms 858.36 ft from the control (141.64 ft from the "
                                      "upstream end), from 0.98 ft to a sequent depth of 1.75 ft."));
    QVERIFY(w->profileJump());

    // The Profile View marks it where the table's distances put it.
    std::optional<LongitudinalJump> marked;
    QStringList legend;
    w.prompts->dialogAnswers.push_back([&](QDialog &dialog) {
        if (auto *view = dialog.findChild<ProfileView *>()) {
            marked = view->profile().jump;
            legend = view->legend();
        }
        return int(QDialog::Rejected);
    });
    w->PlotProfile();
    QVERIFY(marked);
    QCOMPARE(QString::number(marked->distance, 'f', 2), QStringLiteral("858.36"));
    QCOMPARE(QString::number(marked->sequentDepth, 'f', 2), QStringLiteral("1.75"));
    QVERIFY(legend.contains(QStringLiteral("Hydraulic jump")));

    // The Analysis window's upstream depth is the one the notes use.
    w->setUpstreamDepth(std::nullopt);
    QCOMPARE(w->profileNotes(), QStringList{notes[0]});
    w->ShowAnalysis();
    w->analysisWindow()->upstreamDepthField()->setText(QStringLiteral("0.5"));
    QCOMPARE(w->profileNotes(), notes);
}

void TestOutOfDate::useInProfileWritesWhatTheDialogShows()
{
    WindowFixture w;
    Computed(w);
    w.prompts->dialogAnswers.push_back([](QDialog &dialog) {
        auto &design = dynamic_cast<DesignDialog &>(dialog);
        design.setShape(ChannelShape::Circular);
        design.setUnknown(DesignQuantity::Size);
        design.field(DesignQuantity::Discharge)->setText(QStringLiteral("20"));
        design.field(DesignQuantity::ManningsN)->setText(QStringLiteral("0.013"));
        design.field(DesignQuantity::Slope)->setText(QStringLiteral("0.002"));
        design.ratioField()->setText(QStringLiteral("0.8"));
        // A diameter is not a width: the button says the shape changes.
        if (design.useButton()->text() != QStringLiteral("&Use in Profile as Circular"))
            return int(QDialog::Rejected);
        design.solveButton()->click();
        design.useButton()->click();
        return int(QDialog::Accepted);
    });
    w->OpenDesign();
    QCOMPARE(w->currentShape(), ChannelShape::Circular);
    // The standard 33 in pipe, and the inputs it was sized with.
    QCOMPARE(w.field("txtD")->text(), QStringLiteral("2.75"));
    QCOMPARE(w.field("txtQ")->text(), QStringLiteral("20"));
    QCOMPARE(w.field("txtRN")->text(), QStringLiteral("0.013"));
    QCOMPARE(w.field("txtSO")->text(), QStringLiteral("0.002"));
    QCOMPARE(w->statusHint(), QStringLiteral("Use in Profile wrote Diameter = 2.75, Discharge = 20, "
                                             "Manning's N = 0.013, Invert Slope = 0.002."));
    QVERIFY(w->isOutOfDate());
    QCOMPARE(StatusNote(w, "stbOutOfDate"), kOutOfDateStatus);
}

void TestOutOfDate::unsavedWorkIsAskedAbout_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << "new";
    QTest::newRow("open") << "open";
    QTest::newRow("open recent") << "recent";
}

void TestOutOfDate::unsavedWorkIsAskedAbout()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString other = dir.filePath("other.flo");
    const QString saved = dir.filePath("saved.flo");
    WindowFixture w;
    Computed(w);
    w->SaveProfileFile(other);  // for Open and Open Recent
    w.field("txtQ")->setText(QStringLiteral("150"));
    w->Compute();
    QVERIFY(w->hasUnsavedProfile());
    const auto run = [&] {
        w.prompts->openPaths.push_back(other);
        if (command == "new")
            w->NewProfile();
        else if (command == "open")
            w->OpenProfile();
        else
            w->OpenFileFromOutside(other);
    };

    // Cancel: nothing happens.
    w.prompts->unsavedAnswers.push_back(UnsavedAnswer::Cancel);
    run();
    QCOMPARE(w.prompts->unsavedQuestions, 1);
    QVERIFY(w.prompts->openRequests.empty());
    QCOMPARE(w.field("txtQ")->text(), QStringLiteral("150"));

    // Save, and its dialog cancelled: nothing happens either.
    w.prompts->unsavedAnswers.push_back(UnsavedAnswer::Save);
    run();
    QCOMPARE(w.prompts->saveRequests.size(), std::size_t(1));
    QCOMPARE(w.field("txtQ")->text(), QStringLiteral("150"));
    w.prompts->openPaths.clear();

    // Save, to a file: saved, then the command goes on.
    w.prompts->unsavedAnswers.push_back(UnsavedAnswer::Save);
    w.prompts->savePaths.push_back(saved);
    run();
    QVERIFY(Bytes(saved).contains("150"));
    QCOMPARE(w.field("txtQ")->text(), command == "new" ? QString() : QStringLiteral("100"));
    QVERIFY(!w->hasUnsavedProfile());

    // Nothing computed since: no question.
    w.prompts->clear();
    run();
    QCOMPARE(w.prompts->unsavedQuestions, 0);
}

void TestOutOfDate::exitAsksToo()
{
    WindowFixture w;
    Computed(w);
    w->show();
    w.prompts->unsavedAnswers.push_back(UnsavedAnswer::Cancel);
    w->Exit();
    QCOMPARE(w.prompts->unsavedQuestions, 1);
    QVERIFY(w->isVisible());
    w.prompts->unsavedAnswers.push_back(UnsavedAnswer::Discard);
    w->Exit();
    QVERIFY(!w->isVisible());
}

void TestOutOfDate::statusBarNamesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Mill Race.flo");
    WindowFixture w;
    const QString caption = w->windowTitle();
    QCOMPARE(StatusNote(w, "stbFileName"), QString());
    Computed(w);
    const QString computedCaption = w->windowTitle();
    w.prompts->savePaths.push_back(path);
    w->SaveProfile();
    QCOMPARE(StatusNote(w, "stbFileName"), QStringLiteral("Mill Race.flo"));
    QCOMPARE(w->currentFileName(), QStringLiteral("Mill Race.flo"));
    QCOMPARE(w->windowTitle(), computedCaption);  // the caption stays as described
    w->NewProfile();
    QCOMPARE(StatusNote(w, "stbFileName"), QString());
    w->OpenProfileFile(path);
    QCOMPARE(StatusNote(w, "stbFileName"), QStringLiteral("Mill Race.flo"));
    Q_UNUSED(caption);
}

void TestOutOfDate::dropsAreCopiesOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dropped.flo");
    WindowFixture w;
    Computed(w);
    w->SaveProfileFile(path);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});

    struct Case {
        Qt::DropActions offered;
        bool accepted;
    };
    for (const Case c : {Case{Qt::MoveAction, false}, Case{Qt::CopyAction | Qt::MoveAction, true},
                         Case{Qt::CopyAction, true}}) {
        QDragEnterEvent enter(QPoint(10, 10), c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(w.window.get(), &enter);
        QCOMPARE(enter.isAccepted(), c.accepted);
        if (c.accepted)
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(10, 10), c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(w.window.get(), &drop);
        if (c.accepted)
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
        else
            QVERIFY(!drop.isAccepted());
    }
    QVERIFY(QFile::exists(path));
}

void TestOutOfDate::aboutShowsTheVersion()
{
    AboutDialog about;
    auto *version = about.findChild<QLabel *>(QStringLiteral("lblVersion"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Version " SLUVARA_VERSION));
    // Inside the frame, between the title and the description.
    const QRect title = about.findChild<QLabel *>(QStringLiteral("lblTitle"))->geometry();
    const QRect description = about.findChild<QLabel *>(QStringLiteral("lblDescription"))->geometry();
    QVERIFY(version->geometry().top() > title.bottom());
    QVERIFY(version->geometry().bottom() < description.top());
}

void TestOutOfDate::analysisOpensBesideTheInputs()
{
    WindowFixture w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    w->ShowAnalysis();
    const QWidget *analysis = w->analysisWindow();
    const QRect screen = w->screen()->availableGeometry();
    const QWidget *inputs = w.panel("pnlInputs");
    const int inputsRight = inputs->mapToGlobal(QPoint(inputs->width(), 0)).x();
    QVERIFY(analysis->frameGeometry().left() > inputsRight);
    QVERIFY(analysis->width() <= screen.width());
    QVERIFY(analysis->height() <= screen.height());
}

QTEST_MAIN(TestOutOfDate)
#include "test_outofdate.moc"
