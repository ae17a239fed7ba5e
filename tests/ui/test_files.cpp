// Save and Open of the main window: what is written, what comes back, and
// what each failure leaves on screen.
#include "tests/ui/windowtesting.h"

#include "engine/messages.h"
#include "files/floformat.h"
#include "tests/common/fulldisk.h"
#include "ui/qtuserprompts.h"
#include "ui/windowmessages.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

using namespace sluvara;
using sluvara::testing::WindowFixture;

namespace {

const char *const kFieldNames[] = {"txtXL", "txtQ", "txtD", "txtRN", "txtSO", "txtYCont", "txtSlope"};

QStringList FieldTextsOf(WindowFixture &w)
{
    QStringList texts;
    for (const char *name : kFieldNames)
        texts << w.field(name)->text();
    return texts;
}

QStringList LabelsOf(WindowFixture &w)
{
    QStringList texts;
    for (const char *name :
         {"lblNormalDepth", "lblNormalArea", "lblCriticalDepth", "lblCriticalArea", "lblControl"})
        texts << w.label(name)->text();
    return texts;
}

QList<QStringList> TableOf(WindowFixture &w)
{
    QList<QStringList> rows;
    for (int row = 1; row < ProfileTable::kRows; ++row)
        rows << w.row(row);
    return rows;
}

bool TableIsEmpty(WindowFixture &w)
{
    for (int row = 1; row < ProfileTable::kRows; ++row)
        for (int column = 0; column < ProfileTable::kColumns; ++column)
            if (!w.cell(row, column).isEmpty())
                return false;
    return true;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A window with a computed elongated circular profile in SI named "Before".
void ComputeBefore(WindowFixture &w)
{
    w->ChooseChannelType(4);
    w->setUnits(UnitSystem::SI);
    w->setChannelName(QStringLiteral("Before"));
    w.type("400", "2", "1.2", "0.014", "0.001", "1.1", "0.6");
    w->Compute();
    QVERIFY(!w->IsProfileMissing());
    w.prompts->clear();
}

}  // namespace

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void saveThenOpenRestoresEveryControl_data();
    void saveThenOpenRestoresEveryControl();
    void saveWritesTheDisplayedProfileAndChangesNothing();
    void saveWithoutAProfileIsRefused();
    void cancelledDialogsDoNothing();
    void fileNameIsRememberedBetweenTheDialogs();
    void failedSaveKeepsWhatWasThere_data();
    void failedSaveKeepsWhatWasThere();
    void openFailures_data();
    void openFailures();
    void openWithHeadingOnlyGivesAnEmptyTable();
    void fileDialogsTakeAnyNameInAnExistingFolder();
    void saveOnAFullDiskSaysWhyAndKeepsTheEarlierFile();
    void numbersSaveAndReopenTheSameInEveryLocale();
    void openOfAFileCutShortOrEndlessIsRefused();

private:
    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    QString folder() const { return m_dir->path(); }
    std::unique_ptr<QTemporaryDir> m_dir;  // a fresh one for every test
};

void TestFiles::saveThenOpenRestoresEveryControl_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("reopened");  // the fields after Open; "(kept)" for the hidden side
    QTest::addColumn<QString>("sidesLabel");

    QTest::newRow("trapezoidal, English, name with comma and blanks")
        << 1 << false << QStringLiteral("  Culvert, 3rd St.") << testing::FieldList(testdata::WorkedInputs())
        << testing::FieldList(testdata::WorkedInputs()) << "Side Slope, m";
    QTest::newRow("trapezoidal, adverse slope, empty side")
        << 1 << false << QStringLiteral("Trapezoidal Channel")
        << QStringList{"500", "40", "6", "0.02", "-0.001", "2", ""}
        << QStringList{"500", "40", "6", "0.02", "-0.001", "2", "0"} << "Side Slope, m";
    QTest::newRow("circular, SI, .013, non-ASCII name")
        << 2 << true << QStringLiteral("Ca\u00f1on \u20ac")
        << QStringList{"300", "0.5", "0.9", ".013", "0.002", "0.7", ""}
        << QStringList{"300", "0.5", "0.9", "0.013", "0.002", "0.70", "(kept)"} << "Side Slope, m";
    QTest::newRow("U-shaped, English, control depth from critical")
        << 3 << false << QStringLiteral("U-shaped Channel")
        << QStringList{"250", "12", "3", "0.015", "0.0005", "", ""}
        << QStringList{"250", "12", "3", "0.015", "0.0005", "1.10", "(kept)"} << "Side Slope, m";
    QTest::newRow("elongated circular, SI, opened while English")
        << 4 << true << QStringLiteral("Elongated Circular Channel")
        << QStringList{"400", "2", "1.2", "0.014", "0.001", "1.1", "0.6"}
        << QStringList{"400", "2", "1.2", "0.014", "0.001", "1.1", "0.6"} << "Side Height, m";
}

