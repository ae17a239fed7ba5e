// Choosing the channel shape, its name and the unit system.
#include "tests/ui/windowtesting.h"

#include "ui/channelnamedialog.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace sluvara;
using sluvara::testing::WindowFixture;

class TestChannelType : public QObject {
    Q_OBJECT
private slots:
    void captionBlinksUntilAShapeIsChosen_data();
    void captionBlinksUntilAShapeIsChosen();
    void shapeAndUnitLabels();
    void unitsConvertNothing();
    void dialogOpensOnTheCurrentShapeAndName();
    void dialogOkSetsShapeAndName_data();
    void dialogOkSetsShapeAndName();
    void dialogCancelChangesNothing_data();
    void dialogCancelChangesNothing();
    void dialogSelectsTheWholeName();
};

void TestChannelType::captionBlinksUntilAShapeIsChosen_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::newRow("chosen before the first tick") << 0;
    QTest::newRow("chosen while the request shows") << 1;
    QTest::newRow("chosen while the base caption shows") << 2;
}

void TestChannelType::captionBlinksUntilAShapeIsChosen()
{
    QFETCH(int, ticksBefore);
    WindowFixture w;
    QTimer *timer = w.captionTimer();
    QCOMPARE(timer->objectName(), QStringLiteral("tmrChooseChannelType"));
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());
    QCOMPARE(w->windowTitle(), QStringLiteral("Sluvara 1.0a"));
    QCOMPARE(w->mainCaption(), QStringLiteral("Sluvara 1.0a"));

    const QString captions[] = {QStringLiteral("Sluvara 1.0a - CHOOSE A CHANNEL TYPE"),
                                QStringLiteral("Sluvara 1.0a")};
    for (int tick = 0; tick < ticksBefore; ++tick) {
        w->CaptionTimerTick();
        QCOMPARE(w->windowTitle(), captions[tick % 2]);
    }
    w.item("mnuChannelType(2)")->trigger();
    QCOMPARE(w->windowTitle(), QStringLiteral("Sluvara 1.0a - Circular Channel"));
    QVERIFY(!timer->isActive());
    w->NewProfile();  // the blinking does not come back
    QVERIFY(!timer->isActive());
    QCOMPARE(w->windowTitle(), QStringLiteral("Sluvara 1.0a - Circular Channel"));
}

