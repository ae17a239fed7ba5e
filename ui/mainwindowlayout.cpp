// Building the main window: menus, toolbar, panels with their input and
// output rows, and the grid, placed as laid out in twips.
#include "ui/mainwindow.h"

#include "ui/mainwindowlayout.h"
#include "ui/modcommon.h"
#include "ui/profiletablemodel.h"
#include "widgets/units.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

#include <string_view>

namespace sluvara {

namespace {

using namespace mainlayout;

// A raised 3-D panel with an optional caption at its top left.
class CaptionPanel : public QFrame {
public:
    CaptionPanel(const QString &caption, QWidget *parent) : QFrame(parent), m_caption(caption)
    {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        if (m_caption.isEmpty())
            return;
        QPainter painter(this);
        painter.setFont(font());
        const int x = TwipsToPixelsX(60, this);
        const int y = TwipsToPixelsY(30, this);
        painter.drawText(QRect(x, y, width() - 2 * x, fontMetrics().height()), Qt::AlignLeft | Qt::AlignTop,
                         m_caption);
    }

private:
    QString m_caption;
};

// F1 opens the help wherever the focus is. A shortcut of the main window
// would be blocked while a modal dialog or a message box is open.
class HelpKeyFilter : public QObject {
public:
    explicit HelpKeyFilter(MainWindow *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        m_window->HelpContents();
        return true;
    }

private:
    MainWindow *m_window;
};

}  // namespace

void MainWindow::buildMenus()
{
    auto item = [this](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    auto hint = [this](QMenu *menu, const char *text) {
        connect(menu, &QMenu::aboutToShow, this, [this, text] { setStatusHint(QLatin1String(text)); });
    };

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    hint(file, "Open, Save, or Print a flow profile.");
    item(file, "mnuNewProfile", tr("&New Profile"), &MainWindow::NewProfile)->setShortcut(QKeySequence::New);
    item(file, "mnuOpen", tr("&Open Profile"), &MainWindow::OpenProfile)->setShortcut(QKeySequence::Open);
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("mnuOpenRecent"));
    m_recentMenu->menuAction()->setObjectName(QStringLiteral("mnuOpenRecentMenu"));
    item(file, "mnuSave", tr("&Save to Disk"), &MainWindow::SaveProfile)->setShortcut(QKeySequence::Save);
    item(file, "mnuExportTable", tr("Export &Table..."), &MainWindow::ExportTable);
    item(file, "mnuPrint", tr("&Print"), &MainWindow::PrintProfile)->setShortcut(QKeySequence::Print);
    item(file, "mnuPrintSetup", tr("Print Set&up"), &MainWindow::PrintSetup);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileSeparator"));
    // Ctrl+Q whatever the platform's own quit key is.
    item(file, "mnuExit", tr("&Exit"), &MainWindow::Exit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    rebuildRecentMenu();

    QMenu *channels = menuBar()->addMenu(tr("&Channel Type"));
    channels->setObjectName(QStringLiteral("mnuChannels"));
    hint(channels, "Select a channel type or create a custom channel title.");
    const QString shapeCaptions[4] = {tr("&Trapezoidal"), tr("&Circular"), tr("&Ushaped"),
                                      tr("&Elongated Circular")};
    for (int i = 0; i < 4; ++i) {
        QAction *action = channels->addAction(shapeCaptions[i]);
        action->setObjectName(QStringLiteral("mnuChannelType(%1)").arg(i + 1));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, i] { ChooseChannelType(i + 1); });
        m_shapeItems[i] = action;
    }
    item(channels, "mnuChannelName", tr("Custom Channel &Name"), &MainWindow::CustomChannelName);

    QMenu *unitsMenu = menuBar()->addMenu(tr("&Units"));
    unitsMenu->setObjectName(QStringLiteral("mnuUnits"));
    hint(unitsMenu, "Select a system of units.");
    m_english = item(unitsMenu, "mnuEnglish", tr("&English"), &MainWindow::SelectEnglish);
    m_si = item(unitsMenu, "mnuSI", tr("&SI"), &MainWindow::SelectSI);
    m_english->setCheckable(true);
    m_si->setCheckable(true);

    QMenu *profile = menuBar()->addMenu(tr("&Profile"));
    profile->setObjectName(QStringLiteral("mnuProfile"));
    hint(profile, "Compute water surface profile or plot existing profile.");
    item(profile, "mnuCompute", tr("&Compute"), &MainWindow::Compute)
        ->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                        QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    item(profile, "mnuPlot", tr("&Plot"), &MainWindow::PlotProfile);
    item(profile, "mnuAnalysis", tr("&Analysis\u2026"), &MainWindow::ShowAnalysis);
    item(profile, "mnuDesign", tr("&Design…"), &MainWindow::OpenDesign);
    item(profile, "mnuCulvert", tr("C&ulvert…"), &MainWindow::OpenCulvert);
    item(profile, "mnuSection", tr("&Section…"), &MainWindow::OpenSection);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    hint(help, "For Help select Contents or Press F1.");
    // Shown in the menu; in the other windows and in dialogs HelpKeyFilter
    // below takes the key.
    item(help, "mnuContents", tr("&Contents"), &MainWindow::HelpContents)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    item(help, "mnuAbout", tr("&About"), &MainWindow::About);

