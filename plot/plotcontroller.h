// The plotting state that lasts the whole program run: the Plot Setup dialog
// (made on first use, then only hidden and shown), whether it has been
// accepted (gPlotCustomized), and how messages, the printer and the print
// dialog are reached. The main window keeps one for its lifetime.
#pragma once

#include "engine/messages.h"
#include "plot/graph.h"
#include "plot/plotdata.h"
#include "plot/plotprint.h"
#include "plot/plotsetupdialog.h"
#include "plot/plotwindow.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace sluvara {

class PlotController : public QObject {
    Q_OBJECT
public:
    using ShowMessage = std::function<void(const Message &)>;
    using GraphFactory = std::function<std::unique_ptr<Graph>()>;

    // `dialogParent` becomes the Plot Setup dialog's parent: it must outlive
    // every plot window, so it is never one of them.
    PlotController(QWidget *dialogParent, ShowMessage showMessage, QObject *parent = nullptr);
    ~PlotController() override;

    // The shared printer and the print dialog on it. Without them, Print
    // does nothing. `checkJob` asks the print system, after a job was sent,
    // whether it took it; a failure shows "Print Error" with its reason.
    void setPrinting(QPrinter *printer, ChoosePrint choosePrint, CheckPrintJob checkJob = {});

    // The file dialog of Save Picture: a .png, .svg or .pdf path, or nullopt
    // when cancelled. `suggestedName` is the file name to offer. Without it,
    // Save Picture does nothing.
    using ChoosePicturePath = std::function<std::optional<QString>(const QString &suggestedName)>;
    void setPictureSaving(ChoosePicturePath choosePath);

    // Where plot windows get their graph (Qt Charts unless replaced).
    void setGraphFactory(GraphFactory factory);

    // gPlotCustomized: set by the first OK of Plot Setup, never cleared.
    bool plotCustomized() const { return m_customized; }

    // Null until the first Customize.
    PlotSetupDialog *setupDialog() const { return m_dialog; }

    struct Prepared {
        std::unique_ptr<PlotWindow> window;  // null on failure
        std::optional<Message> failure;
    };

    // A new plot window, not yet shown, with the request's data in its graph
    // and then either the Plot Setup settings (once customised) or the
    // channel name and "Channel Length, ft"/"m". Any failure gives the
    // "Plotting Error" that asks for a profile, and no window.
    Prepared preparePlot(const PlotRequest &request, QWidget *parent);

    // The whole Plot command after the profile check: prepares the window,
    // runs it modally, then processes pending events once. The failure to
    // show when it could not be made.
    std::optional<Message> Plot(const PlotRequest &request, QWidget *parent);

    // Loads Plot Setup from the window's graph and shows it modally (not
    // blocking: OK applies it to that window's graph).
    void Customize(PlotWindow &window);

    // The dialog's state onto the graph, redrawn at once when asked. A
    // failure shows "Error Occurred"; what was set before it stays.
    void ApplyPlotSetup(Graph &graph, bool redraw);

    // Prints the view on display (the graph unless the profile view is shown).
    void Print(PlotWindow &window);

    // Saves the view on display, at its size on screen, as the picture file
    // chosen; a failure shows "Save Error".
    void SavePicture(PlotWindow &window);

signals:
    // After OK has applied the settings.
    void plotSetupAccepted();

private:
    PlotSetupDialog &ensureDialog();
    void accept();

    QPointer<QWidget> m_dialogParent;
    ShowMessage m_showMessage;
    GraphFactory m_graphFactory;
    QPrinter *m_printer = nullptr;
    ChoosePrint m_choosePrint;
    CheckPrintJob m_checkJob;
    ChoosePicturePath m_choosePicturePath;
    QPointer<PlotSetupDialog> m_dialog;
    QPointer<PlotWindow> m_customizing;
    bool m_customized = false;
};

}  // namespace sluvara
