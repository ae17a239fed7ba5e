// What the window offers beside its first design: units beside the numbers,
// menu shortcuts, files named on the command line, dropped or picked from
// Open Recent, remembered settings, Export Table and the units note.
#include "tests/ui/windowtesting.h"

#include "engine/messages.h"
#include "files/floformat.h"
#include "files/profileformats.h"
#include "plot/plotwindow.h"
#include "plot/profileview.h"
#include "ui/profiletablemodel.h"
#include "ui/qtuserprompts.h"
#include "ui/startup.h"
#include "ui/windowmessages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

using namespace sluvara;
using sluvara::testing::RoutingWindow;
using sluvara::testing::WindowFixture;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot read " + path.toUtf8() + ")";
    return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The worked trapezoid (5.00 ft at the control to 4.01 ft at 1,000 ft),
// computed and saved by a window of its own.
QString SaveWorkedProfile(const QString &path, UnitSystem units = UnitSystem::English)
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->setUnits(units);
    w->Compute();
    w->SaveProfileFile(path);
    return path;
}

QStringList UnitTexts(WindowFixture &w)
{
    QStringList texts;
    for (const char *name : {"unitXL", "unitQ", "unitD", "unitRN", "unitSO", "unitYCont", "unitSlope",
                             "unitNormalDepth", "unitNormalArea", "unitCriticalDepth", "unitCriticalArea"}) {
        QLabel *label = w.label(name);
        texts << (label ? label->text() : QStringLiteral("(missing %1)").arg(QLatin1String(name)));
    }
    return texts;
}

void SendDrop(QWidget *target, const QList<QUrl> &urls, bool *accepted)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    *accepted = enter.isAccepted();
    if (!*accepted)
        return;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

std::unique_ptr<QSettings> SettingsIn(const QTemporaryDir &dir)
{
    return std::make_unique<QSettings>(dir.filePath(QStringLiteral("sluvara.ini")), QSettings::IniFormat);
}

}  // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void unitLabels_data();
    void unitLabels();
    void unitLabelsFitBesideTheCaptions();
    void headingTooltipsNameTheUnits();
    void unitsNoteUntilTheNextCompute();

    void shortcutsShownInTheMenus();
    void shortcutsRunTheirCommands();
    void ctrlReturnComputesFromAField();
    void tabLeavesTheTable();

    void commandLineOpensTheFile();
    void commandLineRefusals();
    void droppedFileOpens();
    void recentFilesAndFolderAreRemembered();
    void recentFileThatFailsIsDropped();
    void geometryIsRemembered();

    void exportTableWritesTheCsvOfShow();
    void exportTableRefusals();
    void exportDialogs();

    void plotWindowSavesTheViewOnDisplay();
    void gridSelectionFollowsThePalette();
};

// Every field and output with its unit, by shape and unit system.
void TestDesktop::unitLabels_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QStringList>("units");
    // XL Q D RN SO YCont Slope | normal depth, area, critical depth, area
    QTest::newRow("none chosen, English")
        << 0 << false << QStringList{"ft", "cfs", "ft", "", "ft/ft", "ft", "", "ft", "ft²", "ft", "ft²"};
    QTest::newRow("trapezoid, English")
        << 1 << false << QStringList{"ft", "cfs", "ft", "", "ft/ft", "ft", "", "ft", "ft²", "ft", "ft²"};
    QTest::newRow("trapezoid, SI") << 1 << true
                                   << QStringList{"m", "m³/s", "m", "", "m/m", "m", "", "m", "m²", "m", "m²"};
    QTest::newRow("circular, SI") << 2 << true
                                  << QStringList{"m", "m³/s", "m", "", "m/m", "m", "", "m", "m²", "m", "m²"};
    // "Side Height, ft" names its unit itself: the field has none beside it.
    QTest::newRow("elongated, English")
        << 4 << false << QStringList{"ft", "cfs", "ft", "", "ft/ft", "ft", "", "ft", "ft²", "ft", "ft²"};
    QTest::newRow("elongated, SI") << 4 << true
                                   << QStringList{"m", "m³/s", "m", "", "m/m", "m", "", "m", "m²", "m", "m²"};
}

