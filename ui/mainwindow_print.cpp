#include "ui/mainwindow.h"

namespace sluvara {

void MainWindow::PrintProfile()
{
}

void MainWindow::PrintSetup()
{
}

}  // namespace sluvara
