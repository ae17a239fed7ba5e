#include "ui/sectiondialog.h"

#include "files/savefile.h"
#include "files/sectionfile.h"
#include "files/sectionformats.h"
#include "ui/userprompts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sluvara {

namespace {

constexpr int kStation = 0, kElevation = 1, kN = 2;
const char *const kColumnNames[] = {"Station", "Elevation", "n from here"};

// One number form whatever the locale: a point, never a comma.
std::optional<double> numberOf(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    const char *begin = s.c_str(), *end = begin + s.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (begin == end || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString textOf(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

Message inputError(const std::string &text)
{
    return Message{"Input Error", text, MessageIcon::Information};
}

}  // namespace

// ---- The drawing

SectionView::SectionView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picSection"));
    setMinimumSize(320, 180);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void SectionView::setSection(const std::vector<SectionPoint> &points, std::optional<double> normalElevation,
                             std::optional<double> criticalElevation)
{
    m_points = points;
    m_normal = normalElevation;
    m_critical = criticalElevation;
    update();
}

void SectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_points.size() < 2)
        return;
    double x0 = m_points.front().station, x1 = m_points.back().station;
    double z0 = m_points.front().elevation, z1 = z0;
    for (const SectionPoint &p : m_points) {
        z0 = std::min(z0, p.elevation);
        z1 = std::max(z1, p.elevation);
    }
    for (const auto &level : {m_normal, m_critical})
        if (level)
            z1 = std::max(z1, *level);
    if (!(x1 > x0))
        return;
    if (!(z1 > z0))
        z1 = z0 + 1;
    const double margin = 12;
    const QRectF area(margin, margin, width() - 2 * margin, height() - 2 * margin);
    const auto at = [&](double x, double z) {
        return QPointF(area.left() + (x - x0) / (x1 - x0) * area.width(),
                       area.bottom() - (z - z0) / (z1 - z0) * area.height());
    };
    QPainterPath ground;
    ground.moveTo(at(m_points.front().station, m_points.front().elevation));
    for (const SectionPoint &p : m_points)
        ground.lineTo(at(p.station, p.elevation));
    if (m_normal) {
        // The water: below the surface and above the ground, walls at the ends.
        QPainterPath below;
        below.addRect(QRectF(at(x0, *m_normal), at(x1, z0 - (z1 - z0))).normalized());
        QPainterPath soil = ground;
        soil.lineTo(at(x1, z0 - (z1 - z0)));
        soil.lineTo(at(x0, z0 - (z1 - z0)));
        soil.closeSubpath();
        painter.fillPath(below.subtracted(soil), QColor(120, 170, 230, 160));
        painter.setPen(QPen(QColor(20, 80, 180), 1.5));
        painter.drawLine(at(x0, *m_normal), at(x1, *m_normal));
    }
    if (m_critical) {
        painter.setPen(QPen(QColor(200, 40, 40), 1.5, Qt::DashLine));
        painter.drawLine(at(x0, *m_critical), at(x1, *m_critical));
    }
    painter.setPen(QPen(QColor(90, 60, 30), 2));
    painter.drawPath(ground);
    painter.setPen(Qt::black);
    QString legend;
    if (m_normal)
        legend += tr("Normal depth (solid)");
    if (m_critical)
        legend += (legend.isEmpty() ? QString() : QStringLiteral("   ")) + tr("Critical depth (dashed)");
    painter.drawText(area, Qt::AlignTop | Qt::AlignHCenter, legend);
}

// ---- The dialog

SectionDialog::SectionDialog(UnitSystem units, UserPrompts &prompts, QWidget *parent)
    : QDialog(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmSection"));
    setWindowTitle(tr("Section"));

    m_points = new QTableWidget(0, 3, this);
    m_points->setObjectName(QStringLiteral("grdPoints"));
    QStringList heads;
    for (const char *name : kColumnNames)
        heads << tr(name);
    m_points->setHorizontalHeaderLabels(heads);
    m_points->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_points->installEventFilter(this);
    ensureEmptyLastRow();
    connect(m_points, &QTableWidget::cellChanged, this, [this] {
        ensureEmptyLastRow();
        clearAnswer();
    });

    const auto line = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        connect(edit, &QLineEdit::textEdited, this, &SectionDialog::clearAnswer);
        return edit;
    };
    m_units = new QComboBox(this);
    m_units->setObjectName(QStringLiteral("cboUnits"));
    m_units->addItems({tr("English (ft, cfs)"), tr("SI (m, m³/s)")});
    m_units->setCurrentIndex(units == UnitSystem::SI ? 1 : 0);
    m_roughness = new QComboBox(this);
    m_roughness->setObjectName(QStringLiteral("cboRoughness"));
    m_roughness->addItems({tr("One n"), tr("n at points (the table's third column)"),
                           tr("Left overbank, channel, right overbank")});
    m_n = line("txtN");
    m_leftN = line("txtLeftN");
    m_channelN = line("txtChannelN");
    m_rightN = line("txtRightN");
    m_leftBank = line("txtLeftBank");
    m_rightBank = line("txtRightBank");
    m_slope = line("txtSlope");
    m_discharge = line("txtQ");

