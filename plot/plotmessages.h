// Messages only the plot windows show.
#pragma once

#include "engine/messages.h"

#include <string_view>

namespace sluvara::messages {

Message PlotNoProfile();
Message PlotSetupError(std::string_view systemDescription);
// Save Picture failing: worded as the window's Save Error, with the reason.
Message PictureSaveError(std::string_view systemDescription);

}  // namespace sluvara::messages
