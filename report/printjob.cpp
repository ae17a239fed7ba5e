#include "report/printjob.h"

#include "files/savefile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>

namespace sluvara {

std::optional<QString> RunPrintJob(QPrinter &printer, const DrawPrintJob &draw)
{
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (file.isEmpty()) {
        PagedDevicePages pages(printer);
        return draw(printer, pages);
    }

    // The same pages as QPrinter's own PDF output, made in memory.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    std::optional<QString> failure;
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        PagedDevicePages pages(writer);
        failure = draw(writer, pages);
    }
    if (failure)
        return failure;
    const QString shown = QDir::toNativeSeparators(file);
    if (QFileInfo(file).isDir())
        return QStringLiteral("%1 is a folder.").arg(shown);
    const SaveOutcome saved = SaveFileAtomically(QFile::encodeName(file).toStdString(),
                                                 pdf.data().toStdString(), NonRegularTarget::RefuseFifo);
    if (!saved.saved)
        return QStringLiteral("%1: %2").arg(shown, QString::fromStdString(saved.error));
    return std::nullopt;
}

}  // namespace sluvara
