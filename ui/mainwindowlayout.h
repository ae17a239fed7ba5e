// The main window's layout at its design size, in twips, shared by the code
// that builds the window (mainwindowlayout.cpp) and the code that resizes it.
#pragma once

namespace sluvara::mainlayout {

// The client area below the menu bar, in twips, as it was laid out.
constexpr int kDesignWidth = 8655;
constexpr int kToolbarHeight = 390;
constexpr int kStatusTop = 5205;
constexpr int kStatusHeight = 285;
constexpr int kGridBackLeft = 2580;
constexpr int kGridBackWidth = 6045;
constexpr int kGridBackHeight = 4800;
constexpr int kGridMargin = 15;

}  // namespace sluvara::mainlayout
