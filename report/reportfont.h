// Whether the report's font is drawn with a face of its widths. The report's
// columns are laid out on Times New Roman's widths; on Linux the package
// fonts-liberation2 supplies Liberation Serif, which has the same ones, and
// a fallback face (DejaVu Serif, or none at all) clips the columns.
#pragma once

#include "engine/messages.h"

#include <QString>

#include <optional>

namespace sluvara {

// The family the report's font resolves to here (empty when there is no font
// at all). Needs a QGuiApplication.
QString ReportFontFamily();

// The warning to show when `family` is not a face with the report font's
// widths (Liberation Serif, or Times New Roman itself), naming the package to
// install; nullopt when it is one.
std::optional<Message> ReportFontWarning(const QString &family);

// ReportFontWarning(ReportFontFamily()).
std::optional<Message> ReportFontWarning();

}  // namespace sluvara