    m_single = new QWidget(this);
    auto *singleForm = new QFormLayout(m_single);
    singleForm->setContentsMargins(0, 0, 0, 0);
    singleForm->addRow(tr("Manning's n"), m_n);
    m_banks = new QWidget(this);
    auto *banksForm = new QFormLayout(m_banks);
    banksForm->setContentsMargins(0, 0, 0, 0);
    banksForm->addRow(tr("Left overbank n"), m_leftN);
    banksForm->addRow(tr("Channel n"), m_channelN);
    banksForm->addRow(tr("Right overbank n"), m_rightN);
    banksForm->addRow(tr("Left bank station"), m_leftBank);
    banksForm->addRow(tr("Right bank station"), m_rightBank);

    auto *form = new QFormLayout;
    form->addRow(tr("Units"), m_units);
    form->addRow(tr("Roughness"), m_roughness);
    form->addRow(m_single);
    form->addRow(m_banks);
    form->addRow(tr("Slope"), m_slope);
    form->addRow(tr("Discharge"), m_discharge);

    auto *button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    }("cmdSolve", tr("&Solve"));
    connect(button, &QPushButton::clicked, this, &SectionDialog::Solve);
    auto *open = new QPushButton(tr("&Open…"), this);
    open->setObjectName(QStringLiteral("cmdOpen"));
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &SectionDialog::OpenSection);
    auto *save = new QPushButton(tr("Sa&ve…"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &SectionDialog::SaveSection);
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_results = new QPlainTextEdit(this);
    m_results->setObjectName(QStringLiteral("txtResults"));
    m_results->setReadOnly(true);
    m_results->setFont(QFont(QStringLiteral("Monospace")));
    m_results->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_view = new SectionView(this);

    auto *left = new QVBoxLayout;
    left->addWidget(m_points, 1);
    left->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button);
    buttons->addWidget(open);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    left->addLayout(buttons);
    auto *right = new QVBoxLayout;
    right->addWidget(m_view, 1);
    right->addWidget(m_results, 1);
    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 2);
    top->addLayout(right, 3);

    connect(m_roughness, &QComboBox::currentIndexChanged, this, &SectionDialog::roughnessChanged);
    connect(m_units, &QComboBox::currentIndexChanged, this, &SectionDialog::clearAnswer);
    roughnessChanged();
    resize(900, 560);
}

QLineEdit *SectionDialog::field(const char *objectName) const
{
    return findChild<QLineEdit *>(QLatin1String(objectName));
}

void SectionDialog::roughnessChanged()
{
    const int kind = m_roughness->currentIndex();
    m_single->setVisible(kind == 0);
    m_banks->setVisible(kind == 2);
    m_points->setColumnHidden(kN, kind != 1);
    clearAnswer();
}

void SectionDialog::clearAnswer()
{
    m_answer.reset();
    m_results->clear();
    std::vector<SectionPoint> drawn;
    for (int row = 0; row < m_points->rowCount(); ++row) {
        const QTableWidgetItem *x = m_points->item(row, kStation), *z = m_points->item(row, kElevation);
        const auto station = x ? numberOf(x->text()) : std::nullopt;
        const auto elevation = z ? numberOf(z->text()) : std::nullopt;
        if (station && elevation)
            drawn.push_back({*station, *elevation});
    }
    m_view->setSection(drawn, std::nullopt, std::nullopt);
}

