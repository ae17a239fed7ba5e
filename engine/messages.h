// Every message the program shows, with its title and icon. The window shows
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
Message SaveError(std::string_view systemDescription);
Message FileOpenUnknownType();
Message FileOpenGeneral();
// A file dialog refusing a name whose folder does not exist; the title is the dialog's.
Message FolderNotFound(std::string_view dialogTitle, std::string_view folder);

// Printing and plotting.
Message PrintError(std::string_view description);
Message PlotNoProfile();
Message PlotSetupError(std::string_view systemDescription);

// A row of a batch file (the command line) that cannot be a case. The row's
// own text is quoted with control characters shown as '?' and cut to 40 bytes.
Message BatchUnknownShape(std::string_view shapeText);
Message BatchUnknownUnits(std::string_view unitsText);
Message BatchRowFieldCount(std::size_t fields, std::size_t columns);
Message BatchRowUnclosedQuote();
Message BatchRowTooLong(std::size_t maxBytes, std::size_t maxFields);

}  // namespace messages
}  // namespace sluvara
