// The input fields, Enter, Compute and New Profile of the main window.
#include "tests/ui/windowtesting.h"

#include "engine/messages.h"
#include "ui/profiletablemodel.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

using namespace sluvara;
using sluvara::testing::WindowFixture;

Q_DECLARE_METATYPE(sluvara::Message)

namespace {

const char *const kFieldNames[] = {"txtXL", "txtQ", "txtD", "txtRN", "txtSO", "txtYCont", "txtSlope"};

}  // namespace

class TestInputs : public QObject {
    Q_OBJECT
private slots:
    void numericFieldRules_data();
    void numericFieldRules();
    void everyFieldRefusesLetters();
    void enterCyclesThroughVisibleFields_data();
    void enterCyclesThroughVisibleFields();
    void computeRefusals_data();
    void computeRefusals();
    void refusalKeepsPreviousResults();
    void noShapeClearsThenTellsTheUser();
    void workedTrapezoidFillsLabelsFieldAndTable();
    void geometryFailureShowsWhatWasWrittenFirst();
    void computeScrollsToFirstRowAndClearsOldRows();
    void emptySideAndControlDepth();
    void newProfileEmptiesEverythingButTheChoices();
};

// Typing character by character (keyClicks) or pasting (insert): what stays
// in the field, and whether it beeped and said so.
void TestInputs::numericFieldRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("refused");

    QTest::newRow("minus point five typed") << "-.5" << false << "-.5" << false;
    QTest::newRow("digits and point") << "12.25" << false << "12.25" << false;
    QTest::newRow("1 then a") << "1a" << false << "" << true;
    QTest::newRow("pasted 1.2.3") << "1.2.3" << true << "" << true;
    QTest::newRow("pasted exponent") << "1E-50" << true << "1E-50" << false;
    QTest::newRow("pasted blanks around") << " 2.5 " << true << " 2.5 " << false;
    // "1e" is no number and no number being typed: an exponent can only be pasted.
    QTest::newRow("typed exponent stops at e") << "1e5" << false << "5" << true;
    QTest::newRow("comma") << "1,5" << false << "5" << true;
    QTest::newRow("plus alone") << "+" << false << "" << true;
}

void TestInputs::numericFieldRules()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, left);
    QFETCH(bool, refused);

    WindowFixture w;
    QLineEdit *field = w.field("txtQ");
    QString textWhenShown = QStringLiteral("(none)");
    w.prompts->onMessage = [&](const Message &) { textWhenShown = field->text(); };
    if (pasted)
        field->insert(typed);
    else
        QTest::keyClicks(field, typed);

    QCOMPARE(field->text(), left);
    QCOMPARE(w.prompts->beeps, refused ? 1 : 0);
    if (refused) {
        QCOMPARE(w.prompts->shown.size(), std::size_t(1));
        const Message &m = w.prompts->shown[0].message;
        QCOMPARE(m.title, std::string("Input Error"));
        QCOMPARE(m.text, std::string("Only numbers can be used in this field."));
        QCOMPARE(m.icon, MessageIcon::Information);
        // The whole field is emptied before the box appears.
        QCOMPARE(textWhenShown, QString());
    } else {
        QVERIFY(w.prompts->shown.empty());
    }
}

void TestInputs::everyFieldRefusesLetters()
{
    WindowFixture w;
    for (const char *name : kFieldNames) {
        QLineEdit *field = w.field(name);
        QVERIFY2(field, name);
        field->setText(QStringLiteral("3x"));  // set by the program counts too
        QVERIFY2(field->text().isEmpty(), name);
    }
    QCOMPARE(w.prompts->beeps, 7);
    QCOMPARE(w.prompts->shown.size(), std::size_t(7));
}

