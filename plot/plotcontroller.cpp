#include "plot/plotcontroller.h"

#include "files/savefile.h"
#include "plot/plotexport.h"
#include "plot/plotmessages.h"
#include "plot/plotsetupdialog.h"
#include "plot/plotwindow.h"
#include "plot/profileview.h"

#include <QCoreApplication>
#include <QFile>

#include <exception>

namespace sluvara {

PlotController::PlotController(QWidget *dialogParent, ShowMessage showMessage, QObject *parent)
    : QObject(parent), m_dialogParent(dialogParent), m_showMessage(std::move(showMessage)),
      m_graphFactory(CreateChartsGraph)
{
}

PlotController::~PlotController()
{
    delete m_dialog.data();  // null when its parent has taken it already
}

void PlotController::setPrinting(QPrinter *printer, ChoosePrint choosePrint, CheckPrintJob checkJob)
{
    m_printer = printer;
    m_choosePrint = std::move(choosePrint);
    m_checkJob = std::move(checkJob);
}

void PlotController::setPictureSaving(ChoosePicturePath choosePath)
{
    m_choosePicturePath = std::move(choosePath);
}

void PlotController::setGraphFactory(GraphFactory factory)
{
    m_graphFactory = std::move(factory);
}

PlotController::Prepared PlotController::preparePlot(const PlotRequest &request, QWidget *parent)
{
    Prepared prepared;
    try {
        std::unique_ptr<Graph> made = m_graphFactory ? m_graphFactory() : nullptr;
        if (!made) {
            prepared.failure = messages::PlotNoProfile();
            return prepared;
        }
        auto window = std::make_unique<PlotWindow>(std::move(made), parent);
        Graph &graph = window->graph();
        if (request.data.pointCount() == 0 || !graph.setData(request.data)) {
            prepared.failure = messages::PlotNoProfile();
            return prepared;
        }
        if (m_customized) {
            ApplyPlotSetup(graph, false);
        } else {
            graph.setChartTitle(QString::fromStdString(request.channelName));
            graph.setBottomTitle(QString::fromStdString(DefaultBottomTitle(request.units)));
        }
        window->profileView().setProfile(request.longitudinal);
        PlotWindow *raw = window.get();
        connect(raw, &PlotWindow::customizeRequested, this, [this, raw] { Customize(*raw); });
        connect(raw, &PlotWindow::printRequested, this, [this, raw] { Print(*raw); });
        connect(raw, &PlotWindow::savePictureRequested, this, [this, raw] { SavePicture(*raw); });
        prepared.window = std::move(window);
    } catch (const std::exception &) {
        prepared.window.reset();
        prepared.failure = messages::PlotNoProfile();
    }
    return prepared;
}

std::optional<Message> PlotController::Plot(const PlotRequest &request, QWidget *parent)
{
    Prepared prepared = preparePlot(request, parent);
    if (!prepared.window)
        return prepared.failure;
    prepared.window->exec();
    prepared.window.reset();
    QCoreApplication::processEvents();
    return std::nullopt;
}

PlotSetupDialog &PlotController::ensureDialog()
{
    if (!m_dialog) {
        m_dialog = new PlotSetupDialog(m_dialogParent);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        connect(m_dialog, &QDialog::accepted, this, &PlotController::accept);
    }
    return *m_dialog;
}

void PlotController::Customize(PlotWindow &window)
{
    PlotSetupDialog &dialog = ensureDialog();
    m_customizing = &window;
    dialog.loadFrom(window.graph());
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

// OK: the dialog has hidden itself already.
void PlotController::accept()
{
    m_customized = true;
    if (m_customizing)
        ApplyPlotSetup(m_customizing->graph(), true);
    emit plotSetupAccepted();
}

void PlotController::ApplyPlotSetup(Graph &graph, bool redraw)
{
    if (!m_dialog)
        return;
    try {
        m_dialog->applyTo(graph);
        if (redraw)
            graph.redraw();
    } catch (const std::exception &error) {
        if (m_showMessage)
            m_showMessage(messages::PlotSetupError(error.what()));
    }
}

void PlotController::Print(PlotWindow &window)
{
    if (!m_printer)
        return;
    bool sent = false;
    const ChoosePrint choose = [this, &sent](QPrinter &printer) {
        const std::optional<int> copies = m_choosePrint ? m_choosePrint(printer) : std::nullopt;
        sent = copies.has_value();
        return copies;
    };
    std::optional<QString> failure = PrintPlot(window.currentPicture(), *m_printer, choose);
    if (!failure && sent && m_checkJob)
        failure = m_checkJob(*m_printer);
    if (failure && m_showMessage)
        m_showMessage(messages::PrintError(failure->toStdString()));
}

void PlotController::SavePicture(PlotWindow &window)
{
    if (!m_choosePicturePath)
        return;
    const QString title = window.showsProfileView()
                              ? QString::fromStdString(window.profileView().profile().channelName)
                              : window.graph().chartTitle();
    const std::optional<QString> path =
        m_choosePicturePath((title.isEmpty() ? QStringLiteral("plot") : title) + QStringLiteral(".png"));
    if (!path)
        return;
    const std::optional<PlotFileFormat> format = PlotFileFormatOf(*path);
    std::optional<std::string> failure;
    if (!format) {
        failure = "A picture is saved as a .png, .svg or .pdf file.";
    } else {
        const std::optional<QByteArray> bytes =
            PictureFileBytes(window.currentPicture(), *format, window.currentPictureWidget()->size(), title);
        const SaveOutcome saved = bytes
                                      ? SaveFileAtomically(QFile::encodeName(*path).toStdString(),
                                                           bytes->toStdString(), NonRegularTarget::RefuseFifo)
                                      : SaveOutcome{false, "The picture could not be drawn."};
        if (!saved.saved)
            failure = saved.error;
    }
    if (failure && m_showMessage)
        m_showMessage(messages::PictureSaveError(*failure));
}

}  // namespace sluvara
