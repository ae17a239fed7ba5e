// PDFs read back with poppler's command-line tools.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace sluvara::pdftest {

// What `program` prints on standard output; when it fails, a "<program
// failed: ...>" text that no test expects.
inline QString ToolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count pdfinfo gives, or -1.
inline int PdfPageCount(const QString &pdf)
{
    const auto match = QRegularExpression(R"(Pages:\s+(\d+))").match(ToolOutput("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace sluvara::pdftest
