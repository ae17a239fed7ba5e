// A main window over recording prompts, and small helpers the window tests share.
#pragma once

#include "tests/common/workedprofile.h"
#include "tests/ui/recordingprompts.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace sluvara::testing {

// The seven field texts in tab order, as the window's fields hold them.
inline QStringList FieldList(const FieldTexts &texts)
{
    QStringList list;
    for (const std::string *text : {&texts.length, &texts.discharge, &texts.diameterOrWidth, &texts.manningsN,
                                    &texts.invertSlope, &texts.controlDepth, &texts.side})
        list << QString::fromStdString(*text);
    return list;
}

struct WindowFixture {
    RecordingPrompts *prompts = nullptr;
    std::unique_ptr<MainWindow> window;

    WindowFixture()
    {
        auto recording = std::make_unique<RecordingPrompts>();
        prompts = recording.get();
        window = std::make_unique<MainWindow>(std::move(recording));
    }

    MainWindow &operator*() { return *window; }
    MainWindow *operator->() { return window.get(); }

    QLineEdit *field(const char *name) const { return window->field(QLatin1String(name)); }
    QLabel *label(const char *name) const { return window->findChild<QLabel *>(QLatin1String(name)); }
    QAction *item(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    QFrame *panel(const char *name) const { return window->findChild<QFrame *>(QLatin1String(name)); }
    QToolBar *toolbar() const { return window->findChild<QToolBar *>(QStringLiteral("Toolbar")); }
    QTimer *captionTimer() const
    {
        return window->findChild<QTimer *>(QStringLiteral("tmrChooseChannelType"));
    }

    // The seven fields in tab order.
    void type(const char *xl, const char *q, const char *d, const char *rn, const char *so, const char *ycont,
              const char *slope)
    {
        const char *names[] = {"txtXL", "txtQ", "txtD", "txtRN", "txtSO", "txtYCont", "txtSlope"};
        const char *texts[] = {xl, q, d, rn, so, ycont, slope};
        for (int i = 0; i < 7; ++i)
            field(names[i])->setText(QLatin1String(texts[i]));
    }

    // The worked trapezoidal channel in English units.
    void typeWorkedTrapezoid()
    {
        window->ChooseChannelType(1);
        const FieldTexts t = testdata::WorkedInputs();
        type(t.length.c_str(), t.discharge.c_str(), t.diameterOrWidth.c_str(), t.manningsN.c_str(),
             t.invertSlope.c_str(), t.controlDepth.c_str(), t.side.c_str());
    }

    QString cell(int row, int column) const
    {
        return QString::fromStdString(window->profileTable().cell(row, column));
    }
    QStringList row(int tableRow) const
    {
        QStringList cells;
        for (int column = 0; column < 7; ++column)
            cells << cell(tableRow, column);
        return cells;
    }
};

// A window that records the commands whose bodies live elsewhere, instead
// of running them.
class RoutingWindow : public MainWindow {
public:
    explicit RoutingWindow(std::unique_ptr<UserPrompts> prompts) : MainWindow(std::move(prompts)) {}
    QStringList calls;
    void OpenProfile() override { calls << QStringLiteral("Open"); }
    void SaveProfile() override { calls << QStringLiteral("Save"); }
    void PrintProfile() override { calls << QStringLiteral("Print"); }
    void PrintSetup() override { calls << QStringLiteral("PrintSetup"); }
    void PlotProfile() override { calls << QStringLiteral("Plot"); }
    void HelpContents() override { calls << QStringLiteral("Help"); }
    void About() override { calls << QStringLiteral("About"); }
};

}  // namespace sluvara::testing
