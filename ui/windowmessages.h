// Messages only the window shows.
#pragma once

#include "engine/messages.h"

#include <string_view>

namespace sluvara::messages {

// The window's two questions (UserPrompts::askOutOfDate, askUnsaved).
inline constexpr const char *kOutOfDateTitle = "Inputs Changed";
inline constexpr const char *kOutOfDateText = "The inputs have changed since this profile was computed.";
inline constexpr const char *kUnsavedTitle = "Unsaved Profile";
inline constexpr const char *kUnsavedText = "Save the computed profile first?";
// The status bar while the profile on display is out of date.
inline constexpr const char *kOutOfDateStatus = "Inputs changed: press F5 to compute";

// Save failing: the system's description of why.
Message SaveError(std::string_view systemDescription);

// A file dialog refusing a name whose folder does not exist; the title is the dialog's.
Message FolderNotFound(std::string_view dialogTitle, std::string_view folder);

}  // namespace sluvara::messages
