// The printed profile report: a centred title block, four summary lines and
// the station table, drawn from one profile as displayed.
#pragma once

#include "engine/profile/profile.h"
#include "report/printcursor.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPrinter;

namespace sluvara {

inline constexpr const char *kReportFont = "Times New Roman";
inline constexpr const char *kReportTitle = "STEADY-STATE WATER-SURFACE PROFILE";

// "Monday, June 2, 2025": the locale's full day and month names.
QString ReportDate(const QDate &date, const QLocale &locale = QLocale::system());

// The summary lines' items, each label followed by its text: three per line,
// the fourth line's third one empty for the circular and U-shaped shapes.
std::array<std::array<QString, 3>, 4> ReportSummaryItems(const ProfileRecord &profile);

// Everything the report needs besides the profile.
struct ReportRun {
    int copies = 1;  // fewer than 1 prints one
    QDate date;  // the date in the title block
    // Called after the heading and after every table line, so a window can
    // repaint while a long report is produced.
    std::function<void()> letEventsRun;
    // Printed after the table, one paragraph each; none leaves the report as it was.
    std::vector<QString> notes;
};

// Prints the report `run.copies` times as one document, each copy ending its
// page. nullopt when it was printed, otherwise the description of the
// failure; whatever was produced before a failure is still sent.
std::optional<QString> PrintProfileReport(QPaintDevice &device, PageControl &pages,
                                          const ProfileRecord &profile, const ReportRun &run);

// The same on the shared printer (a real printer or a PDF file). The report
// draws its copies itself, so the printer is left asking for one.
std::optional<QString> PrintProfileReport(QPrinter &printer, const ProfileRecord &profile,
                                          const ReportRun &run);

}  // namespace sluvara
