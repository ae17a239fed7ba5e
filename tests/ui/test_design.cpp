// Profile > Design...: the dialog, its answers, and Use in Profile.
#include "tests/ui/windowtesting.h"

#include "engine/hydraulics/design.h"
#include "engine/messages.h"
#include "files/analysisformats.h"
#include "ui/designdialog.h"

#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace sluvara;
using sluvara::testing::WindowFixture;

Q_DECLARE_METATYPE(sluvara::DesignQuantity)

class TestDesign : public QObject {
    Q_OBJECT
private slots:
    void menuItemFollowsTheOthers();
    void opensOnTheWindowsInputs();
    void useInProfileFillsTheMatchingField_data();
    void useInProfileFillsTheMatchingField();
    void fieldRulesAndRefusals();
    void sizesAPipeWithItsStandardSize();
    void sideFollowsTheShape();
};

void TestDesign::menuItemFollowsTheOthers()
{
    WindowFixture w;
    QStringList names;
    for (QAction *action : w->findChild<QMenu *>(QStringLiteral("mnuProfile"))->actions())
        names << action->objectName();
    QCOMPARE(names, (QStringList{"mnuCompute", "mnuPlot", "mnuAnalysis", "mnuDesign", "mnuCulvert", "mnuSection"}));
    QCOMPARE(w.item("mnuDesign")->text(), QStringLiteral("&Design…"));
}

// The dialog starts from the shape, units and texts of the main window.
void TestDesign::opensOnTheWindowsInputs()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    bool checked = false;
    w.prompts->dialogAnswers.push_back([&](QDialog &dialog) {
        auto &design = dynamic_cast<DesignDialog &>(dialog);
        checked = true;
        [&] {
            QCOMPARE(design.shape(), ChannelShape::Trapezoidal);
            QCOMPARE(design.unknown(), DesignQuantity::Depth);
            QCOMPARE(design.field(DesignQuantity::Discharge)->text(), QStringLiteral("100"));
            QCOMPARE(design.field(DesignQuantity::Size)->text(), QStringLiteral("10"));
            QCOMPARE(design.field(DesignQuantity::ManningsN)->text(), QStringLiteral("0.013"));
            QCOMPARE(design.field(DesignQuantity::Slope)->text(), QStringLiteral("0.001"));
            QCOMPARE(design.field(DesignQuantity::Side)->text(), QStringLiteral("2"));
            QCOMPARE(design.field(DesignQuantity::Depth)->text(), QString());
            QVERIFY(!design.field(DesignQuantity::Depth)->isEnabled());
            QVERIFY(!design.useButton()->isEnabled());
            design.solveButton()->click();
            // The normal depth the profile shows, 1.72, in full.
            QVERIFY(design.answer() && design.answer()->value);
            QCOMPARE(QString::number(*design.answer()->value, 'f', 2), QStringLiteral("1.72"));
            QVERIFY(design.results()->toPlainText().contains(QStringLiteral("Solved for:     depth = 1.7")));
            // No input field holds a uniform depth.
            QVERIFY(!design.useButton()->isEnabled());
        }();
        return int(QDialog::Rejected);
    });
    w.item("mnuDesign")->trigger();
    QVERIFY(checked);
    QCOMPARE(w.prompts->dialogsRun, (std::vector<QString>{"frmDesign"}));
    QVERIFY(w.prompts->shown.empty());
}

void TestDesign::useInProfileFillsTheMatchingField_data()
{
    QTest::addColumn<DesignQuantity>("unknown");
    QTest::addColumn<QString>("fieldName");
    QTest::newRow("discharge") << DesignQuantity::Discharge << "txtQ";
    QTest::newRow("width") << DesignQuantity::Size << "txtD";
    QTest::newRow("n") << DesignQuantity::ManningsN << "txtRN";
    QTest::newRow("slope") << DesignQuantity::Slope << "txtSO";
    QTest::newRow("side") << DesignQuantity::Side << "txtSlope";
}

// Solving the worked channel at its own normal depth gives each input back;
// Use in Profile writes it into the field, whose own rule then applies.
void TestDesign::useInProfileFillsTheMatchingField()
{
    QFETCH(DesignQuantity, unknown);
    QFETCH(QString, fieldName);
    WindowFixture w;
    w.typeWorkedTrapezoid();
    double depth = 0, found = 0;
    {
        DesignRequest request;
        request.shape = ChannelShape::Trapezoidal;
        request.unknown = DesignQuantity::Depth;
        request.known = {100, 10, 0.013, 0.001, 0, 2};
        depth = *SolveDesign(request).value;
    }
    w.field(fieldName.toLatin1().constData())->setText(QStringLiteral("7"));
    w.prompts->dialogAnswers.push_back([&](QDialog &dialog) {
        auto &design = dynamic_cast<DesignDialog &>(dialog);
        design.setUnknown(unknown);
        design.field(unknown)->setText(QStringLiteral("1"));  // ignored: it is the unknown
        design.field(DesignQuantity::Depth)->setText(QString::number(depth, 'g', 17));
        // The dialog's own copy of the changed field.
        const char *worked[] = {"100", "10", "0.013", "0.001", "", "2"};
        for (const DesignQuantity q :
             {DesignQuantity::Discharge, DesignQuantity::Size, DesignQuantity::ManningsN,
              DesignQuantity::Slope, DesignQuantity::Side})
            if (q != unknown)
                design.field(q)->setText(QLatin1String(worked[static_cast<int>(q)]));
        design.solveButton()->click();
        if (design.answer() && design.answer()->value)
            found = *design.answer()->value;
        design.useButton()->click();
        return int(QDialog::Accepted);
    });
    w.item("mnuDesign")->trigger();
    const double expected[] = {100, 10, 0.013, 0.001, 0, 2};
    const double want = expected[static_cast<int>(unknown)];
    QVERIFY2(std::fabs(found - want) <= 1e-9 * want, qPrintable(QString::number(found, 'g', 17)));
    // To the digits the dialog shows, at most 4 significant.
    QCOMPARE(w.field(fieldName.toLatin1().constData())->text(),
             QString::fromStdString(FormatSignificant(found, 4)));
    QVERIFY(w.prompts->shown.empty());
}

