// Printing to a real print system: a cupsd of the test's own (a child
// process on a private socket, ended by its pid) with a PDF queue. Skipped
// where cupsd cannot run (not root, or CUPS not installed).
#include "tests/ui/windowtesting.h"

#include "engine/messages.h"
#include "plot/plotwindow.h"
#include "ui/qtuserprompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QtTest>
#include <functional>

#include <unistd.h>

using namespace sluvara;
using sluvara::testing::WindowFixture;

namespace {

const char kQueue[] = "sluvara-pdf";
const char kPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// Runs a CUPS client tool against the test's scheduler; its output, or why not.
bool RunTool(const QString &tool, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        qWarning() << tool << arguments << process.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

}  // namespace

class TestCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aRejectedJobShowsPrintErrorWithTheReason();
    void thePaperChosenInPrintSetupIsPrinted();
    void thePaperRoundTripsThroughBothDialogs();
    void aStoppedSchedulerShowsPrintError();

private:
    void startScheduler();
    void stopScheduler();
    QString spooledJob() const;

    QTemporaryDir m_root;
    QProcess m_cupsd;
    QString m_skip;
};

void TestCups::initTestCase()
{
    if (::geteuid() != 0)
        m_skip = "a private cupsd needs root";
    else if (!QFile::exists("/usr/sbin/cupsd") || !QFile::exists(kPpd))
        m_skip = "cups and printer-driver-cups-pdf are not installed";
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    startScheduler();
    QVERIFY2(m_cupsd.state() == QProcess::Running, "cupsd did not start");
    QVERIFY(RunTool("lpadmin",
                    {"-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", kPpd, "-o", "media=iso_a4_210x297mm"}));
    // Jobs stay in the spool, where the test can read what was sent.
    QVERIFY(RunTool("cupsdisable", {kQueue}));
}

void TestCups::startScheduler()
{
    QVERIFY(m_root.isValid());
    const QString root = m_root.path();
    for (const char *folder : {"spool", "cache", "state", "log", "tmp", "ppd"})
        QVERIFY(QDir(root).mkpath(folder));
    const QString socket = root + "/cups.sock";
    QFile conf(root + "/cupsd.conf");
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(
        ("Listen " + socket +
         "\n"
         "LogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
         "PreserveJobFiles Yes\n"
         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n")
            .toUtf8());
    conf.close();
    QFile files(root + "/cups-files.conf");
    QVERIFY(files.open(QIODevice::WriteOnly));
    files.write(("ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root +
                 "/cache\nStateDir " + root + "/state\nTempDir " + root + "/tmp\nErrorLog " + root +
                 "/log/error_log\nAccessLog " + root + "/log/access_log\nPageLog " + root +
                 "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                    .toUtf8());
    files.close();

    // Every libcups call of this process and of the tools goes to this scheduler.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_cupsd.start("/usr/sbin/cupsd", {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
    QVERIFY(m_cupsd.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket) || m_cupsd.state() != QProcess::Running, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(RunTool("lpstat", {"-r"}), 10000);
}

void TestCups::stopScheduler()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate();  // SIGTERM to the scheduler's own pid
    if (!m_cupsd.waitForFinished(10000))
        m_cupsd.kill();
    m_cupsd.waitForFinished(5000);
}

void TestCups::cleanupTestCase()
{
    stopScheduler();
}

// The document file of the last job in the spool.
QString TestCups::spooledJob() const
{
    QStringList jobs = QDir(m_root.filePath("spool")).entryList({"d*"}, QDir::Files, QDir::Name);
    return jobs.isEmpty() ? QString() : m_root.filePath("spool/" + jobs.last());
}

void TestCups::aRejectedJobShowsPrintErrorWithTheReason()
{
    QVERIFY(RunTool("cupsreject", {kQueue}));
    struct AcceptAgain {
        ~AcceptAgain() { RunTool("cupsaccept", {kQueue}); }
    } acceptAgain;
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    w.prompts->clear();
    w.prompts->onPrinter = [](QPrinter &printer) { printer.setPrinterName(kQueue); };
    // libcups words the reason in the user's language.
    const bool english =
        QLocale::system().language() == QLocale::C || QLocale::system().language() == QLocale::English;
    const auto expectRefusal = [&] {
        QCOMPARE(w.prompts->shown.size(), std::size_t(1));
        const Message &shown = w.prompts->shown[0].message;
        QCOMPARE(shown.title, std::string("Print Error"));
        QCOMPARE(shown.icon, MessageIcon::Warning);
        if (english)
            QCOMPARE(shown, messages::PrintError("Destination \"sluvara-pdf\" is not accepting jobs."));
        else
            QVERIFY(QString::fromStdString(shown.text).contains("sluvara-pdf"));
    };

    w.prompts->printAnswers.push_back(1);
    w->PrintProfile();
    QCOMPARE(w->printer().outputFormat(), QPrinter::NativeFormat);
    expectRefusal();
    QVERIFY(!w.prompts->busy);

    // The plot's Print says the same.
    w.prompts->clear();
    w.prompts->printAnswers.push_back(1);
    w.prompts->dialogAnswers.push_back([](QDialog &dialog) {
        auto *plot = qobject_cast<PlotWindow *>(&dialog);
        if (plot) {
            plot->show();
            plot->cmdPrint->click();
            plot->cmdClose->click();
        }
        return int(QDialog::Rejected);
    });
    w->PlotProfile();
    expectRefusal();
    QVERIFY(RunTool("cupsaccept", {kQueue}));

    // Accepted again, both print without a word.
    w.prompts->clear();
    w.prompts->printAnswers.push_back(1);
    w->PrintProfile();
    QVERIFY(w.prompts->shown.empty());
}

void TestCups::thePaperChosenInPrintSetupIsPrinted()
{
    // Print Setup chose Letter, landscape, on the queue whose default is A4;
    // then the real print dialog opens and is accepted as it stands.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(kQueue);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
    QTimer accept;
    connect(&accept, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    accept.start(50);
    QtUserPrompts prompts;
    const std::optional<int> copies = prompts.choosePrint(printer);
    accept.stop();
    QCOMPARE(copies, std::optional<int>(1));
    QVERIFY(QPageSize(printer.pageLayout().pageSize()).isEquivalentTo(QPageSize(QPageSize::Letter)));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // And the job CUPS received is on Letter paper.
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    w.prompts->clear();
    w.prompts->onPrinter = [&](QPrinter &shared) {
        shared.setPrinterName(kQueue);
        shared.setPageLayout(printer.pageLayout());
    };
    w.prompts->printAnswers.push_back(1);
    const QString before = spooledJob();
    w->PrintProfile();
    QVERIFY2(w.prompts->shown.empty(),
             w.prompts->shown.empty() ? "" : w.prompts->shown[0].message.text.c_str());
    QTRY_VERIFY_WITH_TIMEOUT(spooledJob() != before, 10000);
    QString info;
    QVERIFY(RunTool("pdfinfo", {spooledJob()}, &info));
    QVERIFY2(info.contains("792 x 612 pts") || info.contains("612 x 792 pts"), qPrintable(info));
}

namespace {

// The paper a dialog's page settings show, as the queue names it.
QString PaperShown(QDialog &dialog)
{
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    return combo ? combo->currentText() : QString();
}

// Picks `paper` in a dialog's page settings, as a user would.
void PickPaper(QDialog &dialog, QPageSize::PageSizeId paper)
{
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    QVERIFY(combo);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).value<QPageSize>().key() == QPageSize(paper).key())
            combo->setCurrentIndex(i);
    QCOMPARE(combo->currentData().value<QPageSize>().id(), paper);
}

// Runs `act` on the next modal dialog once it is open.
void OnNextDialog(QDialog *current, std::function<void(QDialog &)> act)
{
    QTimer::singleShot(50, [current, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == current)
            return OnNextDialog(current, act);
        act(*dialog);
    });
}

}  // namespace