void TestDesktop::unitLabels()
{
    QFETCH(int, shape);
    QFETCH(bool, si);
    QFETCH(QStringList, units);
    WindowFixture w;
    // Both orders: the units first, then the shape, and the other way round.
    w->setUnits(si ? UnitSystem::SI : UnitSystem::English);
    w->ChooseChannelType(shape);
    QCOMPARE(UnitTexts(w), units);
    w->setUnits(si ? UnitSystem::English : UnitSystem::SI);
    w->setUnits(si ? UnitSystem::SI : UnitSystem::English);
    QCOMPARE(UnitTexts(w), units);
    // The side's unit goes with the side field.
    const bool sideShown = shape != 2 && shape != 3;
    QCOMPARE(w.label("unitSlope")->isVisibleTo(w.window.get()), sideShown);
    // The captions beside the fields are untouched.
    QCOMPARE(w.label("lblSides")->text(), shape == 4
                                              ? (si ? QString("Side Height, m") : QString("Side Height, ft"))
                                              : QString("Side Slope, m"));
}

// Each unit ends before its field starts and clears the longest caption's text.
void TestDesktop::unitLabelsFitBesideTheCaptions()
{
    WindowFixture w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    w->setUnits(UnitSystem::SI);
    const std::pair<const char *, const char *> rows[] = {{"lblChannelLength", "txtXL"},
                                                          {"lblDischarge", "txtQ"},
                                                          {"lblInvertSlope", "txtSO"},
                                                          {"lblControlDepth", "txtYCont"}};
    for (const auto &[caption, field] : rows) {
        QLabel *unit = w.label((QByteArray("unit") + (field + 3)).constData());
        QLabel *label = w.label(caption);
        const int unitLeft = unit->geometry().right() - unit->fontMetrics().horizontalAdvance(unit->text());
        const int captionRight = label->x() + label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(unit->geometry().right() < w.field(field)->x(), field);
        QVERIFY2(unitLeft > captionRight, caption);
    }
}

