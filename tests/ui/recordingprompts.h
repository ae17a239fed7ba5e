// A UserPrompts for window tests: records every message (with the busy
// state at the time), beep and busy change, and answers the dialogs from
// queues. An empty queue answers "cancelled", so no test can block on a
// real modal dialog.
#pragma once

#include "ui/userprompts.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace sluvara {

class RecordingPrompts : public UserPrompts {
public:
    struct Shown {
        Message message;
        bool busy = false;  // the busy pointer was on when it was shown
    };

    // --- What happened ---
    std::vector<Shown> shown;
    int beeps = 0;
    std::vector<bool> busyChanges;  // every setBusy, in order
    bool busy = false;
    std::vector<QString> saveRequests;  // initialPath of each save dialog
    std::vector<QString> openRequests;
    std::vector<QString> exportRequests;  // initialPath of each Export Table dialog
    std::vector<QString> pictureRequests;  // initialPath of each Save Picture dialog
    int printRequests = 0;
    int setupRequests = 0;
    std::vector<QString> dialogsRun;  // object names of the dialogs run
    int outOfDateQuestions = 0;  // "The inputs have changed since this profile was computed."
    int unsavedQuestions = 0;  // "Save the computed profile first?"
    QPrinter *lastPrinter = nullptr;

    // --- The answers, taken from the front; an empty queue cancels ---
    std::deque<std::optional<QString>> savePaths;
    std::deque<std::optional<QString>> openPaths;
    std::deque<std::optional<QString>> exportPaths;
    std::deque<std::optional<QString>> picturePaths;
    std::deque<std::optional<int>> printAnswers;  // copies, or nullopt
    std::deque<bool> setupAnswers;
    // An empty queue answers Cancel to the out-of-date question, and Discard
    // to the unsaved-work one (what the window did before it asked).
    std::deque<OutOfDateAnswer> outOfDateAnswers;
    std::deque<UnsavedAnswer> unsavedAnswers;
    // Each runs on the dialog instead of exec() and returns its result;
    // with none queued the dialog is rejected.
    std::deque<std::function<int(QDialog &)>> dialogAnswers;
    // Called on every message as it is shown (while "the box is open").
    std::function<void(const Message &)> onMessage;
    // Called on every choosePrint / choosePrinterSetup with the printer, before answering.
    std::function<void(QPrinter &)> onPrinter;

    void showMessage(const Message &message) override
    {
        shown.push_back({message, busy});
        if (onMessage)
            onMessage(message);
    }
    void beep() override { ++beeps; }
    void setBusy(bool on) override
    {
        busy = on;
        busyChanges.push_back(on);
    }
    std::optional<QString> chooseSavePath(const QString &initialPath) override
    {
        saveRequests.push_back(initialPath);
        return take(savePaths);
    }
    std::optional<QString> chooseOpenPath(const QString &initialPath) override
    {
        openRequests.push_back(initialPath);
        return take(openPaths);
    }
    std::optional<QString> chooseExportPath(const QString &initialPath) override
    {
        exportRequests.push_back(initialPath);
        return take(exportPaths);
    }
    std::optional<QString> choosePicturePath(const QString &initialPath) override
    {
        pictureRequests.push_back(initialPath);
        return take(picturePaths);
    }
    std::optional<int> choosePrint(QPrinter &printer) override
    {
        ++printRequests;
        lastPrinter = &printer;
        if (onPrinter)
            onPrinter(printer);
        return take(printAnswers);
    }
    bool choosePrinterSetup(QPrinter &printer) override
    {
        ++setupRequests;
        lastPrinter = &printer;
        if (onPrinter)
            onPrinter(printer);
        if (setupAnswers.empty())
            return false;
        const bool answer = setupAnswers.front();
        setupAnswers.pop_front();
        return answer;
    }
    OutOfDateAnswer askOutOfDate() override
    {
        ++outOfDateQuestions;
        return takeOr(outOfDateAnswers, OutOfDateAnswer::Cancel);
    }
    UnsavedAnswer askUnsaved() override
    {
        ++unsavedQuestions;
        return takeOr(unsavedAnswers, UnsavedAnswer::Discard);
    }
    int runDialog(QDialog &dialog) override
    {
        dialogsRun.push_back(dialog.objectName());
        if (dialogAnswers.empty())
            return QDialog::Rejected;
        auto answer = std::move(dialogAnswers.front());
        dialogAnswers.pop_front();
        return answer(dialog);
    }

    // --- Conveniences for assertions ---
    QStringList titles() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list << QString::fromStdString(s.message.title);
        return list;
    }
    std::vector<Message> messages() const
    {
        std::vector<Message> list;
        for (const Shown &s : shown)
            list.push_back(s.message);
        return list;
    }
    void clear()
    {
        shown.clear();
        beeps = 0;
        busyChanges.clear();
        saveRequests.clear();
        openRequests.clear();
        exportRequests.clear();
        pictureRequests.clear();
        printRequests = 0;
        setupRequests = 0;
        dialogsRun.clear();
        outOfDateQuestions = 0;
        unsavedQuestions = 0;
    }

private:
    template <typename T>
    static T takeOr(std::deque<T> &queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        const T answer = queue.front();
        queue.pop_front();
        return answer;
    }
    template <typename T>
    static std::optional<T> take(std::deque<std::optional<T>> &queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> answer;
        answer.swap(queue.front());
        queue.pop_front();
        return answer;
    }
};

}  // namespace sluvara
