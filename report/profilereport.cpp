#include "report/profilereport.h"

#include "engine/profile/shapes.h"
#include "report/printjob.h"

#include <QPrinter>

#include <algorithm>

namespace sluvara {
namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Notes after the table, each wrapped at word breaks to the page's width
// from the table's first column.
void printNotes(PrintCursor &cursor, const std::vector<QString> &notes)
{
    if (notes.empty() || !cursor.ok())
        return;
    cursor.endLine();
    for (const QString &note : notes) {
        QString line;
        for (const QString &word : note.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            cursor.tab(28);
            if (!line.isEmpty() &&
                cursor.x() + cursor.textWidth(longer) > cursor.pageWidth() - 2 * cursor.columnWidth()) {
                cursor.print(line);
                cursor.endLine();
                line = word;
            } else {
                line = longer;
            }
        }
        cursor.tab(28);
        cursor.print(line);
        cursor.endLine();
    }
}

void printCopy(PrintCursor &cursor, const ProfileRecord &profile, const QString &date,
               const std::function<void()> &letEventsRun, const std::vector<QString> &notes)
{
    cursor.setFont(QString::fromLatin1(kReportFont), 12);
    cursor.endLine();
    cursor.endLine();

    const QString title = QString::fromLatin1(kReportTitle);
    cursor.centre(title);
    cursor.print(title);
    cursor.endLine();

    cursor.setItalic(true);
    const QString name = text(profile.channelName);
    cursor.centre(name);
    cursor.print(name);
    cursor.endLine();

    cursor.setItalic(false);
    cursor.setFontSize(10);
    cursor.centre(date);
    cursor.print(date);
    cursor.endLine();

    const QString units =
        profile.units == UnitSystem::English ? QStringLiteral("English Units") : QStringLiteral("SI Units");
    cursor.centre(units);
    cursor.print(units);
    cursor.endLine();
    cursor.endLine();

    for (const auto &line : ReportSummaryItems(profile)) {
        cursor.tab(35);
        cursor.print(line[0]);
        cursor.nextZone();
        cursor.tab(65);
        cursor.print(line[1]);
        cursor.nextZone();
        cursor.print(line[2]);
        cursor.endLine();
    }
    cursor.endLine();

    cursor.tab(28);
    for (int column = 0; column < ProfileTable::kColumns; ++column) {
        if (column > 0)
            cursor.nextZone();
        cursor.print(QString::fromLatin1(ProfileTable::kHeaders[column]));
    }
    cursor.endLine();
    if (letEventsRun)
        letEventsRun();

    for (const auto &row : profile.rows) {
        if (!IsStation(row) || !cursor.ok())
            break;
        cursor.tab(28);
        for (int column = 0; column < ProfileTable::kColumns; ++column) {
            if (column > 0)
                cursor.nextZone();
            cursor.print(text(row[column]));
        }
        cursor.endLine();
        if (letEventsRun)
            letEventsRun();
    }
    printNotes(cursor, notes);
    cursor.endPage();
}

}  // namespace

QString ReportDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

std::array<std::array<QString, 3>, 4> ReportSummaryItems(const ProfileRecord &profile)
{
    const FieldTexts &in = profile.inputs;
    const ProfileOutputs &out = profile.outputs;
    const ShapeInfo &shape = ShapeInfoOf(profile.shape);
    const QString sizeLabel = QString::fromLatin1(shape.sizeName) + QStringLiteral(" = ");
    QString side;
    if (shape.side != SideField::None)
        side = QString::fromLatin1(SideFieldName(shape.side)) + QStringLiteral(" = ") + text(in.side);

    return {{
        {QStringLiteral("Length = ") + text(in.length),
         QStringLiteral("Normal Depth = ") + text(out.normalDepth),
         QStringLiteral("XSec Area = ") + text(out.normalArea)},
        {QStringLiteral("Discharge = ") + text(in.discharge),
         QStringLiteral("Critical Depth = ") + text(out.criticalDepth),
         QStringLiteral("XSec Area = ") + text(out.criticalArea)},
        {sizeLabel + text(in.diameterOrWidth), QStringLiteral("Control Depth = ") + text(in.controlDepth),
         QStringLiteral("Control is ") + text(out.control)},
        {QStringLiteral("Manning's n = ") + text(in.manningsN),
         QStringLiteral("Invert Slope = ") + text(in.invertSlope), side},
    }};
}

std::optional<QString> PrintProfileReport(QPaintDevice &device, PageControl &pages,
                                          const ProfileRecord &profile, const ReportRun &run)
{
    PrintCursor cursor(device, pages);
    if (!cursor.begin())
        return pages.failureDescription();

    const QString date = ReportDate(run.date);
    const int copies = std::max(run.copies, 1);
    for (int copy = 0; copy < copies && cursor.ok(); ++copy)
        printCopy(cursor, profile, date, run.letEventsRun, run.notes);

    if (!cursor.endDocument())
        return pages.failureDescription();
    return std::nullopt;
}

std::optional<QString> PrintProfileReport(QPrinter &printer, const ProfileRecord &profile,
                                          const ReportRun &run)
{
    printer.setCopyCount(1);
    return RunPrintJob(printer, [&](QPagedPaintDevice &device, PageControl &pages) {
        return PrintProfileReport(device, pages, profile, run);
    });
}

}  // namespace sluvara
