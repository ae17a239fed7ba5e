// sluvara-cli show: reads a profile file as Open does and prints it.
#include "cli/caseoptions.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/profilefile.h"

#include "files/floformat.h"
#include "files/profileformats.h"

#include <cstdio>
#include <string>

namespace sluvara::cli {

namespace {

const char kUsage[] =
    "usage: sluvara-cli show FILE [--format text|csv|json|flo] [--numbers texts|full]\n"
    "\n"
    "Reads a profile file (.flo) as the window's Open command does and prints\n"
    "the profile it holds. A FILE named - is read from standard input.\n"
    "\n"
    "  --format FORMAT  text (the default), csv, json, or flo (the file Save\n"
    "                   would write after opening it)\n"
    "  --numbers full   csv cells as numbers, shortest exact; a file holds only\n"
    "                   the two-decimal texts, so these are the texts' numbers\n"
    "  -h, --help       show this text\n"
    "\n"
    "Exit status: 0 shown, 1 wrong usage, 2 the file cannot be read (named, with\n"
    "the system's reason) or is refused (Open's message on standard error),\n"
    "5 output not written.\n";

const CommandUsage kShowUsage{"show", kUsage};

}  // namespace

int RunShow(int argc, char *argv[])
{
    static constexpr OptionRule kOptions[] = {kHelpOption, {"format"}, {"numbers"}};
    ParsedArguments parsed;
    if (const std::optional<int> done = ParseCommandLine(argc, argv, kOptions, kShowUsage, parsed))
        return *done;
    const std::optional<std::string> file =
        OneProfileFile(parsed, kShowUsage, "only one profile file can be shown");
    if (!file)
        return kExitUsage;
    if (parsed.values[1].size() > 1)
        return kShowUsage.wrong("--format is given more than once");
    static constexpr Format kFormats[] = {Format::Text, Format::Csv, Format::Json, Format::Flo};
    const std::string formatName = parsed.given(1) ? parsed.values[1].front() : "text";
    const std::optional<Format> format = FormatNamed(formatName, kFormats);
    if (!format)
        return kShowUsage.wrong("unknown format '" + formatName + "' (" + FormatList(kFormats) + ")");

    if (parsed.values[2].size() > 1)
        return kShowUsage.wrong("--numbers is given more than once");
    const std::optional<bool> fullNumbers = FullNumbersOption(
        parsed.given(2) ? std::optional<std::string>(parsed.values[2].front()) : std::nullopt);
    if (!fullNumbers)
        return kShowUsage.wrong(NumbersProblem(parsed.values[2].front()));

    const std::optional<ProfileRecord> profile = OpenProfileFileOrSay("show", *file);
    if (!profile)
        return kExitRefused;

    std::string out;
    if (*format == Format::Csv && *fullNumbers) {
        const ProfileValues values = ValuesFromTexts(*profile);
        out = StationsCsv(*profile, &values);
    } else if (*format == Format::Csv)
        out = StationsCsv(*profile);
    else if (*format == Format::Json) {
        const ProfileValues values = ValuesFromTexts(*profile);
        out = ProfileJson(*profile, std::nullopt, &values) + "\n";
    } else if (*format == Format::Flo)
        out = WriteProfileFile(*profile);
    else
        out = ProfileText(*profile);

    if (const auto failure = WriteOutput(out, {})) {
        PrintProblem("show", *failure);
        return kExitOutputFailed;
    }
    return kExitOk;
}

}  // namespace sluvara::cli
