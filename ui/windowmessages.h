// Messages only the window shows.
#pragma once

#include "engine/messages.h"

#include <string_view>

namespace sluvara::messages {

// Save failing: the system's description of why.
Message SaveError(std::string_view systemDescription);

// A file dialog refusing a name whose folder does not exist; the title is the dialog's.
Message FolderNotFound(std::string_view dialogTitle, std::string_view folder);

}  // namespace sluvara::messages