void SectionDialog::ensureEmptyLastRow()
{
    const int rows = m_points->rowCount();
    bool lastEmpty = rows > 0;
    for (int c = 0; rows > 0 && c < 3; ++c)
        if (const QTableWidgetItem *item = m_points->item(rows - 1, c);
            item && !item->text().trimmed().isEmpty())
            lastEmpty = false;
    if (!lastEmpty) {
        const QSignalBlocker block(m_points);
        m_points->insertRow(rows);
    }
}

void SectionDialog::pasteText(const QString &text)
{
    const int top = std::max(0, m_points->currentRow()), left = std::max(0, m_points->currentColumn());
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    {
        const QSignalBlocker block(m_points);
        for (int i = 0; i < lines.size(); ++i) {
            QString lineText = lines[i];
            lineText.remove(QLatin1Char('\r'));
            const QStringList cells = lineText.split(
                lineText.contains(QLatin1Char('\t')) ? QStringLiteral("\t") : QStringLiteral(","));
            const int row = top + i;
            if (row >= m_points->rowCount())
                m_points->insertRow(row);
            for (int c = 0; c < cells.size() && left + c < 3; ++c)
                m_points->setItem(row, left + c, new QTableWidgetItem(cells[c].trimmed()));
        }
    }
    ensureEmptyLastRow();
    clearAnswer();
}

bool SectionDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_points && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        pasteText(QApplication::clipboard()->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<IrregularSection> SectionDialog::readSection()
{
    IrregularSection section;
    section.units = m_units->currentIndex() == 1 ? UnitSystem::SI : UnitSystem::English;
    const int kind = m_roughness->currentIndex();
    const int columns = kind == 1 ? 3 : 2;
    for (int row = 0; row < m_points->rowCount(); ++row) {
        std::optional<double> values[3];
        bool empty = true;
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem *item = m_points->item(row, c);
            const QString text = item ? item->text().trimmed() : QString();
            empty = empty && text.isEmpty();
            if (!text.isEmpty() && !(values[c] = numberOf(text))) {
                m_prompts.showMessage(inputError("Row " + std::to_string(row + 1) + ", column " +
                                                 std::to_string(c + 1) + ": \"" + text.toStdString() +
                                                 "\" is not a number."));
                return std::nullopt;
            }
        }
        if (empty)
            continue;
        for (int c = 0; c < 2; ++c)
            if (!values[c]) {
                m_prompts.showMessage(
                    inputError("Row " + std::to_string(row + 1) + " has no " +
                               (c == 0 ? std::string("station.") : std::string("elevation."))));
                return std::nullopt;
            }
        section.points.push_back({*values[0], *values[1]});
        if (values[2])
            section.roughness.breaks.push_back({*values[0], *values[2]});
    }
    const auto fieldNumber = [&](QLineEdit *edit, const char *name, double &out) {
        const auto value = numberOf(edit->text());
        if (!value) {
            m_prompts.showMessage(inputError(std::string(name) + ": \"" +
                                             edit->text().trimmed().toStdString() + "\" is not a number."));
            return false;
        }
        out = *value;
        return true;
    };
    SectionRoughness &r = section.roughness;
    switch (kind) {
    case 0:
        r.kind = RoughnessKind::Single;
        r.breaks.clear();
        if (!fieldNumber(m_n, "Manning's n", r.n))
            return std::nullopt;
        break;
    case 1: r.kind = RoughnessKind::Breaks; break;
    default:
        r.kind = RoughnessKind::Banks;
        r.breaks.clear();
        if (!fieldNumber(m_leftN, "Left overbank n", r.left) ||
            !fieldNumber(m_channelN, "Channel n", r.channel) ||
            !fieldNumber(m_rightN, "Right overbank n", r.right) ||
            !fieldNumber(m_leftBank, "Left bank station", r.leftBank) ||
            !fieldNumber(m_rightBank, "Right bank station", r.rightBank))
            return std::nullopt;
        break;
    }
    return section;
}

