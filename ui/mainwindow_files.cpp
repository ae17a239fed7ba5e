// The Save and Open commands: the window's profile to and from a .flo file.
// Beside them: Export Table, Open Recent, files dropped or named on the
// command line, and what is remembered between runs.
#include "ui/mainwindow.h"

#include "ui/analysiswindow.h"

#include "engine/messages.h"
#include "engine/profile/shapes.h"
#include "files/floformat.h"
#include "files/profileformats.h"
#include "files/savefile.h"
#include "ui/windowmessages.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <exception>

namespace sluvara {

// Nothing is asked until there is a profile to save; `ensureCurrent` may then recompute an
// out-of-date one or stop the command. The chosen name and folder are stored before the write, so
// a failed save still offers the same name next time.
void MainWindow::SaveProfile()
{
    if (IsProfileMissing()) {
        m_prompts->showMessage(messages::SavingError());
        return;
    }
    if (!ensureCurrent())
        return;
    const std::optional<QString> path =
        m_prompts->chooseSavePath(m_profileFileName.isEmpty() ? m_lastFolder : m_profileFileName);
    if (!path)
        return;
    m_profileFileName = *path;
    rememberFolder(*path);
    // Lets pending events, such as repainting where the dialog was, run before the write blocks
    // the event loop.
    QCoreApplication::processEvents();
    SaveProfileFile(*path);
}

void MainWindow::OpenProfile()
{
    if (!confirmDiscard())
        return;
    const std::optional<QString> path =
        m_prompts->chooseOpenPath(m_profileFileName.isEmpty() ? m_lastFolder : m_profileFileName);
    if (!path)
        return;
    m_profileFileName = *path;
    rememberFolder(*path);
    QCoreApplication::processEvents();
    OpenProfileFile(*path);
}

// Building the record and its bytes happens inside the `try`, so an exception from either becomes
// a failed outcome and is reported like a disk error. The unsaved mark, the file name shown and
// Open Recent change only on success.
void MainWindow::SaveProfileFile(const QString &path)
{
    m_prompts->setBusy(true);
    SaveOutcome outcome;
    try {
        outcome = SaveFileAtomically(QFile::encodeName(path).toStdString(),
                                     WriteProfileFile(DisplayedProfile()), NonRegularTarget::RefuseFifo);
    } catch (const std::exception &error) {
        outcome = {false, error.what()};
    }
    m_prompts->setBusy(false);
    // The save went to a temporary file: on failure the old file is untouched
    // and there is nothing to delete.
    if (!outcome.saved)
        m_prompts->showMessage(messages::SaveError(outcome.error));
    else {
        m_unsaved = false;
        setCurrentFile(path);
        rememberFile(path);
    }
}

// Works in two steps: shape, units and name are applied as far as the read got, then fields,
// outputs and table only if the whole read succeeded. The failure branches end in `clearProfile`,
// so a new step that shows profile data must also be undone there. It asks nothing about unsaved
// work; callers run `confirmDiscard` first.
void MainWindow::OpenProfileFile(const QString &path)
{
    m_prompts->setBusy(true);
    const std::optional<std::string> bytes =
        ReadWholeFile(QFile::encodeName(path).toStdString(), kMaxProfileFileBytes);
    FloReadResult read = bytes ? ReadProfileFile(*bytes) : FloReadResult{};
    const ProfileRecord &profile = read.profile;

    // What the file held up to where it failed stays applied.
    if (read.reachedStage(FloStage::Shape))
        ChooseChannelType(static_cast<int>(profile.shape));
    if (read.reachedStage(FloStage::Units))
        setUnits(profile.units);
    if (read.reachedStage(FloStage::Name))
        setChannelName(QString::fromStdString(profile.channelName));

    if (read.ok()) {
        try {
            // A copy, because the side text may be replaced while `profile.inputs` is still needed
            // unchanged for the analysis source and the notes.
            FieldTexts texts = profile.inputs;
            if (profile.shape != ChannelShape::None && !HasSideField(profile.shape))
                texts.side = field(QStringLiteral("txtSlope"))->text().toStdString();  // hidden, kept
            setFieldTexts(texts);
            setOutputs(profile.outputs);
            ClearProfileTable();
            // File rows count from 0 and go one row lower in the table: `rows[0]` fills table row
            // 1, `rows[4]` row 5. The table was emptied just before, so a shorter profile leaves
            // no stations of the previous one.
            for (std::size_t i = 0; i < profile.rows.size(); ++i)
                for (int column = 0; column < ProfileTable::kColumns; ++column)
                    m_table.setCell(static_cast<int>(i) + 1, column,
                                    profile.rows[i][static_cast<std::size_t>(column)]);
            profileTableChanged();
        } catch (const std::exception &) {
            read.failure = FloFailure::General;  // a value could not be restored
        }
    }

    // A file with inputs but no stations records no unit system, since there are no computed
    // figures for the units note to describe.
    if (read.ok())
        setProfileUnits(profile.rows.empty() ? std::nullopt : std::optional(profile.units));
    const std::optional<Message> message = FloFailureMessage(read.failure);
    if (!message) {
        setAnalysisSource(
            cases::CaseInput{profile.shape, profile.units, profile.inputs, profile.channelName});
        // Must follow the field, shape and unit changes above, because the out-of-date check
        // compares against what the window holds at this point.
        markComputed();
        m_unsaved = false;
        setNotes(NotesForFields(profile.inputs, profile.shape, profile.units, m_upstreamDepth));
        setCurrentFile(path);
        updateOutOfDate();
        m_prompts->setBusy(false);
        rememberFile(path);
    } else if (read.failure == FloFailure::UnknownChannelType) {
        // Each failure keeps its own order of message, clearing and cursor.
        m_prompts->showMessage(*message);
        // Here the message appears while the partly applied values are still on display and the
        // busy state is still on; the branch below clears both first.
        clearProfile();
        m_prompts->setBusy(false);
    } else {
        clearProfile();
        m_prompts->setBusy(false);
        m_prompts->showMessage(*message);
    }
    if (!read.ok())
        forgetFile(path);
}

// --- Beside Save and Open --------------------------------------------------

void MainWindow::ExportTable()
{
    if (IsProfileMissing()) {
        m_prompts->showMessage(messages::ExportingError());
        return;
    }
    if (!ensureCurrent())
        return;
    // With `/data/reach.v2.flo` the suggestion is `reach.v2.csv`, as only the last suffix is
    // dropped. Without a file name the channel name is used, and a blank one gives `profile.csv`.
    QString name =
        m_profileFileName.isEmpty() ? m_channelName : QFileInfo(m_profileFileName).completeBaseName();
    if (name.trimmed().isEmpty())
        name = QStringLiteral("profile");
    // A channel name such as `A/B` would otherwise be read as file `B` in a folder `A`; it becomes
    // `A_B`.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const std::optional<QString> path =
        m_prompts->chooseExportPath(QDir(exportFolder()).filePath(name + QStringLiteral(".csv")));
    if (!path)
        return;
    rememberFolder(*path);
    QCoreApplication::processEvents();
    m_prompts->setBusy(true);
    SaveOutcome outcome;
    try {
        outcome = SaveFileAtomically(QFile::encodeName(*path).toStdString(), StationsCsv(DisplayedProfile()),
                                     NonRegularTarget::RefuseFifo);
    } catch (const std::exception &error) {
        outcome = {false, error.what()};
    }
    m_prompts->setBusy(false);
    if (!outcome.saved)
        m_prompts->showMessage(messages::SaveError(outcome.error));
}

QString MainWindow::exportFolder() const
{
    // The remembered folder can come from an earlier run and may be gone by now, so it counts only
    // while it exists.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    if (!m_profileFileName.isEmpty())
        return QFileInfo(m_profileFileName).absolutePath();
    return QDir::homePath();
}

bool MainWindow::IsProfileFileName(const QString &path)
{
    return path.endsWith(QStringLiteral(".flo"), Qt::CaseInsensitive);
}

// The path is made absolute before it is stored, so a relative command-line name keeps its meaning
// if the working directory changes.
void MainWindow::OpenFileFromOutside(const QString &path)
{
    if (!confirmDiscard())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_profileFileName = absolute;
    rememberFolder(absolute);
    QCoreApplication::processEvents();
    OpenProfileFile(absolute);
}

// Returns the first local `.flo` file in the drag and ignores the rest: `notes.txt`, `a.flo`,
// `b.flo` gives `a.flo`. An empty string means there is none.
QString MainWindow::droppedProfileFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile() && IsProfileFileName(url.toLocalFile()))
            return url.toLocalFile();
    return {};
}

