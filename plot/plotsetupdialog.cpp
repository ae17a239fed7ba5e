#include "plot/plotsetupdialog.h"

#include "plot/graph.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace sluvara {

namespace {

template <typename W>
W *Place(QWidget *parent, const char *name, double x, double y, double width, double height)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(TwipsRect(x, y, width, height, parent));
    return widget;
}

QGroupBox *Frame(QWidget *parent, const QString &caption, double x, double y, double width, double height)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setGeometry(TwipsRect(x, y, width, height, parent));
    return frame;
}

}  // namespace

PlotSetupDialog::PlotSetupDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmPlotSetup");
    setWindowTitle("Plot Setup");
    setFixedSize(TwipsSize(5775, 3255, this));

    QGroupBox *titles = Frame(this, "Graph Titles", 180, 90, 5415, 1635);
    chkGraph = addTitleRow(titles, "chkGraph", "Chart", 915, 360, "txtGraphTitle", txtGraphTitle);
    chkXaxis = addTitleRow(titles, "chkXaxis", "X-Axis", 1005, 720, "txtBottomTitle", txtBottomTitle);
    chkYaxis = addTitleRow(titles, "chkYaxis", "Y-Axis", 1005, 1080, "txtLeftTitle", txtLeftTitle);

    QGroupBox *style = Frame(this, "Graph Style", 180, 1890, 2625, 735);
    optLine = Place<QRadioButton>(style, "optLine", 360, 270, 825, 285);
    optLine->setText("Line");
    optArea = Place<QRadioButton>(style, "optArea", 1440, 270, 825, 285);
    optArea->setText("Area");

    QGroupBox *lines = Frame(this, "Line Styles", 2970, 1890, 2625, 735);
    optSolid = Place<QRadioButton>(lines, "optSolid", 360, 270, 915, 285);
    optSolid->setText("Solid");
    optDotted = Place<QRadioButton>(lines, "optDotted", 1530, 270, 1005, 285);
    optDotted->setText("Dotted");

    cmdOK = Place<QPushButton>(this, "cmdOK", 3060, 2790, 1185, 330);
    cmdOK->setText("&OK");
    cmdOK->setDefault(true);
    cmdCancel = Place<QPushButton>(this, "cmdCancel", 4410, 2790, 1185, 330);
    cmdCancel->setText("&Cancel");

    // Line enables the line styles, Area disables them.
    connect(optLine, &QRadioButton::toggled, this, [this](bool line) {
        optSolid->setEnabled(line);
        optDotted->setEnabled(line);
    });
    optLine->setChecked(true);
    optSolid->setChecked(true);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    CenterForm(this);
}

QCheckBox *PlotSetupDialog::addTitleRow(QGroupBox *frame, const char *checkName, const QString &caption,
                                        double checkWidth, double y, const char *boxName, QLineEdit *&box)
{
    auto *check = Place<QCheckBox>(frame, checkName, 180, y, checkWidth, 285);
    check->setText(caption);
    box = Place<QLineEdit>(frame, boxName, 1260, y, 3975, 285);
    box->setEnabled(false);
    box->installEventFilter(this);

    QLineEdit *title = box;
    // A box is enabled exactly while its check box is checked, and any
    // change of its text (typed or loaded) checks it.
    connect(check, &QCheckBox::toggled, title, &QLineEdit::setEnabled);
    connect(title, &QLineEdit::textChanged, check, [check] { check->setChecked(true); });
    return check;
}

bool PlotSetupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            // After the event, so that a mouse click's own cursor placement
            // does not undo the selection.
            QTimer::singleShot(0, box, [box] { box->setSelection(0, 1000); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PlotSetupDialog::loadFrom(const Graph &graph)
{
    txtGraphTitle->setText(graph.chartTitle());
    txtBottomTitle->setText(graph.bottomTitle());
    txtLeftTitle->setText(graph.leftTitle());
    if (graph.style() == GraphStyle::Line) {
        optLine->setChecked(true);
        (graph.patterned() ? optDotted : optSolid)->setChecked(true);
    } else {
        optArea->setChecked(true);
    }
}

void PlotSetupDialog::applyTo(Graph &graph) const
{
    graph.setStyle(optLine->isChecked() ? GraphStyle::Line : GraphStyle::Area);
    graph.setPatterned(!optSolid->isChecked());
    graph.setChartTitle(chkGraph->isChecked() ? txtGraphTitle->text() : QString());
    graph.setBottomTitle(chkXaxis->isChecked() ? txtBottomTitle->text() : QString());
    graph.setLeftTitle(chkYaxis->isChecked() ? txtLeftTitle->text() : QString());
}

}  // namespace sluvara
