// The main window follows the desktop's font size: its twips layout drawn
// larger in proportion, as far as the 1024x700 screen it runs on allows.
#include "tests/ui/windowtesting.h"
#include "ui/modcommon.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>

#include <cmath>

using namespace sluvara;
using namespace sluvara::testing;

class TestFontSize : public QObject {
    Q_OBJECT

private slots:
    void layoutFollowsTheDesktopFont_data();
    void layoutFollowsTheDesktopFont();
    void cleanup() { QApplication::setFont(m_desktop); }

private:
    QFont m_desktop = QApplication::font();
};

void TestFontSize::layoutFollowsTheDesktopFont_data()
{
    QTest::addColumn<double>("points");
    // The scale in full, or 0 where only the screen's limit can be asked for.
    QTest::addColumn<double>("scaleAt96Dpi");
    QTest::addColumn<double>("scaleAt144Dpi");
    QTest::newRow("the default 9 pt") << 9.0 << 1.0 << 1.0;
    QTest::newRow("a smaller 7 pt") << 7.0 << 1.0 << 1.0;
    QTest::newRow("14 pt") << 14.0 << 14.0 / 9 << 0.0;
    QTest::newRow("24 pt, more than the screen holds") << 24.0 << 0.0 << 0.0;
}

void TestFontSize::layoutFollowsTheDesktopFont()
{
    QFETCH(double, points);
    QFETCH(double, scaleAt96Dpi);
    QFETCH(double, scaleAt144Dpi);
    QFont desktop = QApplication::font();
    desktop.setPointSizeF(points);
    QApplication::setFont(desktop);

    WindowFixture w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    const QRect screen = w->screen()->availableGeometry();
    // QT_FONT_DPI=144 leaves 683x467 logical pixels of the 1024x700.
    const bool at144 = screen.width() < 1000;
    const double expected = at144 ? scaleAt144Dpi : scaleAt96Dpi;
    const double scale = LayoutScale(w.window.get());
    if (expected > 0)
        QCOMPARE(scale, expected);
    else
        QVERIFY(scale > 1.0 && scale < points / 9);

    // Text and layout grow together.
    QCOMPARE(w->font().pointSizeF(), 8.25 * scale);
    QCOMPARE(w->grid()->font().pointSizeF(), 8.25 * scale);
    const QLineEdit *discharge = w.field("txtQ");
    QCOMPARE(discharge->geometry(),
             QRect(int(std::lround(1600 * scale * 96 / 1440)), int(std::lround(630 * scale * 96 / 1440)),
                   int(std::lround(840 * scale * 96 / 1440)), int(std::lround(300 * scale * 96 / 1440))));
    QCOMPARE(w->findChild<QStatusBar *>()->height(), int(std::lround(285 * scale * 96 / 1440)));

    // The window fits the screen and every caption reads in full.
    QVERIFY(screen.contains(w->frameGeometry()));
    for (const char *panel : {"pnlInputs", "pnlOutputs"}) {
        for (const QLabel *label : w.panel(panel)->findChildren<QLabel *>()) {
            if (label->text().isEmpty())
                continue;
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
            QVERIFY2(label->fontMetrics().height() <= label->height(), qPrintable(label->text()));
        }
        QVERIFY(w.panel(panel)->geometry().right() < w->grid()->parentWidget()->geometry().left());
    }
    for (const QLineEdit *field : w.panel("pnlInputs")->findChildren<QLineEdit *>())
        QVERIFY(field->fontMetrics().height() <= field->height());
}

QTEST_MAIN(TestFontSize)
#include "test_fontsize.moc"
