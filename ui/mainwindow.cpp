#include "ui/mainwindow.h"

#include "engine/profile/computecommand.h"
#include "engine/messages.h"
#include "engine/profile/shapes.h"
#include "ui/aboutdialog.h"
#include "ui/analysiswindow.h"
#include "ui/channelnamedialog.h"
#include "ui/designdialog.h"
#include "ui/sectiondialog.h"
#include "ui/helpwindow.h"
#include "ui/modcommon.h"
#include "ui/profiletablemodel.h"
#include "ui/qtuserprompts.h"
#include "ui/userprompts.h"
#include "widgets/units.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <set>

namespace sluvara {

namespace {

const QString kCaption = QStringLiteral("Sluvara 1.0a");
const QString kChooseShape = QStringLiteral("CHOOSE A CHANNEL TYPE");

// The client area below the menu bar, in twips, as it was laid out.
constexpr int kDesignWidth = 8655;
constexpr int kToolbarHeight = 390;
constexpr int kStatusTop = 5205;
constexpr int kStatusHeight = 285;
constexpr int kGridBackLeft = 2580;
constexpr int kGridBackWidth = 6045;
constexpr int kGridBackHeight = 4800;
constexpr int kGridMargin = 15;

const char *const kHintOutputs =
    "These values will be calculated.  Fill in the required inputs and select Compute "
    "from the Profile menu.";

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

QString toQ(const std::string &text)
{
    return QString::fromStdString(text);
}
std::string toStd(const QString &text)
{
    return text.toStdString();
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<UserPrompts> prompts, QWidget *parent)
    : QMainWindow(parent), m_prompts(prompts ? std::move(prompts) : std::make_unique<QtUserPrompts>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/icons/sluvara.png")));
    setFont(ProgramFont());

    m_model = new ProfileTableModel(m_table, this);

    buildMenus();
    buildToolbar();

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmMainClient"));
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    m_client->setMinimumSize(TwipsToPixelsX(kDesignWidth, this),
                             TwipsToPixelsY(kStatusTop - kToolbarHeight, this));
    setCentralWidget(m_client);
    buildPanels(m_client);
    buildGrid();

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
    setStatusBar(status);
    setAcceptDrops(true);

    m_captionTimer = new QTimer(this);
    m_captionTimer->setObjectName(QStringLiteral("tmrChooseChannelType"));
    m_captionTimer->setInterval(1000);
    connect(m_captionTimer, &QTimer::timeout, this, &MainWindow::CaptionTimerTick);

    // Startup: the window at its design size, centred, the table laid out.
    resize(minimumSizeHint());
    CenterForm(this);
    m_gridBack->resize(TwipsToPixelsX(kGridBackWidth, this), TwipsToPixelsY(kGridBackHeight, this));
    m_grid->setGeometry(TwipsToPixelsX(kGridMargin, this), TwipsToPixelsY(kGridMargin, this),
                        TwipsToPixelsX(kGridBackWidth - 2 * kGridMargin, this),
                        TwipsToPixelsY(kGridBackHeight - 2 * kGridMargin, this));
    InitProfileTable();
    m_minWidth = static_cast<int>(std::lround(PixelsToTwipsX(width(), this)));
    m_minHeight = static_cast<int>(std::lround(PixelsToTwipsY(height(), this)));
    m_panelWidth = static_cast<int>(std::lround(PixelsToTwipsX(m_gridBack->width(), this)));
    m_panelHeight = static_cast<int>(std::lround(PixelsToTwipsY(m_gridBack->height(), this)));
    setMinimumSize(size());

    SelectEnglish();
    m_mainCaption = windowTitle();
    m_captionTimer->start();
}

MainWindow::~MainWindow() = default;

// --- Building ----------------------------------------------------------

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
    m_grid->setFont(ProgramFont());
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
    header->setFont(ProgramFont());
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

// --- State read back by the commands ------------------------------------

ChannelShape MainWindow::currentShape() const
{
    for (int i = 0; i < 4; ++i)
        if (m_shapeItems[i]->isChecked())
            return static_cast<ChannelShape>(i + 1);
    return ChannelShape::None;
}

UnitSystem MainWindow::units() const
{
    return m_english->isChecked() ? UnitSystem::English : UnitSystem::SI;
}

void MainWindow::setUnits(UnitSystem units)
{
    if (units == UnitSystem::English)
        SelectEnglish();
    else
        SelectSI();
}

void MainWindow::setChannelName(const QString &name)
{
    m_captionTimer->stop();
    m_channelName = name;
    setWindowTitle(m_mainCaption + QStringLiteral(" - ") + m_channelName);
}

FieldTexts MainWindow::fieldTexts() const
{
    FieldTexts texts;
    std::string *targets[] = {&texts.length,    &texts.discharge,   &texts.diameterOrWidth,
                              &texts.manningsN, &texts.invertSlope, &texts.controlDepth,
                              &texts.side};
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        *targets[i] = toStd(m_fields[i]->text());
    return texts;
}

void MainWindow::setFieldTexts(const FieldTexts &texts)
{
    const std::string *sources[] = {&texts.length,    &texts.discharge,   &texts.diameterOrWidth,
                                    &texts.manningsN, &texts.invertSlope, &texts.controlDepth,
                                    &texts.side};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QString text = toQ(*sources[i]);
        if (m_fields[i]->text() != text)
            m_fields[i]->setText(text);
    }
}

ProfileOutputs MainWindow::outputs() const
{
    return {toStd(m_lblNormalDepth->text()), toStd(m_lblNormalArea->text()),
            toStd(m_lblCriticalDepth->text()), toStd(m_lblCriticalArea->text()), toStd(m_lblControl->text())};
}

void MainWindow::setOutputs(const ProfileOutputs &outputs)
{
    m_lblNormalDepth->setText(toQ(outputs.normalDepth));
    m_lblNormalArea->setText(toQ(outputs.normalArea));
    m_lblCriticalDepth->setText(toQ(outputs.criticalDepth));
    m_lblCriticalArea->setText(toQ(outputs.criticalArea));
    m_lblControl->setText(toQ(outputs.control));
}

ProfileRecord MainWindow::DisplayedProfile() const
{
    ProfileRecord record;
    record.shape = currentShape();
    record.units = units();
    record.channelName = toStd(m_channelName);
    record.inputs = fieldTexts();
    record.outputs = outputs();
    record.rows = m_table.stations();
    return record;
}

bool MainWindow::IsProfileMissing() const
{
    return sluvara::IsProfileMissing(fieldTexts().required(), m_table);
}

void MainWindow::profileTableChanged()
{
    m_model->cellsChanged();
}

void MainWindow::selectDataBlock()
{
    const QItemSelection block(m_model->index(0, 0),
                               m_model->index(m_model->rowCount() - 1, m_model->columnCount() - 1));
    m_grid->selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
}

void MainWindow::ClearProfileTable()
{
    m_table.ClearProfileTable();
    m_model->cellsChanged();
    selectDataBlock();
}

void MainWindow::InitProfileTable()
{
    m_table.InitProfileTable();
    const double width = PixelsToTwipsX(m_grid->width(), this);
    m_columnWidths = SizeTableColumns(width, ProfileTable::kColumns);
    for (int column = 0; column < ProfileTable::kColumns; ++column)
        m_grid->setColumnWidth(column,
                               TwipsToPixelsX(m_columnWidths[static_cast<std::size_t>(column)], this));
    m_model->cellsChanged();
}

QPrinter &MainWindow::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

QLineEdit *MainWindow::field(const QString &objectName) const
{
    return findChild<QLineEdit *>(objectName);
}

QString MainWindow::statusHint() const
{
    return m_statusText->text();
}

void MainWindow::setStatusHint(const QString &text)
{
    m_statusText->setText(text);
}

QString MainWindow::inputPanelHint() const
{
    return units() == UnitSystem::English
               ? QStringLiteral("Enter the channel geometry, using feet and cfs.")
               : QStringLiteral("Enter the channel geometry, using meters and cubic meters per second.");
}

// --- Commands -----------------------------------------------------------

void MainWindow::NewProfile()
{
    for (QLineEdit *field : m_fields)
        field->clear();
    for (QLabel *label :
         {m_lblControl, m_lblCriticalArea, m_lblCriticalDepth, m_lblNormalArea, m_lblNormalDepth})
        label->clear();
    ClearProfileTable();
    InitProfileTable();
    setProfileUnits(std::nullopt);
    setAnalysisSource(std::nullopt);
}

void MainWindow::Compute()
{
    try {
        const FieldTexts typed = fieldTexts();
        const ComputeCommandResult result = RunComputeCommand(typed, currentShape(), units(), m_table);
        setFieldTexts(result.fields);
        if (result.cleared) {
            ClearOutputLabels(m_lblNormalDepth, m_lblNormalArea, m_lblCriticalDepth, m_lblCriticalArea,
                              m_lblControl);
            setOutputs(result.outputs);
            m_model->cellsChanged();
            selectDataBlock();
            setProfileUnits(m_table.stationCount() > 0 ? std::optional(units()) : std::nullopt);
        }
        if (result.cleared)
            setAnalysisSource(result.inputs ? std::optional(AnalysisSource{typed, currentShape(), units(),
                                                                           channelName().toStdString()})
                                            : std::nullopt);
        if (result.message)
            m_prompts->showMessage(*result.message);
        // Every Compute that got as far as clearing the table ends with data
        // row 1 as the first row in view.
        if (result.cleared)
            m_grid->scrollToTop();
    } catch (const std::exception &) {
        m_model->cellsChanged();
        ShowUnknownError(*m_prompts);
    }
}

void MainWindow::ChooseChannelType(int index)
{
    if (index < 1 || index > 4)
        return;
    const auto shape = static_cast<ChannelShape>(index);
    setChannelName(toQ(DefaultChannelName(shape)));
    checkShape(shape);
    applyShapeLabels(shape);
}

void MainWindow::checkShape(ChannelShape shape)
{
    for (int i = 0; i < 4; ++i)
        m_shapeItems[i]->setChecked(i + 1 == static_cast<int>(shape));
}

void MainWindow::applyShapeLabels(ChannelShape shape)
{
    if (shape == ChannelShape::None)
        return;
    const ShapeInfo &info = ShapeInfoOf(shape);
    QLineEdit *side = m_fields[6];
    m_lblDiamWidth->setText(QString::fromLatin1(info.sizeName));
    const bool hasSide = info.side != SideField::None;
    if (hasSide)
        m_lblSides->setText(QString::fromLatin1(SideFieldLabel(info.side, units())));
    m_lblSides->setVisible(hasSide);
    side->setVisible(hasSide);
    m_fieldUnits[6]->setVisible(hasSide);
    updateUnitLabels();
}

// A side height's label names the length unit; a side slope's does not.
void MainWindow::applySideUnits()
{
    const SideField side = ShapeInfoOf(currentShape()).side;
    if (side == SideField::SideHeight)
        m_lblSides->setText(QString::fromLatin1(SideFieldLabel(side, units())));
}

void MainWindow::updateUnitLabels()
{
    const UnitSystem system = units();
    // A side slope is a pure number; a side height is a length.
    const Quantity side =
        ShapeInfoOf(currentShape()).side == SideField::SideHeight ? Quantity::Length : Quantity::None;
    const Quantity fields[] = {Quantity::Length,
                               Quantity::Discharge,
                               Quantity::Length,
                               Quantity::None,
                               Quantity::Slope,
                               Quantity::Length,
                               side};
    for (std::size_t i = 0; i < m_fieldUnits.size(); ++i)
        m_fieldUnits[i]->setText(UnitSymbol(fields[i], system));
    const Quantity outputs[] = {Quantity::Length, Quantity::Area, Quantity::Length, Quantity::Area};
    for (std::size_t i = 0; i < m_outputUnits.size(); ++i)
        m_outputUnits[i]->setText(UnitSymbol(outputs[i], system));
    m_model->setUnits(system);
}

void MainWindow::setProfileUnits(std::optional<UnitSystem> system)
{
    m_profileUnits = system;
    updateUnitsNote();
}

void MainWindow::updateUnitsNote()
{
    if (m_profileUnits && *m_profileUnits != units()) {
        m_unitsNote->setText(QStringLiteral("Profile computed in ") + UnitSystemName(*m_profileUnits));
        m_unitsNote->show();
    } else {
        m_unitsNote->clear();
        m_unitsNote->hide();
    }
}

QString MainWindow::unitsNote() const
{
    return m_unitsNote->text();
}

// The selection is the palette's highlight softened towards the cells'
// background, so that a whole selected table stays readable, in a light
// palette or a dark one.
void MainWindow::applyGridPalette()
{
    if (!m_grid)
        return;
    // The application's palette, not the grid's own: that holds the
    // selection colours made from an earlier palette.
    QPalette gridPalette = QApplication::palette(m_grid);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor base = gridPalette.color(group, QPalette::Base);
        const QColor highlight = gridPalette.color(QPalette::Active, QPalette::Highlight);
        const double share = 0.35;
        const QColor soft =
            QColor::fromRgbF(static_cast<float>(base.redF() + (highlight.redF() - base.redF()) * share),
                             static_cast<float>(base.greenF() + (highlight.greenF() - base.greenF()) * share),
                             static_cast<float>(base.blueF() + (highlight.blueF() - base.blueF()) * share));
        gridPalette.setColor(group, QPalette::Highlight, soft);
        gridPalette.setColor(group, QPalette::HighlightedText, gridPalette.color(group, QPalette::Text));
    }
    m_grid->setPalette(gridPalette);
}

