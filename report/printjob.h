// One print job on the shared printer: drawn on the printer itself, or, when
// the printer is set to print into a PDF file, into a PDF made in memory and
// then written by the atomic writer, so that a failed print never costs an
// earlier file of that name.
#pragma once

#include "report/printcursor.h"

#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPrinter;

namespace sluvara {

// Draws the job on `device`; nullopt when drawn, otherwise why not.
using DrawPrintJob = std::function<std::optional<QString>(QPagedPaintDevice &device, PageControl &pages)>;

// Runs `draw` for `printer`. nullopt when the job was drawn and, for a PDF
// file, written whole; otherwise the description of the failure (for a file,
// its name and the system's reason).
std::optional<QString> RunPrintJob(QPrinter &printer, const DrawPrintJob &draw);

}  // namespace sluvara