// Print Setup and the print dialog's Properties both open on the paper the
// printer holds (not the queue's default, A4), and what the user picks in
// either, the queue's default included, is what the next job prints on.
void TestCups::thePaperRoundTripsThroughBothDialogs()
{
    struct Case {
        const char *name;
        bool setup;  // Print Setup, else the print dialog's Properties
        std::optional<QPageSize::PageSizeId> pick;  // nullopt: the Properties are cancelled
        QPageSize::PageSizeId printed;
    };
    const Case cases[] = {
        {"Print Setup, as it stands", true, QPageSize::Letter, QPageSize::Letter},
        {"Print Setup, A4 picked", true, QPageSize::A4, QPageSize::A4},
        {"Properties, as they stand", false, QPageSize::Letter, QPageSize::Letter},
        {"Properties, A4 picked", false, QPageSize::A4, QPageSize::A4},
        {"Properties, cancelled", false, std::nullopt, QPageSize::Letter},
    };
    for (const Case &c : cases) {
        qInfo() << c.name;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(kQueue);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        QtUserPrompts prompts;
        // The queue's own entry of that size (cups-pdf lists Letter as "ANSI A" first).
        const QString held = printer.pageLayout().pageSize().name();
        QStringList shown;
        const auto answerPageSettings = [&](QDialog &page) {
            shown << PaperShown(page);
            if (!c.pick)
                return page.reject();
            PickPaper(page, *c.pick);
            page.accept();
        };
        if (c.setup) {
            OnNextDialog(nullptr, answerPageSettings);
            QVERIFY(prompts.choosePrinterSetup(printer));
        } else {
            OnNextDialog(nullptr, [&](QDialog &print) {
                auto *properties = print.findChild<QPushButton *>(QStringLiteral("properties"));
                QVERIFY(properties);
                OnNextDialog(&print, answerPageSettings);
                properties->click();
                print.accept();
            });
            QCOMPARE(prompts.choosePrint(printer), std::optional<int>(1));
        }
        QCOMPARE(shown, QStringList{held});
        QCOMPARE(printer.pageLayout().pageSize().id(), c.printed);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        // Print Setup opens again on it.
        shown.clear();
        OnNextDialog(nullptr, [&](QDialog &page) {
            shown << PaperShown(page);
            page.reject();
        });
        QVERIFY(!prompts.choosePrinterSetup(printer));
        QCOMPARE(shown, QStringList{printer.pageLayout().pageSize().name()});
    }
}

void TestCups::aStoppedSchedulerShowsPrintError()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    w.prompts->clear();
    // The scheduler goes away while the print dialog is open.
    w.prompts->onPrinter = [this](QPrinter &printer) {
        printer.setPrinterName(kQueue);
        stopScheduler();
    };
    w.prompts->printAnswers.push_back(1);
    w->PrintProfile();
    QCOMPARE(w.prompts->shown.size(), std::size_t(1));
    const Message &shown = w.prompts->shown[0].message;
    QCOMPARE(shown.title, std::string("Print Error"));
    const std::string start = "The following error occurred while printing:\r";
    QCOMPARE(shown.text.substr(0, start.size()), start);
    QVERIFY(shown.text.size() > start.size());
}

QTEST_MAIN(TestCups)
#include "test_cups.moc"
