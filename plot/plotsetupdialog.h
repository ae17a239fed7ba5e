// frmPlotSetup: the graph's three titles, line or area graph, solid or
// dotted lines. Made once and then only hidden and shown, so its controls
// are the remembered plot settings.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sluvara {

class Graph;

class PlotSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlotSetupDialog(QWidget *parent = nullptr);

    // The graph on screen into the controls: the titles into the boxes (a
    // box whose text changes gets checked), and Line with Solid or Dotted,
    // or Area with the line styles left as they are.
    void loadFrom(const Graph &graph);

    // The dialog's current state onto the graph. May throw what the graph throws;
    // what was set before stays set.
    void applyTo(Graph &graph) const;

    QCheckBox *chkGraph = nullptr;
    QCheckBox *chkXaxis = nullptr;
    QCheckBox *chkYaxis = nullptr;
    QLineEdit *txtGraphTitle = nullptr;
    QLineEdit *txtBottomTitle = nullptr;
    QLineEdit *txtLeftTitle = nullptr;
    QRadioButton *optLine = nullptr;
    QRadioButton *optArea = nullptr;
    QRadioButton *optSolid = nullptr;
    QRadioButton *optDotted = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *addTitleRow(QGroupBox *frame, const char *checkName, const QString &caption, double checkWidth,
                           double y, const char *boxName, QLineEdit *&box);
};

}  // namespace sluvara
