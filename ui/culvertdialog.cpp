#include "ui/culvertdialog.h"

#include "engine/hydraulics/design.h"
#include "engine/numerictext.h"
#include "files/culvertformats.h"
#include "files/savefile.h"
#include "plot/culvertchart.h"
#include "plot/plotexport.h"
#include "plot/plotmessages.h"
#include "plot/plotprint.h"
#include "ui/modcommon.h"
#include "ui/pdfoutput.h"
#include "ui/printsystem.h"
#include "ui/userprompts.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstring>

namespace sluvara {

namespace {

// The performance curve's number of discharges.
constexpr int kCurveSteps = 100;
// Without its ends given, the curve runs from a twentieth to twice the discharge.
constexpr double kCurveFromShare = 0.05;
constexpr double kCurveToShare = 2.0;

}  // namespace

CulvertDialog::CulvertDialog(ChannelShape shape, UnitSystem units, const FieldTexts &fields,
                             UserPrompts &prompts, QPrinter &printer, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_printer(printer), m_units(units)
{
    setObjectName(QStringLiteral("frmCulvert"));
    setWindowTitle(tr("Culvert"));
    setFont(ProgramFont());
    setModal(true);

    const bool circular = shape == ChannelShape::Circular;
    const auto from = [&](const std::string &text) {
        return circular && PassesNumericField(text) ? QString::fromStdString(text) : QString();
    };
    const bool si = units == UnitSystem::SI;
    const UnitNames names = UnitNamesOf(units);
    const auto in = [](const QString &caption, const char *unit) {
        return caption + QStringLiteral(" (") + QString::fromUtf8(unit) + QLatin1Char(')');
    };

    auto *form = new QFormLayout;
    form->addRow(tr("Units"), new QLabel(si ? tr("SI (metres, cubic metres per second)")
                                            : tr("English (feet, cubic feet per second)"),
                                         this));
    m_barrel = new QComboBox(this);
    m_barrel->setObjectName(QStringLiteral("cboCulvertBarrel"));
    m_barrel->addItem(tr("Circular"), static_cast<int>(BarrelShape::Circular));
    m_barrel->addItem(tr("Box"), static_cast<int>(BarrelShape::Box));
    form->addRow(tr("Barrel"), m_barrel);
    m_fields.reserve(18);
    const auto add = [&](const char *name, const char *objectName, const QString &caption,
                         const QString &text) {
        QLineEdit *edit = addField(name, objectName, caption, text);
        form->addRow(m_fields.back().label, edit);
    };
    add("diameter", "txtCulvertD", in(tr("Diameter"), names.length), from(fields.diameterOrWidth));
    add("span", "txtCulvertSpan", in(tr("Span"), names.length), QString());
    add("barrels", "txtCulvertBarrels", tr("Barrels"), QStringLiteral("1"));
    add("length", "txtCulvertXL", in(tr("Length"), names.length), from(fields.length));
    add("slope", "txtCulvertSO", tr("Slope"), from(fields.invertSlope));
    add("n", "txtCulvertRN", tr("Manning's N"), from(fields.manningsN));
    m_inlet = new QComboBox(this);
    m_inlet->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_inlet->setMinimumContentsLength(24);
    m_inlet->setObjectName(QStringLiteral("cboCulvertInlet"));
    form->addRow(tr("Inlet"), m_inlet);
    add("discharge", "txtCulvertQ", in(tr("Discharge"), names.discharge), from(fields.discharge));
    add("tailwater", "txtCulvertTW", in(tr("Tailwater Depth"), names.length), QString());
    // Or the channel downstream, whose normal depth is the tailwater.
    add("channel-width", "txtChannelWidth", in(tr("Channel Width"), names.length), QString());
    add("channel-side", "txtChannelSide", tr("Channel Side Slope"), QString());
    add("channel-n", "txtChannelRN", tr("Channel N"), QString());
    add("channel-slope", "txtChannelSO", tr("Channel Slope"), QString());
    add("crest-height", "txtCulvertCrest", in(tr("Crest Height"), names.length), QString());
    add("crest-length", "txtCulvertCrestLength", in(tr("Crest Length"), names.length), QString());
    add("weir-coefficient", "txtCulvertCr", tr("Weir Coefficient"), QString());
    add("from", "txtCurveFrom", in(tr("Curve From"), names.discharge), QString());
    add("to", "txtCurveTo", in(tr("Curve To"), names.discharge), QString());
    field("weir-coefficient")->setPlaceholderText(si ? QStringLiteral("1.66") : QStringLiteral("3.0"));
    field("from")->setToolTip(
        tr("The performance curve's least discharge; empty for a twentieth of the discharge."));
    field("to")->setToolTip(tr("The performance curve's greatest discharge; empty for twice the discharge."));

    m_results = new QPlainTextEdit(this);
    m_results->setObjectName(QStringLiteral("txtCulvertResults"));
    m_results->setReadOnly(true);
    m_results->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_results->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_chart = new CulvertChart(this);

    m_compute = new QPushButton(tr("&Compute"), this);
    m_compute->setObjectName(QStringLiteral("cmdCulvertCompute"));
    m_compute->setDefault(true);
    m_print = new QPushButton(tr("&Print…"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_savePicture = new QPushButton(tr("&Save Picture…"), this);
    m_savePicture->setObjectName(QStringLiteral("cmdSavePicture"));
    m_close = new QPushButton(tr("C&lose"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    connect(m_compute, &QPushButton::clicked, this, &CulvertDialog::Compute);
    connect(m_print, &QPushButton::clicked, this, &CulvertDialog::PrintChart);
    connect(m_savePicture, &QPushButton::clicked, this, &CulvertDialog::SavePicture);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_compute);
    buttons->addWidget(m_print);
    buttons->addWidget(m_savePicture);
    buttons->addStretch();
    buttons->addWidget(m_close);
    // The inputs scroll where the screen is too short for all of them (a
    // small screen at 144 dpi).
    auto *formHost = new QWidget;
    auto *inputs = new QVBoxLayout(formHost);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->addLayout(form);
    inputs->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrCulvertInputs"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(formHost);
    scroll->setMinimumWidth(formHost->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    auto *answer = new QVBoxLayout;
    answer->addWidget(m_results, 2);
    answer->addWidget(m_chart, 3);
    auto *columns = new QHBoxLayout;
    columns->addWidget(scroll);
    columns->addLayout(answer, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(m_barrel, &QComboBox::currentIndexChanged, this, &CulvertDialog::barrelChanged);
    connect(m_inlet, &QComboBox::currentIndexChanged, this, &CulvertDialog::clearAnswer);
    barrelChanged();
    // As large as the chart asks for, within the screen.
    if (const QScreen *screen = this->screen())
        resize(sizeHint().boundedTo(screen->availableGeometry().size() * 0.95));
}

QLineEdit *CulvertDialog::addField(const char *name, const char *objectName, const QString &caption,
                                   const QString &text)
{
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(QLatin1String(objectName));
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        ValidateNumericField(edit, m_prompts);
        clearAnswer();
    });
    m_fields.push_back({name, edit, new QLabel(caption, this)});
    return edit;
}

QLineEdit *CulvertDialog::field(const char *name) const
{
    for (const NamedField &named : m_fields)
        if (std::strcmp(named.name, name) == 0)
            return named.edit;
    return nullptr;
}

std::string CulvertDialog::channelText() const
{
    const char *parts[4][2] = {{"width", "channel-width"},
                               {"side", "channel-side"},
                               {"n", "channel-n"},
                               {"slope", "channel-slope"}};
    std::string text;
    bool given = false;
    for (const auto &[key, name] : parts) {
        std::string value = field(name)->text().trimmed().toStdString();
        given = given || !value.empty();
        // A side slope left empty is a rectangle; any other part left empty
        // reads as zero and is refused with the channel's message.
        if (value.empty())
            value = "0";
        text += std::string(text.empty() ? "" : ",") + key + "=" + value;
    }
    return given ? text : std::string();
}

void CulvertDialog::barrelChanged()
{
    const auto barrel = static_cast<BarrelShape>(m_barrel->currentData().toInt());
    const bool box = barrel == BarrelShape::Box;
    for (const NamedField &named : m_fields) {
        if (std::strcmp(named.name, "diameter") == 0)
            named.label->setText((box ? tr("Rise") : tr("Diameter")) + QStringLiteral(" (") +
                                 QString::fromUtf8(UnitNamesOf(m_units).length) + QLatin1Char(')'));
        if (std::strcmp(named.name, "span") == 0) {
            named.edit->setEnabled(box);
            named.label->setEnabled(box);
        }
    }
    {
        const QSignalBlocker blocker(m_inlet);
        m_inlet->clear();
        for (const InletConfiguration &inlet : InletConfigurations())
            if (inlet.shape == barrel)
                m_inlet->addItem(QString::fromUtf8(inlet.description), QString::fromLatin1(inlet.name));
    }
    clearAnswer();
}

void CulvertDialog::clearAnswer()
{
    m_answer.reset();
    m_results->clear();
    m_chart->setData({});
    m_print->setEnabled(false);
    m_savePicture->setEnabled(false);
}

void CulvertDialog::Compute()
{
    clearAnswer();
    const auto barrel = static_cast<BarrelShape>(m_barrel->currentData().toInt());
    NamedTexts texts = {{"units", m_units == UnitSystem::SI ? "si" : "english"},
                        {"barrel", BarrelShapeName(barrel)},
                        {"inlet", m_inlet->currentData().toString().toStdString()}};
    for (const NamedField &named : m_fields) {
        const std::string text = named.edit->text().trimmed().toStdString();
        const bool shared = std::strcmp(named.name, "diameter") == 0 ||
                            std::strcmp(named.name, "length") == 0 || std::strcmp(named.name, "slope") == 0 ||
                            std::strcmp(named.name, "n") == 0 || std::strcmp(named.name, "discharge") == 0;
        const bool curve = std::strcmp(named.name, "from") == 0 || std::strcmp(named.name, "to") == 0;
        const bool channel = std::strncmp(named.name, "channel-", 8) == 0;
        const bool unused = std::strcmp(named.name, "span") == 0 && barrel != BarrelShape::Box;
        // Compute's fields are read even when empty; the others only when given.
        if (curve || channel || unused || (!shared && text.empty()))
            continue;
        texts.emplace_back(named.name, text);
    }
    if (const std::string channel = channelText(); !channel.empty())
        texts.emplace_back("tailwater-channel", channel);
    CulvertInputs inputs;
    if (const auto error = ReadCulvertInputs(texts, inputs)) {
        m_prompts.showMessage(*error);
        return;
    }
    double ends[2] = {inputs.discharge * kCurveFromShare, inputs.discharge * kCurveToShare};
    const char *endNames[2] = {"from", "to"};
    for (int i = 0; i < 2; ++i) {
        const std::string text = field(endNames[i])->text().trimmed().toStdString();
        if (text.empty())
            continue;
        if (!IsNumericText(text)) {
            m_prompts.showMessage(messages::InputError());
            return;
        }
        ends[i] = ValueOfText(text);
    }
    const CulvertOutcome outcome = ComputeCulvert(inputs);
    if (outcome.error) {
        m_prompts.showMessage(*outcome.error);
        return;
    }
    const CulvertCurve curve = ComputeCulvertCurve(inputs, ends[0], ends[1], kCurveSteps);
    if (curve.error) {
        m_prompts.showMessage(*curve.error);
        return;
    }
    m_results->setPlainText(QString::fromStdString(CulvertText(inputs, outcome.result)));
    m_chart->setData(CulvertChartDataOf(inputs, curve));
    m_answer = outcome.result;
    m_print->setEnabled(true);
    m_savePicture->setEnabled(true);
}

void CulvertDialog::PrintChart()
{
    if (!m_answer)
        return;
    bool sent = false;
    std::optional<QString> failure = PrintPlot(*m_chart, m_printer, [this, &sent](QPrinter &printer) {
        PresetPdfFile(printer, QStringLiteral("culvert"));
        const std::optional<int> copies = m_prompts.choosePrint(printer);
        sent = copies.has_value();
        return copies;
    });
    if (!failure && sent)
        failure = PrintSystemFailure(m_printer);
    if (failure)
        m_prompts.showMessage(messages::PrintError(failure->toStdString()));
}

void CulvertDialog::SavePicture()
{
    if (!m_answer)
        return;
    const std::optional<QString> path = m_prompts.choosePicturePath(QStringLiteral("culvert.png"));
    if (!path)
        return;
    const std::optional<PlotFileFormat> format = PlotFileFormatOf(*path);
    std::optional<std::string> failure;
    if (!format) {
        failure = "A picture is saved as a .png, .svg or .pdf file.";
    } else {
        const std::optional<QByteArray> bytes =
            PictureFileBytes(*m_chart, *format, m_chart->size(), tr("Culvert Performance"));
        const SaveOutcome saved =
            bytes ? SaveFileAtomically(QFile::encodeName(*path).toStdString(), bytes->toStdString())
                  : SaveOutcome{false, "The picture could not be drawn."};
        if (!saved.saved)
            failure = saved.error;
    }
    if (failure)
        m_prompts.showMessage(messages::PictureSaveError(*failure));
}

}  // namespace sluvara
