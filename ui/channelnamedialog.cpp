#include "ui/channelnamedialog.h"

#include "engine/profile/profile.h"
#include "engine/profile/shapes.h"
#include "ui/modcommon.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace sluvara {

ChannelNameDialog::ChannelNameDialog(ChannelShape currentShape, const QString &currentName, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmChannelName"));
    setWindowTitle(tr("Custom Channel Name"));
    setFont(ProgramFont());
    setModal(true);
    auto place = [this](QWidget *widget, int left, int top, int width, int height) {
        widget->setGeometry(TwipsToPixelsX(left, this), TwipsToPixelsY(top, this),
                            TwipsToPixelsX(width, this), TwipsToPixelsY(height, this));
    };
    setFixedSize(TwipsToPixelsX(4350, this), TwipsToPixelsY(2670, this));

    // The name field comes first in the tab order.
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtNewlbl"));
    place(m_name, 90, 1800, 4185, 300);
    m_name->installEventFilter(this);

    auto *frame = new QGroupBox(tr("Select a channel type"), this);
    frame->setObjectName(QStringLiteral("fraChannelType"));
    place(frame, 90, 90, 4155, 1275);
    struct Option {
        const char *caption;
        int left, top, width;
    };
    const Option options[4] = {{"Trapezoidal", 180, 360, 1545},
                               {"Circular", 2070, 360, 1185},
                               {"U-shaped", 180, 810, 1185},
                               {"Elongated Circular", 2070, 810, 1905}};
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(QLatin1String(options[i].caption), frame);
        option->setObjectName(QStringLiteral("optChannelType(%1)").arg(i + 1));
        place(option, options[i].left, options[i].top, options[i].width, 285);
        option->installEventFilter(this);
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optionSelected(i + 1);
        });
        m_options[i] = option;
    }

    auto *prompt = new QLabel(tr("Enter the channel name here."), this);
    place(prompt, 90, 1530, 2565, 255);

    m_ok = new QPushButton(tr("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    place(m_ok, 1800, 2250, 1250, 330);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    place(m_cancel, 3150, 2250, 1095, 330);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    QWidget::setTabOrder(m_name, m_options[0]);
    for (int i = 1; i < 4; ++i)
        QWidget::setTabOrder(m_options[i - 1], m_options[i]);
    QWidget::setTabOrder(m_options[3], m_ok);
    QWidget::setTabOrder(m_ok, m_cancel);

    const int shape = currentShape == ChannelShape::None ? 1 : static_cast<int>(currentShape);
    m_options[shape - 1]->setChecked(true);
    m_name->setText(currentName);
    m_name->setFocus(Qt::OtherFocusReason);
    CenterForm(this);
}

QString ChannelNameDialog::channelName() const
{
    return m_name->text();
}

void ChannelNameDialog::optionSelected(int shape)
{
    m_selectedShape = static_cast<ChannelShape>(shape);
    m_name->setText(QString::fromStdString(DefaultChannelName(m_selectedShape)));
}

bool ChannelNameDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::FocusIn)
        m_name->setSelection(0, 1000);
    if (event->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent *>(event))) {
        // Enter in the name field or on an option means OK.
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace sluvara
