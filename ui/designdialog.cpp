#include "ui/designdialog.h"

#include "engine/numerictext.h"
#include "engine/profile/shapes.h"
#include "files/analysisformats.h"
#include "files/designformats.h"
#include "ui/modcommon.h"
#include "ui/userprompts.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sluvara {

namespace {

constexpr DesignQuantity kQuantities[] = {DesignQuantity::Discharge, DesignQuantity::Size,
                                          DesignQuantity::ManningsN, DesignQuantity::Slope,
                                          DesignQuantity::Depth,     DesignQuantity::Side};

int IndexOf(DesignQuantity quantity)
{
    return static_cast<int>(quantity);
}

// The unknown's name as the command line's --solve takes it.
QString SolveName(ChannelShape shape, DesignQuantity quantity)
{
    switch (quantity) {
    case DesignQuantity::Discharge: return QStringLiteral("discharge");
    case DesignQuantity::Depth: return QStringLiteral("depth");
    case DesignQuantity::ManningsN: return QStringLiteral("n");
    case DesignQuantity::Slope: return QStringLiteral("slope");
    case DesignQuantity::Side: return QStringLiteral("side");
    case DesignQuantity::Size: break;
    }
    return QString::fromLatin1(ShapeInfoOf(shape).sizeName).toLower();
}

}  // namespace

DesignDialog::DesignDialog(ChannelShape shape, UnitSystem units, const FieldTexts &fields,
                           UserPrompts &prompts, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_units(units), m_profileShape(shape)
{
    setObjectName(QStringLiteral("frmDesign"));
    setWindowTitle(tr("Design"));
    // The desktop's font, not the main window's fixed layout font: the dialog
    // lays itself out, so it can follow a larger one.
    setModal(true);

    auto *form = new QFormLayout;
    m_shapeChoice = new QComboBox(this);
    m_shapeChoice->setObjectName(QStringLiteral("cboDesignShape"));
    for (const ShapeInfo &info : ChannelShapes())
        m_shapeChoice->addItem(QString::fromLatin1(info.title), static_cast<int>(info.shape));
    form->addRow(tr("Channel Type"), m_shapeChoice);
    form->addRow(tr("Units"),
                 new QLabel(units == UnitSystem::SI ? tr("SI (metres, cubic metres per second)")
                                                    : tr("English (feet, cubic feet per second)"),
                            this));
    m_solveChoice = new QComboBox(this);
    m_solveChoice->setObjectName(QStringLiteral("cboDesignSolve"));
    form->addRow(tr("Solve for"), m_solveChoice);

    const char *names[6] = {"txtDesignQ",  "txtDesignD",     "txtDesignRN",
                            "txtDesignSO", "txtDesignDepth", "txtDesignSide"};
    const std::string *texts[6] = {&fields.discharge, &fields.diameterOrWidth,
                                   &fields.manningsN, &fields.invertSlope,
                                   nullptr,           &fields.side};
    for (int i = 0; i < 6; ++i) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QLatin1String(names[i]));
        if (texts[i] && PassesNumericField(*texts[i]))
            field->setText(QString::fromStdString(*texts[i]));
        connect(field, &QLineEdit::textChanged, this, [this, field] {
            ValidateNumericField(field, m_prompts);
            clearAnswer();
        });
        m_fields[i] = field;
        m_labels[i] = new QLabel(this);
        form->addRow(m_labels[i], field);
    }
    m_ratio = new QLineEdit(this);
    m_ratio->setObjectName(QStringLiteral("txtDesignRatio"));
    m_ratioLabel = new QLabel(tr("Max Depth Ratio"), this);
    m_ratio->setToolTip(
        tr("Size the conduit so that its normal depth is at most this share of its height; "
           "leave empty to give the depth instead."));
    connect(m_ratio, &QLineEdit::textChanged, this, [this] {
        ValidateNumericField(m_ratio, m_prompts);
        unknownChanged();
    });
    form->addRow(m_ratioLabel, m_ratio);

    m_results = new QPlainTextEdit(this);
    m_results->setObjectName(QStringLiteral("txtDesignResults"));
    m_results->setReadOnly(true);
    m_results->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_results->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics fixed(m_results->font());
    m_results->setMinimumSize(fixed.horizontalAdvance(QLatin1Char('0')) * 44, fixed.lineSpacing() * 14);

    m_solve = new QPushButton(tr("&Solve"), this);
    m_solve->setObjectName(QStringLiteral("cmdSolve"));
    m_solve->setDefault(true);
    m_use = new QPushButton(tr("&Use in Profile"), this);
    m_use->setObjectName(QStringLiteral("cmdUseInProfile"));
    m_close = new QPushButton(tr("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    connect(m_solve, &QPushButton::clicked, this, &DesignDialog::Solve);
    connect(m_use, &QPushButton::clicked, this, &DesignDialog::UseInProfile);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_solve);
    buttons->addWidget(m_use);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *inputs = new QVBoxLayout;
    inputs->addLayout(form);
    inputs->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(inputs);
    columns->addWidget(m_results, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    m_columns = columns;

    connect(m_shapeChoice, &QComboBox::currentIndexChanged, this, &DesignDialog::shapeChanged);
    connect(m_solveChoice, &QComboBox::currentIndexChanged, this, &DesignDialog::unknownChanged);
    setShape(shape == ChannelShape::None ? ChannelShape::Trapezoidal : shape);
    shapeChanged();
    setUnknown(DesignQuantity::Depth);
    fitToScreen();
}

// On a small screen or with a large font the results go under the inputs,
// and the dialog is never larger than the screen.
void DesignDialog::fitToScreen()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);  // the frame
    if (sizeHint().width() > room.width())
        m_columns->setDirection(QBoxLayout::TopToBottom);
    resize(sizeHint().boundedTo(room));
}

