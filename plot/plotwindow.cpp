#include "plot/plotwindow.h"

#include "plot/profileview.h"
#include "widgets/twips.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace sluvara {

namespace {

constexpr double kWindowWidthTwips = 8550;
constexpr double kWindowHeightTwips = 5760;
constexpr double kButtonTopTwips = 5310;

struct ButtonPlace {
    const char *name;
    double left;
    double width;
};

}  // namespace

PlotWindow::PlotWindow(std::unique_ptr<Graph> graph, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_graph(std::move(graph))
{
    setObjectName("frmPlot");
    setWindowTitle("Water Surface Profile");
    const QSize design = TwipsSize(kWindowWidthTwips, kWindowHeightTwips, this);
    setMinimumSize(design);
    resize(design);
    setSizeGripEnabled(true);

    QWidget *plot = m_graph->widget();
    plot->setParent(this);
    plot->setObjectName("grfPlot");

    m_profileView = new ProfileView(this);
    m_profileView->setObjectName("grfProfileView");
    m_profileView->hide();

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdSavePicture = button("cmdSavePicture", "&Save Picture…");
    cmdPrint = button("cmdPrint", "&Print");
    cmdCustomize = button("cmdCustomize", "Customi&ze");
    cmdClose = button("cmdClose", "&Close");
    cmdProfileView = button("cmdProfileView", "Pro&file View");
    cmdProfileView->setCheckable(true);
    cmdProfileView->setToolTip("Show the water surface along the channel instead of the graph");

    connect(cmdPrint, &QPushButton::clicked, this, &PlotWindow::printRequested);
    connect(cmdCustomize, &QPushButton::clicked, this, &PlotWindow::customizeRequested);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSavePicture, &QPushButton::clicked, this, &PlotWindow::savePictureRequested);
    connect(cmdProfileView, &QPushButton::toggled, this, &PlotWindow::showProfileView);

    auto *copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &PlotWindow::copyPicture);

    // Tab order follows the buttons from left to right.
    setTabOrder(cmdSavePicture, cmdPrint);
    setTabOrder(cmdPrint, cmdCustomize);
    setTabOrder(cmdCustomize, cmdClose);
    setTabOrder(cmdClose, cmdProfileView);

    layOut();
    CenterForm(this);
}

// The graph's widget is a child of this window but belongs to the graph:
// take it back before the graph deletes it.
PlotWindow::~PlotWindow()
{
    if (QWidget *plot = m_graph->widget())
        plot->setParent(nullptr);
}

bool PlotWindow::showsProfileView() const
{
    return !m_profileView->isHidden();
}

void PlotWindow::showProfileView(bool show)
{
    if (cmdProfileView->isChecked() != show)
        cmdProfileView->setChecked(show);  // comes back here through toggled
    m_profileView->setVisible(show);
    m_graph->widget()->setVisible(!show);
}

PlotPicture &PlotWindow::currentPicture()
{
    if (showsProfileView())
        return *m_profileView;
    return *m_graph;
}

QWidget *PlotWindow::currentPictureWidget()
{
    return showsProfileView() ? static_cast<QWidget *>(m_profileView) : m_graph->widget();
}

void PlotWindow::copyPicture()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(currentPicture().image(devicePixelRatioF()));
}

void PlotWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOut();
}

// At the design size everything sits at its twips; a larger window gives the
// extra room to the views and keeps the buttons centred under them.
void PlotWindow::layOut()
{
    const QSize design = TwipsSize(kWindowWidthTwips, kWindowHeightTwips, this);
    const int extraWidth = std::max(0, width() - design.width());
    const int extraHeight = std::max(0, height() - design.height());
    QRect views = TwipsRect(kGraphLeftTwips, kGraphTopTwips, kGraphWidthTwips, kGraphHeightTwips, this);
    views.setSize(views.size() + QSize(extraWidth, extraHeight));
    m_graph->widget()->setGeometry(views);
    m_profileView->setGeometry(views);

    // Save Picture's caption needs a wider button; it grows to the left.
    const ButtonPlace places[] = {{"cmdSavePicture", 690, 1550},
                                  {"cmdPrint", 2340, 1250},
                                  {"cmdCustomize", 3690, 1250},
                                  {"cmdClose", 5040, 1250},
                                  {"cmdProfileView", 6390, 1250}};
    for (const ButtonPlace &place : places) {
        auto *b = findChild<QPushButton *>(QString::fromLatin1(place.name), Qt::FindDirectChildrenOnly);
        QRect r = TwipsRect(place.left, kButtonTopTwips, place.width, 330, this);
        r.translate(extraWidth / 2, extraHeight);
        b->setGeometry(r);
    }
}

}  // namespace sluvara
