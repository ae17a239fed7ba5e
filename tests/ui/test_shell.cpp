// The window shell: layout and resizing, status hints, toolbar and menu
// routing, copying from the grid, help, About and the real prompts' dialogs.
#include "tests/ui/windowtesting.h"

#include "engine/messages.h"
#include "plot/plotmessages.h"
#include "ui/aboutdialog.h"
#include "ui/channelnamedialog.h"
#include "ui/helpwindow.h"
#include "ui/qtuserprompts.h"
#include "ui/windowmessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace sluvara;
using sluvara::testing::RoutingWindow;
using sluvara::testing::WindowFixture;

namespace {

void moveMouse(QWidget *widget, QPoint position)
{
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

int px(int twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}

const QString kInputsEnglish = QStringLiteral("Enter the channel geometry, using feet and cfs.");
const QString kInputsSI =
    QStringLiteral("Enter the channel geometry, using meters and cubic meters per second.");
const QString kOutputs = QStringLiteral(
    "These values will be calculated.  Fill in the required inputs and select Compute from the "
    "Profile menu.");

}  // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutInTwips();
    void resizeRefitsTheGridAndKeepsCells();
    void windowNeverShrinksBelowItsStartupSize();
    void maximiseAndMinimise();
    void startsCentred();
    void noTextIsClipped();
    void statusHints();
    void menuHints();
    void toolbarButtonsAndRouting();
    void menuRouting();
    void copyPutsSelectedCellsOnTheClipboard();
    void helpOpensAtItsContents();
    void helpCoversEveryMessageAndColumn();
    void helpKeyWorksInsideModalDialogs_data();
    void helpKeyWorksInsideModalDialogs();
    void aboutBox();
    void realPromptsConfigureTheirDialogs();
};

void TestShell::initTestCase()
{
    // The twips below are at 15 per pixel.
    QCOMPARE(QApplication::primaryScreen()->logicalDotsPerInchX(), 96.0);
}

