// The Save and Open commands: the window's profile to and from a .flo file.
#include "ui/mainwindow.h"

#include "ui/analysiswindow.h"

#include "engine/messages.h"
#include "engine/shapes.h"
#include "files/floformat.h"
#include "files/savefile.h"
#include "ui/windowmessages.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <exception>

namespace sluvara {

void MainWindow::SaveProfile()
{
    if (IsProfileMissing()) {
        m_prompts->showMessage(messages::SavingError());
        return;
    }
    const std::optional<QString> path = m_prompts->chooseSavePath(m_profileFileName);
    if (!path)
        return;
    m_profileFileName = *path;
    QCoreApplication::processEvents();
    SaveProfileFile(*path);
}

void MainWindow::OpenProfile()
{
    const std::optional<QString> path = m_prompts->chooseOpenPath(m_profileFileName);
    if (!path)
        return;
    m_profileFileName = *path;
    QCoreApplication::processEvents();
    OpenProfileFile(*path);
}

void MainWindow::SaveProfileFile(const QString &path)
{
    m_prompts->setBusy(true);
    SaveOutcome outcome;
    try {
        outcome = SaveFileAtomically(path, WriteProfileFile(DisplayedProfile()));
    } catch (const std::exception &error) {
        outcome = {false, QString::fromLocal8Bit(error.what())};
    }
    m_prompts->setBusy(false);
    // The save went to a temporary file: on failure the old file is untouched
    // and there is nothing to delete.
    if (!outcome.saved)
        m_prompts->showMessage(messages::SaveError(outcome.error.toStdString()));
}

void MainWindow::OpenProfileFile(const QString &path)
{
    m_prompts->setBusy(true);
    const std::optional<QByteArray> bytes = ReadWholeFile(path, kMaxProfileFileBytes);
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
            FieldTexts texts = profile.inputs;
            if (profile.shape != ChannelShape::None && !HasSideField(profile.shape))
                texts.side = field(QStringLiteral("txtSlope"))->text().toStdString();  // hidden, kept
            setFieldTexts(texts);
            setOutputs(profile.outputs);
            ClearProfileTable();
            for (std::size_t i = 0; i < profile.rows.size(); ++i)
                for (int column = 0; column < ProfileTable::kColumns; ++column)
                    m_table.setCell(static_cast<int>(i) + 1, column,
                                    profile.rows[i][static_cast<std::size_t>(column)]);
            profileTableChanged();
        } catch (const std::exception &) {
            read.failure = FloFailure::General;  // a value could not be restored
        }
    }

    const std::optional<Message> message = FloFailureMessage(read.failure);
    if (!message) {
        setAnalysisSource(AnalysisSource{profile.inputs, profile.shape, profile.units, profile.channelName});
        m_prompts->setBusy(false);
    } else if (read.failure == FloFailure::UnknownChannelType) {
        // Each failure keeps its own order of message, clearing and cursor.
        m_prompts->showMessage(*message);
        NewProfile();
        m_prompts->setBusy(false);
    } else {
        NewProfile();
        m_prompts->setBusy(false);
        m_prompts->showMessage(*message);
    }
}

}  // namespace sluvara
