#include "ui/printsystem.h"

#include <QPrinter>

#include <cups/cups.h>

namespace sluvara {

std::optional<QString> PrintSystemFailure(const QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return std::nullopt;
    // The status of this thread's last request to CUPS: the job Qt just sent.
    const ipp_status_t status = cupsLastError();
    if (status < IPP_STATUS_ERROR_BAD_REQUEST)
        return std::nullopt;
    const char *reason = cupsLastErrorString();
    return QString::fromUtf8(reason && *reason ? reason : ippErrorString(status));
}

}  // namespace sluvara
