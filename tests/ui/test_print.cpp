// Print and Print Setup of the main window, on the recording prompts; the
// report itself goes to real PDF files that poppler reads back.
#include "tests/common/fulldisk.h"
#include "tests/ui/windowtesting.h"

#include "engine/messages.h"
#include "plot/plotwindow.h"
#include "tests/common/pdftools.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sluvara;
using namespace sluvara::pdftest;
using sluvara::testing::WindowFixture;

namespace {

// A computed worked trapezoid whose print dialog answers `copies` and
// sends the report to `pdf`.
void prepare(WindowFixture &w, std::optional<int> copies, const QString &pdf)
{
    w.typeWorkedTrapezoid();
    w->Compute();
    QVERIFY(w.prompts->shown.empty());
    w.prompts->printAnswers.push_back(copies);
    w.prompts->onPrinter = [pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
}

// HOME and the XDG folders pointed at a scratch folder for one test.
class ScratchHome {
public:
    ScratchHome()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath(".config").toLocal8Bit());
    }
    ~ScratchHome()
    {
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
    }
    QString path(const QString &name = {}) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

}  // namespace

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void refusesWithoutAProfile_data();
    void refusesWithoutAProfile();
    void cancelEndsSilently();
    void copiesGoToOneDocument_data();
    void copiesGoToOneDocument();
    void presetsThePdfFileName_data();
    void presetsThePdfFileName();
    void plotAndReportOfferDifferentPdfFiles();
    void failureSaysWhyAndRestoresThePointer();
    void printSetupUsesTheSharedPrinter();
    void printToAPdfFileOnAFullDiskKeepsTheEarlierFile();
};

void TestPrint::refusesWithoutAProfile_data()
{
    QTest::addColumn<QString>("emptied");  // a field emptied after Compute, or "" for no Compute
    QTest::newRow("nothing computed") << "";
    QTest::newRow("length emptied") << "txtXL";
    QTest::newRow("control depth emptied") << "txtYCont";
}

void TestPrint::refusesWithoutAProfile()
{
    QFETCH(QString, emptied);
    WindowFixture w;
    if (!emptied.isEmpty()) {
        w.typeWorkedTrapezoid();
        w->Compute();
        w->field(emptied)->clear();
        w.prompts->clear();
    }
    w.item("mnuPrint")->trigger();

    QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::PrintingError()});
    QCOMPARE(
        QString::fromStdString(w.prompts->shown[0].message.text),
        QStringLiteral("You must enter all of the required inputs and calculate a profile before printing."));
    QCOMPARE(w.prompts->printRequests, 0);
    QVERIFY(w.prompts->busyChanges.empty());
}

void TestPrint::cancelEndsSilently()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cancelled.pdf");
    WindowFixture w;
    prepare(w, std::nullopt, pdf);
    w->ToolbarButtonClick(QStringLiteral("Print"));

    QCOMPARE(w.prompts->printRequests, 1);
    QVERIFY(w.prompts->shown.empty());
    QVERIFY(w.prompts->busyChanges.empty());
    QVERIFY(!QFile::exists(pdf));
}

void TestPrint::copiesGoToOneDocument_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("pages");
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("zero counts as one") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
}

void TestPrint::copiesGoToOneDocument()
{
    QFETCH(int, copies);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    WindowFixture w;
    prepare(w, copies, pdf);
    // Edited after the computation: Print asks, and Compute prints the
    // profile of the edited inputs.
    w.field("txtXL")->setText(QStringLiteral("1200"));
    w.prompts->outOfDateAnswers.push_back(OutOfDateAnswer::Compute);
    w.item("mnuPrint")->trigger();
    QCOMPARE(w.prompts->outOfDateQuestions, 1);

    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(w.prompts->busyChanges, (std::vector<bool>{true, false}));
    QCOMPARE(PdfPageCount(pdf), pages);
    const QString text = ToolOutput("pdftotext", {"-layout", pdf, "-"});
    QCOMPARE(text.count(QStringLiteral("STEADY-STATE WATER-SURFACE PROFILE")), pages);
    QCOMPARE(text.count(QStringLiteral("Trapezoidal Channel")), pages);
    QVERIFY(QRegularExpression(R"(Length = 1200\s+Normal Depth = 1\.72\s+XSec Area = 23\.14)")
                .match(text)
                .hasMatch());
    QVERIFY(QRegularExpression(R"(Width = 10\s+Control Depth = 5\.00\s+Control is downstream)")
                .match(text)
                .hasMatch());
    QVERIFY(QRegularExpression(R"(1200\.00\s+3\.82\s+3\.85\s+67\.32\s+1\.49\s+25\.27\s+114\.57)")
                .match(text)
                .hasMatch());
}

