#include "ui/qtuserprompts.h"

#include "ui/windowmessages.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace sluvara {

namespace {

QWidget *dialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Both profile dialogs take any name in a folder that exists: Open refuses
// a missing file itself, with its own message.
class ProfileFileDialog : public QFileDialog {
public:
    ProfileFileDialog(QWidget *parent, QtUserPrompts::Refusal refuse)
        : QFileDialog(parent), m_refuse(std::move(refuse))
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.constFirst());
            if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
                const Message refusal =
                    messages::FolderNotFound(windowTitle().toStdString(),
                                             QDir::toNativeSeparators(chosen.absolutePath()).toStdString());
                if (m_refuse)
                    m_refuse(refusal);
                else
                    QtUserPrompts::makeMessageBox(refusal, this)->exec();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QtUserPrompts::Refusal m_refuse;
};

// Starts in `initialPath` when it is a folder; otherwise in the folder of
// that name, when it still exists, with the name offered. Else at home.
void StartIn(QFileDialog &dialog, const QString &initialPath)
{
    const QFileInfo info(initialPath);
    if (!initialPath.isEmpty() && info.isDir()) {
        dialog.setDirectory(info.absoluteFilePath());
        return;
    }
    QString folder = QDir::homePath();
    if (!initialPath.isEmpty() && info.absoluteDir().exists())
        folder = info.absolutePath();
    dialog.setDirectory(folder);
    if (!initialPath.isEmpty())
        dialog.selectFile(info.fileName());
}

}  // namespace

std::unique_ptr<QMessageBox> QtUserPrompts::makeMessageBox(const Message &message, QWidget *parent)
{
    QString text = QString::fromStdString(message.text);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto box = std::make_unique<QMessageBox>(
        message.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
        QString::fromStdString(message.title), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

void QtUserPrompts::showMessage(const Message &message)
{
    auto box = makeMessageBox(message, dialogParent());
    // A busy pointer would sit over the box while the user reads it.
    const bool busy = m_busyDepth > 0;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box->exec();
    if (busy)
        QApplication::restoreOverrideCursor();
}

void QtUserPrompts::beep()
{
    QApplication::beep();
}

void QtUserPrompts::setBusy(bool busy)
{
    if (busy) {
        ++m_busyDepth;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        --m_busyDepth;
        QApplication::restoreOverrideCursor();
    }
}

std::unique_ptr<QFileDialog> QtUserPrompts::makeFileDialog(bool save, const QString &initialPath,
                                                           QWidget *parent, Refusal refuse)
{
    auto dialog = std::make_unique<ProfileFileDialog>(parent, std::move(refuse));
    dialog->setNameFilter(QStringLiteral("Flow Profiles (*.flo)"));
    dialog->setDefaultSuffix(QStringLiteral("flo"));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setWindowTitle(save ? QObject::tr("Save Flow Profile") : QObject::tr("Open Flow Profile"));

    StartIn(*dialog, initialPath);
    return dialog;
}

std::unique_ptr<QFileDialog> QtUserPrompts::makeExportDialog(ExportKind kind, const QString &initialPath,
                                                             QWidget *parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    if (kind == ExportKind::Table) {
        dialog->setWindowTitle(QObject::tr("Export Table"));
        dialog->setNameFilter(QStringLiteral("CSV Files (*.csv)"));
        dialog->setDefaultSuffix(QStringLiteral("csv"));
    } else {
        dialog->setWindowTitle(QObject::tr("Save Picture"));
        const QStringList filters{QStringLiteral("PNG Pictures (*.png)"),
                                  QStringLiteral("SVG Drawings (*.svg)"),
                                  QStringLiteral("PDF Documents (*.pdf)")};
        dialog->setNameFilters(filters);
        dialog->setDefaultSuffix(QStringLiteral("png"));
        QFileDialog *raw = dialog.get();
        QObject::connect(raw, &QFileDialog::filterSelected, raw, [raw, filters](const QString &filter) {
            static const char *const suffixes[] = {"png", "svg", "pdf"};
            const qsizetype index = filters.indexOf(filter);
            if (index >= 0)
                raw->setDefaultSuffix(QLatin1String(suffixes[index]));
        });
    }
    StartIn(*dialog, initialPath);
    return dialog;
}

std::optional<QString> QtUserPrompts::chooseExportPath(const QString &initialPath)
{
    auto dialog = makeExportDialog(ExportKind::Table, initialPath, dialogParent());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> QtUserPrompts::choosePicturePath(const QString &initialPath)
{
    auto dialog = makeExportDialog(ExportKind::Picture, initialPath, dialogParent());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> QtUserPrompts::chooseSectionPath(bool save, const QString &initialPath)
{
    QFileDialog dialog(dialogParent(), save ? QObject::tr("Save Section") : QObject::tr("Open Section"),
                       initialPath, QObject::tr("Section Files (*.json *.csv)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUserPrompts::chooseSavePath(const QString &initialPath)
{
    auto dialog = makeFileDialog(true, initialPath, dialogParent());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> QtUserPrompts::chooseOpenPath(const QString &initialPath)
{
    auto dialog = makeFileDialog(false, initialPath, dialogParent());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::unique_ptr<QPrintDialog> QtUserPrompts::makePrintDialog(QPrinter &printer, QWidget *parent)
{
    printer.setCopyCount(1);
    // Printing to a PDF file stays possible; give it a file name, since the
    // dialog's own default is a folder it then refuses.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        printer.setOutputFileName(QDir(folder).filePath(QStringLiteral("sluvara.pdf")));
    }
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                       QAbstractPrintDialog::PrintCollateCopies);
    return dialog;
}

std::optional<int> QtUserPrompts::choosePrint(QPrinter &printer)
{
    const QPageSize chosenInSetup = printer.pageLayout().pageSize();
    auto dialog = makePrintDialog(printer, dialogParent());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    // Qt's dialog puts the queue's default paper in place of the one Print
    // Setup chose (the orientation it keeps); another paper picked in the
    // dialog itself stays.
    const QPageSize printed = printer.pageLayout().pageSize();
    if (printer.outputFormat() == QPrinter::NativeFormat && !printed.isEquivalentTo(chosenInSetup) &&
        printed.isEquivalentTo(QPrinterInfo(printer).defaultPageSize()))
        printer.setPageSize(chosenInSetup);
    return printer.copyCount();
}

bool QtUserPrompts::choosePrinterSetup(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

int QtUserPrompts::runDialog(QDialog &dialog)
{
    return dialog.exec();
}

}  // namespace sluvara
