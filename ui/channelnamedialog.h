// frmChannelName: chooses a channel shape and a name typed by the user.
#pragma once

#include "engine/types.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sluvara {

class ChannelNameDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the current shape's option (Trapezoidal when none) showing the
    // current name.
    ChannelNameDialog(ChannelShape currentShape, const QString &currentName, QWidget *parent = nullptr);

    ChannelShape selectedShape() const { return m_selectedShape; }  // mSelectedShape
    QString channelName() const;

    QLineEdit *nameField() const { return m_name; }
    QRadioButton *option(int shape) const { return m_options[shape - 1]; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void optionSelected(int shape);

    QRadioButton *m_options[4] = {};
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    ChannelShape m_selectedShape = ChannelShape::Trapezoidal;
};

}  // namespace sluvara
