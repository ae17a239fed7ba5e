// The hidden --measure-startup option: prints when the window was first
// painted and how long Compute takes to fill the table, then quits.
#pragma once

namespace sluvara {
class MainWindow;

void MeasureStartupAndCompute(MainWindow &window);
}  // namespace sluvara
