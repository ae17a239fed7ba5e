// frmAbout: the program's name and what it is for.
#pragma once

#include <QDialog>

namespace sluvara {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};

}  // namespace sluvara
