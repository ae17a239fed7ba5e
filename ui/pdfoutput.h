// Where a print to a PDF file goes when no printer is chosen.
#pragma once

#include <QString>

class QPrinter;

namespace sluvara {

// Names the printer's document `documentName` and, unless a real printer is
// chosen, offers "<documentName>.pdf" in the documents folder (home when
// there is none): Qt's print dialog otherwise offers a folder and refuses it.
// Characters no file name may hold become '_'.
void PresetPdfFile(QPrinter &printer, const QString &documentName);

}  // namespace sluvara
