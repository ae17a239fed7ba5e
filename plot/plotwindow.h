// frmPlot, "Water Surface Profile": the graph and its Print, Customize and
// Close buttons. Made afresh for every Plot; closing it ends it. Beside the
// graph it can show the longitudinal profile, and it saves either as a
// picture. It opens at its design size and can be made larger.
#pragma once

#include "plot/graph.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace sluvara {

class ProfileView;

class PlotWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlotWindow(std::unique_ptr<Graph> graph, QWidget *parent = nullptr);
    ~PlotWindow() override;

    Graph &graph() { return *m_graph; }
    ProfileView &profileView() { return *m_profileView; }

    // Which view is on display: the graph (the default) or the longitudinal profile.
    bool showsProfileView() const;
    void showProfileView(bool show);

    // The view on display, for copying, printing and saving.
    PlotPicture &currentPicture();
    QWidget *currentPictureWidget();

    // The picture on display onto the clipboard (Ctrl+C).
    void copyPicture();

    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCustomize = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdSavePicture = nullptr;
    QPushButton *cmdProfileView = nullptr;

signals:
    void printRequested();
    void customizeRequested();
    void savePictureRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    std::unique_ptr<Graph> m_graph;
    ProfileView *m_profileView = nullptr;
};

// The graph's place and size in the window at its design size, in twips;
// the printed plot is scaled from this size.
inline constexpr double kGraphLeftTwips = 90;
inline constexpr double kGraphTopTwips = 90;
inline constexpr double kGraphWidthTwips = 8385;
inline constexpr double kGraphHeightTwips = 5055;

}  // namespace sluvara
