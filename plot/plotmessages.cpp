#include "plot/plotmessages.h"

#include <string>

namespace sluvara::messages {

Message PlotNoProfile()
{
    return {"Plotting Error",
            "You must either compute a surface profile \r"
            "or open one before it can be plotted.",
            MessageIcon::Information};
}

Message PlotSetupError(std::string_view systemDescription)
{
    return {"Error Occurred", std::string(systemDescription), MessageIcon::Warning};
}

Message PictureSaveError(std::string_view systemDescription)
{
    return {"Save Error", "The following error occurred:\r" + std::string(systemDescription),
            MessageIcon::Warning};
}

}  // namespace sluvara::messages
