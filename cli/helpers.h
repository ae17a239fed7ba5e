// The commands that draw run in a helper program installed in libexec, so
// that every other command runs in sluvara-cli itself and loads no Qt.
#pragma once

namespace sluvara::cli {

// Drawing: report, plot (Qt Gui, Widgets, Charts, PrintSupport).
inline constexpr const char kDrawHelper[] = "sluvara-cli-draw";

// Replaces this process by the helper `name`, from the folder fixed at build
// (the installed libexec folder, or the build tree's), with the same
// arguments. Returns only when the helper cannot be run, with the exit status
// after saying so on standard error.
int RunHelper(const char *name, char *argv[]);

}  // namespace sluvara::cli
