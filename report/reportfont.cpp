#include "report/reportfont.h"

#include "report/profilereport.h"

#include <QFont>
#include <QFontInfo>

namespace sluvara {

QString ReportFontFamily()
{
    return QFontInfo(QFont(QString::fromLatin1(kReportFont))).family();
}

std::optional<Message> ReportFontWarning(const QString &family)
{
    if (family == QLatin1String("Liberation Serif") || family == QLatin1String(kReportFont))
        return std::nullopt;
    const std::string font = kReportFont;
    const std::string problem =
        family.isEmpty()
            ? "No font is installed to draw the report's font, " + font +
                  ": the report's text may come out as black bars."
            : "The report's font, " + font + ", is drawn here with " + family.toStdString() +
                  ", whose letters have other widths: the report's columns may come out clipped.";
    return Message{"Report Font",
                   problem +
                       "\rInstall the package fonts-liberation2 (Liberation Serif, with the widths of " +
                       font + ").",
                   MessageIcon::Warning};
}

std::optional<Message> ReportFontWarning()
{
    return ReportFontWarning(ReportFontFamily());
}

}  // namespace sluvara