void TestDesktop::headingTooltipsNameTheUnits()
{
    WindowFixture w;
    QAbstractItemModel *model = w->grid()->model();
    QStringList tips;
    for (int column = 0; column < 7; ++column)
        tips << model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
    QCOMPARE(tips, (QStringList{"Distance, ft", "Depth, ft", "Energy, ft", "Area, ft²", "Velocity, ft/s",
                                "Top, ft", "F+M, ft³"}));
    w->SelectSI();
    QCOMPARE(model->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Velocity, m/s"));
    QCOMPARE(model->headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("F+M, m³"));
    // The headings themselves and the copied heading line stay as they were.
    QCOMPARE(model->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Velocity"));
}

void TestDesktop::unitsNoteUntilTheNextCompute()
{
    WindowFixture w;
    QCOMPARE(w->unitsNote(), QString());
    w->SelectSI();  // no profile yet: nothing to say
    QCOMPARE(w->unitsNote(), QString());
    w->SelectEnglish();

    w.typeWorkedTrapezoid();
    w->Compute();
    QCOMPARE(w->unitsNote(), QString());
    w->SelectSI();
    QCOMPARE(w->unitsNote(), QString("Profile computed in English units (ft, cfs)"));
    // The hints come and go; the note stays, and so do the numbers.
    w->setStatusHint(QStringLiteral("Flow profile data."));
    QCOMPARE(w->unitsNote(), QString("Profile computed in English units (ft, cfs)"));
    QCOMPARE(w.label("lblNormalDepth")->text(), QString("1.72"));
    w->SelectEnglish();
    QCOMPARE(w->unitsNote(), QString());
    w->SelectSI();
    w.field("txtXL")->clear();
    w->Compute();  // refused: the English profile is still on display
    QCOMPARE(w.prompts->titles(), QStringList{"Insufficient Input Data"});
    QCOMPARE(w->unitsNote(), QString("Profile computed in English units (ft, cfs)"));
    w.field("txtXL")->setText("1000");
    w->Compute();
    QCOMPARE(w->unitsNote(), QString());
    w->SelectEnglish();
    QCOMPARE(w->unitsNote(), QString("Profile computed in SI units (m, m³/s)"));
    w->NewProfile();
    QCOMPARE(w->unitsNote(), QString());

    // An opened profile is in the units its file names.
    QTemporaryDir dir;
    const QString si = SaveWorkedProfile(dir.filePath("si.flo"), UnitSystem::SI);
    w->OpenProfileFile(si);
    QCOMPARE(w->units(), UnitSystem::SI);
    QCOMPARE(w->unitsNote(), QString());
    w->SelectEnglish();
    QCOMPARE(w->unitsNote(), QString("Profile computed in SI units (m, m³/s)"));
}

void TestDesktop::shortcutsShownInTheMenus()
{
    WindowFixture w;
    const std::pair<const char *, QStringList> items[] = {
        {"mnuNewProfile", {"Ctrl+N"}},
        {"mnuOpen", {"Ctrl+O"}},
        {"mnuSave", {"Ctrl+S"}},
        {"mnuPrint", {"Ctrl+P"}},
        {"mnuExit", {"Ctrl+Q"}},
        {"mnuContents", {"F1"}},
        {"mnuCompute", {"F5", "Ctrl+Return", "Ctrl+Enter"}},
        {"mnuPlot", {}},
        {"mnuPrintSetup", {}},
        {"mnuExportTable", {}},
    };
    for (const auto &[name, keys] : items) {
        QAction *action = w.item(name);
        QVERIFY2(action, name);
        QStringList shown;
        for (const QKeySequence &key : action->shortcuts())
            shown << key.toString(QKeySequence::PortableText);
        QCOMPARE(shown, keys);
    }
    QCOMPARE(w.item("mnuCompute")->text(), QString("&Compute"));
}

void TestDesktop::shortcutsRunTheirCommands()
{
    auto recording = std::make_unique<RecordingPrompts>();
    RoutingWindow w(std::move(recording));
    w.show();
    w.activateWindow();  // a bare X server has no window manager to do it
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ChooseChannelType(1);
    QLineEdit *xl = w.field(QStringLiteral("txtXL"));
    xl->setFocus();

    const std::pair<QKeyCombination, const char *> keys[] = {{Qt::CTRL | Qt::Key_O, "Open"},
                                                             {Qt::CTRL | Qt::Key_S, "Save"},
                                                             {Qt::CTRL | Qt::Key_P, "Print"},
                                                             {QKeyCombination(Qt::Key_F1), "Help"}};
    for (const auto &[key, command] : keys) {
        w.calls.clear();
        QTest::keyClick(xl, key.key(), key.keyboardModifiers());
        QCOMPARE(w.calls, QStringList{QLatin1String(command)});
    }

    // F5 computes, Ctrl+N empties the window, Ctrl+Q closes it.
    const char *names[] = {"txtXL", "txtQ", "txtD", "txtRN", "txtSO", "txtYCont", "txtSlope"};
    const char *texts[] = {"1000", "100", "10", "0.013", "0.001", "5", "2"};
    for (int i = 0; i < 7; ++i)
        w.field(QLatin1String(names[i]))->setText(QLatin1String(texts[i]));
    QTest::keyClick(xl, Qt::Key_F5);
    QCOMPARE(w.profileTable().cell(6, 1), std::string("4.01"));
    QTest::keyClick(xl, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(w.profileTable().stationCount(), 0);
    QCOMPARE(xl->text(), QString());
    QTest::keyClick(xl, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w.isVisible());
}

// Ctrl+Return is Compute, not Enter: the focus stays where it was.
void TestDesktop::ctrlReturnComputesFromAField()
{
    WindowFixture w;
    w->show();
    w->activateWindow();  // a bare X server has no window manager to do it
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    w.typeWorkedTrapezoid();
    QLineEdit *q = w.field("txtQ");
    q->setFocus();
    QTest::keyClick(q, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(w.cell(6, 0), QString("1000.00"));
    QCOMPARE(QApplication::focusWidget(), q);
    // Plain Enter still walks on.
    QTest::keyClick(q, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.field("txtD"));
}

void TestDesktop::tabLeavesTheTable()
{
    WindowFixture w;
    w->show();
    w->activateWindow();  // a bare X server has no window manager to do it
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    w.typeWorkedTrapezoid();
    w->Compute();
    QTableView *grid = w->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != grid);
    QCOMPARE(QApplication::focusWidget(), w.field("txtXL"));
}

void TestDesktop::commandLineOpensTheFile()
{
    QTemporaryDir dir;
    const QString file = SaveWorkedProfile(dir.filePath("worked.flo"));

    QCommandLineParser parser;
    AddStartupOptions(parser);
    const StartupArguments arguments = ParseStartupArguments(parser, {"sluvara", file});
    QCOMPARE(arguments.usageError, std::nullopt);
    QCOMPARE(arguments.profileFile, std::optional<QString>(file));

    WindowFixture w;
    OpenStartupFile(*w, arguments);
    QTRY_COMPARE(w.cell(1, 1), QString("5.00"));
    QCOMPARE(w.cell(6, 0), QString("1000.00"));
    QCOMPARE(w.cell(6, 1), QString("4.01"));
    QCOMPARE(w->windowTitle(), QString("Sluvara 1.0a - Trapezoidal Channel"));
    QVERIFY(!w.captionTimer()->isActive());
    QCOMPARE(w.label("lblControl")->text(), QString("downstream"));
    QVERIFY(w.prompts->shown.empty());
    // As Open leaves it: the next dialog offers this name.
    w->OpenProfile();
    QCOMPARE(w.prompts->openRequests, std::vector<QString>{file});

    // No file: the window starts as it always did.
    WindowFixture plain;
    OpenStartupFile(*plain, ParseStartupArguments(parser, {"sluvara"}));
    QTest::qWait(20);
    QVERIFY(plain.captionTimer()->isActive());
    QCOMPARE(plain->currentShape(), ChannelShape::None);
    QCOMPARE(plain->windowTitle(), QString("Sluvara 1.0a"));
}

// A file Open would refuse shows Open's own messages.
void TestDesktop::commandLineRefusals()
{
    QTemporaryDir dir;
    const QString wrongType = dir.filePath("wrong.flo");
    WriteAll(wrongType, "Trapezoidal Channel\r\nEnglish Units\r\n");
    const QString fifo = dir.filePath("pipe.flo");  // nobody writes to it: refused, not waited for
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString file;
        const char *title;
    } cases[] = {{dir.filePath("missing.flo"), "Error"}, {wrongType, "File Open Error"}, {fifo, "Error"}};
    for (const auto &c : cases) {
        QCommandLineParser parser;
        AddStartupOptions(parser);
        WindowFixture w;
        OpenStartupFile(*w, ParseStartupArguments(parser, {"sluvara", c.file}));
        QTRY_COMPARE(w.prompts->titles(), QStringList{QLatin1String(c.title)});
        QCOMPARE(w->profileTable().stationCount(), 0);
        QVERIFY(w->recentFiles().isEmpty());
    }
    QCommandLineParser parser;
    AddStartupOptions(parser);
    QCOMPARE(ParseStartupArguments(parser, {"sluvara", "a.flo", "b.flo"}).usageError,
             std::optional<QString>("only one profile file can be opened"));
    QVERIFY(ParseStartupArguments(parser, {"sluvara", "--no-such-option"}).usageError);
}

void TestDesktop::droppedFileOpens()
{
    QTemporaryDir dir;
    const QString file = SaveWorkedProfile(dir.filePath("Dropped.FLO"));
    const QString text = dir.filePath("notes.txt");
    WriteAll(text, "not a profile");

    WindowFixture w;
    bool accepted = true;
    SendDrop(w.window.get(), {QUrl::fromLocalFile(text)}, &accepted);
    QVERIFY(!accepted);

    // Onto a field as well as onto the window: the field keeps its text.
    w.field("txtQ")->setText("7");
    SendDrop(w.field("txtQ"), {QUrl::fromLocalFile(text), QUrl::fromLocalFile(file)}, &accepted);
    QVERIFY(accepted);
    QTRY_COMPARE(w.cell(6, 1), QString("4.01"));
    QCOMPARE(w.field("txtQ")->text(), QString("100"));
    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(w->recentFiles(), QStringList{file});

    w->NewProfile();
    SendDrop(w.window.get(), {QUrl::fromLocalFile(file)}, &accepted);
    QVERIFY(accepted);
    QTRY_COMPARE(w.cell(1, 1), QString("5.00"));
}

void TestDesktop::recentFilesAndFolderAreRemembered()
{
    QTemporaryDir dir;
    QTemporaryDir settingsDir;
    const QString first = SaveWorkedProfile(dir.filePath("first.flo"));
    const QString second = SaveWorkedProfile(dir.filePath("second.flo"));
    {
        WindowFixture w;
        w->useSettings(SettingsIn(settingsDir));
        QMenu *recent = w->findChild<QMenu *>(QStringLiteral("mnuOpenRecent"));
        QVERIFY(recent);
        QVERIFY(!recent->isEnabled());
        w.prompts->openPaths = {first, second, first};
        w->OpenProfile();
        w->OpenProfile();
        w->OpenProfile();
        QCOMPARE(w->recentFiles(), (QStringList{first, second}));
        QStringList items;
        for (QAction *action : recent->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items, (QStringList{"&1 " + first, "&2 " + second, "-", "&Clear Recent Files"}));
        QVERIFY(recent->isEnabled());
    }
    // A new run: the list, and the dialogs start in the last folder.
    WindowFixture w;
    w->useSettings(SettingsIn(settingsDir));
    QCOMPARE(w->recentFiles(), (QStringList{first, second}));
    QCOMPARE(w->lastFolder(), dir.path());
    w->OpenProfile();
    QCOMPARE(w.prompts->openRequests, std::vector<QString>{dir.path()});
    // Picking the second entry opens it as Open would.
    w.item("mnuRecentFile2")->trigger();
    QCOMPARE(w.cell(6, 1), QString("4.01"));
    QCOMPARE(w->recentFiles(), (QStringList{second, first}));
    w->SaveProfile();  // the dialog offers the file just opened
    QCOMPARE(w.prompts->saveRequests, std::vector<QString>{second});

    w.item("mnuClearRecent")->trigger();
    QVERIFY(w->recentFiles().isEmpty());
    QCOMPARE(SettingsIn(settingsDir)->value("recentFiles").toStringList(), QStringList());

    // At most eight, newest first.
    for (int i = 0; i < 10; ++i)
        w->SaveProfileFile(dir.filePath(QStringLiteral("copy%1.flo").arg(i)));
    QCOMPARE(w->recentFiles().size(), MainWindow::kMaxRecentFiles);
    QCOMPARE(w->recentFiles().front(), dir.filePath("copy9.flo"));
    QCOMPARE(w->recentFiles().back(), dir.filePath("copy2.flo"));
}

void TestDesktop::recentFileThatFailsIsDropped()
{
    QTemporaryDir dir;
    QTemporaryDir settingsDir;
    const QString file = SaveWorkedProfile(dir.filePath("gone.flo"));
    WindowFixture w;
    w->useSettings(SettingsIn(settingsDir));
    w->OpenProfileFile(file);
    QCOMPARE(w->recentFiles(), QStringList{file});
    QVERIFY(QFile::remove(file));
    w.item("mnuRecentFile1")->trigger();
    QCOMPARE(w.prompts->titles(), QStringList{"Error"});
    QCOMPARE(w.prompts->messages().front(), messages::FileOpenGeneral());
    QVERIFY(w->recentFiles().isEmpty());
    QVERIFY(!w->findChild<QMenu *>(QStringLiteral("mnuOpenRecent"))->isEnabled());
}

void TestDesktop::geometryIsRemembered()
{
    QTemporaryDir settingsDir;
    QRect closedAt;
    {
        WindowFixture w;
        w->useSettings(SettingsIn(settingsDir));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w->setGeometry(QRect(QPoint(40, 30), w->size() + QSize(120, 60)));
        QTRY_COMPARE(w->size(), w->minimumSize() + QSize(120, 60));
        closedAt = w->geometry();
        w->close();
    }
    WindowFixture w;
    QCOMPARE(w->size(), w->minimumSize());  // without settings: the design size
    w->useSettings(SettingsIn(settingsDir));
    QCOMPARE(w->size(), closedAt.size());
    // The smallest size stays the design size.
    QCOMPARE(w->minimumSize(), WindowFixture()->minimumSize());
}

// Export Table writes exactly what `sluvara-cli show FILE --format csv` prints.
void TestDesktop::exportTableWritesTheCsvOfShow()
{
    QTemporaryDir dir;
    const QString file = SaveWorkedProfile(dir.filePath("worked.flo"));

    QProcess show;
    show.start(QStringLiteral(SLUVARA_CLI), {"show", file, "--format", "csv"});
    QVERIFY(show.waitForFinished(30000));
    QCOMPARE(show.exitCode(), 0);
    const QByteArray shown = show.readAllStandardOutput();
    QVERIFY(shown.startsWith("Distance,Depth,Energy,Area,Velocity,Top,F+M\n0.00,5.00,5.02,"));
    QVERIFY(shown.endsWith("\n1000.00,4.01,4.04,72.34,1.38,26.05,127.90\n"));

    WindowFixture w;
    w->OpenFileFromOutside(file);
    const QString csv = dir.filePath("exported.csv");
    w.prompts->exportPaths = {csv};
    w->ExportTable();
    QCOMPARE(w.prompts->exportRequests, std::vector<QString>{dir.filePath("worked.csv")});
    QCOMPARE(ReadAll(csv), shown);
    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(w.prompts->busyChanges, (std::vector<bool>{true, false, true, false}));

    // A computed profile exports the same bytes as its saved file shows.
    WindowFixture computed;
    computed.typeWorkedTrapezoid();
    computed->Compute();
    computed.prompts->exportPaths = {dir.filePath("computed.csv")};
    computed->ExportTable();
    QCOMPARE(ReadAll(dir.filePath("computed.csv")), shown);

    // Replacing a file replaces it whole.
    WriteAll(csv, QByteArray(5000, 'x'));
    w.prompts->exportPaths = {csv};
    w->ExportTable();
    QCOMPARE(ReadAll(csv), shown);
}

void TestDesktop::exportTableRefusals()
{
    WindowFixture w;
    w->ExportTable();
    QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::ExportingError()});
    QCOMPARE(QString::fromStdString(messages::ExportingError().text),
             QString("You must enter all of the required inputs and calculate a profile before exporting."));
    QVERIFY(w.prompts->exportRequests.empty());

    w.typeWorkedTrapezoid();
    w->Compute();
    w.prompts->clear();
    w->ExportTable();  // cancelled: nothing
    QCOMPARE(w.prompts->exportRequests.size(), std::size_t(1));
    QVERIFY(w.prompts->shown.empty());

    QTemporaryDir dir;
    const QString missing = dir.filePath("no/such/folder/table.csv");
    w.prompts->exportPaths = {missing};
    w->ExportTable();
    QCOMPARE(w.prompts->titles(), QStringList{"Save Error"});
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!w.prompts->busy);

    // A FIFO nobody reads is refused at once.
    const QString fifo = dir.filePath("table.csv");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    w.prompts->clear();
    w.prompts->exportPaths = {fifo};
    w->ExportTable();
    QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::SaveError("Is a named pipe (FIFO)")});
    QVERIFY(!w.prompts->busy);
}