void TestDesign::fieldRulesAndRefusals()
{
    RecordingPrompts prompts;
    DesignDialog design(ChannelShape::Circular, UnitSystem::English, FieldTexts{}, prompts);
    QTest::keyClicks(design.field(DesignQuantity::Discharge), QStringLiteral("2x"));
    QCOMPARE(design.field(DesignQuantity::Discharge)->text(), QString());
    QCOMPARE(prompts.beeps, 1);
    QCOMPARE(prompts.messages(), std::vector<Message>{messages::InputError()});
    prompts.clear();

    design.field(DesignQuantity::Discharge)->setText(QStringLiteral("20"));
    design.field(DesignQuantity::Size)->setText(QStringLiteral("3"));
    design.field(DesignQuantity::Slope)->setText(QStringLiteral("0.001"));
    design.solveButton()->click();
    QCOMPARE(prompts.messages(), std::vector<Message>{messages::InsufficientInputData()});
    QVERIFY(!design.answer());
    QCOMPARE(design.results()->toPlainText(), QString());
    QVERIFY(!design.useButton()->isEnabled());
    prompts.clear();

    design.field(DesignQuantity::ManningsN)->setText(QStringLiteral("0.013"));
    design.field(DesignQuantity::Slope)->setText(QStringLiteral("-"));
    design.solveButton()->click();
    QCOMPARE(prompts.messages(), std::vector<Message>{messages::SlopeError()});
    prompts.clear();

    // More than the pipe carries part full: no value, the reason shown.
    design.field(DesignQuantity::Slope)->setText(QStringLiteral("0.001"));
    design.field(DesignQuantity::Discharge)->setText(QStringLiteral("23"));
    design.solveButton()->click();
    QVERIFY(prompts.shown.empty());
    QVERIFY(design.answer() && !design.answer()->value);
    QVERIFY(!design.useButton()->isEnabled());
    QVERIFY(design.results()->toPlainText().contains(QStringLiteral(
        "No uniform depth carries this flow: the discharge exceeds the most the conduit carries part "
        "full, 22.6887 cfs at a depth of 2.81454 ft.")));
}

void TestDesign::sizesAPipeWithItsStandardSize()
{
    RecordingPrompts prompts;
    FieldTexts fields;
    fields.discharge = "20";
    fields.manningsN = "0.013";
    fields.invertSlope = "0.002";
    DesignDialog design(ChannelShape::Circular, UnitSystem::English, fields, prompts);
    design.setUnknown(DesignQuantity::Size);
    QVERIFY(!design.ratioField()->isHidden());
    design.ratioField()->setText(QStringLiteral("0.8"));
    QVERIFY(!design.field(DesignQuantity::Depth)->isEnabled());
    design.solveButton()->click();
    QVERIFY(design.answer() && design.answer()->value);
    QVERIFY(design.answer()->standardSize);
    QCOMPARE(QString::fromStdString(design.answer()->standardSize->label), QStringLiteral("33 in"));
    QVERIFY(design.results()->toPlainText().contains(QStringLiteral("Standard size:  33 in (2.75 ft)")));
    QVERIFY(design.useButton()->isEnabled());

    // Another unknown hides the ratio, and the depth is read again.
    design.setUnknown(DesignQuantity::Discharge);
    QVERIFY(design.ratioField()->isHidden());
    QVERIFY(design.field(DesignQuantity::Depth)->isEnabled());
    QVERIFY(!design.answer());
}

void TestDesign::sideFollowsTheShape()
{
    RecordingPrompts prompts;
    DesignDialog design(ChannelShape::None, UnitSystem::SI, FieldTexts{}, prompts);
    QCOMPARE(design.shape(), ChannelShape::Trapezoidal);
    QVERIFY(design.solveChoice()->findData(static_cast<int>(DesignQuantity::Side)) >= 0);
    design.setUnknown(DesignQuantity::Side);
    design.setShape(ChannelShape::UShaped);
    QVERIFY(design.solveChoice()->findData(static_cast<int>(DesignQuantity::Side)) < 0);
    QCOMPARE(design.unknown(), DesignQuantity::Depth);
    QVERIFY(design.field(DesignQuantity::Side)->isHidden());
    design.setShape(ChannelShape::ElongatedCircular);
    QVERIFY(!design.field(DesignQuantity::Side)->isHidden());
    QCOMPARE(design.solveChoice()->itemText(
                 design.solveChoice()->findData(static_cast<int>(DesignQuantity::Side))),
             QStringLiteral("Side Height, m"));
}

QTEST_MAIN(TestDesign)
#include "test_design.moc"
