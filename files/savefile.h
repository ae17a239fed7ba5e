// Whole-file reads and writes for the profile commands and every output file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sluvara {

struct SaveOutcome {
    bool saved = false;
    std::string error;  // the system's description when not saved
};

// What a save does with a target that exists and is neither a regular file
// nor a folder (a device, a FIFO).
enum class NonRegularTarget {
    WriteThrough,  // write to it as a shell redirection would
    RefuseFifo,  // refuse a FIFO at once (it would wait for a reader); devices are written to
};

// Writes `bytes` to `path`, the one way every output of the program reaches
// a file.
// - A regular file (or a new one) is written through a temporary file in the
//   same folder that replaces it only once every byte is on the disk: a
//   failed save (a full disk included) leaves an earlier file byte for byte as
//   it was, and no partial file. The new file keeps the old one's permissions.
//   A symbolic link stays a link; the file it names is replaced.
// - A file with further hard links, and a writable file in a folder that
//   takes no new file, are written in place instead (the links keep sharing
//   the file): its old bytes are kept in memory and written back if the
//   write fails, so a full disk still leaves it as it was. Only a crash in
//   the middle of such a write could leave it part-written.
// - Anything else that already exists (a device, a FIFO) is written straight
//   to, with no temporary and no rename; so are "-" and /dev/stdout and the
//   like, which write to the program's own open descriptor (appending where
//   the shell opened it for appending).
SaveOutcome SaveFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                               NonRegularTarget nonRegular = NonRegularTarget::WriteThrough);

// The reason given for a FIFO that is refused, on reading or saving.
inline constexpr std::string_view kFifoRefusal = "Is a named pipe (FIFO)";

// The whole content of the file at `path` ("-" reads standard input), or
// nullopt when it cannot be opened or read (a missing file, a folder, a FIFO
// other than the program's own standard input) or holds more than
// `maxBytes`; reading stops there, so an endless device such as /dev/zero
// ends at once. `reason`, when given, gets the system's description of a
// failure to open or read (left empty for a file that is too large).
std::optional<std::string> ReadWholeFile(const std::filesystem::path &path, std::int64_t maxBytes,
                                         std::string *reason = nullptr);

}  // namespace sluvara
