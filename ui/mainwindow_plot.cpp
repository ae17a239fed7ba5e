// The Plot command: the profile on display drawn in the modal plot window.
#include "ui/mainwindow.h"

#include "engine/messages.h"
#include "plot/plotcontroller.h"
#include "plot/plotdata.h"
#include "plot/plotmessages.h"
#include "plot/plotwindow.h"
#include "ui/pdfoutput.h"
#include "ui/printsystem.h"

#include <QCoreApplication>
#include <QDir>

namespace sluvara {

namespace {

const char kPlotControllerName[] = "plotController";

// The plot settings last as long as the main window, that is the whole run:
// a child of it, made at the first Plot.
PlotController &PlotControllerOf(MainWindow &window)
{
    auto *controller =
        window.findChild<PlotController *>(QLatin1String(kPlotControllerName), Qt::FindDirectChildrenOnly);
    if (!controller) {
        controller = new PlotController(
            &window, [&window](const Message &message) { window.prompts().showMessage(message); }, &window);
        controller->setObjectName(QLatin1String(kPlotControllerName));
        controller->setPrinting(
            &window.printer(),
            [&window](QPrinter &printer) {
                // Not the report's file name: printing the plot would replace the report.
                PresetPdfFile(printer, window.channelName() + QStringLiteral(" plot"));
                return window.prompts().choosePrint(printer);
            },
            PrintSystemFailure);
        controller->setPictureSaving([&window](const QString &suggestedName) {
            const std::optional<QString> path =
                window.prompts().choosePicturePath(QDir(window.exportFolder()).filePath(suggestedName));
            if (path)
                window.rememberFolder(*path);
            return path;
        });
    }
    return *controller;
}

}  // namespace

void MainWindow::PlotProfile()
{
    if (IsProfileMissing()) {
        prompts().showMessage(messages::PlottingError());
        return;
    }
    if (!ensureCurrent())
        return;
    PlotController &plot = PlotControllerOf(*this);
    PlotRequest request{PlotDataFromTable(m_table), channelName().toStdString(), units(),
                        LongitudinalFromRecord(DisplayedProfile())};
    if (m_jump)
        request.longitudinal.jump =
            LongitudinalJump{m_jump->fromControl, m_jump->upstreamDepth, m_jump->sequentDepth};
    PlotController::Prepared prepared = plot.preparePlot(request, this);
    if (!prepared.window) {
        prompts().showMessage(prepared.failure.value_or(messages::PlotNoProfile()));
        return;
    }
    prompts().runDialog(*prepared.window);
    prepared.window.reset();  // Close ends the window and its graph
    QCoreApplication::processEvents();
}

}  // namespace sluvara
