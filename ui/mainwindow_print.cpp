#include "ui/mainwindow.h"

#include "engine/messages.h"
#include "report/profilereport.h"
#include "ui/pdfoutput.h"
#include "ui/printsystem.h"

#include <QCoreApplication>
#include <QDate>
#include <QPrinter>

namespace sluvara {
namespace {

// The busy pointer from here to the end of the scope, whichever way it ends.
class BusyPointer {
public:
    explicit BusyPointer(UserPrompts &prompts) : m_prompts(prompts) { m_prompts.setBusy(true); }
    ~BusyPointer() { m_prompts.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    UserPrompts &m_prompts;
};

}  // namespace

void MainWindow::PrintProfile()
{
    if (IsProfileMissing()) {
        prompts().showMessage(messages::PrintingError());
        return;
    }
    if (!ensureCurrent())
        return;
    QPrinter &target = printer();
    PresetPdfFile(target, channelName());
    const std::optional<int> copies = prompts().choosePrint(target);
    if (!copies)
        return;

    BusyPointer busy(prompts());
    ReportRun run;
    run.copies = std::max(*copies, 1);
    run.date = QDate::currentDate();
    run.notes.assign(m_noteLines.begin(), m_noteLines.end());
    // Repaint while a long report is produced, but take no clicks or keys:
    // a second Print now would paint on the printer this one is using.
    run.letEventsRun = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    std::optional<QString> failure = PrintProfileReport(target, DisplayedProfile(), run);
    if (!failure)
        failure = PrintSystemFailure(target);
    if (failure)
        prompts().showMessage(messages::PrintError(failure->toStdString()));
}

void MainWindow::PrintSetup()
{
    prompts().choosePrinterSetup(printer());
}

}  // namespace sluvara
