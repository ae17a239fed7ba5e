// The messages both the window and the command line show, with their titles
// and icons (the window's own are in ui/windowmessages.h and
// plot/plotmessages.h, the batch's in cli/batchmessages.h). The window shows
// them in message boxes; the command line prints them as "Title: text".
// A line break inside a text is a single carriage return.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sluvara {

enum class MessageIcon { Information, Warning };

struct Message {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::Information;

    bool operator==(const Message &) const = default;
};

namespace messages {

// Input checks and the Compute command.
Message InputError();
Message InsufficientInputData();
Message SlopeError();
Message ChannelTypeUnknown();
Message UnknownError();

// The profile computation: short for trapezoidal and U-shaped channels,
// long for the two closed conduits.
Message InvalidGeometryShort();
Message InvalidGeometryLong();

// Save, Print and Plot without a profile on display.
Message SavingError();
Message PrintingError();
Message PlottingError();
// Export Table without a profile on display.
Message ExportingError();

// Files.
Message FileOpenUnknownType();
Message FileOpenGeneral();

// Printing and plotting.
Message PrintError(std::string_view description);

}  // namespace messages
}  // namespace sluvara
