// Profile > Culvert...: the dialog on the window's inputs, its answer and
// chart, its refusals, and the chart printed and saved.
#include "tests/ui/windowtesting.h"

#include "tests/common/culvertcases.h"
#include "tests/common/fulldisk.h"

#include "engine/hydraulics/culvert.h"
#include "engine/messages.h"
#include "files/culvertformats.h"
#include "plot/culvertchart.h"
#include "plot/plotmessages.h"
#include "ui/culvertdialog.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using namespace sluvara;
using sluvara::testing::WindowFixture;

class TestCulvert : public QObject {
    Q_OBJECT
private slots:
    void menuItem();
    void opensOnACircularChannelsInputs();
    void computesTheAnswerAndItsCurve();
    void refusesWithMessagesAndShowsNothing();
    void tailwaterFromTheChannelDownstream();
    void savesAndPrintsTheChart();
    void savingOnAFullDiskSaysWhyAndKeepsTheEarlierFile();
    void drawsTheCurveWithoutAWindow();
};

namespace {

// Runs the dialog from the menu with `body` in place of exec().
void WithDialog(WindowFixture &w, const std::function<void(CulvertDialog &)> &body)
{
    bool ran = false;
    w.prompts->dialogAnswers.push_back([&](QDialog &dialog) {
        ran = true;
        body(dynamic_cast<CulvertDialog &>(dialog));
        return int(QDialog::Rejected);
    });
    w.item("mnuCulvert")->trigger();
    QVERIFY(ran);
}

// A 3 ft concrete pipe on the worked example's kind of inputs.
void TypePipe(CulvertDialog &d)
{
    d.field("diameter")->setText("3");
    d.field("length")->setText("100");
    d.field("slope")->setText("0.02");
    d.field("n")->setText("0.013");
    d.field("discharge")->setText("150");
    d.field("tailwater")->setText("1");
    d.field("crest-height")->setText("5");
    d.field("crest-length")->setText("50");
}

}  // namespace

void TestCulvert::menuItem()
{
    WindowFixture w;
    QAction *culvert = w.item("mnuCulvert");
    QVERIFY(culvert);
    QCOMPARE(culvert->text(), QStringLiteral("C&ulvert…"));
    // After Design..., before Section...
    const QList<QAction *> actions = w->findChild<QMenu *>(QStringLiteral("mnuProfile"))->actions();
    const qsizetype at = actions.indexOf(culvert);
    QVERIFY(at > 0);
    QCOMPARE(actions.at(at - 1)->objectName(), QStringLiteral("mnuDesign"));
    QCOMPARE(actions.at(at + 1)->objectName(), QStringLiteral("mnuSection"));
}

void TestCulvert::opensOnACircularChannelsInputs()
{
    WindowFixture w;
    w->ChooseChannelType(2);
    w.item("mnuSI")->trigger();
    w.type("120", "2.5", "1.2", "0.012", "0.004", "0", "");
    WithDialog(w, [](CulvertDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("frmCulvert"));
        QCOMPARE(d.field("diameter")->text(), QStringLiteral("1.2"));
        QCOMPARE(d.field("length")->text(), QStringLiteral("120"));
        QCOMPARE(d.field("discharge")->text(), QStringLiteral("2.5"));
        QCOMPARE(d.field("n")->text(), QStringLiteral("0.012"));
        QCOMPARE(d.field("slope")->text(), QStringLiteral("0.004"));
        QCOMPARE(d.field("barrels")->text(), QStringLiteral("1"));
        QVERIFY(!d.field("span")->isEnabled());
        QCOMPARE(d.inletChoice()->count(), 6);
        QCOMPARE(d.field("weir-coefficient")->placeholderText(), QStringLiteral("1.66"));
        d.barrelChoice()->setCurrentIndex(1);  // box
        QVERIFY(d.field("span")->isEnabled());
        QCOMPARE(d.inletChoice()->count(), 5);
        QCOMPARE(d.inletChoice()->currentData().toString(), QStringLiteral("box-wingwall-30-75"));
    });
    // A trapezoid's width is not a barrel's diameter.
    WindowFixture t;
    t.typeWorkedTrapezoid();
    WithDialog(t, [](CulvertDialog &d) {
        QCOMPARE(d.field("diameter")->text(), QString());
        QCOMPARE(d.field("discharge")->text(), QString());
    });
}

void TestCulvert::computesTheAnswerAndItsCurve()
{
    WindowFixture w;
    WithDialog(w, [](CulvertDialog &d) {
        QVERIFY(!d.printButton()->isEnabled());
        TypePipe(d);
        d.computeButton()->click();
        QVERIFY(d.answer());
        const CulvertInputs in = testcases::overtoppedPipe();
        const CulvertOutcome expected = ComputeCulvert(in);
        QCOMPARE(d.results()->toPlainText(), QString::fromStdString(CulvertText(in, expected.result)));
        QVERIFY(d.results()->toPlainText().contains("  Roadway discharge   81.9536 cfs\n"));
        const CulvertChartData &chart = d.chart()->data();
        QCOMPARE(chart.discharge.size(), std::size_t(100));
        QCOMPARE(chart.discharge.front(), 7.5);
        QCOMPARE(chart.discharge.back(), 300.0);
        QCOMPARE(chart.crest, std::optional<double>(5));
        QCOMPARE(chart.lengthUnit, QStringLiteral("ft"));
        // The road carries most of 300 cfs: the pipe alone would need a
        // headwater of over 70 ft.
        QVERIFY(chart.headwater.back() > 5 && chart.headwater.back() < 7);
        QCOMPARE(chart.inlet.back(), chart.headwater.back());
        QVERIFY(d.printButton()->isEnabled());
        // A change clears the answer.
        d.field("discharge")->setText("140");
        QVERIFY(!d.answer());
        QCOMPARE(d.results()->toPlainText(), QString());
        QVERIFY(!d.savePictureButton()->isEnabled());
    });
    QVERIFY(w.prompts->shown.empty());
}

