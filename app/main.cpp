#include "ui/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sluvara"));
    sluvara::MainWindow window;
    window.show();
    return app.exec();
}