void TestShell::layoutInTwips()
{
    WindowFixture w;
    QCOMPARE(w->objectName(), QStringLiteral("frmMain"));
    QVERIFY(!w->windowIcon().isNull());
    for (const char *name : {"pnlInputs", "pnlOutputs", "pnlGridBack"})
        QVERIFY2(w.panel(name), name);
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("stbStatusBar")));
    QCOMPARE(w.toolbar()->objectName(), QStringLiteral("Toolbar"));
    QCOMPARE(w->grid()->objectName(), QStringLiteral("grdFlowData"));

    // Client places are below the 390-twip toolbar.
    QCOMPARE(w.panel("pnlInputs")->geometry(), QRect(0, 0, px(2535), px(2895)));
    QCOMPARE(w.panel("pnlOutputs")->geometry(), QRect(0, px(3330 - 390), px(2535), px(1860)));
    QCOMPARE(w.panel("pnlGridBack")->geometry(), QRect(px(2580), 0, px(6045), px(4800)));
    QCOMPARE(w->grid()->geometry(), QRect(1, 1, px(6015), px(4770)));
    QCOMPARE(w.field("txtXL")->geometry(), QRect(px(1600), px(270), px(840), px(300)));
    QCOMPARE(w.label("lblSides")->geometry(), QRect(px(100), px(2520), px(1335), px(255)));
    QCOMPARE(w.label("lblControl")->geometry(), QRect(px(1560), px(1515), px(900), px(255)));
    QCOMPARE(w.label("lblCriticalDepth")->geometry().top(), px(990));

    QCOMPARE(w->columnWidthsTwips(), (std::vector<int>{823, 823, 823, 823, 822, 822, 822}));
    for (int column = 0; column < 7; ++column)
        QCOMPARE(w->grid()->columnWidth(column), 55);
    QCOMPARE(w->grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(w->grid()->verticalHeader()->isHidden());
    QCOMPARE(w->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(w->IsProfileMissing());
    QCOMPARE(w->statusHint(), QString());
}

void TestShell::resizeRefitsTheGridAndKeepsCells()
{
    WindowFixture w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    const QSize start = w->size();
    QCOMPARE(w->minWidthTwips(), start.width() * 15);
    w.typeWorkedTrapezoid();
    w->Compute();
    const auto rows = w->profileTable().stations();
    w->profileTable().setCell(0, 0, "changed");

    // 1350 twips wider and 300 taller.
    w->resize(start.width() + 90, start.height() + 20);
    QTRY_COMPARE(w->size(), QSize(start.width() + 90, start.height() + 20));
    QCOMPARE(w.panel("pnlGridBack")->size(), QSize(px(7395), px(5100)));
    QCOMPARE(w->grid()->size(), QSize(px(7365), px(5070)));
    // (7365 - 257) / 7 = 1015.43, remainder 3.
    QCOMPARE(w->columnWidthsTwips(), (std::vector<int>{1015, 1015, 1015, 1014, 1014, 1014, 1014}));
    QCOMPARE(w->grid()->columnWidth(0), 68);
    QCOMPARE(w->profileTable().stations(), rows);
    QCOMPARE(w.cell(0, 0), QStringLiteral("Distance"));  // header rewritten

    w->resize(start);
    QTRY_COMPARE(w->size(), start);
    QCOMPARE(w.panel("pnlGridBack")->size(), QSize(px(6045), px(4800)));
    QCOMPARE(w->columnWidthsTwips(), (std::vector<int>{823, 823, 823, 823, 822, 822, 822}));
}

void TestShell::windowNeverShrinksBelowItsStartupSize()
{
    WindowFixture w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    const QSize start = w->size();
    w->resize(start.width() - 67, start.height() + 30);  // 1000 twips narrower
    QTRY_COMPARE(w->height(), start.height() + 30);
    QCOMPARE(w->width(), start.width());
    QCOMPARE(w.panel("pnlGridBack")->width(), px(6045));
    QCOMPARE(w.panel("pnlGridBack")->height(), px(4800) + 30);
}

void TestShell::maximiseAndMinimise()
{
    WindowFixture w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    const QSize start = w->size();
    QWidget *panel = w.panel("pnlGridBack");

    w->showMaximized();
    // A bare X server without a window manager does not maximise.
    if (!QTest::qWaitFor([&] { return w->width() > start.width(); }, 2000))
        QSKIP("this display does not maximise windows");
    QTRY_COMPARE(panel->width(), px(6045) + w->width() - start.width());
    QCOMPARE(panel->height(), px(4800) + w->height() - start.height());
    QCOMPARE(w->grid()->width(), panel->width() - 2);
    QCOMPARE(w->columnWidthsTwips(), SizeTableColumns(w->grid()->width() * 15.0, ProfileTable::kColumns));
    w->showNormal();
    QTRY_COMPARE(w->size(), start);
    QCOMPARE(panel->size(), QSize(px(6045), px(4800)));

    // A resize while minimised leaves the panel and the columns alone.
    w->setWindowState(Qt::WindowMinimized);
    QResizeEvent shrink(QSize(10, 10), w->size());
    QApplication::sendEvent(w.window.get(), &shrink);
    QCOMPARE(panel->size(), QSize(px(6045), px(4800)));
    QCOMPARE(w->columnWidthsTwips(), (std::vector<int>{823, 823, 823, 823, 822, 822, 822}));
}

void TestShell::startsCentred()
{
    WindowFixture w;
    const QRect screen = QApplication::primaryScreen()->geometry();
    const double left = std::nearbyint((screen.width() * 15.0 - w->width() * 15.0) / 2.0);
    const double top = std::nearbyint((screen.height() * 15.0 - w->height() * 15.0) / 2.0);
    QCOMPARE(w->pos(), QPoint(int(std::lround(left / 15.0)), int(std::lround(top / 15.0))));
}

// Every caption reads whole with this system's fonts, in the longest texts
// the labels take.
void TestShell::noTextIsClipped()
{
    QStringList clipped;
    auto check = [&clipped](QWidget *root) {
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(root) || label->wordWrap())
                continue;
            const QSize text = label->fontMetrics().size(Qt::TextSingleLine, label->text());
            if (text.width() > label->contentsRect().width() ||
                text.height() > label->contentsRect().height())
                clipped << label->text();
        }
        for (QRadioButton *option : root->findChildren<QRadioButton *>())
            if (option->sizeHint().width() > option->width())
                clipped << option->text();
        // A push button's size hint has the style's minimum width; its caption is what counts.
        for (QPushButton *button : root->findChildren<QPushButton *>()) {
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const QString caption = QString(button->text()).remove(QLatin1Char('&'));
            if (button->fontMetrics().horizontalAdvance(caption) + 2 * margin > button->width())
                clipped << button->text();
        }
    };

    WindowFixture w;
    w->ChooseChannelType(4);
    w->setOutputs({"1234.56", "12345.67", "1234.56", "12345.67", "downstream"});
    check(w.window.get());
    for (int column = 0; column < 7; ++column) {
        const QHeaderView *header = w->grid()->horizontalHeader();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        if (header->fontMetrics().horizontalAdvance(w.cell(0, column)) + 2 * margin >
            w->grid()->columnWidth(column))
            clipped << w.cell(0, column);
    }
    w->ChooseChannelType(1);
    check(w.window.get());

    AboutDialog about;
    check(&about);
    auto *description = about.findChild<QLabel *>(QStringLiteral("lblDescription"));
    if (description->heightForWidth(description->width()) > description->height())
        clipped << QStringLiteral("About description");
    ChannelNameDialog dialog(ChannelShape::None, QString());
    check(&dialog);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
}

