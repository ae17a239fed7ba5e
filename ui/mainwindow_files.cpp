#include "ui/mainwindow.h"

namespace sluvara {

void MainWindow::OpenProfile()
{
}

void MainWindow::SaveProfile()
{
}

}  // namespace sluvara
