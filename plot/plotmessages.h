// Messages only the plot windows show.
#pragma once

#include "engine/messages.h"

#include <string_view>

namespace sluvara::messages {

Message PlotNoProfile();
Message PlotSetupError(std::string_view systemDescription);

}  // namespace sluvara::messages
