// The profile file (.flo): plain text in 14-character zones, CR LF after
// every line. The writer gives the exact bytes of one profile as displayed;
// the reader gives back what it read and how far it got, so that Open can
// keep exactly what it keeps on each failure.
#pragma once

#include "engine/messages.h"
#include "engine/profile/profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sluvara {

// Line 1 of a profile file is the shape's file keyword (engine/profile/shapes.h).

// The bytes Save writes for `profile`.
// - The channel name goes out in UTF-8, without CR or LF (a line break would
//   split line 3 and the file would no longer open).
// - An input text that is not a number (an empty side field, or a partial
//   entry such as "-" typed after the last Compute) is written as "0", so the
//   file always reopens; numeric texts are written as they stand.
// - Stations are written up to the first row with an empty Distance cell, and
//   a row the computation left incomplete is not written: it could not be
//   read back.
std::string WriteProfileFile(const ProfileRecord &profile);

// How far the reader got. Each stage is applied by Open in this order.
enum class FloStage {
    Nothing,  // not even a shape keyword
    Shape,  // line 1
    Units,  // line 2
    Name,  // line 3
    Inputs,  // line 5
    Outputs,  // line 7
    Rows,  // the whole table: the file was read completely
};

enum class FloFailure {
    None,
    UnknownChannelType,  // line 1 is not a shape keyword (or empty)
    General,  // anything else: too short, not a number, too many rows...
};

struct FloReadResult {
    // Everything read up to `reached`; later parts are left empty. For the
    // circular and U-shaped shapes inputs.side is not in the file and stays
    // empty (Open leaves the hidden side field as it is).
    ProfileRecord profile;
    FloStage reached = FloStage::Nothing;
    FloFailure failure = FloFailure::General;

    bool ok() const { return failure == FloFailure::None; }
    bool reachedStage(FloStage stage) const { return reached >= stage; }
};

// A profile file is a few kilobytes; Open reads no more than this and
// refuses a larger file.
inline constexpr std::int64_t kMaxProfileFileBytes = 1 << 20;

// Reads the bytes of a profile file. Line ends may be CR LF or LF alone, and
// a UTF-8 byte order mark may come first. Text after the last line end is not
// a whole line: a file cut short inside a line that holds a value is refused,
// never read with a shortened value. The channel name is
// taken as UTF-8 when its bytes are valid UTF-8 and as Windows-1252
// otherwise; everything in the returned record is UTF-8.
FloReadResult ReadProfileFile(std::string_view bytes);

// The message Open shows for a failure (nullopt for None).
std::optional<Message> FloFailureMessage(FloFailure failure);

// True when the window's profile check (IsProfileMissing) finds a profile in
// the record once its stations are in the result table: every required input
// and at least one station. Save, Print and Plot refuse a record without one.
bool HoldsProfile(const ProfileRecord &profile);

}  // namespace sluvara
