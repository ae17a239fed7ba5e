// The real prompts: Qt's message boxes, file, print and page set-up dialogs.
#pragma once

#include "ui/userprompts.h"

#include <functional>
#include <memory>

class QFileDialog;
class QMessageBox;
class QPrintDialog;

namespace sluvara {

class QtUserPrompts : public UserPrompts {
public:
    void showMessage(const Message &message) override;
    void beep() override;
    void setBusy(bool busy) override;
    std::optional<QString> chooseSavePath(const QString &initialPath) override;
    std::optional<QString> chooseOpenPath(const QString &initialPath) override;
    std::optional<QString> chooseExportPath(const QString &initialPath) override;
    std::optional<QString> choosePicturePath(const QString &initialPath) override;
    std::optional<QString> chooseSectionPath(bool save, const QString &initialPath) override;
    std::optional<int> choosePrint(QPrinter &printer) override;
    bool choosePrinterSetup(QPrinter &printer) override;
    int runDialog(QDialog &dialog) override;

    // The dialogs as the methods above configure them, for a look without exec().
    static std::unique_ptr<QMessageBox> makeMessageBox(const Message &message, QWidget *parent);
    // The file dialog refuses a name whose folder does not exist and stays
    // open; `refuse` shows why (a message box over the dialog when empty).
    using Refusal = std::function<void(const Message &)>;
    static std::unique_ptr<QFileDialog> makeFileDialog(bool save, const QString &initialPath, QWidget *parent,
                                                       Refusal refuse = {});
    // Export Table's and Save Picture's dialogs.
    enum class ExportKind { Table, Picture };
    static std::unique_ptr<QFileDialog> makeExportDialog(ExportKind kind, const QString &initialPath,
                                                         QWidget *parent);
    static std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter &printer, QWidget *parent);

private:
    int m_busyDepth = 0;
};

}  // namespace sluvara