void SectionDialog::showSection(const IrregularSection &section)
{
    {
        const QSignalBlocker block(m_points);
        m_points->setRowCount(0);
        for (const SectionPoint &p : section.points) {
            const int row = m_points->rowCount();
            m_points->insertRow(row);
            m_points->setItem(row, kStation, new QTableWidgetItem(textOf(p.station)));
            m_points->setItem(row, kElevation, new QTableWidgetItem(textOf(p.elevation)));
        }
        const SectionRoughness &r = section.roughness;
        for (const NBreak &b : r.breaks) {
            // Each n on the first point at or right of its station.
            int row = 0;
            while (row + 1 < static_cast<int>(section.points.size()) &&
                   section.points[static_cast<std::size_t>(row)].station < b.station)
                ++row;
            m_points->setItem(row, kN, new QTableWidgetItem(textOf(b.n)));
        }
        m_units->setCurrentIndex(section.units == UnitSystem::SI ? 1 : 0);
        m_roughness->setCurrentIndex(r.kind == RoughnessKind::Single   ? 0
                                     : r.kind == RoughnessKind::Breaks ? 1
                                                                       : 2);
        if (r.kind == RoughnessKind::Single)
            m_n->setText(textOf(r.n));
        if (r.kind == RoughnessKind::Banks) {
            m_leftN->setText(textOf(r.left));
            m_channelN->setText(textOf(r.channel));
            m_rightN->setText(textOf(r.right));
            m_leftBank->setText(textOf(r.leftBank));
            m_rightBank->setText(textOf(r.rightBank));
        }
    }
    ensureEmptyLastRow();
    roughnessChanged();
}

void SectionDialog::Solve()
{
    clearAnswer();
    const std::optional<IrregularSection> section = readSection();
    if (!section)
        return;
    const auto slope = numberOf(m_slope->text());
    const auto discharge = numberOf(m_discharge->text());
    if (!slope || !discharge) {
        m_prompts.showMessage(inputError(
            !slope ? "Slope: \"" + m_slope->text().trimmed().toStdString() + "\" is not a number."
                   : "Discharge: \"" + m_discharge->text().trimmed().toStdString() + "\" is not a number."));
        return;
    }
    const SectionOutcome outcome = SolveSection({*section, *slope, *discharge, std::nullopt});
    if (!outcome.answer) {
        m_prompts.showMessage(inputError(outcome.error));
        return;
    }
    m_answer = outcome.answer;
    m_results->setPlainText(QString::fromStdString(SectionAnswerText(*m_answer)));
    const double base = m_answer->lowestElevation;
    m_view->setSection(
        section->points, m_answer->normalDepth ? std::optional(base + *m_answer->normalDepth) : std::nullopt,
        m_answer->criticalDepth ? std::optional(base + *m_answer->criticalDepth) : std::nullopt);
}

void SectionDialog::SaveSection()
{
    const std::optional<IrregularSection> section = readSection();
    if (!section)
        return;
    const std::optional<QString> path = m_prompts.chooseSectionPath(true, m_lastPath);
    if (!path)
        return;
    m_lastPath = *path;
    m_prompts.setBusy(true);
    const SaveOutcome outcome =
        SaveFileAtomically(QFile::encodeName(*path).toStdString(), SectionFileJson(*section));
    m_prompts.setBusy(false);
    if (!outcome.saved)
        m_prompts.showMessage(Message{"Saving Error", "The section file could not be saved: " + outcome.error,
                                      MessageIcon::Warning});
}

void SectionDialog::OpenSection()
{
    const std::optional<QString> path = m_prompts.chooseSectionPath(false, m_lastPath);
    if (!path)
        return;
    m_lastPath = *path;
    const UnitSystem units = m_units->currentIndex() == 1 ? UnitSystem::SI : UnitSystem::English;
    const SectionFileRead read = ReadSectionFile(QFile::encodeName(*path).toStdString(), units);
    if (!read.section) {
        m_prompts.showMessage(Message{"File Open Error", read.error, MessageIcon::Warning});
        return;
    }
    showSection(*read.section);
}

}  // namespace sluvara
