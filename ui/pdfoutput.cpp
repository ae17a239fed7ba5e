#include "ui/pdfoutput.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace sluvara {

namespace {

// No folder separators or characters other systems refuse.
QString PdfFileName(const QString &documentName)
{
    QString name;
    for (const QChar c : documentName.trimmed())
        name += (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
                    ? QLatin1Char('_')
                    : c;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Profile");
    return name + QStringLiteral(".pdf");
}

}  // namespace

void PresetPdfFile(QPrinter &printer, const QString &documentName)
{
    printer.setDocName(documentName);
    const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();
    if (printer.outputFormat() != QPrinter::PdfFormat && !noPrinter)
        return;  // a real printer chosen: a file name would send it to a file
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder).filePath(PdfFileName(documentName)));
}

}  // namespace sluvara