void TestFiles::saveThenOpenRestoresEveryControl()
{
    QFETCH(int, shape);
    QFETCH(bool, si);
    QFETCH(QString, name);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, reopened);
    QFETCH(QString, sidesLabel);

    WindowFixture saved;
    saved->ChooseChannelType(shape);
    saved->setUnits(si ? UnitSystem::SI : UnitSystem::English);
    saved->setChannelName(name);
    for (int i = 0; i < 7; ++i)
        saved.field(kFieldNames[i])->setText(typed[i]);
    saved->Compute();
    QVERIFY(saved.prompts->shown.empty());
    const QString file = path("profile.flo");
    saved.prompts->savePaths.push_back(file);
    saved->SaveProfile();
    QVERIFY(saved.prompts->shown.empty());

    // Another window, in another state: English, trapezoidal, a side text.
    WindowFixture opened;
    opened->ChooseChannelType(1);
    opened.type("1", "1", "1", "1", "1", "1", "9");
    opened.prompts->openPaths.push_back(file);
    opened->OpenProfile();

    QVERIFY(opened.prompts->shown.empty());
    QCOMPARE(opened.prompts->busyChanges, (std::vector<bool>{true, false}));
    QCOMPARE(static_cast<int>(opened->currentShape()), shape);
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(opened.item(qPrintable(QStringLiteral("mnuChannelType(%1)").arg(i)))->isChecked(),
                 i == shape);
    QCOMPARE(opened.item("mnuSI")->isChecked(), si);
    QCOMPARE(opened.item("mnuEnglish")->isChecked(), !si);
    QCOMPARE(opened->channelName(), name);
    QCOMPARE(opened->windowTitle(), QStringLiteral("Sluvara 1.0a - ") + name);
    QVERIFY(!opened.captionTimer()->isActive());

    QStringList expected = reopened;
    if (expected[6] == "(kept)")
        expected[6] = "9";
    QCOMPARE(FieldTextsOf(opened), expected);
    QCOMPARE(opened.label("lblSides")->text(), sidesLabel);
    QCOMPARE(opened.field("txtSlope")->isVisibleTo(opened.window.get()), shape == 1 || shape == 4);
    QCOMPARE(opened.label("lblDiamWidth")->text(), QLatin1String(shape == 1 ? "Width" : "Diameter"));
    QCOMPARE(LabelsOf(opened), LabelsOf(saved));
    QCOMPARE(TableOf(opened), TableOf(saved));
    QVERIFY(!opened->IsProfileMissing());

    // Saving the opened profile writes the same file, but for the control
    // depth of the open channels that Open gives back without its zeros.
    const QString again = path("again.flo");
    opened.prompts->savePaths.push_back(again);
    opened->SaveProfile();
    QVERIFY(opened.prompts->shown.empty());
    ProfileRecord expectedRecord = saved->DisplayedProfile();
    std::string *inputs[] = {&expectedRecord.inputs.length,
                             &expectedRecord.inputs.discharge,
                             &expectedRecord.inputs.diameterOrWidth,
                             &expectedRecord.inputs.manningsN,
                             &expectedRecord.inputs.invertSlope,
                             &expectedRecord.inputs.controlDepth,
                             &expectedRecord.inputs.side};
    for (int i = 0; i < 7; ++i)
        if (reopened[i] != "(kept)")
            *inputs[i] = reopened[i].toStdString();
    QCOMPARE(ReadAll(again), QByteArray::fromStdString(WriteProfileFile(expectedRecord)));

    // Compute works on it at once and gives what a second Compute gives in
    // the saved window (a control depth the first Compute found is shown
    // rounded, and the next one starts from that).
    opened->Compute();
    saved->Compute();
    QVERIFY(opened.prompts->shown.empty());
    QCOMPARE(LabelsOf(opened), LabelsOf(saved));
    QCOMPARE(TableOf(opened), TableOf(saved));
}

