#include "plot/plotwindow.h"

#include "widgets/twips.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace sluvara {

PlotWindow::PlotWindow(std::unique_ptr<Graph> graph, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_graph(std::move(graph))
{
    setObjectName("frmPlot");
    setWindowTitle("Water Surface Profile");
    setFixedSize(TwipsSize(8550, 5760, this));

    QWidget *plot = m_graph->widget();
    plot->setParent(this);
    plot->setObjectName("grfPlot");
    plot->setGeometry(TwipsRect(kGraphLeftTwips, kGraphTopTwips, kGraphWidthTwips,
                                kGraphHeightTwips, this));

    const auto button = [this](const char *name, const QString &caption, double x) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(TwipsRect(x, 5310, 1250, 330, this));
        return b;
    };
    cmdPrint = button("cmdPrint", "&Print", 2340);
    cmdCustomize = button("cmdCustomize", "Customi&ze", 3690);
    cmdClose = button("cmdClose", "&Close", 5040);

    connect(cmdPrint, &QPushButton::clicked, this, &PlotWindow::printRequested);
    connect(cmdCustomize, &QPushButton::clicked, this, &PlotWindow::customizeRequested);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &PlotWindow::copyPicture);

    CenterForm(this);
}

// The graph's widget is a child of this window but belongs to the graph:
// take it back before the graph deletes it.
PlotWindow::~PlotWindow()
{
    if (QWidget *plot = m_graph->widget())
        plot->setParent(nullptr);
}

void PlotWindow::copyPicture()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(m_graph->image(devicePixelRatioF()));
}

}  // namespace sluvara
