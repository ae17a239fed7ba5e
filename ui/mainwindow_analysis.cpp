// The Analysis command: frmAnalysis beside the main window, kept up to date
// with the profile on display.
#include "ui/mainwindow.h"

#include "ui/analysiswindow.h"
#include "widgets/twips.h"

namespace sluvara {

void MainWindow::ShowAnalysis()
{
    if (!m_analysisWindow) {
        m_analysisWindow = new AnalysisWindow(this);
        m_analysisWindow->setSource(m_analysisSource ? std::optional(*m_analysisSource) : std::nullopt);
        CenterForm(m_analysisWindow);
    }
    m_analysisWindow->show();
    m_analysisWindow->raise();
    m_analysisWindow->activateWindow();
}

void MainWindow::setAnalysisSource(const std::optional<AnalysisSource> &source)
{
    m_analysisSource = source ? std::make_unique<AnalysisSource>(*source) : nullptr;
    if (m_analysisWindow)
        m_analysisWindow->setSource(source);
}

}  // namespace sluvara