void TestFiles::saveWritesTheDisplayedProfileAndChangesNothing()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    w.prompts->clear();
    const ProfileRecord before = w->DisplayedProfile();
    const QString title = w->windowTitle();

    const QString file = path("worked.flo");
    WriteAll(file, "an older profile");
    w.prompts->savePaths.push_back(file);
    w->SaveProfile();

    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(w.prompts->busyChanges, (std::vector<bool>{true, false}));
    QCOMPARE(ReadAll(file), QByteArray::fromStdString(WriteProfileFile(before)));
    QVERIFY(ReadAll(file).startsWith("TRAPEZOIDAL CHANNEL\r\nEnglish Units\r\nTrapezoidal Channel\r\n"));
    QVERIFY(w->DisplayedProfile() == before);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"worked.flo"});
}

void TestFiles::saveWithoutAProfileIsRefused()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();  // inputs, but nothing computed
    w.prompts->savePaths.push_back(path("never.flo"));
    w->SaveProfile();

    QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::SavingError()});
    QCOMPARE(w.prompts->shown[0].message.text,
             std::string("You must enter all of the required inputs and calculate a profile before saving."));
    QCOMPARE(w.prompts->shown[0].message.icon, MessageIcon::Information);
    QVERIFY(w.prompts->saveRequests.empty());
    QVERIFY(w.prompts->busyChanges.empty());
    QVERIFY(!QFile::exists(path("never.flo")));
}

void TestFiles::cancelledDialogsDoNothing()
{
    WindowFixture w;
    ComputeBefore(w);
    const ProfileRecord before = w->DisplayedProfile();

    w->SaveProfile();  // empty answer queues: both dialogs are cancelled
    w->OpenProfile();

    QCOMPARE(w.prompts->saveRequests.size(), std::size_t(1));
    QCOMPARE(w.prompts->openRequests.size(), std::size_t(1));
    QVERIFY(w.prompts->shown.empty());
    QVERIFY(w.prompts->busyChanges.empty());
    QVERIFY(w->DisplayedProfile() == before);
    QVERIFY(QDir(folder()).isEmpty());
}

void TestFiles::fileNameIsRememberedBetweenTheDialogs()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();

    const QString first = path("first.flo");
    const QString second = path("second.flo");
    w.prompts->savePaths.push_back(first);
    w->SaveProfile();
    w.prompts->openPaths.push_back(second);  // does not exist: refused, but the name stays
    w->OpenProfile();
    w->OpenProfile();  // cancelled
    w.typeWorkedTrapezoid();
    w->Compute();
    w->SaveProfile();  // cancelled

    QCOMPARE(w.prompts->saveRequests, (std::vector<QString>{QString(), second}));
    QCOMPARE(w.prompts->openRequests, (std::vector<QString>{first, second}));
}

void TestFiles::failedSaveKeepsWhatWasThere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");  // empty: any description
    QTest::newRow("missing folder") << "missing/p.flo"
                                    << "No such file or directory";
    QTest::newRow("a folder of that name") << "folder.flo" << QString();
    QTest::newRow("a FIFO") << "pipe.flo"
                            << "Is a named pipe (FIFO)";
}

