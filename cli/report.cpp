// sluvara-cli report: the printed report of a profile file, as a PDF.
#include "cli/commands.h"
#include "cli/output.h"

#include "engine/profiletable.h"
#include "files/floformat.h"
#include "files/savefile.h"
#include "report/profilereport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstdio>
#include <string>

namespace sluvara::cli {

namespace {

const char kUsage[] =
    "usage: sluvara-cli report FILE.flo --output REPORT.pdf [--copies N]\n"
    "\n"
    "Opens a profile file as the window's Open does and writes its printed\n"
    "report as a PDF: A4 (Letter where the locale measures in inches), portrait,\n"
    "today's date in the title block.\n"
    "\n"
    "  -o, --output FILE   the PDF to write (replaced only once it is complete)\n"
    "  --copies N          copies of the report, each starting a page (0 to 32767,\n"
    "                      0 prints one; the default is 1)\n"
    "  -h, --help          show this text\n"
    "\n"
    "Exit status: 0 written, 1 wrong usage, 2 the file would not open or holds\n"
    "no profile, 5 the PDF could not be written.\n";

int Usage(const std::string &problem)
{
    PrintProblem("report", problem);
    std::fputs("\n", stderr);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

bool HoldsAProfile(const ProfileRecord &profile)
{
    ProfileTable table;
    for (int r = 0; r < int(profile.rows.size()) && r + 1 < ProfileTable::kRows; ++r)
        for (int c = 0; c < ProfileTable::kColumns; ++c)
            table.setCell(r + 1, c, profile.rows[r][c]);
    return !IsProfileMissing(profile.inputs.required(), table);
}

}  // namespace

int RunReport(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption output(QStringList{"o", "output"}, QString(), "file");
    const QCommandLineOption copiesOption(QStringLiteral("copies"), QString(), "n");
    parser.addOptions({help, output, copiesOption});
    if (!parser.parse(arguments))
        return Usage(parser.errorText().toStdString());
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return Usage(files.isEmpty() ? "a profile file is required" : "give one profile file");
    if (parser.values(output).size() != 1 || parser.value(output).isEmpty())
        return Usage("--output FILE is required, once");
    int copies = 1;
    if (parser.isSet(copiesOption)) {
        bool number = false;
        copies = parser.value(copiesOption).toInt(&number);
        if (!number || copies < 0 || copies > 32767 || parser.values(copiesOption).size() > 1)
            return Usage("--copies takes one whole number from 0 to 32767");
    }

    // A file that cannot be read gets Open's message for a bad file.
    const std::optional<QByteArray> bytes = ReadWholeFile(files.constFirst());
    const FloReadResult read = bytes ? ReadProfileFile(*bytes) : FloReadResult{};
    if (!read.ok()) {
        PrintMessage(FloFailureMessage(read.failure).value_or(messages::FileOpenGeneral()));
        return kExitRefused;
    }
    if (!HoldsAProfile(read.profile)) {
        PrintMessage(messages::PrintingError());
        return kExitRefused;
    }

    // Fonts need a GUI application, but a PDF needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString target = parser.value(output);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        PrintProblem("report", "cannot write '" + target.toStdString() + "': " + file.errorString().toStdString());
        return kExitOutputFailed;
    }
    std::optional<QString> failure;
    {
        QPdfWriter writer(&file);
        const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
        writer.setPageLayout(QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point));
        writer.setTitle(QString::fromStdString(read.profile.channelName));
        writer.setCreator(QStringLiteral("Sluvara"));
        PagedDevicePages pages(writer);
        ReportRun run;
        run.copies = copies;
        run.date = QDate::currentDate();
        failure = PrintProfileReport(writer, pages, read.profile, run);
    }
    if (failure) {
        file.cancelWriting();
        PrintMessage(messages::PrintError(failure->toStdString()));
        return kExitOutputFailed;
    }
    if (!file.commit()) {
        PrintProblem("report", "cannot write '" + target.toStdString() + "': " + file.errorString().toStdString());
        return kExitOutputFailed;
    }
    return kExitOk;
}

}  // namespace sluvara::cli
