// frmPlot, "Water Surface Profile": the graph and its Print, Customize and
// Close buttons. Made afresh for every Plot; closing it ends it.
#pragma once

#include "plot/graph.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace sluvara {

class PlotWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlotWindow(std::unique_ptr<Graph> graph, QWidget *parent = nullptr);
    ~PlotWindow() override;

    Graph &graph() { return *m_graph; }

    // The plot picture onto the clipboard (Ctrl+C).
    void copyPicture();

    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCustomize = nullptr;
    QPushButton *cmdClose = nullptr;

signals:
    void printRequested();
    void customizeRequested();

private:
    std::unique_ptr<Graph> m_graph;
};

// The graph's place and size in the window, in twips; the printed plot is
// scaled from this size.
inline constexpr double kGraphLeftTwips = 90;
inline constexpr double kGraphTopTwips = 90;
inline constexpr double kGraphWidthTwips = 8385;
inline constexpr double kGraphHeightTwips = 5055;

}  // namespace sluvara
