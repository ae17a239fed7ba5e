// Whole-file reads and writes for the profile commands.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sluvara {

struct SaveOutcome {
    bool saved = false;
    QString error;  // the system's description when not saved
};

// Writes `bytes` to `path` through a temporary file that replaces the old one
// only once everything is written: a failed save leaves an earlier file
// exactly as it was, and no partial file.
SaveOutcome SaveFileAtomically(const QString &path, const QByteArray &bytes);

// The whole content of the file at `path`, or nullopt when it cannot be
// opened or read (a missing file, a folder).
std::optional<QByteArray> ReadWholeFile(const QString &path);

}  // namespace sluvara
