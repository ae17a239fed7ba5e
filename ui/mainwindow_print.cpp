#include "ui/mainwindow.h"

#include "engine/messages.h"
#include "report/profilereport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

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

// The channel name as a file name: no folder separators or characters
// other systems refuse.
QString PdfFileName(const QString &channelName)
{
    QString name;
    for (const QChar c : channelName.trimmed())
        name += (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
                    ? QLatin1Char('_')
                    : c;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Profile");
    return name + QStringLiteral(".pdf");
}

// Qt's print dialog offers a folder for a PDF and then refuses it: name the
// file after the channel, in the documents folder (home when there is none).
void PresetPdfFile(QPrinter &printer, const QString &channelName)
{
    printer.setDocName(channelName);
    const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();
    if (printer.outputFormat() != QPrinter::PdfFormat && !noPrinter)
        return;  // a real printer chosen: a file name would send it to a file
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder).filePath(PdfFileName(channelName)));
}

}  // namespace

void MainWindow::PrintProfile()
{
    if (IsProfileMissing()) {
        prompts().showMessage(messages::PrintingError());
        return;
    }
    QPrinter &target = printer();
    PresetPdfFile(target, channelName());
    const std::optional<int> copies = prompts().choosePrint(target);
    if (!copies)
        return;

    BusyPointer busy(prompts());
    ReportRun run;
    run.copies = std::max(*copies, 1);
    run.date = QDate::currentDate();
    // Repaint while a long report is produced, but take no clicks or keys:
    // a second Print now would paint on the printer this one is using.
    run.letEventsRun = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    if (const auto failure = PrintProfileReport(target, DisplayedProfile(), run))
        prompts().showMessage(messages::PrintError(failure->toStdString()));
}

void MainWindow::PrintSetup()
{
    prompts().choosePrinterSetup(printer());
}

}  // namespace sluvara