void TestShell::statusHints()
{
    WindowFixture w;
    QWidget *inputs = w.panel("pnlInputs");
    QWidget *outputs = w.panel("pnlOutputs");
    QWidget *client = w->centralWidget();
    // Between the input panel and the grid's panel.
    const QPoint background(px(2560), px(1000));
    QCOMPARE(client->childAt(background), nullptr);

    moveMouse(inputs, QPoint(4, inputs->height() - 4));
    QCOMPARE(w->statusHint(), kInputsEnglish);
    moveMouse(client, background);
    QCOMPARE(w->statusHint(), QString());
    moveMouse(outputs, QPoint(outputs->width() - 4, 4));
    QCOMPARE(w->statusHint(), kOutputs);
    // Labels and fields inside a panel change nothing.
    moveMouse(w.label("lblChannelLength"), QPoint(3, 3));
    QCOMPARE(w->statusHint(), kOutputs);
    moveMouse(w.field("txtQ"), QPoint(3, 3));
    QCOMPARE(w->statusHint(), kOutputs);

    w->SelectSI();
    moveMouse(inputs, QPoint(4, 4));
    QCOMPARE(w->statusHint(), kInputsSI);
    moveMouse(w->grid()->viewport(), QPoint(20, 20));
    QCOMPARE(w->statusHint(), QStringLiteral("Flow profile data."));

    // Hovering a menu item or a toolbar button keeps the hint.
    QStatusTipEvent tip{QString()};
    QApplication::sendEvent(w.window.get(), &tip);
    QCOMPARE(w->statusHint(), QStringLiteral("Flow profile data."));
}