void MainWindow::acceptAsCopy(QDropEvent *event)
{
    // Never a move: a file manager that honours one would remove the user's file.
    event->setDropAction(Qt::CopyAction);
    // `accept` keeps the copy action just set; `acceptProposedAction` would put back the action
    // the source proposed, which may be a move.
    event->accept();
}

// A drag that offers only a move is refused even when it carries a profile file.
bool MainWindow::acceptsDrop(const QDropEvent *event)
{
    return (event->possibleActions() & Qt::CopyAction) && !droppedProfileFile(event->mimeData()).isEmpty();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(event))
        acceptAsCopy(event);
    else
        QMainWindow::dragEnterEvent(event);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    // Taken as a string now, because the queued call below runs after the event and its MIME data
    // are gone.
    const QString path = droppedProfileFile(event->mimeData());
    if (path.isEmpty() || !acceptsDrop(event)) {
        QMainWindow::dropEvent(event);
        return;
    }
    acceptAsCopy(event);
    // The drag's source waits for the drop to end: open once it has.
    QMetaObject::invokeMethod(
        this, [this, path] { OpenFileFromOutside(path); }, Qt::QueuedConnection);
}

// Takes ownership of `settings`. Passing null stops further reading and writing but keeps the
// lists already in memory.
void MainWindow::useSettings(std::unique_ptr<QSettings> settings)
{
    m_settings = std::move(settings);
    if (!m_settings)
        return;
    m_recentFiles.clear();
    // Stored entries are not trusted to fit: blanks and repeats are skipped and the first eight
    // kept in order, so the list obeys the same limits as `rememberFile`.
    for (const QString &file : m_settings->value(QStringLiteral("recentFiles")).toStringList())
        if (!file.isEmpty() && !m_recentFiles.contains(file) && m_recentFiles.size() < kMaxRecentFiles)
            m_recentFiles << file;
    m_lastFolder = m_settings->value(QStringLiteral("lastFolder")).toString();
    rebuildRecentMenu();
    const QByteArray geometry = m_settings->value(QStringLiteral("mainWindow/geometry")).toByteArray();
    // Skipped on a first run, when no geometry is stored and the window keeps its startup size.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void MainWindow::rememberFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (folder.isEmpty())
        return;
    m_lastFolder = folder;
    if (m_settings)
        m_settings->setValue(QStringLiteral("lastFolder"), folder);
}