void MainWindow::CustomChannelName()
{
    setStatusHint(QStringLiteral("Choose a channel type and enter the channel name."));
    ChannelNameDialog dialog(currentShape(), m_channelName, this);
    if (m_prompts->runDialog(dialog) != QDialog::Accepted)
        return;
    setChannelName(dialog.channelName());
    const ChannelShape shape = dialog.selectedShape();
    checkShape(shape);
    applyShapeLabels(shape);
}

void MainWindow::SelectEnglish()
{
    m_si->setChecked(false);
    m_english->setChecked(true);
    applySideUnits();
    updateUnitLabels();
    updateUnitsNote();
}

void MainWindow::SelectSI()
{
    m_english->setChecked(false);
    m_si->setChecked(true);
    applySideUnits();
    updateUnitLabels();
    updateUnitsNote();
}

void MainWindow::HelpContents()
{
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->showContents();
}

void MainWindow::About()
{
    AboutDialog dialog(this);
    m_prompts->runDialog(dialog);
    QCoreApplication::processEvents();
}

void MainWindow::OpenDesign()
{
    DesignDialog dialog(currentShape(), units(), fieldTexts(), *m_prompts, this);
    connect(&dialog, &DesignDialog::useInProfile, this, [this](DesignQuantity quantity, const QString &text) {
        const char *name = nullptr;
        switch (quantity) {
        case DesignQuantity::Discharge: name = "txtQ"; break;
        case DesignQuantity::Size: name = "txtD"; break;
        case DesignQuantity::ManningsN: name = "txtRN"; break;
        case DesignQuantity::Slope: name = "txtSO"; break;
        case DesignQuantity::Side: name = "txtSlope"; break;
        case DesignQuantity::Depth: break;  // no input field holds a uniform depth
        }
        if (QLineEdit *target = name ? field(QLatin1String(name)) : nullptr) {
            target->setText(text);  // its own numeric rule runs on the change
            target->setCursorPosition(0);
        }
    });
    m_prompts->runDialog(dialog);
}