    // F1 belongs to the whole program, not to a menu item.
    qApp->installEventFilter(new HelpKeyFilter(this));
}

void MainWindow::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setFixedHeight(TwipsToPixelsY(kToolbarHeight, this));
    m_toolbar->toggleViewAction()->setVisible(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);

    struct Button {
        const char *key;
        const char *picture;
        const char *tooltip;
        bool separatorBefore;
    };
    const Button buttons[] = {
        {"New", "new", "New Flow Profile", true},
        {"Open", "open", "Open", false},
        {"Save", "save", "Save", false},
        {"Print", "print", "Print", false},
        {"Compute", "compute", "Compute Profile", true},
        {"Plot", "plot", "Plot Computed Profile", false},
        {"Help", "help", "Help", true},
    };
    for (const Button &button : buttons) {
        if (button.separatorBefore)
            m_toolbar->addSeparator();
        QAction *action = m_toolbar->addAction(
            QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(button.picture))), QString());
        action->setObjectName(QStringLiteral("tbr%1").arg(QLatin1String(button.key)));
        action->setData(QLatin1String(button.key));
        action->setToolTip(QLatin1String(button.tooltip));
    }
    m_toolbar->addSeparator();
    connect(m_toolbar, &QToolBar::actionTriggered, this,
            [this](QAction *action) { ToolbarButtonClick(action->data().toString()); });
    addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void MainWindow::buildPanels(QWidget *client)
{
    // Places in twips from the client area's top, which the toolbar shares.
    auto place = [this](QWidget *widget, int left, int top, int width, int height) {
        widget->setGeometry(TwipsToPixelsX(left, this), TwipsToPixelsY(top, this),
                            TwipsToPixelsX(width, this), TwipsToPixelsY(height, this));
    };
    auto makeLabel = [](QWidget *parent, const char *name, const QString &text) {
        auto *label = new QLabel(text, parent);
        if (name)
            label->setObjectName(QLatin1String(name));
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };

    m_inputs = new CaptionPanel(tr("Required Input:"), client);
    m_inputs->setObjectName(QStringLiteral("pnlInputs"));
    place(m_inputs, 0, 390 - kToolbarHeight, 2535, 2895);
    m_inputs->installEventFilter(this);

    struct InputRow {
        const char *labelName;
        const char *caption;
        int labelTop;
        int labelWidth;
        const char *fieldName;
        int fieldTop;
    };
    const InputRow rows[] = {
        {"lblChannelLength", "Channel Length", 360, 1365, "txtXL", 270},
        {"lblDischarge", "Discharge", 705, 1335, "txtQ", 630},
        {"lblDiamWidth", "Diameter", 1065, 1335, "txtD", 990},
        {"lblManningsN", "Manning's N", 1440, 1335, "txtRN", 1350},
        {"lblInvertSlope", "Invert Slope", 1785, 1335, "txtSO", 1710},
        {"lblControlDepth", "Control Depth", 2130, 1335, "txtYCont", 2070},
        {"lblSides", "Side Slope, m", 2520, 1335, "txtSlope", 2430},
    };
    for (const InputRow &row : rows) {
        QLabel *label = makeLabel(m_inputs, row.labelName, QLatin1String(row.caption));
        place(label, 100, row.labelTop, row.labelWidth, 255);
        auto *field = new QLineEdit(m_inputs);
        field->setObjectName(QLatin1String(row.fieldName));
        place(field, 1600, row.fieldTop, 840, 300);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this,
                [this, field] { ValidateNumericField(field, *m_prompts); });
        m_fields.push_back(field);
        // The unit sits between the caption and the field, against the field.
        QLabel *unit = makeLabel(m_inputs, nullptr, QString());
        unit->setObjectName(QStringLiteral("unit") + QLatin1String(row.fieldName + 3));
        unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(unit, 1170, row.labelTop, 400, 255);
        m_fieldUnits.push_back(unit);
        if (row.fieldName == std::string_view("txtD"))
            m_lblDiamWidth = label;
        if (row.fieldName == std::string_view("txtSlope"))
            m_lblSides = label;
    }
    for (std::size_t i = 1; i < m_fields.size(); ++i)
        QWidget::setTabOrder(m_fields[i - 1], m_fields[i]);

    m_outputs = new CaptionPanel(tr("Program Output:"), client);
    m_outputs->setObjectName(QStringLiteral("pnlOutputs"));
    place(m_outputs, 0, 3330 - kToolbarHeight, 2535, 1860);
    m_outputs->installEventFilter(this);

    struct OutputRow {
        const char *caption;
        int captionTop;
        const char *valueName;
        int valueTop;
        int valueWidth;
    };
    const OutputRow outputs[] = {
        {"Normal Depth = ", 360, "lblNormalDepth", 360, 855},
        {"XSec Area =", 600, "lblNormalArea", 600, 855},
        {"Critical Depth = ", 960, "lblCriticalDepth", 990, 855},
        {"XSec Area =", 1200, "lblCriticalArea", 1200, 855},
        {"Control is:", 1515, "lblControl", 1515, 900},
    };
    QLabel **values[] = {&m_lblNormalDepth, &m_lblNormalArea, &m_lblCriticalDepth, &m_lblCriticalArea,
                         &m_lblControl};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const OutputRow &row = outputs[i];
        QLabel *caption = makeLabel(m_outputs, nullptr, QLatin1String(row.caption));
        place(caption, 100, row.captionTop, 1440, 255);
        QLabel *value = makeLabel(m_outputs, row.valueName, QString());
        place(value, 1560, row.valueTop, row.valueWidth, 255);
        *values[i] = value;
        if (i < 4) {
            // The unit of the depths and areas, in a column after their values.
            QLabel *unit = makeLabel(m_outputs, nullptr, QString());
            unit->setObjectName(QStringLiteral("unit") + QLatin1String(row.valueName + 3));
            place(unit, 2235, row.valueTop, 285, 255);
            m_outputUnits.push_back(unit);
        }
    }

    m_gridBack = new CaptionPanel(QString(), client);
    m_gridBack->setObjectName(QStringLiteral("pnlGridBack"));
    m_gridBack->setAutoFillBackground(true);
    QPalette palette = m_gridBack->palette();
    palette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    m_gridBack->setPalette(palette);
    place(m_gridBack, kGridBackLeft, 390 - kToolbarHeight, kGridBackWidth, kGridBackHeight);
}

