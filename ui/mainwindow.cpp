#include "ui/mainwindow.h"

#include "cases/computecase.h"
#include "engine/messages.h"
#include "engine/profile/shapes.h"
#include "ui/aboutdialog.h"
#include "ui/analysiswindow.h"
#include "ui/channelnamedialog.h"
#include "ui/culvertdialog.h"
#include "ui/designdialog.h"
#include "ui/helpwindow.h"
#include "ui/mainwindowlayout.h"
#include "ui/modcommon.h"
#include "ui/profiletablemodel.h"
#include "ui/qtuserprompts.h"
#include "ui/sectiondialog.h"
#include "ui/userprompts.h"
#include "ui/windowmessages.h"
#include "widgets/units.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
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
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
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

// The desktop font's scale, as far as the window then still fits its screen
// (with room for a frame and title bar); never below the design size.
double fittingScale(double wanted, const QWidget *window)
{
    if (wanted <= 1.0)
        return 1.0;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    constexpr int kFrameWidth = 16, kFrameHeight = 40;
    // The menu bar's height, about 300 twips, above the client area.
    const double width = TwipsToPixelsX(kDesignWidth, window);
    const double height = TwipsToPixelsY(300 + kStatusTop + kStatusHeight, window);
    const double fits =
        std::min((area.width() - kFrameWidth) / width, (area.height() - kFrameHeight) / height);
    return std::clamp(fits, 1.0, wanted);
}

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
    // A larger desktop font draws the whole twips layout larger, in proportion.
    SetLayoutScale(this, fittingScale(DesktopFontScale(), this));
    setFont(ProgramFont(LayoutScale(this)));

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
    buildWarningStrip();
    for (QLineEdit *field : m_fields)
        connect(field, &QLineEdit::textChanged, this, &MainWindow::updateOutOfDate);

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
    m_baseMinHeight = m_minHeight;
    m_baseMinPixels = minimumHeight();
    m_baseClientPixels = m_client->minimumHeight();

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
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        texts.*kFieldTextMembers[i] = toStd(m_fields[i]->text());
    return texts;
}

void MainWindow::setFieldTexts(const FieldTexts &texts)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QString text = toQ(texts.*kFieldTextMembers[i]);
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
    if (confirmDiscard())
        clearProfile();
}

void MainWindow::clearProfile()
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
    m_computedFrom.reset();
    m_unsaved = false;
    setNotes({});
    setCurrentFile(QString());
    updateOutOfDate();
}

void MainWindow::Compute()
{
    computeNow();
}

bool MainWindow::computeNow()
{
    try {
        const cases::CaseInput input{currentShape(), units(), fieldTexts(), channelName().toStdString()};
        cases::CaseResult result;
        TableCells cells(m_table);
        const bool cleared = cases::ComputeCheckedCaseInto(input, cells, result);
        setFieldTexts(result.profile.inputs);
        if (cleared) {
            ClearOutputLabels(m_lblNormalDepth, m_lblNormalArea, m_lblCriticalDepth, m_lblCriticalArea,
                              m_lblControl);
            setOutputs(result.profile.outputs);
            m_model->cellsChanged();
            selectDataBlock();
            setProfileUnits(m_table.stationCount() > 0 ? std::optional(units()) : std::nullopt);
        }
        if (cleared) {
            setAnalysisSource(result.inputs ? std::optional(input) : std::nullopt);
            const bool computed = m_table.stationCount() > 0;
            if (computed)
                markComputed();
            else
                m_computedFrom.reset();
            m_unsaved = computed;
            setNotes(computed && result.inputs
                         ? NotesForProfile(input.shape, *result.inputs, result.trace, m_upstreamDepth)
                         : ProfileNotes{});
            updateOutOfDate();
        }
        if (result.message)
            m_prompts->showMessage(*result.message);
        // Every Compute that got as far as clearing the table ends with data
        // row 1 as the first row in view.
        if (cleared)
            m_grid->scrollToTop();
        return cleared && !result.message && m_table.stationCount() > 0;
    } catch (const std::exception &) {
        m_model->cellsChanged();
        ShowUnknownError(*m_prompts);
        return false;
    }
}

// --- Whether what is on display is true for the inputs -------------------

void MainWindow::markComputed()
{
    m_computedFrom = ComputedFrom{fieldTexts(), currentShape(), units()};
}

