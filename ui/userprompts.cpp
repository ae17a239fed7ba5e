#include "ui/userprompts.h"

#include "ui/windowmessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace sluvara {

namespace {

QWidget *activeParent()
{
    return QApplication::activeWindow();
}

}  // namespace

OutOfDateAnswer UserPrompts::askOutOfDate()
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(messages::kOutOfDateTitle),
                    QString::fromUtf8(messages::kOutOfDateText), QMessageBox::NoButton, activeParent());
    QPushButton *compute = box.addButton(QObject::tr("&Compute"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(compute);
    box.exec();
    return box.clickedButton() == compute ? OutOfDateAnswer::Compute : OutOfDateAnswer::Cancel;
}

UnsavedAnswer UserPrompts::askUnsaved()
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(messages::kUnsavedTitle),
                    QString::fromUtf8(messages::kUnsavedText),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, activeParent());
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return UnsavedAnswer::Save;
    case QMessageBox::Discard: return UnsavedAnswer::Discard;
    default: return UnsavedAnswer::Cancel;
    }
}

}  // namespace sluvara