void TestCulvert::refusesWithMessagesAndShowsNothing()
{
    struct Case {
        const char *field, *text;
        Message message;
    };
    const Case cases[] = {
        {"tailwater", "", {kCulvertErrorTitle, "Give the tailwater: a depth, or the channel downstream."}},
        {"crest-length", "-2", {kCulvertErrorTitle, "The crest length cannot be negative."}},
        {"discharge", "", messages::InsufficientInputData()},
        {"slope", "0", messages::SlopeError()},
    };
    for (const Case &c : cases) {
        WindowFixture w;
        WithDialog(w, [&](CulvertDialog &d) {
            TypePipe(d);
            d.field(c.field)->setText(QLatin1String(c.text));
            d.computeButton()->click();
            QVERIFY(!d.answer());
            QCOMPARE(d.results()->toPlainText(), QString());
            QVERIFY(d.chart()->data().discharge.empty());
        });
        QCOMPARE(w.prompts->messages(), std::vector<Message>{c.message});
    }
    // A box without its span.
    WindowFixture w;
    WithDialog(w, [](CulvertDialog &d) {
        TypePipe(d);
        d.barrelChoice()->setCurrentIndex(1);
        d.computeButton()->click();
        QVERIFY(!d.answer());
    });
    const Message noSpan{kCulvertErrorTitle, "A box barrel needs its span, greater than zero."};
    QCOMPARE(w.prompts->messages(), std::vector<Message>{noSpan});
}

void TestCulvert::tailwaterFromTheChannelDownstream()
{
    WindowFixture w;
    WithDialog(w, [](CulvertDialog &d) {
        TypePipe(d);
        d.field("tailwater")->clear();
        d.field("channel-width")->setText("10");
        d.field("channel-n")->setText("0.03");
        d.field("channel-slope")->setText("0.001");
        d.computeButton()->click();
        QVERIFY(d.answer());
        QVERIFY(d.results()->toPlainText().contains(
            "  The tailwater is the normal depth of the channel downstream at 150 cfs: "));
        d.field("tailwater")->setText("1");
        d.computeButton()->click();
        QVERIFY(!d.answer());
    });
    const Message both{kCulvertErrorTitle,
                       "Give the tailwater as a depth or as the channel downstream, not both."};
    QCOMPARE(w.prompts->messages(), std::vector<Message>{both});
}

void TestCulvert::savesAndPrintsTheChart()
{
    QTemporaryDir dir;
    WindowFixture w;
    const QString png = dir.filePath("curve.png"), pdf = dir.filePath("curve.pdf");
    w.prompts->picturePaths = {png, dir.filePath("curve.txt"), std::nullopt};
    w.prompts->onPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    w.prompts->printAnswers = {std::nullopt, 1};
    WithDialog(w, [](CulvertDialog &d) {
        TypePipe(d);
        d.computeButton()->click();
        d.savePictureButton()->click();  // curve.png
        d.savePictureButton()->click();  // curve.txt: refused
        d.savePictureButton()->click();  // cancelled
        d.printButton()->click();  // cancelled
        d.printButton()->click();  // one copy
    });
    QCOMPARE(w.prompts->pictureRequests, (std::vector<QString>(3, QStringLiteral("culvert.png"))));
    QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::PictureSaveError(
                                        "A picture is saved as a .png, .svg or .pdf file.")});
    QFile picture(png);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    QVERIFY(!QFile::exists(dir.filePath("curve.txt")));
    QCOMPARE(w.prompts->printRequests, 2);
    QCOMPARE(w.prompts->lastPrinter, &w->printer());
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(printed.readAll()).count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
}

void TestCulvert::savingOnAFullDiskSaysWhyAndKeepsTheEarlierFile()
{
    testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        QSKIP(disk.skipReason().c_str());
    QVERIFY(disk.placeAndFill("curve.png", "the earlier picture"));
    const QString path = disk.path("curve.png");
    WindowFixture w;
    w.prompts->picturePaths = {path};
    WithDialog(w, [](CulvertDialog &d) {
        TypePipe(d);
        d.computeButton()->click();
        d.savePictureButton()->click();
    });
    QCOMPARE(w.prompts->messages(),
             std::vector<Message>{messages::PictureSaveError("No space left on device")});
    QFile picture(path);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), QByteArray("the earlier picture"));
}

void TestCulvert::drawsTheCurveWithoutAWindow()
{
    const CulvertInputs in = testcases::steepPipe();
    const CulvertChartData data = CulvertChartDataOf(in, ComputeCulvertCurve(in, 10, 150, 20));
    const auto png = CulvertChartFileBytes(data, PlotFileFormat::Png, QSize(640, 400));
    QVERIFY(png);
    const QImage image = QImage::fromData(*png, "PNG");
    QCOMPARE(image.size(), QSize(640, 400));
    const auto svg = CulvertChartFileBytes(data, PlotFileFormat::Svg, QSize(640, 400));
    QVERIFY(svg && svg->contains("Culvert Performance"));
}

QTEST_MAIN(TestCulvert)
#include "test_culvert.moc"