void TestShell::menuHints()
{
    WindowFixture w;
    const std::pair<const char *, const char *> menus[] = {
        {"mnuFile", "Open, Save, or Print a flow profile."},
        {"mnuChannels", "Select a channel type or create a custom channel title."},
        {"mnuUnits", "Select a system of units."},
        {"mnuProfile", "Compute water surface profile or plot existing profile."},
        {"mnuHelp", "For Help select Contents or Press F1."},
    };
    QStringList captions;
    for (const auto &[name, hint] : menus) {
        auto *menu = w->findChild<QMenu *>(QLatin1String(name));
        QVERIFY2(menu, name);
        captions << menu->title();
        emit menu->aboutToShow();
        QCOMPARE(w->statusHint(), QLatin1String(hint));
    }
    QCOMPARE(captions, (QStringList{"&File", "&Channel Type", "&Units", "&Profile", "&Help"}));

    // The captions stay as they were, with Open Recent and Export Table
    // beside them; the shortcuts are no part of the captions.
    QStringList fileItems;
    QStringList shortcuts;
    for (QAction *action : w->findChild<QMenu *>(QStringLiteral("mnuFile"))->actions()) {
        fileItems << (action->isSeparator() ? QStringLiteral("-") : action->text());
        shortcuts << action->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(fileItems, (QStringList{"&New Profile", "&Open Profile", "Open &Recent", "&Save to Disk",
                                     "Export &Table...", "&Print", "Print Set&up", "-", "&Exit"}));
    QCOMPARE(shortcuts, (QStringList{"Ctrl+N", "Ctrl+O", "", "Ctrl+S", "", "Ctrl+P", "", "", "Ctrl+Q"}));
}

void TestShell::toolbarButtonsAndRouting()
{
    auto recording = std::make_unique<RecordingPrompts>();
    RecordingPrompts *prompts = recording.get();
    RoutingWindow w(std::move(recording));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStringList layout;
    for (QAction *action : w.findChild<QToolBar *>(QStringLiteral("Toolbar"))->actions())
        layout << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    QCOMPARE(layout, (QStringList{"|", "New Flow Profile", "Open", "Save", "Print", "|", "Compute Profile",
                                  "Plot Computed Profile", "|", "Help", "|"}));

    auto click = [&w](const char *key) {
        for (QAction *action : w.findChild<QToolBar *>(QStringLiteral("Toolbar"))->actions())
            if (action->data().toString() == QLatin1String(key)) {
                auto *button = qobject_cast<QToolButton *>(
                    w.findChild<QToolBar *>(QStringLiteral("Toolbar"))->widgetForAction(action));
                QVERIFY(button);
                QVERIFY(!button->icon().isNull());
                QVERIFY(button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly);
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        QFAIL(key);
    };
    for (const char *key : {"Open", "Save", "Print", "Plot", "Help"})
        click(key);
    QCOMPARE(w.calls, (QStringList{"Open", "Save", "Print", "Plot", "Help"}));

    w.field(QStringLiteral("txtXL"))->setText(QStringLiteral("5"));
    click("New");
    QCOMPARE(w.field(QStringLiteral("txtXL"))->text(), QString());
    click("Compute");
    QCOMPARE(prompts->messages(), std::vector<Message>{messages::InsufficientInputData()});

    // A separator and an unknown key do nothing.
    for (QAction *action : w.findChild<QToolBar *>(QStringLiteral("Toolbar"))->actions())
        if (action->isSeparator())
            if (QWidget *separator =
                    w.findChild<QToolBar *>(QStringLiteral("Toolbar"))->widgetForAction(action))
                QTest::mouseClick(separator, Qt::LeftButton);
    w.ToolbarButtonClick(QStringLiteral("Exit"));
    QCOMPARE(w.calls.size(), 5);
    QCOMPARE(prompts->shown.size(), std::size_t(1));
    QVERIFY(w.isVisible());
}

void TestShell::menuRouting()
{
    auto recording = std::make_unique<RecordingPrompts>();
    RoutingWindow w(std::move(recording));
    for (const char *name :
         {"mnuOpen", "mnuSave", "mnuPrint", "mnuPrintSetup", "mnuPlot", "mnuContents", "mnuAbout"})
        w.findChild<QAction *>(QLatin1String(name))->trigger();
    QCOMPARE(w.calls, (QStringList{"Open", "Save", "Print", "PrintSetup", "Plot", "Help", "About"}));

    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(w.calls.last(), QStringLiteral("Help"));
    w.findChild<QAction *>(QStringLiteral("mnuExit"))->trigger();
    QVERIFY(!w.isVisible());
}

void TestShell::copyPutsSelectedCellsOnTheClipboard()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    QTableView *grid = w->grid();
    // After Compute the whole data block is selected: the profile, no empty rows.
    const QStringList lines = w->selectedCellsText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("Distance\tDepth\tEnergy\tArea\tVelocity\tTop\tF+M"));
    QCOMPARE(lines[1], QStringLiteral("0.00\t5.00\t5.02\t100.00\t1.00\t30.00\t211.44"));
    QCOMPARE(lines[6], QStringLiteral("1000.00\t4.01\t4.04\t72.34\t1.38\t26.05\t127.90"));

    // A block reaching below the profile, by Ctrl+C.
    QAbstractItemModel *model = grid->model();
    grid->selectionModel()->select(QItemSelection(model->index(4, 1), model->index(10, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Depth\tEnergy\n") + w.cell(5, 1) + '\t' +
                                                       w.cell(5, 2) + '\n' + QStringLiteral("4.01\t4.04\n"));

    // The context menu offers the same.
    QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(grid->actions().size(), 1);
    QCOMPARE(grid->actions()[0]->text(), QStringLiteral("&Copy"));
    grid->selectionModel()->select(model->index(0, 6), QItemSelectionModel::ClearAndSelect);
    grid->actions()[0]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("F+M\n211.44\n"));

    grid->clearSelection();
    QCOMPARE(w->selectedCellsText(), QString());
}

void TestShell::helpOpensAtItsContents()
{
    WindowFixture w;
    w->HelpContents();
    auto *help = w->findChild<HelpWindow *>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->browser()->source().toString(), QStringLiteral("qrc:/help/sluvara.html#contents"));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Contents")));
    help->showMaximized();
    help->showMinimized();
    w->HelpContents();  // the same window again, back from the task bar
    QCOMPARE(w->findChildren<HelpWindow *>().size(), 1);
    QVERIFY(!help->isMinimized());
    QVERIFY(help->isMaximized());
    w->Exit();  // closes with the main window
    QVERIFY(!help->isVisible());
}

