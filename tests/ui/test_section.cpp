// Profile > Section...: the points table, pasting, the answer, the drawing,
// and saving and opening section files.
#include "tests/ui/windowtesting.h"

#include "engine/hydraulics/design.h"
#include "engine/hydraulics/sectionproperties.h"
#include "files/sectionfile.h"
#include "ui/sectiondialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace sluvara;
using sluvara::testing::WindowFixture;

namespace {

// Answers the section file dialogs from a queue too.
struct SectionPrompts : RecordingPrompts {
    std::deque<QString> sectionPaths;
    std::vector<bool> sectionRequests;  // save (true) or open
    std::optional<QString> chooseSectionPath(bool save, const QString &) override
    {
        sectionRequests.push_back(save);
        if (sectionPaths.empty())
            return std::nullopt;
        const QString path = sectionPaths.front();
        sectionPaths.pop_front();
        return std::optional<QString>(path);
    }
};

QString cell(const SectionDialog &d, int row, int column)
{
    const QTableWidgetItem *item = d.points()->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

class TestSection : public QObject {
    Q_OBJECT
private slots:
    void menuOpensTheDialog();
    void pastedTrapezoidSolvesAsTheShape();
    void refusalsNameTheCell();
    void savesAndOpensSectionFiles();
};

void TestSection::menuOpensTheDialog()
{
    WindowFixture w;
    QCOMPARE(w.item("mnuSection")->text(), QStringLiteral("&Section…"));
    w.item("mnuSection")->trigger();
    QCOMPARE(w.prompts->dialogsRun, (std::vector<QString>{QStringLiteral("frmSection")}));
}

void TestSection::pastedTrapezoidSolvesAsTheShape()
{
    SectionPrompts prompts;
    SectionDialog d(UnitSystem::English, prompts);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // A block copied from a spreadsheet: tab-separated rows.
    QApplication::clipboard()->setText(QStringLiteral("0\t5\r\n10\t0\r\n20\t0\r\n30\t5\r\n"));
    d.points()->setCurrentCell(0, 0);
    d.points()->setFocus();
    QTest::keySequence(d.points(), QKeySequence::Paste);
    QCOMPARE(d.points()->rowCount(), 5);  // and an empty row to type the next point in
    QCOMPARE(cell(d, 3, 0), QStringLiteral("30"));
    QCOMPARE(cell(d, 3, 1), QStringLiteral("5"));
    d.field("txtN")->setText(QStringLiteral("0.013"));
    d.field("txtSlope")->setText(QStringLiteral("0.001"));
    d.field("txtQ")->setText(QStringLiteral("100"));
    d.Solve();
    QVERIFY(prompts.shown.empty());
    QVERIFY(d.answer());
    const SectionGeometry shape{ChannelShape::Trapezoidal, 10, 2};
    const double yn = normalDepths(shape, {UnitSystem::English, 100, 0.013, 0.001})[0];
    QVERIFY(std::fabs(*d.answer()->normalDepth - yn) < 1e-9);
    const QString text = d.results()->toPlainText();
    QVERIFY2(text.contains(QString::fromStdString("Normal depth:   " + FormatSignificant(yn) + " ft\n")),
             qPrintable(text));
    QVERIFY(text.contains(QString::fromStdString(
        "Critical depth: " + FormatSignificant(*criticalDepth(shape, 100, UnitSystem::English)) + " ft\n")));
    // A changed cell takes the answer away.
    d.points()->item(0, 1)->setText(QStringLiteral("6"));
    QVERIFY(!d.answer());
    QCOMPARE(d.results()->toPlainText(), QString());
}

void TestSection::refusalsNameTheCell()
{
    SectionPrompts prompts;
    SectionDialog d(UnitSystem::SI, prompts);
    d.pasteText(QStringLiteral("0,5\n10,abc\n20,5\n"));
    d.field("txtN")->setText(QStringLiteral("0.013"));
    d.field("txtSlope")->setText(QStringLiteral("0.001"));
    d.field("txtQ")->setText(QStringLiteral("10"));
    d.Solve();
    QCOMPARE(prompts.shown.size(), std::size_t{1});
    QCOMPARE(prompts.shown[0].message.title, std::string("Input Error"));
    QCOMPARE(prompts.shown[0].message.text, std::string("Row 2, column 2: \"abc\" is not a number."));
    QVERIFY(!d.answer());

    // The engine's refusals come through as they are; a decimal comma is no number.
    d.points()->item(1, 1)->setText(QStringLiteral("0"));
    d.roughnessChoice()->setCurrentIndex(2);
    for (const char *name : {"txtLeftN", "txtChannelN", "txtRightN"})
        d.field(name)->setText(QStringLiteral("0.03"));
    d.field("txtLeftBank")->setText(QStringLiteral("5"));
    d.field("txtRightBank")->setText(QStringLiteral("25"));
    d.Solve();
    QCOMPARE(prompts.shown.back().message.text,
             std::string("The right bank station, 25, lies outside the section (stations 0 to 20)."));
    d.field("txtRightBank")->setText(QStringLiteral("15,5"));
    d.Solve();
    QCOMPARE(prompts.shown.back().message.text, std::string("Right bank station: \"15,5\" is not a number."));
    QVERIFY(!d.answer());
}

void TestSection::savesAndOpensSectionFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("river.json"));
    SectionPrompts prompts;
    SectionDialog d(UnitSystem::English, prompts);
    d.pasteText(QStringLiteral("0\t6\n0\t3\n95\t3\n95\t0\n105\t0\n105\t3\n200\t3\n200\t6\n"));
    d.roughnessChoice()->setCurrentIndex(2);
    d.field("txtLeftN")->setText(QStringLiteral("0.05"));
    d.field("txtChannelN")->setText(QStringLiteral("0.03"));
    d.field("txtRightN")->setText(QStringLiteral("0.05"));
    d.field("txtLeftBank")->setText(QStringLiteral("95"));
    d.field("txtRightBank")->setText(QStringLiteral("105"));
    prompts.sectionPaths.push_back(path);
    d.SaveSection();
    QVERIFY(prompts.shown.empty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes,
             QByteArray("{\n"
                        "  \"units\": \"english\",\n"
                        "  \"points\": [[0, 6], [0, 3], [95, 3], [95, 0], [105, 0], [105, 3], [200, 3], "
                        "[200, 6]],\n"
                        "  \"roughness\": {\"left\": 0.05, \"channel\": 0.03, \"right\": 0.05},\n"
                        "  \"banks\": [95, 105]\n"
                        "}\n"));

