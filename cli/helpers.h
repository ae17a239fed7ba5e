// The commands that need Qt run in helper programs installed beside
// sluvara-cli, so that compute, show and batch never load the drawing
// libraries and a plain compute loads no Qt at all.
#pragma once

namespace sluvara::cli {

// Profile files and saving: compute in full, show, analyze, design and
// rating (Qt Core).
inline constexpr const char kFilesHelper[] = "sluvara-cli-files";
// Drawing: report, plot (Qt Gui, Widgets, Charts, PrintSupport).
inline constexpr const char kDrawHelper[] = "sluvara-cli-draw";

// Replaces this process by the helper `name`, from the folder fixed at build
// (the installed libexec folder, or the build tree's), with the same
// arguments. Returns only when the helper cannot be run, with the exit status
// after saying so on standard error.
int RunHelper(const char *name, char *argv[]);

}  // namespace sluvara::cli