// Removing before prepending moves a known file to the front instead of listing it twice: A, B, C
// with C saved becomes C, A, B. A ninth file pushes out the oldest.
void MainWindow::rememberFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_recentFiles.removeAll(absolute);
    m_recentFiles.prepend(absolute);
    while (m_recentFiles.size() > kMaxRecentFiles)
        m_recentFiles.removeLast();
    rememberFolder(absolute);
    if (m_settings)
        m_settings->setValue(QStringLiteral("recentFiles"), m_recentFiles);
    rebuildRecentMenu();
}

void MainWindow::forgetFile(const QString &path)
{
    // Compares the absolute form, which is how `rememberFile` stores entries. When nothing was
    // removed, settings and menu are left alone.
    if (m_recentFiles.removeAll(QFileInfo(path).absoluteFilePath()) == 0)
        return;
    if (m_settings)
        m_settings->setValue(QStringLiteral("recentFiles"), m_recentFiles);
    rebuildRecentMenu();
}

void MainWindow::ClearRecentFiles()
{
    m_recentFiles.clear();
    if (m_settings)
        m_settings->remove(QStringLiteral("recentFiles"));
    rebuildRecentMenu();
}

// Rebuilds the whole menu from `m_recentFiles`, so call it after each change to that list. It does
// nothing while the menu does not exist yet.
void MainWindow::rebuildRecentMenu()
{
    if (!m_recentMenu)
        return;
    m_recentMenu->clear();
    for (int i = 0; i < m_recentFiles.size(); ++i) {
        const QString file = m_recentFiles[i];
        QString shown = QDir::toNativeSeparators(file);
        // A single `&` in menu text marks a shortcut key, so `R&D.flo` must be passed as
        // `R&&D.flo` to read correctly.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The number is filled in before the path, so a `%1` inside a file name is not taken for a
        // placeholder. With at most eight files the shortcut stays one digit.
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i + 1));
        action->setData(file);
        // Captures the real path by value, not the menu text, which has altered separators and
        // doubled ampersands.
        connect(action, &QAction::triggered, this, [this, file] { OpenFileFromOutside(file); });
    }
    if (!m_recentFiles.isEmpty()) {
        m_recentMenu->addSeparator();
        QAction *clear = m_recentMenu->addAction(tr("&Clear Recent Files"));
        clear->setObjectName(QStringLiteral("mnuClearRecent"));
        connect(clear, &QAction::triggered, this, &MainWindow::ClearRecentFiles);
    }
    m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}

}  // namespace sluvara