    SectionDialog opened(UnitSystem::SI, prompts);
    prompts.sectionPaths.push_back(path);
    opened.OpenSection();
    QVERIFY(prompts.shown.empty());
    QCOMPARE(prompts.sectionRequests, (std::vector<bool>{true, false}));
    QCOMPARE(opened.unitsChoice()->currentIndex(), 0);
    QCOMPARE(opened.roughnessChoice()->currentIndex(), 2);
    QCOMPARE(cell(opened, 7, 0), QStringLiteral("200"));
    QCOMPARE(opened.field("txtRightBank")->text(), QStringLiteral("105"));
    QCOMPARE(*opened.readSection(), *d.readSection());

    // A file that is no section says why and changes nothing.
    QFile bad(dir.filePath(QStringLiteral("bad.csv")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("0,5,0.013\n10,x\n");
    bad.close();
    prompts.sectionPaths.push_back(bad.fileName());
    opened.OpenSection();
    QCOMPARE(prompts.shown.size(), std::size_t{1});
    QCOMPARE(prompts.shown[0].message.title, std::string("File Open Error"));
    QCOMPARE(prompts.shown[0].message.text, std::string("Row 2, column 2: \"x\" is not a number."));
    QCOMPARE(cell(opened, 7, 0), QStringLiteral("200"));

    // A save that fails is reported, never passed over.
    prompts.sectionPaths.push_back(dir.filePath(QStringLiteral("no/such/folder/x.json")));
    d.SaveSection();
    QCOMPARE(prompts.shown.size(), std::size_t{2});
    QCOMPARE(prompts.shown[1].message.title, std::string("Saving Error"));
}

QTEST_MAIN(TestSection)
#include "test_section.moc"
