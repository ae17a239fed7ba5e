// Everything the window asks of the user or shows them in a modal box goes
// through this interface, so tests can answer instead of a person.
#pragma once

#include "engine/messages.h"

#include <QString>

#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace sluvara {

// The answers to the window's two questions.
enum class OutOfDateAnswer { Compute, Cancel };
enum class UnsavedAnswer { Save, Discard, Cancel };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A modal box with the message's title, text (carriage returns shown as
    // line breaks), icon and a single OK button.
    virtual void showMessage(const Message &message) = 0;
    virtual void beep() = 0;

    // The busy pointer for the whole application, on and off.
    virtual void setBusy(bool busy) = 0;

    // The profile file dialogs: "Flow Profiles (*.flo)", default suffix flo,
    // an existing folder, overwrite confirmation on save. Open takes a name
    // that does not exist too (opening it then fails). `initialPath` is the
    // name chosen last time in either dialog, or a folder to start in.
    // nullopt when cancelled.
    virtual std::optional<QString> chooseSavePath(const QString &initialPath) = 0;
    virtual std::optional<QString> chooseOpenPath(const QString &initialPath) = 0;

    // Export Table's dialog: "CSV Files (*.csv)", default suffix csv,
    // overwrite confirmation. `initialPath` is a folder or a suggested file.
    virtual std::optional<QString> chooseExportPath(const QString &initialPath) = 0;

    // Save Picture's dialog: PNG, SVG or PDF files, the suffix of the chosen
    // filter added to a name typed without one, overwrite confirmation.
    virtual std::optional<QString> choosePicturePath(const QString &initialPath) = 0;

    // The print dialog on the shared printer, copies preset to 1, no page
    // range, no selection. The number of copies chosen, or nullopt when cancelled.
    virtual std::optional<int> choosePrint(QPrinter &printer) = 0;

    // The printer and page set-up dialog. False when cancelled.
    virtual bool choosePrinterSetup(QPrinter &printer) = 0;

    // The section file dialogs: "Section Files (*.json *.csv)", default
    // suffix json, overwrite confirmation on save. nullopt when cancelled.
    virtual std::optional<QString> chooseSectionPath(bool save, const QString &initialPath)
    {
        (void)save;
        (void)initialPath;
        return std::nullopt;
    }

    // Runs one of the program's own modal dialogs (the custom name dialog,
    // the About box, the plot windows) and returns its QDialog::DialogCode.
    virtual int runDialog(QDialog &dialog) = 0;

    // Before Save, Print, Plot or Export Table of a profile whose inputs were
    // changed since it was computed: "The inputs have changed since this
    // profile was computed." with Compute and Cancel.
    virtual OutOfDateAnswer askOutOfDate();

    // Before New Profile, Open, a dropped file or Exit throw away a computed
    // profile that was not saved: "Save the computed profile first?" with
    // Save, Discard and Cancel.
    virtual UnsavedAnswer askUnsaved();
};

}  // namespace sluvara
