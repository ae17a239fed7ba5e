// What the drawing commands need to draw with no display.
#pragma once

#include <QTemporaryDir>

#include <memory>

namespace sluvara::cli {

// Drawing needs a GUI application but no display. Made before the
// application, this chooses the offscreen platform unless QT_QPA_PLATFORM
// names one, and gives Qt a private runtime folder for as long as it lives
// when the session has none (under cron, in a container), so that Qt has
// nothing to say about it on standard error.
class HeadlessGui {
public:
    HeadlessGui();
    ~HeadlessGui();
    HeadlessGui(const HeadlessGui &) = delete;
    HeadlessGui &operator=(const HeadlessGui &) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

}  // namespace sluvara::cli
