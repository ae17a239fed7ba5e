#include "cli/headless.h"

#include <QFile>
#include <QFileInfo>

namespace sluvara::cli {

HeadlessGui::HeadlessGui()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return;
    m_runtime = std::make_unique<QTemporaryDir>();  // only its owner may enter it
    if (m_runtime->isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

HeadlessGui::~HeadlessGui() = default;

}  // namespace sluvara::cli
