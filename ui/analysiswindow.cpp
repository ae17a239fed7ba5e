#include "ui/analysiswindow.h"

#include "cases/computecase.h"
#include "engine/numerictext.h"
#include "engine/profile/shapes.h"
#include "files/analysisformats.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace sluvara {

namespace {

const char kNoProfile[] =
    "There is no profile on display: enter the inputs and compute a profile, or open one.";
const char kOutOfDate[] =
    "The inputs have changed since this profile was computed.\n"
    "Press F5 in the main window to compute it again.";

// A depth typed into one of the two fields: a number above 0, else none.
std::optional<double> depthOf(const QLineEdit *field)
{
    const std::string text = field->text().trimmed().toStdString();
    if (text.empty() || !PassesNumericField(text))
        return std::nullopt;
    const double value = ValueOfText(text);
    return std::isfinite(value) && value > 0 ? std::optional(value) : std::nullopt;
}

// The name the case goes by: its own, else its shape's.
std::string nameOf(const cases::CaseInput &input)
{
    return input.name ? *input.name : DefaultChannelName(input.shape);
}

}  // namespace

AnalysisWindow::AnalysisWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAnalysis"));
    setWindowTitle(tr("Analysis"));
    setModal(false);

    m_atDepth = new QLineEdit(this);
    m_atDepth->setObjectName(QStringLiteral("txtAtDepth"));
    m_upstreamDepth = new QLineEdit(this);
    m_upstreamDepth->setObjectName(QStringLiteral("txtUpstreamDepth"));
    auto *form = new QFormLayout;
    form->addRow(tr("Properties at depth"), m_atDepth);
    form->addRow(tr("Upstream depth, for a jump"), m_upstreamDepth);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtAnalysis"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_text);
    resize(900, 760);

    connect(m_atDepth, &QLineEdit::textChanged, this, &AnalysisWindow::refresh);
    connect(m_upstreamDepth, &QLineEdit::textChanged, this, &AnalysisWindow::refresh);
    connect(m_upstreamDepth, &QLineEdit::textChanged, this,
            [this] { emit upstreamDepthChanged(upstreamDepth()); });
    refresh();
}

void AnalysisWindow::setSource(const std::optional<cases::CaseInput> &source)
{
    m_source = source;
    refresh();
}

void AnalysisWindow::setOutOfDate(bool outOfDate)
{
    if (m_outOfDate == outOfDate)
        return;
    m_outOfDate = outOfDate;
    refresh();
}

std::optional<double> AnalysisWindow::upstreamDepth() const
{
    return depthOf(m_upstreamDepth);
}

QString AnalysisWindow::analysisText() const
{
    return m_text->toPlainText();
}

int AnalysisWindow::markedLineCount() const
{
    return static_cast<int>(m_text->extraSelections().size());
}

void AnalysisWindow::refresh()
{
    std::string text = kNoProfile;
    if (m_outOfDate && m_source) {
        text = kOutOfDate;
    } else if (m_source && m_source->shape != ChannelShape::None) {
        // The same computation as Compute, on a table of its own.
        ProfileTable scratch;
        TableCells cells(scratch);
        cases::CaseResult run;
        cases::ComputeCheckedCaseInto(*m_source, cells, run);
        if (run.inputs) {
            AnalysisOptions options;
            options.atDepth = depthOf(m_atDepth);
            options.upstreamDepth = depthOf(m_upstreamDepth);
            const ProfileAnalysis analysis = analyzeProfile(m_source->shape, *run.inputs, run.trace, options);
            text = sluvara::analysisText(analysis, run.profile.channelName);
            if (run.message)
                text += "\n" + run.message->title + ": the profile stops where the computation failed.\n";
        }
    }
    m_text->setPlainText(QString::fromStdString(text));
    setWindowTitle(m_source ? tr("Analysis - %1").arg(QString::fromStdString(nameOf(*m_source)))
                            : tr("Analysis"));
    markStations();
}

void AnalysisWindow::markStations()
{
    QList<QTextEdit::ExtraSelection> marks;
    const QString mark = QString::fromUtf8(kAnalysisMark.data(), static_cast<int>(kAnalysisMark.size()));
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().endsWith(mark))
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        selection.format.setBackground(QColor(255, 215, 205));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(selection);
    }
    m_text->setExtraSelections(marks);
}

}  // namespace sluvara
