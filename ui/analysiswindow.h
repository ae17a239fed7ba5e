// frmAnalysis: the analysis of the profile on display (its type, the section
// at normal and critical depth, a conduit's capacity, the accuracy of the
// table's distances and a hydraulic jump), beside the main window. It does
// not block the main window; the main window refreshes it after every
// Compute and Open.
#pragma once

#include "cases/computecase.h"
#include "engine/hydraulics/analysis.h"
#include "engine/profile/profile.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace sluvara {

class AnalysisWindow : public QDialog {
    Q_OBJECT
public:
    explicit AnalysisWindow(QWidget *parent = nullptr);

    // The case of the profile to analyse, its field texts as they were
    // before Compute rewrote them (or as a file held them); none when no
    // profile is on display.
    void setSource(const std::optional<cases::CaseInput> &source);
    // The inputs changed since the profile was computed: the window says so
    // instead of showing figures for the old inputs.
    void setOutOfDate(bool outOfDate);
    bool isOutOfDate() const { return m_outOfDate; }
    // The upstream depth typed, when it is a depth.
    std::optional<double> upstreamDepth() const;

    // The text shown, and the lines marked (a station off by more than 1 %).
    QString analysisText() const;
    int markedLineCount() const;
    QPlainTextEdit *textView() const { return m_text; }
    QLineEdit *atDepthField() const { return m_atDepth; }
    QLineEdit *upstreamDepthField() const { return m_upstreamDepth; }

signals:
    void upstreamDepthChanged(std::optional<double> depth);

private:
    void refresh();
    void markStations();

    std::optional<cases::CaseInput> m_source;
    bool m_outOfDate = false;
    QLineEdit *m_atDepth = nullptr;
    QLineEdit *m_upstreamDepth = nullptr;
    QPlainTextEdit *m_text = nullptr;
};

}  // namespace sluvara