void TestInputs::enterCyclesThroughVisibleFields_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("order");
    const QStringList withSide = {"txtQ", "txtD", "txtRN", "txtSO", "txtYCont", "txtSlope", "txtXL", "txtQ"};
    const QStringList withoutSide = {"txtQ", "txtD", "txtRN", "txtSO", "txtYCont", "txtXL", "txtQ"};
    QTest::newRow("no shape yet") << 0 << withSide;
    QTest::newRow("trapezoidal") << 1 << withSide;
    QTest::newRow("circular") << 2 << withoutSide;
    QTest::newRow("u-shaped") << 3 << withoutSide;
    QTest::newRow("elongated circular") << 4 << withSide;
}

void TestInputs::enterCyclesThroughVisibleFields()
{
    QFETCH(int, shape);
    QFETCH(QStringList, order);

    WindowFixture w;
    w->ChooseChannelType(shape);
    w->show();
    w->activateWindow();  // no window manager does it on a bare X server
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    w.field("txtD")->setText(QStringLiteral("12.5"));
    w.field("txtXL")->setFocus();

    QStringList visited;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Enter : Qt::Key_Return);
        visited << QApplication::focusWidget()->objectName();
        if (visited.last() == QLatin1String("txtD"))  // the entry is selected for replacing
            QCOMPARE(w.field("txtD")->selectedText(), QStringLiteral("12.5"));
    }
    QCOMPARE(visited, order);
    // Enter is discarded: no field got a character or a message.
    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(w.field("txtD")->text(), QStringLiteral("12.5"));
}

// Each row: the seven texts and the one message Compute shows for them with
// the trapezoidal shape chosen.
void TestInputs::computeRefusals_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Message>("expected");

    const QStringList good = testing::FieldList(testdata::WorkedInputs());
    auto with = [&good](int index, const char *text) {
        QStringList texts = good;
        texts[index] = QLatin1String(text);
        return texts;
    };
    QStringList bothEmpty = with(0, "");
    bothEmpty[4] = QString();

    QTest::newRow("empty length") << with(0, "") << messages::InsufficientInputData();
    QTest::newRow("length '.'") << with(0, ".") << messages::InsufficientInputData();
    QTest::newRow("zero discharge") << with(1, "0") << messages::InsufficientInputData();
    QTest::newRow("width '-'") << with(2, "-") << messages::InsufficientInputData();
    QTest::newRow("n below single precision") << with(3, "1E-50") << messages::InsufficientInputData();
    QTest::newRow("slope '-'") << with(4, "-") << messages::SlopeError();
    QTest::newRow("slope 0.0") << with(4, "0.0") << messages::SlopeError();
    QTest::newRow("length and slope empty") << bothEmpty << messages::InsufficientInputData();
    QTest::newRow("discharge 1E39") << with(1, "1E39") << messages::UnknownError();
    QTest::newRow("control depth 1E39") << with(5, "1E39") << messages::UnknownError();
    QTest::newRow("side 1E39") << with(6, "1E39") << messages::UnknownError();
}

void TestInputs::computeRefusals()
{
    QFETCH(QStringList, texts);
    QFETCH(Message, expected);

    WindowFixture w;
    w->ChooseChannelType(1);
    for (int i = 0; i < 7; ++i)
        w.field(kFieldNames[i])->setText(texts[i]);
    w->Compute();
    QCOMPARE(w.prompts->messages(), std::vector<Message>{expected});
    QCOMPARE(w.cell(1, 0), QString());
}

void TestInputs::refusalKeepsPreviousResults()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    QVERIFY(w.prompts->shown.empty());
    const ProfileRecord before = w->DisplayedProfile();

    w.field("txtSO")->setText(QStringLiteral("0"));
    w->Compute();
    QCOMPARE(w.prompts->shown.size(), std::size_t(1));
    const Message &slope = w.prompts->shown[0].message;
    QCOMPARE(slope.title, std::string("Slope Error"));
    QCOMPARE(slope.text, std::string("The invert slope is used in the denominator of the profile "
                                     "calculations, so, it cannot be zero.\r\rYou can use 0.000001 "
                                     "to approximate a horizontal invert."));
    QCOMPARE(slope.icon, MessageIcon::Information);
    ProfileRecord after = w->DisplayedProfile();
    QCOMPARE(after.outputs, before.outputs);
    QCOMPARE(after.rows, before.rows);
}

