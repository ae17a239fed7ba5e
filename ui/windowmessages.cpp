#include "ui/windowmessages.h"

#include <string>

namespace sluvara::messages {

Message SaveError(std::string_view systemDescription)
{
    return {"Save Error", "The following error occurred:\r" + std::string(systemDescription),
            MessageIcon::Warning};
}

Message FolderNotFound(std::string_view dialogTitle, std::string_view folder)
{
    return {std::string(dialogTitle),
            std::string(folder) + "\rFolder not found.\rPlease verify the correct folder name was given.",
            MessageIcon::Warning};
}

}  // namespace sluvara::messages
