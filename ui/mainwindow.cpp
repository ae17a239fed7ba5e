#include "ui/mainwindow.h"

#include "engine/messages.h"
#include "engine/profile/computecommand.h"
#include "engine/profile/shapes.h"
#include "ui/aboutdialog.h"
#include "ui/analysiswindow.h"
#include "ui/channelnamedialog.h"
#include "ui/designdialog.h"
#include "ui/helpwindow.h"
#include "ui/mainwindowlayout.h"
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

using namespace mainlayout;

const QString kCaption = QStringLiteral("Sluvara 1.0a");
const QString kChooseShape = QStringLiteral("CHOOSE A CHANNEL TYPE");

const char *const kHintOutputs =
    "These values will be calculated.  Fill in the required inputs and select Compute "
    "from the Profile menu.";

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

    buildStatusBar();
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
