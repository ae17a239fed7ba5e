// sluvara-cli report: the printed report of a profile file, as a PDF.
#include "cli/commands.h"
#include "cli/headless.h"
#include "cli/output.h"
#include "cli/profilefile.h"

#include "files/floformat.h"
#include "files/savefile.h"
#include "report/profilenotes.h"
#include "report/profilereport.h"
#include "report/reportfont.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdio>
#include <string>

namespace sluvara::cli {

namespace {

const char kUsage[] =
    "usage: sluvara-cli report FILE.flo --output REPORT.pdf [--copies N]\n"
    "\n"
    "Opens a profile file as the window's Open does (- reads standard input)\n"
    "and writes its printed report as a PDF: A4 (Letter where the locale\n"
    "measures in inches), portrait, today's date in the title block.\n"
    "\n"
    "  -o, --output FILE   the PDF to write (replaced only once it is complete;\n"
    "                      - writes it to standard output)\n"
    "  --copies N          copies of the report, each starting a page (0 to 32767,\n"
    "                      0 prints one; the default is 1)\n"
    "  -h, --help          show this text\n"
    "\n"
    "Exit status: 0 written, 1 wrong usage, 2 the file cannot be read, would not\n"
    "open or holds no profile, 5 the PDF could not be written.\n";

const CommandUsage kReportUsage{"report", kUsage};

}  // namespace

int RunReport(int argc, char *argv[])
{
    static constexpr OptionRule kOptions[] = {kHelpOption, {"output", 'o'}, {"copies"}};
    ParsedArguments parsed;
    if (const std::optional<int> done = ParseCommandLine(argc, argv, kOptions, kReportUsage, parsed))
        return *done;
    const std::optional<std::string> profileFile =
        OneProfileFile(parsed, kReportUsage, "give one profile file");
    if (!profileFile)
        return kExitUsage;
    if (parsed.values[1].size() != 1 || parsed.values[1].front().empty())
        return kReportUsage.wrong("--output FILE is required, once");
    int copies = 1;
    if (parsed.given(2)) {
        bool number = false;
        copies = QString::fromStdString(parsed.values[2].back()).toInt(&number);
        if (!number || copies < 0 || copies > 32767 || parsed.values[2].size() > 1)
            return kReportUsage.wrong("--copies takes one whole number from 0 to 32767");
    }

    const std::optional<ProfileRecord> profile = OpenProfileFileOrSay("report", *profileFile);
    if (!profile)
        return kExitRefused;
    if (!HoldsProfile(*profile)) {
        PrintMessage(messages::PrintingError());
        return kExitRefused;
    }

    const HeadlessGui headless;  // fonts need a GUI application, a PDF no screen
    // Qt sees no argument of the user's: a file named -style=x is a file.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    if (const std::optional<Message> warning = ReportFontWarning())
        PrintMessage(*warning, "warning: ");

    const std::string &target = parsed.values[1].front();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    std::optional<QString> failure;
    {
        QPdfWriter writer(&pdf);
        const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
        writer.setPageLayout(QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Point));
        writer.setTitle(QString::fromStdString(profile->channelName));
        writer.setCreator(QStringLiteral("Sluvara"));
        PagedDevicePages pages(writer);
        ReportRun run;
        run.copies = copies;
        run.date = QDate::currentDate();
        // What the window's Print adds after the table for the same file.
        for (const std::string &note : NotesForSavedProfile(*profile).lines)
            run.notes.push_back(QString::fromStdString(note));
        failure = PrintProfileReport(writer, pages, *profile, run);
    }
    if (failure) {
        PrintMessage(messages::PrintError(failure->toStdString()));
        return kExitOutputFailed;
    }
    // The whole PDF is made first: the file is replaced only once it is written whole.
    if (const SaveOutcome saved = SaveFileAtomically(target, pdf.data().toStdString()); !saved.saved) {
        PrintProblem("report", "cannot write '" + target + "': " + saved.error);
        return kExitOutputFailed;
    }
    return kExitOk;
}

}  // namespace sluvara::cli