void TestInputs::noShapeClearsThenTellsTheUser()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();
    QVERIFY(!w->IsProfileMissing());

    // A window where no shape was ever chosen, holding the same texts.
    WindowFixture fresh;
    fresh.type("1000", "100", "10", "0.013", "0.001", "5", "");
    fresh->profileTable().setCell(1, 0, "0.00");
    fresh.label("lblControl")->setText(QStringLiteral("downstream"));
    QString cellWhenShown = QStringLiteral("(none)");
    QString labelWhenShown = QStringLiteral("(none)");
    fresh.prompts->onMessage = [&](const Message &) {
        cellWhenShown = fresh.cell(1, 0);
        labelWhenShown = fresh.label("lblControl")->text();
    };
    fresh->Compute();
    QCOMPARE(fresh.prompts->messages(), std::vector<Message>{messages::ChannelTypeUnknown()});
    QCOMPARE(fresh.prompts->shown[0].message.text,
             std::string("Please select a channel type from the menu bar, and try again."));
    QCOMPARE(cellWhenShown, QString());
    QCOMPARE(labelWhenShown, QString());
    // The side field is not read without a shape.
    QCOMPARE(fresh.field("txtSlope")->text(), QString());
}

void TestInputs::workedTrapezoidFillsLabelsFieldAndTable()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->Compute();

    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(w.label("lblNormalDepth")->text(), QStringLiteral("1.72"));
    QCOMPARE(w.label("lblNormalArea")->text(), QStringLiteral("23.14"));
    QCOMPARE(w.label("lblCriticalDepth")->text(), QStringLiteral("1.33"));
    QCOMPARE(w.label("lblCriticalArea")->text(), QStringLiteral("16.82"));
    QCOMPARE(w.label("lblControl")->text(), QStringLiteral("downstream"));
    QCOMPARE(w.field("txtYCont")->text(), QStringLiteral("5.00"));

    QCOMPARE(w->profileTable().stationCount(), 6);
    QCOMPARE(w.row(1), (QStringList{"0.00", "5.00", "5.02", "100.00", "1.00", "30.00", "211.44"}));
    QCOMPARE(w.row(6), (QStringList{"1000.00", "4.01", "4.04", "72.34", "1.38", "26.05", "127.90"}));
    QCOMPARE(w.row(7), (QStringList{"", "", "", "", "", "", ""}));

    // The grid shows the same texts, centred, with the header row above.
    QAbstractItemModel *model = w->grid()->model();
    QCOMPARE(model->rowCount(), 49);
    QCOMPARE(model->columnCount(), 7);
    QCOMPARE(model->data(model->index(5, 0)).toString(), QStringLiteral("1000.00"));
    QCOMPARE(model->data(model->index(0, 6)).toString(), QStringLiteral("211.44"));
    QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
    QStringList headers;
    for (int c = 0; c < 7; ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Distance", "Depth", "Energy", "Area", "Velocity", "Top", "F+M"}));
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));

    const ProfileRecord shown = w->DisplayedProfile();
    QCOMPARE(shown.shape, ChannelShape::Trapezoidal);
    QCOMPARE(shown.units, UnitSystem::English);
    QCOMPARE(shown.channelName, std::string("Trapezoidal Channel"));
    QCOMPARE(shown.inputs, testdata::WorkedInputsAfterCompute());
    QCOMPARE(shown.outputs, testdata::WorkedOutputs());
    QCOMPARE(shown.rows.size(), std::size_t(6));
    QVERIFY(!w->IsProfileMissing());

    // An input emptied afterwards makes the profile missing; the side never does.
    w.field("txtSlope")->clear();
    QVERIFY(!w->IsProfileMissing());
    w.field("txtRN")->clear();
    QVERIFY(w->IsProfileMissing());
}