void TestShell::helpCoversEveryMessageAndColumn()
{
    QFile file(QStringLiteral(":/help/sluvara.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const Message all[] = {
        messages::InputError(),          messages::InsufficientInputData(), messages::SlopeError(),
        messages::ChannelTypeUnknown(),  messages::UnknownError(),          messages::InvalidGeometryShort(),
        messages::SavingError(),         messages::PrintingError(),         messages::PlottingError(),
        messages::FileOpenUnknownType(), messages::FileOpenGeneral(),       messages::SaveError(""),
        messages::PrintError(""),        messages::PlotSetupError("")};
    for (const Message &m : all)
        QVERIFY2(html.contains(QString::fromStdString(m.title)), m.title.c_str());
    for (const char *word :
         {"Distance", "Depth", "Energy", "Area", "Velocity", "Top", "F+M", "Channel Length", "Discharge",
          "Manning", "Invert Slope", "Control Depth", "Side Slope", "Side Height", ".flo", "id=\"contents\""})
        QVERIFY2(html.contains(QLatin1String(word)), word);
}

// F1 in a modal dialog opens the help at its contents, and the help can be
// scrolled while the dialog stays open.
void TestShell::helpKeyWorksInsideModalDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("About box") << QStringLiteral("About");
    QTest::newRow("custom name dialog") << QStringLiteral("CustomChannelName");
}