bool MainWindow::isOutOfDate() const
{
    if (!m_computedFrom)
        return false;
    const ComputedFrom &from = *m_computedFrom;
    if (from.shape != currentShape() || from.units != units())
        return true;
    const FieldTexts now = fieldTexts();
    // A hidden side field is not read by Compute.
    const bool sideCounts = HasSideField(from.shape);
    return now.required() != from.fields.required() || (sideCounts && now.side != from.fields.side);
}

void MainWindow::updateOutOfDate()
{
    const bool outOfDate = isOutOfDate();
    if (m_model->outOfDate() != outOfDate) {
        m_model->setOutOfDate(outOfDate);
        applyGridPalette();
    }
    for (QLabel *label :
         {m_lblNormalDepth, m_lblNormalArea, m_lblCriticalDepth, m_lblCriticalArea, m_lblControl})
        label->setEnabled(!outOfDate);
    for (QLabel *unit : m_outputUnits)
        unit->setEnabled(!outOfDate);
    m_warnings->setEnabled(!outOfDate);
    m_outOfDateNote->setText(outOfDate ? QString::fromUtf8(messages::kOutOfDateStatus) : QString());
    m_outOfDateNote->setVisible(outOfDate);
    if (m_analysisWindow)
        m_analysisWindow->setOutOfDate(outOfDate);
}

bool MainWindow::ensureCurrent()
{
    if (!isOutOfDate())
        return true;
    if (m_prompts->askOutOfDate() != OutOfDateAnswer::Compute)
        return false;
    return computeNow() && !isOutOfDate();
}

bool MainWindow::confirmDiscard()
{
    if (!m_unsaved)
        return true;
    switch (m_prompts->askUnsaved()) {
    case UnsavedAnswer::Save:
        SaveProfile();
        return !m_unsaved;  // a cancelled or failed save keeps the profile
    case UnsavedAnswer::Discard: return true;
    case UnsavedAnswer::Cancel: break;
    }
    return false;
}

void MainWindow::setNotes(const ProfileNotes &notes)
{
    m_noteLines.clear();
    for (const std::string &line : notes.lines)
        m_noteLines << QString::fromStdString(line);
    m_jump = notes.jump;
    m_warnings->setText(m_noteLines.join(QLatin1Char('\n')));
    m_warnings->setToolTip(m_warnings->text());
    m_warnings->setVisible(!m_noteLines.isEmpty());
    fitGridPanel();
}

void MainWindow::setUpstreamDepth(std::optional<double> depth)
{
    if (m_upstreamDepth == depth)
        return;
    m_upstreamDepth = depth;
    if (m_analysisSource && m_table.stationCount() > 0)
        setNotes(NotesForFields(m_analysisSource->fields, m_analysisSource->shape, m_analysisSource->units,
                                m_upstreamDepth));
}

void MainWindow::setCurrentFile(const QString &path)
{
    m_currentFile = path;
    m_fileNote->setText(currentFileName());
    m_fileNote->setToolTip(QDir::toNativeSeparators(path));
    m_fileNote->setVisible(!path.isEmpty());
}

QString MainWindow::currentFileName() const
{
    return m_currentFile.isEmpty() ? QString() : QFileInfo(m_currentFile).fileName();
}

void MainWindow::ChooseChannelType(int index)
{
    if (index < 1 || index > 4)
        return;
    const auto shape = static_cast<ChannelShape>(index);
    setChannelName(toQ(DefaultChannelName(shape)));
    checkShape(shape);
    applyShapeLabels(shape);
    updateOutOfDate();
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
    // A side slope is a pure number; a side height's label names its unit
    // ("Side Height, m"), so the field carries none of its own.
    const Quantity side = Quantity::None;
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
        // Out of date, the selected cells too are drawn in the disabled text colour.
        const QPalette::ColorGroup textGroup = m_model->outOfDate() ? QPalette::Disabled : group;
        gridPalette.setColor(group, QPalette::HighlightedText, gridPalette.color(textGroup, QPalette::Text));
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
    updateOutOfDate();
}

void MainWindow::SelectEnglish()
{
    m_si->setChecked(false);
    m_english->setChecked(true);
    applySideUnits();
    updateUnitLabels();
    updateUnitsNote();
    updateOutOfDate();
}

