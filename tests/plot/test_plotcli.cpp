// sluvara-cli plot, run as a user runs it: a profile file in, a picture out.
#include "files/floformat.h"
#include "plotfixtures.h"
#include "tests/common/workedprofile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace sluvara;

namespace {

ProfileRecord Profile(int stations)
{
    return testdata::MakeProfile(ChannelShape::Trapezoidal, UnitSystem::SI, "Mill Race",
                                 testdata::SmallTrapezoidInputs(), testdata::SmallTrapezoidOutputs(),
                                 test::MakeTable(stations).stations());
}

struct Run {
    int status;
    QString errors;
};

Run RunCli(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");  // the command chooses offscreen itself
    static QTemporaryDir runtime;  // keeps Qt's notice about it off stderr
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    process.setProcessEnvironment(environment);
    process.start(SLUVARA_CLI, QStringList{"plot"} + arguments);
    if (!process.waitForFinished(60000))
        return {-1, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestPlotCli : public QObject {
    Q_OBJECT
private slots:
    void rendersThePictures();
    void refusals_data();
    void refusals();
};

void TestPlotCli::rendersThePictures()
{
    QTemporaryDir dir;
    const QString flo = dir.filePath("race.flo");
    WriteFile(flo, QByteArray::fromStdString(WriteProfileFile(Profile(31))));

    const QString png = dir.filePath("plot.png");
    const Run run = RunCli({flo, "--output", png, "--size", "640x400"});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.status, 0);
    QImage image;
    QVERIFY(image.load(png));
    QCOMPARE(image.size(), QSize(640, 400));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 50, "the picture is (nearly) blank");

    QCOMPARE(RunCli({flo, "--output", dir.filePath("plot.svg")}).status, 0);
    QFile svg(dir.filePath("plot.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    QVERIFY(svgText.contains("Mill Race"));
    QVERIFY(svgText.contains("Channel Length, m"));
    QVERIFY(svgText.contains("width=\"" + QByteArray::number(qRound(8385 * 96 / 1440.0))));

    // The longitudinal profile, drawn by the same code as the plot window's view.
    QCOMPARE(RunCli({flo, "--output", dir.filePath("profile.svg"), "--view", "profile"}).status, 0);
    QFile profileSvg(dir.filePath("profile.svg"));
    QVERIFY(profileSvg.open(QIODevice::ReadOnly));
    const QByteArray profileText = profileSvg.readAll();
    QVERIFY(profileText.contains("Distance from the control section, m"));
    QVERIFY(profileText.contains("Elevation, m"));
    QVERIFY(profileText.contains("Water surface"));
    QVERIFY(!profileText.contains("Velocity"));
    QCOMPARE(RunCli({flo, "--output", dir.filePath("profile.png"), "--view", "profile", "--size", "700x450"})
                 .status,
             0);
    QImage profileImage;
    QVERIFY(profileImage.load(dir.filePath("profile.png")));
    QCOMPARE(profileImage.size(), QSize(700, 450));
    // The default view is still the graph.
    QCOMPARE(RunCli({flo, "--output", dir.filePath("graph.svg"), "--view", "graph"}).status, 0);
    QFile graphSvg(dir.filePath("graph.svg"));
    QVERIFY(graphSvg.open(QIODevice::ReadOnly));
    QCOMPARE(graphSvg.readAll(), svgText);

    QCOMPARE(RunCli({flo, "--output", dir.filePath("plot.pdf")}).status, 0);
    QFile pdf(dir.filePath("plot.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF-"));
}

void TestPlotCli::refusals_data()
{
    QTest::addColumn<QString>("file");  // in the temporary folder
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errors");  // the start of standard error
    QTest::newRow("no --output") << "good.flo" << QStringList{} << 1
                                 << "sluvara-cli plot: --output is required\n";
    QTest::newRow("unknown picture type")
        << "good.flo" << QStringList{"--output", "p.gif"} << 1
        << "sluvara-cli plot: the picture must be a .png, .svg or .pdf file\n";
    QTest::newRow("bad size") << "good.flo" << QStringList{"--output", "p.png", "--size", "0x10"} << 1
                              << "sluvara-cli plot: --size takes one WxH, each from 1 to 10000 pixels\n";
    QTest::newRow("missing file") << "none.flo" << QStringList{"--output", "p.png"} << 2
                                  << "sluvara-cli plot: cannot read ";
    QTest::newRow("no stations") << "empty.flo" << QStringList{"--output", "p.png"} << 2
                                 << "Plotting Error: You must enter all of the required inputs "
                                    "and calculate a profile before plotting.\n";
    QTest::newRow("not a profile file") << "junk.flo" << QStringList{"--output", "p.png"} << 2 << "";
    QTest::newRow("unknown view") << "good.flo" << QStringList{"--output", "p.png", "--view", "side"} << 1
                                  << "sluvara-cli plot: --view takes one of graph or profile\n";
    QTest::newRow("folder that does not exist")
        << "good.flo" << QStringList{"--output", "no/such/p.png"} << 5 << "sluvara-cli plot: cannot write ";
}

void TestPlotCli::refusals()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, errors);
    QTemporaryDir dir;
    WriteFile(dir.filePath("good.flo"), QByteArray::fromStdString(WriteProfileFile(Profile(31))));
    WriteFile(dir.filePath("empty.flo"), QByteArray::fromStdString(WriteProfileFile(Profile(0))));
    WriteFile(dir.filePath("junk.flo"), "not a profile\r\n");
    for (QString &option : options)
        if (option.contains('.'))
            option = dir.filePath(option);

    const Run run = RunCli(QStringList{dir.filePath(file)} + options);
    QCOMPARE(run.status, status);
    QVERIFY2(run.errors.startsWith(errors), qPrintable(run.errors));
    QVERIFY(!QFile::exists(dir.filePath("p.png")));
}

QTEST_MAIN(TestPlotCli)
#include "test_plotcli.moc"
