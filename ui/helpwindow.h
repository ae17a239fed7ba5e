// The program's help: its own HTML document, shown in a window of its own.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace sluvara {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static const char *const kDocument;  // "qrc:/help/sluvara.html"

    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the window at the contents, in front.
    void showContents();
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
};

}  // namespace sluvara