void TestFiles::failedSaveKeepsWhatWasThere()
{
    QFETCH(QString, name);
    QFETCH(QString, description);

    QVERIFY(QDir(folder()).mkdir("folder.flo"));
    WriteAll(path("folder.flo/inside.flo"), "kept");
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.flo")).constData(), 0600),
             0);  // no reader: never waited for
    const QStringList entriesBefore = QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    w.prompts->clear();
    const ProfileRecord before = w->DisplayedProfile();
    w.prompts->savePaths.push_back(m_dir->filePath(name));
    w->SaveProfile();

    QCOMPARE(w.prompts->shown.size(), std::size_t(1));
    const Message &shown = w.prompts->shown[0].message;
    QCOMPARE(shown.title, std::string("Save Error"));
    QCOMPARE(shown.icon, MessageIcon::Warning);
    const std::string start = "The following error occurred:\r";
    QCOMPARE(shown.text.substr(0, start.size()), start);
    QVERIFY(shown.text.size() > start.size());
    if (!description.isEmpty())
        QCOMPARE(shown.text, start + description.toStdString());
    QVERIFY(!w.prompts->shown[0].busy);  // the normal pointer is back before the message
    QCOMPARE(w.prompts->busyChanges, (std::vector<bool>{true, false}));

    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entriesBefore);
    QCOMPARE(ReadAll(path("folder.flo/inside.flo")), QByteArray("kept"));
    QVERIFY(w->DisplayedProfile() == before);
}

void TestFiles::openFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");  // "(none)": no such file, "(folder)": a folder, "(fifo)": a FIFO
    QTest::addColumn<bool>("unknownType");
    QTest::addColumn<int>("shapeAfter");
    QTest::addColumn<bool>("siAfter");
    QTest::addColumn<QString>("captionAfter");

    const QByteArray good = [] {
        ProfileRecord p;
        p.shape = ChannelShape::Circular;
        p.units = UnitSystem::English;
        p.channelName = "My Pipe";
        p.inputs = {"300", "0.5", "0.9", "0.013", "0.002", "0.70", ""};
        p.outputs = {"0.51", "0.37", "0.41", "0.28", "downstream"};
        p.rows = {{"0.00", "0.70", "0.75", "0.53", "0.94", "0.73", "0.20"}};
        return QByteArray::fromStdString(WriteProfileFile(p));
    }();
    const QList<QByteArray> lines = good.split('\n');
    auto firstLines = [&](int count) { return lines.mid(0, count).join('\n') + '\n'; };
    QByteArray fiftyRows = firstLines(9);
    for (int i = 0; i < 50; ++i)
        fiftyRows += QByteArray::number(i) + " 1 2 3 4 5 6\r\n";

    const QString before = QStringLiteral("Sluvara 1.0a - Before");
    const QString pipe = QStringLiteral("Sluvara 1.0a - My Pipe");
    QTest::newRow("mixed-case keyword")
        << QByteArray(good).replace("CIRCULAR CHANNEL", "Circular Channel") << true << 4 << true << before;
    QTest::newRow("empty first line") << QByteArray("\r\n") + good << true << 4 << true << before;
    QTest::newRow("empty file") << QByteArray() << false << 4 << true << before;
    QTest::newRow("no such file") << QByteArray("(none)") << false << 4 << true << before;
    QTest::newRow("a folder") << QByteArray("(folder)") << false << 4 << true << before;
    QTest::newRow("a FIFO with no writer") << QByteArray("(fifo)") << false << 4 << true << before;
    QTest::newRow("keyword only") << firstLines(1) << false << 2 << true
                                  << QStringLiteral("Sluvara 1.0a - Circular Channel");
    QTest::newRow("ends after the units")
        << firstLines(2) << false << 2 << false << QStringLiteral("Sluvara 1.0a - Circular Channel");
    QTest::newRow("ends after the name") << firstLines(3) << false << 2 << false << pipe;
    QTest::newRow("input not a number")
        << QByteArray(good).replace("0.002 ", "0.0x2 ") << false << 2 << false << pipe;
    QTest::newRow("ends before the heading") << firstLines(8) << false << 2 << false << pipe;
    QTest::newRow("short last row") << QByteArray(good).replace("0.73          0.20", "0.73") << false << 2
                                    << false << pipe;
    QTest::newRow("fifty rows") << fiftyRows << false << 2 << false << pipe;
}

