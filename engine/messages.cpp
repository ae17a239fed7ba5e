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
                                   "and calculate a profile before ") + verb + ".");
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
    return info("Channel Type Unknown",
                "Please select a channel type from the menu bar, and try again.");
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

Message SavingError() { return needProfile("Saving Error", "saving"); }
Message PrintingError() { return needProfile("Printing Error", "printing"); }
Message PlottingError() { return needProfile("Plotting Error", "plotting"); }
Message ExportingError() { return needProfile("Exporting Error", "exporting"); }

Message SaveError(std::string_view systemDescription)
{
    return warning("Save Error",
                   "The following error occurred:\r" + std::string(systemDescription));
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

Message FolderNotFound(std::string_view dialogTitle, std::string_view folder)
{
    return warning(std::string(dialogTitle), std::string(folder) +
                                                 "\rFolder not found.\r"
                                                 "Please verify the correct folder name was given.");
}

Message PrintError(std::string_view description)
{
    return warning("Print Error",
                   "The following error occurred while printing:\r" + std::string(description));
}

Message PlotNoProfile()
{
    return info("Plotting Error",
                "You must either compute a surface profile \r"
                "or open one before it can be plotted.");
}

Message PlotSetupError(std::string_view systemDescription)
{
    return warning("Error Occurred", std::string(systemDescription));
}

namespace {

// A user's text shown inside a one-line message: control characters as '?',
// at most 40 bytes, never cut inside a UTF-8 sequence.
std::string quoteRowText(std::string_view text)
{
    constexpr std::size_t kMax = 40;
    std::size_t length = text.size();
    if (length > kMax) {
        length = kMax;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::string quoted = "'";
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        quoted += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (length < text.size())
        quoted += "...";
    return quoted + "'";
}

}  // namespace

Message BatchUnknownShape(std::string_view shapeText)
{
    return info("Channel Type Unknown",
                quoteRowText(shapeText) + " is not a channel type: use trapezoidal, "
                                          "circular, u-shaped or elongated-circular.");
}

Message BatchUnknownUnits(std::string_view unitsText)
{
    return info("Units Unknown",
                quoteRowText(unitsText) + " is not a unit system: use english or si.");
}

Message BatchRowFieldCount(std::size_t fields, std::size_t columns)
{
    return info("Row Error", "The row has " + std::to_string(fields) + " field" +
                                 (fields == 1 ? "" : "s") + "; the header names " +
                                 std::to_string(columns) + " columns.");
}

Message BatchRowUnclosedQuote()
{
    return info("Row Error", "The input ends inside a quoted field of this row.");
}

Message BatchRowTooLong(std::size_t maxBytes, std::size_t maxFields)
{
    return info("Row Error", "The row is too long: more than " + std::to_string(maxBytes) +
                                 " bytes or " + std::to_string(maxFields) + " fields.");
}

}  // namespace sluvara::messages
