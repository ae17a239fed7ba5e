// Whole-file reads and writes for the profile commands and every output file.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sluvara {

struct SaveOutcome {
    bool saved = false;
    QString error;  // the system's description when not saved
};

// Writes `bytes` to `path`, the one way every output of the program reaches
// a file.
// - A regular file (or a new one) is written through a temporary file that
//   replaces it only once every byte is on the disk: a failed save (a full
//   disk included) leaves an earlier file byte for byte as it was, and no
//   partial file. A symbolic link stays a link; the file it names is replaced.
// - Anything else that already exists (a device, a FIFO) is written straight
//   to, with no temporary and no rename; so are "-" and /dev/stdout and the
//   like, which write to the program's own open descriptor (appending where
//   the shell opened it for appending).
SaveOutcome SaveFileAtomically(const QString &path, const QByteArray &bytes);

// The whole content of the file at `path` ("-" reads standard input), or
// nullopt when it cannot be opened or read (a missing file, a folder) or holds
// more than `maxBytes`; reading stops there, so an endless device such as
// /dev/zero ends at once. `reason`, when given, gets the system's description
// of a failure to open or read (left empty for a file that is too large).
std::optional<QByteArray> ReadWholeFile(const QString &path, qint64 maxBytes, QString *reason = nullptr);

}  // namespace sluvara