void TestFiles::openFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unknownType);
    QFETCH(int, shapeAfter);
    QFETCH(bool, siAfter);
    QFETCH(QString, captionAfter);

    QString file = path("bad.flo");
    if (bytes == "(folder)")
        file = folder();
    else if (bytes == "(fifo)")
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (bytes != "(none)")
        WriteAll(file, bytes);

    WindowFixture w;
    ComputeBefore(w);
    w.prompts->openPaths.push_back(file);
    w->OpenProfile();

    const Message expected = unknownType ? messages::FileOpenUnknownType() : messages::FileOpenGeneral();
    QCOMPARE(w.prompts->messages(), std::vector<Message>{expected});
    QCOMPARE(expected.icon, MessageIcon::Warning);
    // The unknown type is told with the busy pointer still on, the rest after it is gone.
    QCOMPARE(w.prompts->shown[0].busy, unknownType);
    QCOMPARE(w.prompts->busyChanges, (std::vector<bool>{true, false}));

    QCOMPARE(static_cast<int>(w->currentShape()), shapeAfter);
    QCOMPARE(w.item("mnuSI")->isChecked(), siAfter);
    QCOMPARE(w->windowTitle(), captionAfter);
    // New Profile ran: inputs, outputs and table are empty.
    QCOMPARE(FieldTextsOf(w), QStringList(7, QString()));
    QCOMPARE(LabelsOf(w), QStringList(5, QString()));
    QVERIFY(TableIsEmpty(w));
    QCOMPARE(w.cell(0, 0), QStringLiteral("Distance"));
}

void TestFiles::openWithHeadingOnlyGivesAnEmptyTable()
{
    ProfileRecord p;
    p.shape = ChannelShape::Trapezoidal;
    p.channelName = "No rows";
    p.inputs = {".5", "1", "2", "0.013", "0.001", "2.00", ""};
    p.outputs = {"0", "----", "1.5", "2", "upstream"};
    const QString file = path("norows.flo");
    WriteAll(file, QByteArray::fromStdString(WriteProfileFile(p)));

    WindowFixture w;
    ComputeBefore(w);
    w.prompts->openPaths.push_back(file);
    w->OpenProfile();

    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(FieldTextsOf(w), (QStringList{"0.5", "1", "2", "0.013", "0.001", "2", "0"}));
    QCOMPARE(LabelsOf(w), (QStringList{"----", "----", "1.50", "2.00", "upstream"}));
    QVERIFY(TableIsEmpty(w));
    QVERIFY(w->IsProfileMissing());
}

// The real dialogs, driven without exec(): Open takes a name that does not
// exist yet (Open itself refuses it later), and neither dialog takes a name
// whose folder is missing.
void TestFiles::fileDialogsTakeAnyNameInAnExistingFolder()
{
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("sub")));
    struct Case {
        const char *typed;
        QString chosen;  // empty: refused
        QString missing;  // the folder named in the refusal
    };
    const Case cases[] = {
        {"fresh", path("fresh.flo"), {}},
        {"sub/fresh.flo", path("sub/fresh.flo"), {}},
        {"nowhere/fresh", {}, path("nowhere")},
        {"nowhere/deeper/fresh.flo", {}, path("nowhere/deeper")},
    };
    for (bool save : {true, false}) {
        for (const Case &c : cases) {
            const QString label = QStringLiteral("%1 %2").arg(save ? "save" : "open", c.typed);
            std::vector<Message> refusals;
            auto dialog = QtUserPrompts::makeFileDialog(
                save, path("last.flo"), nullptr, [&refusals](const Message &m) { refusals.push_back(m); });
            QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
            QSignalSpy accepted(dialog.get(), &QDialog::accepted);
            dialog->selectFile(QLatin1String(c.typed));
            QMetaObject::invokeMethod(dialog.get(), "accept");  // as the Open/Save button does

            if (c.chosen.isEmpty()) {
                QVERIFY2(accepted.isEmpty(), qPrintable(label));
                QCOMPARE(refusals.size(), std::size_t{1});
                QCOMPARE(refusals[0],
                         messages::FolderNotFound(dialog->windowTitle().toStdString(),
                                                  QDir::toNativeSeparators(c.missing).toStdString()));
                QCOMPARE(
                    refusals[0].text.substr(refusals[0].text.find('\r')),
                    std::string("\rFolder not found.\rPlease verify the correct folder name was given."));
            } else {
                QVERIFY2(!accepted.isEmpty(), qPrintable(label));
                QVERIFY(refusals.empty());
                QCOMPARE(dialog->selectedFiles(), QStringList{c.chosen});
            }
        }
    }
}

