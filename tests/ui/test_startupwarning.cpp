// The report font's warning as the window shows it: once, in a message box,
// before a file named on the command line opens.
#include "tests/ui/windowtesting.h"

#include "report/reportfont.h"
#include "ui/startup.h"

#include <QCommandLineParser>
#include <QTemporaryDir>

using namespace sluvara;
using namespace sluvara::testing;

class TestStartupWarning : public QObject {
    Q_OBJECT
private slots:
    void theWarningIsShownOnceBeforeTheFileOpens();
    void withTheRightFontNothingIsShown();
};

void TestStartupWarning::theWarningIsShownOnceBeforeTheFileOpens()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("worked.flo");
    {
        WindowFixture saving;
        saving.typeWorkedTrapezoid();
        saving->Compute();
        saving->SaveProfileFile(file);
    }
    QCommandLineParser parser;
    AddStartupOptions(parser);

    WindowFixture w;
    QString cellWhenShown;
    w.prompts->onMessage = [&](const Message &) { cellWhenShown = w.cell(1, 1); };
    ShowStartupWarning(*w, ReportFontWarning(QStringLiteral("DejaVu Serif")));
    OpenStartupFile(*w, ParseStartupArguments(parser, {"sluvara", file}));
    QTRY_COMPARE(w.cell(1, 1), QString("5.00"));
    QTest::qWait(20);

    QCOMPARE(w.prompts->shown.size(), size_t(1));
    const Message &shown = w.prompts->shown[0].message;
    QCOMPARE(shown.title, std::string("Report Font"));
    QCOMPARE(shown.icon, MessageIcon::Warning);
    QCOMPARE(shown.text,
             std::string("The report's font, Times New Roman, is drawn here with DejaVu Serif, whose letters "
                         "have other widths: the report's columns may come out clipped.\r"
                         "Install the package fonts-liberation2 (Liberation Serif, with the widths of Times "
                         "New Roman)."));
    QCOMPARE(cellWhenShown, QString());
}

void TestStartupWarning::withTheRightFontNothingIsShown()
{
    WindowFixture w;
    ShowStartupWarning(*w, ReportFontWarning(QStringLiteral("Liberation Serif")));
    QTest::qWait(20);
    QVERIFY(w.prompts->shown.empty());
}

QTEST_MAIN(TestStartupWarning)
#include "test_startupwarning.moc"
