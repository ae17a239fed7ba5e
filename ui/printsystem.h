// What the print system said about the last job sent to a real printer. Qt
// hands the job to CUPS and reports success whatever CUPS answered (a queue
// that rejects jobs, a scheduler that stopped while the dialog was open).
#pragma once

#include <QString>

#include <optional>

class QPrinter;

namespace sluvara {

// Call right after a job was sent on `printer`: CUPS's reason when it refused
// the job, nullopt when it took it or when the printer writes a PDF file.
std::optional<QString> PrintSystemFailure(const QPrinter &printer);

}  // namespace sluvara