void TestChannelType::shapeAndUnitLabels()
{
    WindowFixture w;
    QLabel *diameter = w.label("lblDiamWidth");
    QLabel *sides = w.label("lblSides");
    QLineEdit *slope = w.field("txtSlope");
    auto state = [&] {
        return QStringList{diameter->text(), sides->text(),
                           QLatin1String(sides->isHidden() ? "hidden" : "shown"),
                           QLatin1String(slope->isHidden() ? "hidden" : "shown")};
    };
    auto checked = [&] {
        QString marks;
        for (int i = 1; i <= 4; ++i)
            marks += w.item(qPrintable(QStringLiteral("mnuChannelType(%1)").arg(i)))->isChecked() ? 'x' : '.';
        marks += w.item("mnuEnglish")->isChecked() ? 'E' : '.';
        marks += w.item("mnuSI")->isChecked() ? 'S' : '.';
        return marks;
    };

    QCOMPARE(state(), (QStringList{"Diameter", "Side Slope, m", "shown", "shown"}));
    QCOMPARE(checked(), QStringLiteral("....E."));
    QCOMPARE(w->currentShape(), ChannelShape::None);

    struct Step {
        const char *action;
        QStringList expected;
        const char *marks;
    };
    const Step steps[] = {
        {"mnuChannelType(1)", {"Width", "Side Slope, m", "shown", "shown"}, "x...E."},
        {"mnuSI", {"Width", "Side Slope, m", "shown", "shown"}, "x....S"},
        {"mnuChannelType(4)", {"Diameter", "Side Height, m", "shown", "shown"}, "...x.S"},
        {"mnuEnglish", {"Diameter", "Side Height, ft", "shown", "shown"}, "...xE."},
        {"mnuSI", {"Diameter", "Side Height, m", "shown", "shown"}, "...x.S"},
        // Hidden with their texts kept.
        {"mnuChannelType(2)", {"Diameter", "Side Height, m", "hidden", "hidden"}, ".x...S"},
        {"mnuEnglish", {"Diameter", "Side Height, m", "hidden", "hidden"}, ".x..E."},
        {"mnuChannelType(3)", {"Diameter", "Side Height, m", "hidden", "hidden"}, "..x.E."},
        {"mnuChannelType(1)", {"Width", "Side Slope, m", "shown", "shown"}, "x...E."},
        {"mnuChannelType(4)", {"Diameter", "Side Height, ft", "shown", "shown"}, "...xE."},
    };
    for (const Step &step : steps) {
        w.item(step.action)->trigger();
        QCOMPARE(state(), step.expected);
        QCOMPARE(checked(), QLatin1String(step.marks));
    }
    QCOMPARE(w->currentShape(), ChannelShape::ElongatedCircular);
    QCOMPARE(w->channelName(), QStringLiteral("Elongated Circular Channel"));

    // Numbers outside 1 to 4 choose nothing.
    w->ChooseChannelType(0);
    w->ChooseChannelType(5);
    QCOMPARE(checked(), QStringLiteral("...xE."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Sluvara 1.0a - Elongated Circular Channel"));

    // The menu captions with their access keys.
    QCOMPARE(w.item("mnuChannelType(1)")->text(), QStringLiteral("&Trapezoidal"));
    QCOMPARE(w.item("mnuChannelType(2)")->text(), QStringLiteral("&Circular"));
    QCOMPARE(w.item("mnuChannelType(3)")->text(), QStringLiteral("&Ushaped"));
    QCOMPARE(w.item("mnuChannelType(4)")->text(), QStringLiteral("&Elongated Circular"));
    QCOMPARE(w.item("mnuChannelName")->text(), QStringLiteral("Custom Channel &Name"));
}

void TestChannelType::unitsConvertNothing()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    const ProfileRecord before = w->DisplayedProfile();
    w->setUnits(UnitSystem::SI);
    ProfileRecord after = w->DisplayedProfile();
    QCOMPARE(after.units, UnitSystem::SI);
    after.units = UnitSystem::English;
    QCOMPARE(after, before);
}

void TestChannelType::dialogOpensOnTheCurrentShapeAndName()
{
    {
        ChannelNameDialog dialog(ChannelShape::None, QString());
        QCOMPARE(dialog.objectName(), QStringLiteral("frmChannelName"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Channel Name"));
        QVERIFY(dialog.option(1)->isChecked());
        QCOMPARE(dialog.nameField()->text(), QString());
        QCOMPARE(dialog.selectedShape(), ChannelShape::Trapezoidal);
        QCOMPARE(dialog.size(), QSize(290, 178));  // 4350 by 2670 twips at 96 dpi
        QCOMPARE(dialog.nameField()->objectName(), QStringLiteral("txtNewlbl"));
        QCOMPARE(dialog.option(4)->text(), QStringLiteral("Elongated Circular"));
        QCOMPARE(dialog.option(3)->text(), QStringLiteral("U-shaped"));
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("&OK"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("&Cancel"));
    }
    WindowFixture w;
    w.item("mnuChannelType(2)")->trigger();
    QStringList seen;
    w.prompts->dialogAnswers.push_back([&seen](QDialog &d) {
        auto &dialog = static_cast<ChannelNameDialog &>(d);
        seen << QString::number(dialog.option(2)->isChecked()) << dialog.nameField()->text();
        dialog.option(3)->click();  // replaces whatever was typed
        seen << dialog.nameField()->text();
        return int(QDialog::Rejected);
    });
    w.item("mnuChannelName")->trigger();
    QCOMPARE(w.prompts->dialogsRun, std::vector<QString>{QStringLiteral("frmChannelName")});
    QCOMPARE(seen, (QStringList{"1", "Circular Channel", "U-shaped Channel"}));
    QCOMPARE(w->statusHint(), QStringLiteral("Choose a channel type and enter the channel name."));
    QCOMPARE(w->currentShape(), ChannelShape::Circular);
}

void TestChannelType::dialogOkSetsShapeAndName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how");  // 0 OK button, 1 Enter in the name, 2 Enter on an option
    QTest::newRow("typed name, OK") << "Culvert 7" << 0;
    QTest::newRow("empty name, OK") << "" << 0;
    QTest::newRow("Enter in the name field") << "Main Drain" << 1;
    QTest::newRow("Enter on an option") << "Side Ditch" << 2;
}

void TestChannelType::dialogOkSetsShapeAndName()
{
    QFETCH(QString, typed);
    QFETCH(int, how);
    WindowFixture w;
    w->SelectSI();
    w.prompts->dialogAnswers.push_back([&](QDialog &d) {
        auto &dialog = static_cast<ChannelNameDialog &>(d);
        dialog.option(4)->click();
        dialog.nameField()->setText(typed);
        if (how == 0)
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(dialog.nameField(), Qt::Key_Return);
        else
            QTest::keyClick(dialog.option(4), Qt::Key_Enter);
        return dialog.result();
    });
    w->CustomChannelName();
    QCOMPARE(w->windowTitle(), QStringLiteral("Sluvara 1.0a - ") + typed);
    QCOMPARE(w->channelName(), typed);
    QCOMPARE(w->currentShape(), ChannelShape::ElongatedCircular);
    QCOMPARE(w.label("lblSides")->text(), QStringLiteral("Side Height, m"));
    QVERIFY(!w.field("txtSlope")->isHidden());
    QVERIFY(!w.captionTimer()->isActive());
    QCOMPARE(w->DisplayedProfile().channelName, typed.toStdString());
}

void TestChannelType::dialogCancelChangesNothing_data()
{
    QTest::addColumn<int>("how");  // 0 Cancel, 1 Esc
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
}

void TestChannelType::dialogCancelChangesNothing()
{
    QFETCH(int, how);
    WindowFixture w;
    w.prompts->dialogAnswers.push_back([&](QDialog &d) {
        auto &dialog = static_cast<ChannelNameDialog &>(d);
        dialog.option(2)->click();
        dialog.nameField()->setText(QStringLiteral("Never"));
        if (how == 0)
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(dialog.nameField(), Qt::Key_Escape);
        return dialog.result();
    });
    w->CustomChannelName();
    QCOMPARE(w->windowTitle(), QStringLiteral("Sluvara 1.0a"));
    QCOMPARE(w->channelName(), QString());
    QCOMPARE(w->currentShape(), ChannelShape::None);
    QVERIFY(w.captionTimer()->isActive());  // still blinking
}

void TestChannelType::dialogSelectsTheWholeName()
{
    ChannelNameDialog dialog(ChannelShape::UShaped, QStringLiteral("Storm Sewer 12"));
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.nameField());
    QCOMPARE(dialog.nameField()->selectedText(), QStringLiteral("Storm Sewer 12"));
    dialog.option(3)->setFocus();
    dialog.nameField()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(dialog.nameField()->selectedText(), QStringLiteral("Storm Sewer 12"));
    dialog.reject();
}

QTEST_MAIN(TestChannelType)
#include "test_channeltype.moc"
