#include "engine/messages.h"

namespace sluvara::messages {

namespace {

Message info(std::string title, std::string text)
{
    return {std::move(title), std::move(text), MessageIcon::Information};
}

Message warning(std::string title, std::string text)
{
    return {std::move(title), std::move(text), MessageIcon::Warning};
}

Message needProfile(const char *title, const char *verb)
{
    return info(title, std::string("You must enter all of the required inputs "
                                   "and calculate a profile before ") +
                           verb + ".");
}

}  // namespace

Message InputError()
{
    return info("Input Error", "Only numbers can be used in this field.");
}

Message InsufficientInputData()
{
    return info("Insufficient Input Data",
                "All values for channel geometry must be entered \r"
                "before calculating a water-surface profile.");
}

Message SlopeError()
{
    return info("Slope Error",
                "The invert slope is used in the denominator of the profile calculations,"
                " so, it cannot be zero.\r\r"
                "You can use 0.000001 to approximate a horizontal invert.");
}

Message ChannelTypeUnknown()
{
    return info("Channel Type Unknown", "Please select a channel type from the menu bar, and try again.");
}

Message UnknownError()
{
    return info("Unknown error",
                "Sluvara has been thoroughly tested for errors; "
                "however, errors occasionally occur for unknown reasons.\r\r"
                "Our technical support staff is "
                "dedicated to fixing these errors, and providing you with "
                "a prompt solution.  Please send a description of what you "
                "were doing before you received this message, along with "
                "your name, address, and phone number or email address "
                "to the Sluvara Tech Support department.\r\r"
                "Please refer to the online help file for Tech Support locations.");
}

Message InvalidGeometryShort()
{
    return info("Invalid Channel Geometry",
                "A water-surface profile cannot be computed "
                "from the geometry provided.  "
                "Recheck the values you entered.");
}

Message InvalidGeometryLong()
{
    return info("Invalid Channel Geometry",
                "A water-surface profile cannot be computed \r"
                "from the geometry provided.\r"
                "\r"
                "The depth in the channel may be greater\r"
                "than the height of the channel, or was\r"
                "computed to be greater at some point during\r"
                "the profile iterations.\r"
                "\r"
                "Try adjusting the values you entered.");
}

Message SavingError()
{
    return needProfile("Saving Error", "saving");
}
Message PrintingError()
{
    return needProfile("Printing Error", "printing");
}
Message PlottingError()
{
    return needProfile("Plotting Error", "plotting");
}
Message ExportingError()
{
    return needProfile("Exporting Error", "exporting");
}

Message FileOpenUnknownType()
{
    return warning("File Open Error", "Unknown channel type. Cannot open file.");
}

Message FileOpenGeneral()
{
    return warning("Error",
                   "File cannot be opened.  "
                   "It's format has been altered or "
                   "is incompatible with this program.");
}

Message PrintError(std::string_view description)
{
    return warning("Print Error",
                   "The following error occurred while printing:\r" + std::string(description));
}

}  // namespace sluvara::messages