void TestPrint::presetsThePdfFileName_data()
{
    QTest::addColumn<QString>("channelName");
    QTest::addColumn<bool>("documentsFolder");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("documents folder") << "Trapezoidal Channel" << true << "Documents/Trapezoidal Channel.pdf";
    QTest::newRow("no documents folder: home") << "Trapezoidal Channel" << false << "Trapezoidal Channel.pdf";
    QTest::newRow("no folders from the name") << "Mill/Race: 2?" << true << "Documents/Mill_Race_ 2_.pdf";
    QTest::newRow("blank name") << "  " << true << "Documents/Profile.pdf";
}

void TestPrint::presetsThePdfFileName()
{
    QFETCH(QString, channelName);
    QFETCH(bool, documentsFolder);
    QFETCH(QString, fileName);
    ScratchHome home;
    if (documentsFolder)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));

    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    w->setChannelName(channelName);
    w->printer().setOutputFormat(QPrinter::PdfFormat);  // as with no printer installed
    QString offered;
    QString docName;
    w.prompts->onPrinter = [&](QPrinter &printer) {
        offered = printer.outputFileName();
        docName = printer.docName();
    };
    w->PrintProfile();  // cancelled

    QCOMPARE(offered, home.path(fileName));
    QCOMPARE(docName, channelName);
}

// Printing the plot to the report's file would replace the report.
void TestPrint::plotAndReportOfferDifferentPdfFiles()
{
    ScratchHome home;
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    w->printer().setOutputFormat(QPrinter::PdfFormat);  // as with no printer installed
    QStringList offered;
    w.prompts->onPrinter = [&](QPrinter &printer) { offered << printer.outputFileName(); };

    w->PrintProfile();  // cancelled
    w.prompts->dialogAnswers.push_back([](QDialog &dialog) {
        auto *plot = qobject_cast<PlotWindow *>(&dialog);
        if (!plot)
            return int(QDialog::Rejected);
        plot->cmdPrint->click();  // cancelled
        plot->cmdClose->click();
        return plot->result();
    });
    w->PlotProfile();
    w->PrintProfile();  // cancelled

    QCOMPARE(offered, (QStringList{home.path("Documents/Trapezoidal Channel.pdf"),
                                   home.path("Documents/Trapezoidal Channel plot.pdf"),
                                   home.path("Documents/Trapezoidal Channel.pdf")}));
    QCOMPARE(w.prompts->printRequests, 3);
}

void TestPrint::failureSaysWhyAndRestoresThePointer()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("missing/report.pdf");
    WindowFixture w;
    prepare(w, 1, pdf);
    w->PrintProfile();

    const Message expected =
        messages::PrintError((QDir::toNativeSeparators(pdf) + ": No such file or directory").toStdString());
    QCOMPARE(w.prompts->messages(), std::vector<Message>{expected});
    QCOMPARE(QString::fromStdString(expected.text),
             "The following error occurred while printing:\r" + pdf + ": No such file or directory");
    QCOMPARE(expected.icon, MessageIcon::Warning);
    QCOMPARE(w.prompts->busyChanges, (std::vector<bool>{true, false}));
    QVERIFY(!w.prompts->busy);
}

void TestPrint::printSetupUsesTheSharedPrinter()
{
    WindowFixture w;
    w.prompts->setupAnswers.push_back(true);
    w.item("mnuPrintSetup")->trigger();
    QCOMPARE(w.prompts->setupRequests, 1);
    QCOMPARE(w.prompts->lastPrinter, &w->printer());
    QVERIFY(w.prompts->shown.empty());

    // The settings chosen there are the ones Print prints on.
    w->printer().setPageOrientation(QPageLayout::Landscape);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("landscape.pdf");
    prepare(w, 1, pdf);
    w->PrintProfile();
    QCOMPARE(w.prompts->lastPrinter, &w->printer());
    QVERIFY(
        ToolOutput("pdfinfo", {pdf}).contains(QRegularExpression(R"(Page size:\s+84[12](\.\d+)? x 595)")));
}

void TestPrint::printToAPdfFileOnAFullDiskKeepsTheEarlierFile()
{
    testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        QSKIP(disk.skipReason().c_str());
    QVERIFY(disk.placeAndFill("report.pdf", "%PDF-1.4 the earlier report"));
    const QString pdf = disk.path("report.pdf");
    WindowFixture w;
    prepare(w, 2, pdf);
    w->PrintProfile();
    QCOMPARE(w.prompts->messages(),
             std::vector<Message>{messages::PrintError((pdf + ": No space left on device").toStdString())});
    QVERIFY(!w.prompts->busy);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 the earlier report"));
}

QTEST_MAIN(TestPrint)
#include "test_print.moc"
