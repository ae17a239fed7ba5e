#include "ui/helpwindow.h"

#include "ui/modcommon.h"

#include <QApplication>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace sluvara {

const char *const HelpWindow::kDocument = "qrc:/help/sluvara.html";

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(tr("Sluvara Help"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    resize(720, 640);
    CenterForm(this);
}

void HelpWindow::showContents()
{
    const QUrl contents(QLatin1String(kDocument) + QStringLiteral("#contents"));
    if (m_browser->source() != contents)
        m_browser->setSource(contents);
    else
        m_browser->scrollToAnchor(QStringLiteral("contents"));
    // A modal dialog blocks every window that is not its own; while one is
    // open the help goes with it, so it can be read and scrolled.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = parentWidget();
    QWindow *ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
    create();
    if (windowHandle()->transientParent() != ownerWindow) {
        hide();  // shown again below, when its blocked state is worked out anew
        windowHandle()->setTransientParent(ownerWindow);
    }
    // Brought back when the user had minimised it; a maximised help stays so.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

}  // namespace sluvara