void MainWindow::OpenSection()
{
    SectionDialog dialog(units(), *m_prompts, this);
    m_prompts->runDialog(dialog);
}

void MainWindow::Exit()
{
    close();
}

void MainWindow::ToolbarButtonClick(const QString &key)
{
    if (key == QLatin1String("New"))
        NewProfile();
    else if (key == QLatin1String("Open"))
        OpenProfile();
    else if (key == QLatin1String("Save"))
        SaveProfile();
    else if (key == QLatin1String("Print"))
        PrintProfile();
    else if (key == QLatin1String("Compute"))
        Compute();
    else if (key == QLatin1String("Plot"))
        PlotProfile();
    else if (key == QLatin1String("Help"))
        HelpContents();
}

void MainWindow::CaptionTimerTick()
{
    if (windowTitle() != m_mainCaption)
        setWindowTitle(m_mainCaption);
    else
        setWindowTitle(m_mainCaption + QStringLiteral(" - ") + kChooseShape);
}

QString MainWindow::selectedCellsText() const
{
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    std::set<int> rows;
    std::set<int> columns;
    for (const QModelIndex &index : selected) {
        rows.insert(index.row());
        columns.insert(index.column());
    }
    auto line = [&columns](auto cellText) {
        QStringList cells;
        for (int column : columns)
            cells << cellText(column);
        return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    QString text = line([this](int column) { return toQ(m_table.cell(0, column)); });
    const int stations = m_table.stationCount();
    for (int row : rows) {
        const int tableRow = ProfileTableModel::tableRow(row);
        if (tableRow > stations)
            break;
        text += line([this, tableRow](int column) { return toQ(m_table.cell(tableRow, column)); });
    }
    return text;
}

void MainWindow::CopySelection()
{
    const QString text = selectedCellsText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// --- Events -------------------------------------------------------------

bool MainWindow::event(QEvent *event)
{
    // The status bar keeps the hint of the last panel or menu; hovering a
    // menu item or a toolbar button must not wipe it.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

bool MainWindow::handleFieldKey(QLineEdit *field, QKeyEvent *event)
{
    if (!IsEnterKey(event))
        return false;
    QLineEdit *first = m_fields.front();
    if (field == m_fields[6]) {
        first->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (field == m_fields[5]) {
        const ChannelShape shape = currentShape();
        if (shape != ChannelShape::None && !HasSideField(shape)) {  // the side field is hidden
            first->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return EnterAsTab(field, event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            return handleFieldKey(field, key);
        if (watched == m_grid && key->matches(QKeySequence::Copy)) {
            CopySelection();
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // A profile file dropped on a field opens it, as on the window; a
        // field takes only text.
        if (qobject_cast<QLineEdit *>(watched)) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (droppedProfileFile(drop->mimeData()).isEmpty())
                break;
            if (event->type() == QEvent::Drop)
                dropEvent(drop);
            else
                drop->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            SelectAllText(field);
        break;
    case QEvent::MouseMove: {
        // Only the panel's own background counts, not its labels and fields.
        auto *widget = static_cast<QWidget *>(watched);
        const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
        const bool overChild = widget->childAt(position) != nullptr;
        if (watched == m_client && !overChild)
            setStatusHint(QString());
        else if (watched == m_inputs && !overChild)
            setStatusHint(inputPanelHint());
        else if (watched == m_outputs && !overChild)
            setStatusHint(QLatin1String(kHintOutputs));
        else if (watched == m_grid->viewport() || watched == m_grid->horizontalHeader())
            setStatusHint(QStringLiteral("Flow profile data."));
        break;
    }
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Every other window of the program goes with the main window.
    if (m_help)
        m_help->close();
    if (m_settings)
        m_settings->setValue(QStringLiteral("mainWindow/geometry"), saveGeometry());
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyGridPalette();
    QMainWindow::changeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isMinimized() || m_minWidth == 0)
        return;
    const long width = std::lround(PixelsToTwipsX(this->width(), this));
    const long height = std::lround(PixelsToTwipsY(this->height(), this));
    QSize panel = m_gridBack->size();
    if (width < m_minWidth)
        resize(TwipsToPixelsX(m_minWidth, this), this->height());
    else
        panel.setWidth(TwipsToPixelsX(width - (m_minWidth - m_panelWidth), this));
    if (height < m_minHeight)
        resize(this->width(), TwipsToPixelsY(m_minHeight, this));
    else
        panel.setHeight(TwipsToPixelsY(height - (m_minHeight - m_panelHeight), this));
    m_gridBack->resize(panel);
    const double panelWidth = PixelsToTwipsX(panel.width(), this);
    const double panelHeight = PixelsToTwipsY(panel.height(), this);
    m_grid->resize(TwipsToPixelsX(panelWidth - 2 * kGridMargin, this),
                   TwipsToPixelsY(panelHeight - 2 * kGridMargin, this));
    InitProfileTable();
}

}  // namespace sluvara
