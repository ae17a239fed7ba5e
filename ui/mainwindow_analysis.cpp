// The Analysis command: frmAnalysis beside the main window, kept up to date
// with the profile on display.
#include "ui/mainwindow.h"

#include "ui/analysiswindow.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QScreen>

#include <algorithm>

namespace sluvara {

namespace {

// Beside the main window, on the right where the screen has room, else over
// the main window's right edge but clear of its input panel; never larger
// than the screen.
void PlaceBeside(QWidget &window, const QWidget &main, const QWidget &inputs)
{
    const QScreen *screen = main.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700);
    const QRect frame = main.frameGeometry();
    // The window manager's frame is not known before the window first shows:
    // the main window's stands in for it.
    const int frameWidth = std::max(0, frame.width() - main.width());
    const int frameHeight = std::max(0, frame.height() - main.height());
    // Room for the text's widest lines and a page of it, in the text's own font.
    const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    int width = fixed.horizontalAdvance(QLatin1Char('0')) * 84 + 40;
    const int height = std::min(fixed.lineSpacing() * 44, available.height() - frameHeight);

    int left = frame.right() + 1;
    if (left + width + frameWidth > available.right() + 1) {
        // No room on the right: over the main window's right edge, clear of
        // its inputs, and narrower where it must be (the text scrolls).
        const int clearOfInputs = inputs.mapToGlobal(QPoint(inputs.width(), 0)).x() + 1;
        left = std::max(clearOfInputs, available.right() + 1 - width - frameWidth);
        width = std::min(width, available.right() + 1 - left - frameWidth);
    }
    window.resize(width, height);
    const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - height - frameHeight);
    window.move(left, std::max(available.top(), top));
}

}  // namespace

void MainWindow::ShowAnalysis()
{
    if (!m_analysisWindow) {
        m_analysisWindow = new AnalysisWindow(this);
        m_analysisWindow->setSource(m_analysisSource ? std::optional(*m_analysisSource) : std::nullopt);
        m_analysisWindow->setOutOfDate(isOutOfDate());
        connect(m_analysisWindow, &AnalysisWindow::upstreamDepthChanged, this, &MainWindow::setUpstreamDepth);
        PlaceBeside(*m_analysisWindow, *this, *m_inputs);
    }
    m_analysisWindow->show();
    m_analysisWindow->raise();
    m_analysisWindow->activateWindow();
}

void MainWindow::setAnalysisSource(const std::optional<cases::CaseInput> &source)
{
    m_analysisSource = source ? std::make_unique<cases::CaseInput>(*source) : nullptr;
    if (m_analysisWindow)
        m_analysisWindow->setSource(source);
}

}  // namespace sluvara