void TestShell::helpKeyWorksInsideModalDialogs()
{
    QFETCH(QString, command);
    WindowFixture w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    QString source;
    int atContents = -1;
    int scrolledTo = -1;
    w.prompts->dialogAnswers.push_back([&](QDialog &dialog) {
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog)) {
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
            if (auto *help = w->findChild<HelpWindow *>(); help && help->isVisible()) {
                source = help->browser()->source().toString();
                atContents = help->browser()->verticalScrollBar()->value();
                // As a user would: click into the help, then page down.
                QWindow *window = help->windowHandle();
                QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(help->width() - 40, 40));
                QTest::keyClick(window, Qt::Key_PageDown);
                scrolledTo = help->browser()->verticalScrollBar()->value();
            }
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    QVERIFY(QMetaObject::invokeMethod(w.window.get(), command.toLatin1().constData()));
    QCOMPARE(w.prompts->dialogsRun.size(), std::size_t(1));
    QCOMPARE(source, QStringLiteral("qrc:/help/sluvara.html#contents"));
    QVERIFY2(scrolledTo > atContents, "the help is blocked by the dialog");

    // Back in the main window the help comes to the front at its contents again.
    w->HelpContents();
    QCOMPARE(w->findChildren<HelpWindow *>().size(), 1);
    QCOMPARE(w->findChild<HelpWindow *>()->browser()->verticalScrollBar()->value(), atContents);
}

void TestShell::aboutBox()
{
    WindowFixture w;
    QStringList seen;
    w.prompts->dialogAnswers.push_back([&seen](QDialog &dialog) {
        seen << dialog.objectName() << dialog.windowTitle();
        for (const char *name : {"lblTitle", "lblDescription"})
            seen << dialog.findChild<QLabel *>(QLatin1String(name))->text();
        seen << QStringLiteral("%1x%2").arg(dialog.width()).arg(dialog.height());
        QTest::mouseClick(dialog.findChild<QAbstractButton *>(QStringLiteral("cmdQuit")), Qt::LeftButton);
        return dialog.result();
    });
    w->About();
    QCOMPARE(seen.size(), 5);
    QCOMPARE(seen[0], QStringLiteral("frmAbout"));
    QCOMPARE(seen[1], QStringLiteral("About Sluvara 1.0a"));
    QCOMPARE(seen[2], QStringLiteral("SLUVARA 1.0a for Windows 95"));
    QVERIFY(seen[3].startsWith(QStringLiteral("The easiest, most powerful tool ever developed")));
    QVERIFY(seen[3].contains(QStringLiteral("profiles.  Use it")));
    QCOMPARE(seen[4], QStringLiteral("326x179"));
}

void TestShell::realPromptsConfigureTheirDialogs()
{
    auto box = QtUserPrompts::makeMessageBox(messages::SlopeError(), nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("Slope Error"));
    QCOMPARE(box->icon(), QMessageBox::Information);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!box->text().contains(QLatin1Char('\r')));
    QVERIFY(box->text().contains(QStringLiteral("zero.\n\nYou can use")));
    QCOMPARE(QtUserPrompts::makeMessageBox(messages::SaveError("x"), nullptr)->icon(), QMessageBox::Warning);

    for (bool save : {true, false}) {
        auto dialog =
            QtUserPrompts::makeFileDialog(save, QStringLiteral("/tmp/missing-folder-x/a.flo"), nullptr);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Flow Profiles (*.flo)")});
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("flo"));
        QCOMPARE(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(QDir(dialog->directory()).exists());
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(3);
    auto print = QtUserPrompts::makePrintDialog(printer, nullptr);
    QCOMPARE(printer.copyCount(), 1);
    QVERIFY(print->testOption(QAbstractPrintDialog::PrintToFile));
    QVERIFY(!print->testOption(QAbstractPrintDialog::PrintPageRange));
    QVERIFY(!print->testOption(QAbstractPrintDialog::PrintSelection));
    QVERIFY(!print->testOption(QAbstractPrintDialog::PrintCurrentPage));
    if (printer.outputFormat() == QPrinter::PdfFormat)
        QVERIFY(printer.outputFileName().endsWith(QStringLiteral(".pdf")));

    WindowFixture w;
    QCOMPARE(&w->printer(), &w->printer());
    QCOMPARE(w->printer().resolution(), QPrinter(QPrinter::HighResolution).resolution());
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"