// The real dialogs of Export Table and Save Picture, as configured.
void TestDesktop::exportDialogs()
{
    QTemporaryDir dir;
    auto table = QtUserPrompts::makeExportDialog(QtUserPrompts::ExportKind::Table, dir.filePath("worked.csv"),
                                                 nullptr);
    QCOMPARE(table->windowTitle(), QString("Export Table"));
    QCOMPARE(table->nameFilters(), QStringList{"CSV Files (*.csv)"});
    QCOMPARE(table->defaultSuffix(), QString("csv"));
    QCOMPARE(table->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!table->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(QDir(table->directory()).absolutePath(), QDir(dir.path()).absolutePath());

    auto picture = QtUserPrompts::makeExportDialog(QtUserPrompts::ExportKind::Picture, dir.path(), nullptr);
    QCOMPARE(picture->windowTitle(), QString("Save Picture"));
    QCOMPARE(picture->nameFilters(),
             (QStringList{"PNG Pictures (*.png)", "SVG Drawings (*.svg)", "PDF Documents (*.pdf)"}));
    QCOMPARE(picture->defaultSuffix(), QString("png"));
    QCOMPARE(QDir(picture->directory()).absolutePath(), QDir(dir.path()).absolutePath());
    emit picture->filterSelected("PDF Documents (*.pdf)");
    QCOMPARE(picture->defaultSuffix(), QString("pdf"));
    emit picture->filterSelected("SVG Drawings (*.svg)");
    QCOMPARE(picture->defaultSuffix(), QString("svg"));

    // The profile dialogs start in a remembered folder as they do at a name.
    auto open = QtUserPrompts::makeFileDialog(false, dir.path(), nullptr);
    QCOMPARE(QDir(open->directory()).absolutePath(), QDir(dir.path()).absolutePath());
}

void TestDesktop::plotWindowSavesTheViewOnDisplay()
{
    QTemporaryDir dir;
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    const QString graphPng = dir.filePath("graph.png");
    const QString profileSvg = dir.filePath("profile.svg");
    const QString wrong = dir.filePath("picture.jpg");
    w.prompts->picturePaths = {graphPng, profileSvg, wrong};
    QStringList hover;
    QSize profileSize;
    bool graphFirst = false;
    w.prompts->dialogAnswers.push_back([&](QDialog &dialog) {
        auto *plot = qobject_cast<PlotWindow *>(&dialog);
        if (!plot)
            return int(QDialog::Rejected);
        plot->show();
        graphFirst = !plot->showsProfileView();
        plot->cmdSavePicture->click();
        plot->cmdProfileView->click();
        profileSize = plot->profileView().size();
        hover = plot->profileView().stationValues(5);
        plot->cmdSavePicture->click();
        plot->cmdSavePicture->click();
        return int(QDialog::Accepted);
    });
    w->PlotProfile();
    QVERIFY(graphFirst);
    // Home first; then the folder of the picture just saved.
    QCOMPARE(w.prompts->pictureRequests,
             (std::vector<QString>{QDir::home().filePath("Trapezoidal Channel.png"),
                                   dir.filePath("Trapezoidal Channel.png"),
                                   dir.filePath("Trapezoidal Channel.png")}));
    QImage graph;
    QVERIFY(graph.load(graphPng));
    QCOMPARE(graph.size(), QSize(559, 337));  // the graph's 8385 by 5055 twips
    const QByteArray svg = ReadAll(profileSvg);
    QVERIFY(svg.contains("<svg"));
    QVERIFY(svg.contains("Distance from the control section, ft"));
    QVERIFY(svg.contains("Energy grade line"));
    QCOMPARE(profileSize, graph.size());
    QCOMPARE(hover, (QStringList{"Distance 1000.00 ft", "Depth 4.01 ft", "Water surface 5.01 ft",
                                 "Energy grade 5.04 ft", "Bed 1.00 ft"}));
    QCOMPARE(w.prompts->titles(), QStringList{"Save Error"});
    QVERIFY(!QFile::exists(wrong));
    QCOMPARE(w->lastFolder(), dir.path());
}

void TestDesktop::gridSelectionFollowsThePalette()
{
    const QPalette original = QApplication::palette();
    WindowFixture w;
    const QColor lightSelection = w->grid()->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(lightSelection.lightness() > 160);

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    QApplication::setPalette(dark);
    QTRY_VERIFY(w->grid()->palette().color(QPalette::Active, QPalette::Highlight).lightness() < 100);
    const QPalette grid = w->grid()->palette();
    QVERIFY(grid.color(QPalette::Active, QPalette::Highlight).lightness() < 100);
    QCOMPARE(grid.color(QPalette::Active, QPalette::HighlightedText), QColor(0xe8, 0xe8, 0xe8));
    QApplication::setPalette(original);
    QTRY_COMPARE(w->grid()->palette().color(QPalette::Active, QPalette::Highlight), lightSelection);
}

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