ChannelShape DesignDialog::shape() const
{
    return static_cast<ChannelShape>(m_shapeChoice->currentData().toInt());
}

DesignQuantity DesignDialog::unknown() const
{
    return static_cast<DesignQuantity>(m_solveChoice->currentData().toInt());
}

void DesignDialog::setShape(ChannelShape shape)
{
    const int index = m_shapeChoice->findData(static_cast<int>(shape));
    if (index >= 0)
        m_shapeChoice->setCurrentIndex(index);
}

void DesignDialog::setUnknown(DesignQuantity unknown)
{
    const int index = m_solveChoice->findData(IndexOf(unknown));
    if (index >= 0)
        m_solveChoice->setCurrentIndex(index);
}

QLineEdit *DesignDialog::field(DesignQuantity quantity) const
{
    return m_fields[IndexOf(quantity)];
}

void DesignDialog::shapeChanged()
{
    const ShapeInfo &info = ShapeInfoOf(shape());
    const DesignQuantity previous = m_solveChoice->count() ? unknown() : DesignQuantity::Depth;
    const QString captions[6] = {
        tr("Discharge"),     QString::fromLatin1(info.sizeName),
        tr("Manning's N"),   tr("Invert Slope"),
        tr("Uniform Depth"), QString::fromLatin1(SideFieldLabel(info.side, m_units))};
    {
        const QSignalBlocker blocker(m_solveChoice);
        m_solveChoice->clear();
        for (const DesignQuantity quantity : kQuantities) {
            if (quantity == DesignQuantity::Side && info.side == SideField::None)
                continue;
            m_solveChoice->addItem(captions[IndexOf(quantity)], IndexOf(quantity));
        }
    }
    for (int i = 0; i < 6; ++i)
        m_labels[i]->setText(captions[i]);
    updateUseButton();
    const bool hasSide = info.side != SideField::None;
    m_labels[IndexOf(DesignQuantity::Side)]->setVisible(hasSide);
    field(DesignQuantity::Side)->setVisible(hasSide);
    setUnknown(previous == DesignQuantity::Side && !hasSide ? DesignQuantity::Depth : previous);
    unknownChanged();
}

void DesignDialog::unknownChanged()
{
    const DesignQuantity solving = unknown();
    const bool sizing = solving == DesignQuantity::Size && isClosedConduit({shape(), 1, 0});
    m_ratio->setVisible(sizing);
    m_ratioLabel->setVisible(sizing);
    const bool byRatio = sizing && !m_ratio->text().trimmed().isEmpty();
    for (const DesignQuantity quantity : kQuantities)
        field(quantity)->setEnabled(quantity != solving && !(byRatio && quantity == DesignQuantity::Depth));
    clearAnswer();
}

void DesignDialog::clearAnswer()
{
    m_answer.reset();
    m_results->clear();
    m_use->setEnabled(false);
}

void DesignDialog::Solve()
{
    clearAnswer();
    const ChannelShape chosen = shape();
    DesignRequest request;
    request.shape = chosen;
    request.units = m_units;
    request.unknown = unknown();
    const bool sizing = request.unknown == DesignQuantity::Size && isClosedConduit({chosen, 1, 0});
    if (sizing && !m_ratio->text().trimmed().isEmpty())
        request.maxDepthRatio = ValueOfText(m_ratio->text().toStdString());

    DesignTexts texts;
    for (const DesignQuantity quantity : kQuantities) {
        if (!field(quantity)->isEnabled() || (quantity == DesignQuantity::Side && !HasSideField(chosen)))
            continue;
        texts[quantity] = field(quantity)->text().toStdString();
    }
    if (const auto refusal = ReadDesignTexts(texts, request.known)) {
        m_prompts.showMessage(*refusal);
        return;
    }
    DesignAnswer answer{chosen, m_units, request.unknown, SolveName(chosen, request.unknown).toStdString(),
                        SolveDesign(request)};
    m_results->setPlainText(QString::fromStdString(DesignText(answer)));
    m_use->setEnabled(answer.result.value && request.unknown != DesignQuantity::Depth);
    m_answer = std::move(answer.result);
}

// A size found for another shape is not the profile's size: the button says
// that the profile's shape changes with it.
void DesignDialog::updateUseButton()
{
    if (shape() == m_profileShape)
        m_use->setText(tr("&Use in Profile"));
    else
        m_use->setText(tr("&Use in Profile as %1").arg(QString::fromLatin1(ShapeInfoOf(shape()).title)));
}

std::vector<DesignDialog::ProfileValue> DesignDialog::profileValues() const
{
    std::vector<ProfileValue> values;
    const DesignQuantity solved = unknown();
    if (!m_answer || !m_answer->value || solved == DesignQuantity::Depth)
        return values;
    double value = *m_answer->value;
    if (m_answer->sizesPipe && m_answer->standardSize)
        value = m_answer->standardSize->diameter;
    values.push_back({solved, QString::fromStdString(FormatSignificant(value, 4))});
    for (const DesignQuantity quantity : kQuantities) {
        if (quantity == solved || quantity == DesignQuantity::Depth)
            continue;
        if (quantity == DesignQuantity::Side && !HasSideField(shape()))
            continue;
        values.push_back({quantity, field(quantity)->text().trimmed()});
    }
    return values;
}

void DesignDialog::UseInProfile()
{
    const std::vector<ProfileValue> values = profileValues();
    if (values.empty())
        return;
    emit useInProfile(values.front().quantity, values.front().text);
}

}  // namespace sluvara
