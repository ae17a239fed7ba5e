// The window's Compute and `sluvara-cli compute` are one computation: for each
// case the window shows, saves and says what the command line writes, the
// refusals and a computation that stops part way included.
#include "tests/ui/windowtesting.h"

#include "files/profileformats.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace sluvara;
using sluvara::testing::WindowFixture;

namespace {

const char *const kShapeNames[] = {"", "trapezoidal", "circular", "u-shaped", "elongated-circular"};

struct CliRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The seven texts as compute takes them; an empty control depth or side is
// left out, as a user of the command line would.
CliRun RunCompute(int shape, bool si, const QStringList &texts, const char *format)
{
    QStringList args{"compute", "--shape", kShapeNames[shape], "--units", si ? "si" : "english"};
    const char *options[] = {"--length", "--discharge",     "--diameter", "--n",
                             "--slope",  "--control-depth", "--side"};
    for (int i = 0; i < 7; ++i)
        if (i < 5 || !texts[i].isEmpty())
            args << QStringLiteral("%1=%2").arg(QLatin1String(options[i]), texts[i]);
    args << "--format" << format;
    QProcess cli;
    cli.start(QStringLiteral(SLUVARA_CLI), args);
    CliRun run;
    if (!cli.waitForFinished())
        return run;
    run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

// A message as the command line prints it: "Title: text", each carriage
// return a line break.
QByteArray PrintedMessage(const Message &message)
{
    QByteArray text = QByteArray::fromStdString(message.title + ": " + message.text);
    text.replace('\r', '\n');
    return text;
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

class TestSameCase : public QObject {
    Q_OBJECT
private slots:
    void windowAndCommandLineAgree_data();
    void windowAndCommandLineAgree();
};

void TestSameCase::windowAndCommandLineAgree_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QStringList>("texts");  // the seven fields in tab order
    QTest::addColumn<int>("status");  // compute's: 0 computed, 2 refused, 3 failed

    QTest::newRow("worked trapezoid")
        << 1 << false << QStringList{"1000", "100", "10", "0.013", "0.001", "5", "2"} << 0;
    QTest::newRow("steep, critical depth written back")
        << 1 << false << QStringList{"100", "100", "10", "0.013", "0.02", "", "2"} << 0;
    QTest::newRow("rectangle in SI, empty side shown as 0")
        << 1 << true << QStringList{" 300", "5", "3", "0.015", "2e-3", "1", ""} << 0;
    QTest::newRow("adverse slope") << 1 << false
                                   << QStringList{"500", "50", "8", "0.015", "-0.002", "4", "1.5"} << 0;
    QTest::newRow("circular, side ignored")
        << 2 << false << QStringList{"500", "10", "3", "0.013", "0.005", "", "7"} << 0;
    QTest::newRow("pipe full at normal depth")
        << 2 << false << QStringList{"5000", "60", "3", "0.013", "0.001", "2.9", ""} << 0;
    QTest::newRow("u-shaped in SI") << 3 << true << QStringList{"200", "2", "1.5", "0.013", "0.01", "0.3", ""}
                                    << 0;
    QTest::newRow("elongated, empty side height")
        << 4 << false << QStringList{"400", "20", "3", "0.013", "0.004", "0", ""} << 0;
    // The computation stops part way: the station being written keeps its cells.
    QTest::newRow("control depth above the pipe")
        << 2 << false << QStringList{"1000", "10", "2", "0.013", "0.005", "3", ""} << 3;
    QTest::newRow("control depth beyond any area")
        << 1 << false << QStringList{"1000", "100", "10", "0.013", "0.001", "1e30", "2"} << 3;
    QTest::newRow("negative width, rectangle")
        << 1 << false << QStringList{"1000", "100", "-10", "0.013", "0.001", "", ""} << 3;
    // Refused before anything is cleared.
    QTest::newRow("length a partial entry")
        << 1 << false << QStringList{".", "100", "10", "0.013", "0.001", "5", "2"} << 2;
    QTest::newRow("n zero in single precision")
        << 3 << false << QStringList{"100", "100", "10", "1E-50", "0.001", "5", ""} << 2;
    QTest::newRow("slope a minus sign")
        << 1 << false << QStringList{"1000", "100", "10", "0.013", "-", "5", "2"} << 2;
    QTest::newRow("discharge beyond single precision")
        << 4 << true << QStringList{"1000", "1E39", "10", "0.013", "0.001", "5", "1"} << 2;
}

void TestSameCase::windowAndCommandLineAgree()
{
    QFETCH(int, shape);
    QFETCH(bool, si);
    QFETCH(QStringList, texts);
    QFETCH(int, status);

    WindowFixture w;
    w->ChooseChannelType(shape);
    w->setUnits(si ? UnitSystem::SI : UnitSystem::English);
    w.type(qPrintable(texts[0]), qPrintable(texts[1]), qPrintable(texts[2]), qPrintable(texts[3]),
           qPrintable(texts[4]), qPrintable(texts[5]), qPrintable(texts[6]));
    QCOMPARE(testing::FieldList(w->fieldTexts()), texts);  // every text passed as typed
    w->Compute();
    const std::vector<Message> said = w.prompts->messages();

    const CliRun text = RunCompute(shape, si, texts, "text");
    QCOMPARE(text.status, status);
    // The one message, first on standard error (which may say more after it).
    QCOMPARE(said.size(), status == 0 ? std::size_t{0} : std::size_t{1});
    if (said.empty())
        QCOMPARE(text.err, QByteArray());
    else
        QVERIFY2(text.err.startsWith(PrintedMessage(said.front())), text.err.constData());

    const ProfileRecord shown = w->DisplayedProfile();
    if (status == 2) {
        // Nothing written on either side; the window keeps its empty table.
        QCOMPARE(text.out, QByteArray());
        QCOMPARE(testing::FieldList(shown.inputs), texts);
        QCOMPARE(shown.outputs, ProfileOutputs{});
        QVERIFY(shown.rows.empty());
        return;
    }
    QCOMPARE(text.out, QByteArray::fromStdString(ProfileText(shown)));

    // Save writes what compute --format flo writes, or both refuse alike.
    QTemporaryDir dir;
    const QString path = dir.filePath("case.flo");
    w.prompts->shown.clear();
    w.prompts->savePaths.push_back(path);
    w->SaveProfile();
    const CliRun flo = RunCompute(shape, si, texts, "flo");
    QCOMPARE(flo.status, status);
    if (shown.rows.empty()) {
        QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::SavingError()});
        QVERIFY(flo.err.endsWith(PrintedMessage(messages::SavingError()) + '\n'));
        QCOMPARE(flo.out, QByteArray());
    } else {
        QVERIFY(w.prompts->shown.empty());
        QCOMPARE(Bytes(path), flo.out);
    }
}

QTEST_MAIN(TestSameCase)
#include "test_samecase.moc"