void MainWindow::SelectSI()
{
    m_english->setChecked(false);
    m_si->setChecked(true);
    applySideUnits();
    updateUnitLabels();
    updateUnitsNote();
    updateOutOfDate();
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

void MainWindow::OpenSection()
{
    SectionDialog dialog(units(), *m_prompts, this);
    m_prompts->runDialog(dialog);
}

void MainWindow::OpenDesign()
{
    DesignDialog dialog(currentShape(), units(), fieldTexts(), *m_prompts, this);
    connect(&dialog, &DesignDialog::useInProfile, this, [this, &dialog] {
        // A size means a diameter or a width by the shape: the profile takes
        // the dialog's shape first.
        if (dialog.shape() != currentShape())
            ChooseChannelType(static_cast<int>(dialog.shape()));
        QStringList written;
        for (const DesignDialog::ProfileValue &value : dialog.profileValues()) {
            const char *name = nullptr;
            switch (value.quantity) {
            case DesignQuantity::Discharge: name = "txtQ"; break;
            case DesignQuantity::Size: name = "txtD"; break;
            case DesignQuantity::ManningsN: name = "txtRN"; break;
            case DesignQuantity::Slope: name = "txtSO"; break;
            case DesignQuantity::Side: name = "txtSlope"; break;
            case DesignQuantity::Depth: break;  // no input field holds a uniform depth
            }
            QLineEdit *target = name ? field(QLatin1String(name)) : nullptr;
            if (!target)
                continue;
            target->setText(value.text);  // its own numeric rule runs on the change
            target->setCursorPosition(0);
            const auto index = static_cast<std::size_t>(std::find(m_fields.begin(), m_fields.end(), target) -
                                                        m_fields.begin());
            written << fieldCaption(index) + QStringLiteral(" = ") + target->text();
        }
        setStatusHint(QStringLiteral("Use in Profile wrote ") + written.join(QStringLiteral(", ")) +
                      QLatin1Char('.'));
    });
    m_prompts->runDialog(dialog);
}

void MainWindow::OpenCulvert()
{
    CulvertDialog dialog(currentShape(), units(), fieldTexts(), *m_prompts, printer(), this);
    m_prompts->runDialog(dialog);
}

QString MainWindow::fieldCaption(std::size_t index) const
{
    static const char *const names[] = {"lblChannelLength", "lblDischarge",    "lblDiamWidth", "lblManningsN",
                                        "lblInvertSlope",   "lblControlDepth", "lblSides"};
    if (index >= std::size(names))
        return {};
    const auto *label = m_inputs->findChild<QLabel *>(QLatin1String(names[index]));
    return label ? label->text() : QString();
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
            if (!acceptsDrop(drop))
                break;
            if (event->type() == QEvent::Drop)
                dropEvent(drop);
            else
                acceptAsCopy(drop);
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
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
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
    fitGridPanel();
}

void MainWindow::fitGridPanel()
{
    if (isMinimized() || m_minWidth == 0)
        return;
    // The warning strip, when it shows, takes its height below the panels:
    // the window's least height grows by it.
    const int margin = TwipsToPixelsX(60, this);
    int strip = 0;
    if (!m_noteLines.isEmpty())
        strip =
            m_warnings->heightForWidth(std::max(1, this->width() - 2 * margin)) + TwipsToPixelsY(60, this);
    if (strip != m_stripPixels) {
        m_stripPixels = strip;
        m_minHeight = m_baseMinHeight + static_cast<int>(std::lround(PixelsToTwipsY(strip, this)));
        m_client->setMinimumHeight(m_baseClientPixels + strip);
        setMinimumHeight(m_baseMinPixels + strip);
        // Grown past the bottom of the screen: up by as much, as far as its top.
        if (const QScreen *screen = this->screen(); screen && isVisible() && !isMaximized()) {
            const QRect available = screen->availableGeometry();
            const int over = frameGeometry().bottom() - available.bottom();
            if (over > 0)
                move(x(), std::max(available.top(), y() - over));
        }
    }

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
    if (strip > 0)
        m_warnings->setGeometry(margin, m_gridBack->geometry().bottom() + 1 + TwipsToPixelsY(30, this),
                                std::max(1, this->width() - 2 * margin), strip - TwipsToPixelsY(60, this));
}

}  // namespace sluvara
