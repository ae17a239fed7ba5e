#include "ui/mainwindow.h"

namespace sluvara {

void MainWindow::PlotProfile()
{
}

}  // namespace sluvara