void TestFiles::saveOnAFullDiskSaysWhyAndKeepsTheEarlierFile()
{
    testfs::FullDisk disk;
    if (!disk.skipReason().empty())
        QSKIP(disk.skipReason().c_str());
    const QByteArray earlier = "TRAPEZOIDAL CHANNEL\r\nEnglish Units\r\nEarlier\r\n";
    QVERIFY(disk.placeAndFill("p.flo", earlier));

    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    w.prompts->clear();
    w.prompts->savePaths.push_back(disk.path("p.flo"));
    w->SaveProfile();

    QCOMPARE(w.prompts->shown.size(), std::size_t(1));
    QCOMPARE(w.prompts->shown[0].message.title, std::string("Save Error"));
    QCOMPARE(w.prompts->shown[0].message.text,
             std::string("The following error occurred:\rNo space left on device"));
    QCOMPARE(ReadAll(disk.path("p.flo")), earlier);
    QCOMPARE(QDir(disk.path(".")).entryList(QDir::Files), QStringList{"p.flo"});
}

// The window tests run under a decimal-comma locale too: what Save writes
// there is what it writes under C, and it reopens.
void TestFiles::numbersSaveAndReopenTheSameInEveryLocale()
{
    WindowFixture w;
    w->ChooseChannelType(1);
    w.type("1000", "1E+20", "10", "0.013", "0.001", "0", "2");
    w->Compute();
    QVERIFY(!w->IsProfileMissing());
    QCOMPARE(w.cell(1, 2), QStringLiteral("352107729654179419965779607552.00"));  // beyond 2^53
    const QList<QStringList> table = TableOf(w);
    const QStringList labels = LabelsOf(w);

    w.prompts->clear();
    w.prompts->savePaths.push_back(path("big.flo"));
    w->SaveProfile();
    QVERIFY(w.prompts->shown.empty());
    const QByteArray saved = ReadAll(path("big.flo"));
    QCOMPARE(saved, QByteArray::fromStdString(WriteProfileFile(w->DisplayedProfile())));
    QVERIFY(saved.contains("352107729654179419965779607552.00"));
    QVERIFY(!saved.contains(','));

    w->NewProfile();
    w.prompts->openPaths.push_back(path("big.flo"));
    w->OpenProfile();
    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(TableOf(w), table);
    QCOMPARE(LabelsOf(w), labels);
    QCOMPARE(w.field("txtQ")->text(), QStringLiteral("100000000000000000000"));
}

void TestFiles::openOfAFileCutShortOrEndlessIsRefused()
{
    WindowFixture w;
    ComputeBefore(w);
    w.prompts->savePaths.push_back(path("whole.flo"));
    w->SaveProfile();
    const QByteArray whole = ReadAll(path("whole.flo"));
    QVERIFY(whole.endsWith("\r\n"));

    // Cut inside the last row, a file of blank lines past any profile's size, /dev/zero.
    WriteAll(path("cut.flo"), whole.left(whole.size() - 4));
    WriteAll(path("padded.flo"), whole + QByteArray(2 << 20, '\n'));
    for (const QString &file : {path("cut.flo"), path("padded.flo"), QStringLiteral("/dev/zero")}) {
        ComputeBefore(w);
        w.prompts->openPaths.push_back(file);
        w->OpenProfile();
        QCOMPARE(w.prompts->shown.size(), std::size_t(1));
        QCOMPARE(w.prompts->shown[0].message, messages::FileOpenGeneral());
        QVERIFY(TableIsEmpty(w));
    }
}

QTEST_MAIN(TestFiles)
#include "test_files.moc"
