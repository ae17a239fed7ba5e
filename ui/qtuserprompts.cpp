#include "ui/qtuserprompts.h"

#include "ui/windowmessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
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

// Qt's page widgets (Page Setup's, and the one behind the print dialog's
// Properties) open on the print queue's default paper, not on the printer's.
// This selects the printer's paper in the one inside `dialog`, so that the
// dialog shows what prints and gives it back unless the user picks another.
void SelectPaper(QDialog &dialog, const QPageSize &paper)
{
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    if (!combo)
        return;
    const auto sizeAt = [combo](int i) {
        const QVariant data = combo->itemData(i);
        return data.metaType() == QMetaType::fromType<QPageSize>()
                   ? data.value<QPageSize>()
                   : QPageSize(QPageSize::PageSizeId(data.toInt()));
    };
    // The paper's own entry first ("US Letter", not "ANSI A" of the same size).
    const std::function<bool(const QPageSize &)> matches[] = {
        [&paper](const QPageSize &size) { return size.key() == paper.key(); },
        [&paper](const QPageSize &size) { return size.id() == paper.id() && size.id() != QPageSize::Custom; },
        [&paper](const QPageSize &size) { return size.isEquivalentTo(paper); },
    };
    for (const auto &match : matches) {
        for (int i = 0; i < combo->count(); ++i) {
            const QPageSize size = sizeAt(i);
            if (size.isValid() && match(size)) {
                combo->setCurrentIndex(i);
                return;
            }
        }
    }
}

// While the print dialog is open: selects the printer's paper in its page
// settings the first time they are shown, and notes whether the user ever
// accepted them. Accepting the print dialog applies those settings even when
// they were never shown, from the queue's defaults.
class PageSettingsWatch : public QObject {
public:
    PageSettingsWatch(QDialog &printDialog, const QPageSize &paper)
        : m_printDialog(printDialog), m_paper(paper)
    {
        qApp->installEventFilter(this);
    }
    ~PageSettingsWatch() override { qApp->removeEventFilter(this); }
    PageSettingsWatch(const PageSettingsWatch &) = delete;
    PageSettingsWatch &operator=(const PageSettingsWatch &) = delete;

    bool acceptedByUser() const { return m_accepted; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog != &m_printDialog && !m_seen.contains(dialog) &&
            inPrintDialog(*dialog) && dialog->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"))) {
            m_seen.append(dialog);
            SelectPaper(*dialog, m_paper);
            QObject::connect(dialog, &QDialog::accepted, this, [this] { m_accepted = true; });
        }
        return false;
    }

private:
    bool inPrintDialog(const QObject &object) const
    {
        for (const QObject *parent = object.parent(); parent; parent = parent->parent())
            if (parent == &m_printDialog)
                return true;
        return false;
    }

    QDialog &m_printDialog;
    QPageSize m_paper;
    QList<QDialog *> m_seen;
    bool m_accepted = false;
};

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
    const QPageLayout chosen = printer.pageLayout();
    auto dialog = makePrintDialog(printer, dialogParent());
    const PageSettingsWatch watch(*dialog, chosen.pageSize());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    // Page settings the user never accepted here are the queue's defaults:
    // the paper chosen before (in Print Setup, or in this dialog last time) stands.
    if (!watch.acceptedByUser())
        printer.setPageLayout(chosen);
    return printer.copyCount();
}

bool QtUserPrompts::choosePrinterSetup(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, dialogParent());
    SelectPaper(dialog, printer.pageLayout().pageSize());
    return dialog.exec() == QDialog::Accepted;
}

int QtUserPrompts::runDialog(QDialog &dialog)
{
    return dialog.exec();
}

}  // namespace sluvara
