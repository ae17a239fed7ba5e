#include "ui/aboutdialog.h"

#include "ui/modcommon.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace sluvara {

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Sluvara 1.0a"));
    setFont(ProgramFont());
    setModal(true);
    auto place = [this](QWidget *widget, int left, int top, int width, int height) {
        widget->setGeometry(TwipsToPixelsX(left, this), TwipsToPixelsY(top, this),
                            TwipsToPixelsX(width, this), TwipsToPixelsY(height, this));
    };
    setFixedSize(TwipsToPixelsX(4890, this), TwipsToPixelsY(2685, this));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("linFrame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    place(frame, 180, 180, 4515, 2040);

    auto *title = new QLabel(tr("SLUVARA 1.0a for Windows 95"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                           QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")});
    titleFont.setStyleHint(QFont::Serif);
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 192));
    title->setPalette(palette);
    title->setAttribute(Qt::WA_TranslucentBackground);
    title->setAlignment(Qt::AlignCenter);
    place(title, 192, 288, 4476, 300);

    // The package's version, as --version gives it, under the described title.
    auto *version = new QLabel(tr("Version %1").arg(QStringLiteral(SLUVARA_VERSION)), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    version->setAttribute(Qt::WA_TranslucentBackground);
    place(version, 192, 780, 4476, 255);

    auto *description =
        new QLabel(tr("The easiest, most powerful tool ever developed for calculating gradually varied "
                      "water surface flow profiles.  Use it to quickly and accurately design pipes, "
                      "culverts, and channels with a wide variety of shapes and lengths."),
                   this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    description->setAttribute(Qt::WA_TranslucentBackground);
    place(description, 360, 1200, 4215, 975);

    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdQuit"));
    ok->setDefault(true);
    place(ok, 2040, 2310, 855, 330);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    CenterForm(this);
}

}  // namespace sluvara