void MainWindow::buildGrid()
{
    m_grid = new QTableView(m_gridBack);
    m_grid->setObjectName(QStringLiteral("grdFlowData"));
    m_grid->setModel(m_model);
    m_grid->setFont(ProgramFont(LayoutScale(this)));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setShowGrid(true);
    applyGridPalette();
    // Tab leaves the grid for the next control; the arrow keys move inside it.
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->setCornerButtonEnabled(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 5);
    QHeaderView *header = m_grid->horizontalHeader();
    header->setFont(ProgramFont(LayoutScale(this)));
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);

    m_grid->setMouseTracking(true);
    m_grid->viewport()->setMouseTracking(true);
    m_grid->viewport()->installEventFilter(this);
    header->setMouseTracking(true);
    header->installEventFilter(this);
    m_grid->installEventFilter(this);

    auto *copy = new QAction(tr("&Copy"), m_grid);
    copy->setObjectName(QStringLiteral("actCopyCells"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &MainWindow::CopySelection);
    m_grid->addAction(copy);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MainWindow::buildStatusBar()
{
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stbStatusBar"));
    status->setFixedHeight(TwipsToPixelsY(kStatusHeight, this));
    status->setSizeGripEnabled(true);
    m_statusText = new QLabel(status);
    m_statusText->setObjectName(QStringLiteral("stbStatusText"));
    status->addWidget(m_statusText, 1);
    // The hints may be long: clip them rather than push the note out.
    m_statusText->setMinimumWidth(1);
    m_statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_unitsNote = new QLabel(status);
    m_unitsNote->setObjectName(QStringLiteral("stbUnitsNote"));
    m_unitsNote->hide();
    status->addPermanentWidget(m_unitsNote);
    m_outOfDateNote = new QLabel(status);
    m_outOfDateNote->setObjectName(QStringLiteral("stbOutOfDate"));
    m_outOfDateNote->hide();
    status->addPermanentWidget(m_outOfDateNote);
    m_fileNote = new QLabel(status);
    m_fileNote->setObjectName(QStringLiteral("stbFileName"));
    m_fileNote->hide();
    status->addPermanentWidget(m_fileNote);
    setStatusBar(status);
}

// Under the panels, across the window, shown only while there are notes.
void MainWindow::buildWarningStrip()
{
    m_warnings = new QLabel(m_client);
    m_warnings->setObjectName(QStringLiteral("lblWarnings"));
    m_warnings->setWordWrap(true);
    m_warnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_warnings->setTextFormat(Qt::PlainText);
    m_warnings->setAttribute(Qt::WA_TranslucentBackground);
    m_warnings->hide();
}

}  // namespace sluvara