void TestInputs::geometryFailureShowsWhatWasWrittenFirst()
{
    WindowFixture w;
    w->ChooseChannelType(2);
    w.type("1000", "10", "2", "0.013", "0.001", "5", "");  // control depth above the crown
    QStringList whenShown;
    w.prompts->onMessage = [&](const Message &) {
        whenShown << w.label("lblNormalDepth")->text() << w.label("lblControl")->text()
                  << w.field("txtYCont")->text();
    };
    w->Compute();
    QCOMPARE(w.prompts->messages(), std::vector<Message>{messages::InvalidGeometryLong()});
    QCOMPARE(whenShown.size(), 3);
    QVERIFY(!whenShown[0].isEmpty());
    QVERIFY(!whenShown[1].isEmpty());
    QCOMPARE(whenShown[2], QStringLiteral("5.00"));
    QCOMPARE(w->grid()->rowAt(0), 0);
}

void TestInputs::computeScrollsToFirstRowAndClearsOldRows()
{
    WindowFixture w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    w.typeWorkedTrapezoid();
    w->profileTable().setCell(40, 0, "stale");
    w->profileTableChanged();
    w->grid()->scrollTo(w->grid()->model()->index(45, 0));
    QVERIFY(w->grid()->verticalScrollBar()->value() > 0);

    w->Compute();
    QCOMPARE(w->grid()->rowAt(0), 0);  // data row 1 is the first row in view
    QCOMPARE(w.cell(40, 0), QString());
    QCOMPARE(w->grid()->model()->data(w->grid()->model()->index(39, 0)).toString(), QString());
    // The emptied block stays selected.
    QCOMPARE(w->grid()->selectionModel()->selectedIndexes().size(), 49 * 7);
}

void TestInputs::emptySideAndControlDepth()
{
    {
        WindowFixture w;
        w.typeWorkedTrapezoid();
        w.field("txtSlope")->clear();
        w.field("txtYCont")->clear();
        w->Compute();
        QVERIFY(w.prompts->shown.empty());
        QCOMPARE(w.field("txtSlope")->text(), QStringLiteral("0"));  // a rectangle
        // Computed from critical depth, which is written back.
        QCOMPARE(w.field("txtYCont")->text(), w.label("lblCriticalDepth")->text());
        QVERIFY(w->profileTable().stationCount() > 0);
    }
    {
        WindowFixture w;
        w->ChooseChannelType(2);
        w.type("1000", "50", "6", "0.013", "0.001", "5", "");
        w->Compute();
        QCOMPARE(w.field("txtSlope")->text(), QString());  // not read for a pipe
    }
}

void TestInputs::newProfileEmptiesEverythingButTheChoices()
{
    WindowFixture w;
    w.typeWorkedTrapezoid();
    w->SelectSI();
    w->Compute();
    w->grid()->selectionModel()->select(w->grid()->model()->index(2, 3), QItemSelectionModel::ClearAndSelect);
    const QString caption = w->windowTitle();

    w->NewProfile();
    for (const char *name : kFieldNames)
        QVERIFY2(w.field(name)->text().isEmpty(), name);
    for (const char *name :
         {"lblNormalDepth", "lblNormalArea", "lblCriticalDepth", "lblCriticalArea", "lblControl"})
        QVERIFY2(w.label(name)->text().isEmpty(), name);
    QCOMPARE(w->profileTable().stationCount(), 0);
    for (int row = 1; row < 50; ++row)
        for (int column = 0; column < 7; ++column)
            QVERIFY(w->profileTable().cell(row, column).empty());
    QCOMPARE(w.row(0), (QStringList{"Distance", "Depth", "Energy", "Area", "Velocity", "Top", "F+M"}));
    QCOMPARE(w->grid()->selectionModel()->selectedIndexes().size(), 49 * 7);
    QVERIFY(w->IsProfileMissing());

    QCOMPARE(w->currentShape(), ChannelShape::Trapezoidal);
    QCOMPARE(w->units(), UnitSystem::SI);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->channelName(), QStringLiteral("Trapezoidal Channel"));
    QVERIFY(!w.captionTimer()->isActive());
    QVERIFY(w.prompts->shown.empty());
    QCOMPARE(w.prompts->beeps, 0);
}

QTEST_MAIN(TestInputs)
#include "test_inputs.moc"
