/*
 * Drives the main window's position buttons with simulated mouse presses and checks the results:
 * where the selected item's label ends up, the repeat timer's state and interval, the design's
 * centred mark and the overflow warning. Each slot gets a fresh window from openWindow in init and
 * drops it in cleanup. An item is selected by focusing its input field. press and release target
 * the command button for a Command, and tick fires the nudge timer's timeout at once so the repeat
 * pacing can be checked without waiting.
 */
#include "TestMain.h"
#include "WindowTest.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardRules.h"
#include "CommandButton.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
#include "ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

// The position buttons: half-millimetre steps while an arrow is held, centring, and the
// reset of every item's place.
class TestNudge : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void step_data();
    void step();
    void stepStopsShortOfFarEdges_data();
    void stepStopsShortOfFarEdges();
    void heldArrowRepeats();
    void anyMouseButtonPresses();
    void centreThenStep();
    void centreRule();
    void everyPressChecksOverflow();
    void resetNo();
    void resetYes();
    void resetKeepsCentredMark();

private:
    ItemLabel* selectItem(int index);
    void press(Command command, Qt::MouseButton mouseButton = Qt::LeftButton);
    void release(Command command, Qt::MouseButton mouseButton = Qt::LeftButton);
    static void tick(QTimer* timer);
};

void TestNudge::init() {
    // A window that fails to open fails the slot before any of its checks run.
    QVERIFY(openWindow());
}

void TestNudge::cleanup() {
    // Dropping the form after each slot means no place, timer or dialog answer carries into the
    // next slot.
    m_form.reset();
}

ItemLabel* TestNudge::selectItem(int index) {
    // Selection follows the focus of the item's input field. The returned label is where the
    // resulting place is read.
    m_form->itemInput(index)->setFocus(Qt::MouseFocusReason);
    return m_form->itemLabel(index);
}

void TestNudge::press(Command command, Qt::MouseButton mouseButton) {
    QTest::mousePress(m_form->commandButton(command), mouseButton);
}

void TestNudge::release(Command command, Qt::MouseButton mouseButton) {
    QTest::mouseRelease(m_form->commandButton(command), mouseButton);
}

// The timer's tick as the event loop would deliver it, without waiting for it.
void TestNudge::tick(QTimer* timer) {
    QVERIFY(timer->isActive());
    // A direct connection runs the timer's connected slots inside this call, so their effect can
    // be checked on the next line.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

// Each row gives the place before and after one press. Snapping rounds twice the value half to
// even: up from 2.25 gives 1.75, doubled 3.5, rounded to 4, so 2.0; right from 34.95 gives 35.45,
// doubled 70.9, rounded to 71, so 35.5.
void TestNudge::step_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("newLeft");
    QTest::addColumn<float>("newTop");

    QTest::newRow("left, 11.8 snapped") << int(Command::ItemLeft) << 12.3f << 10.f << 12.0f << 10.f;
    QTest::newRow("right, 12.8 snapped")
        << int(Command::ItemRight) << 12.3f << 10.f << 13.0f << 10.f;
    QTest::newRow("left from 2.2") << int(Command::ItemLeft) << 2.2f << 10.f << 1.5f << 10.f;
    // Together with the next two rows, this pins the low edge: 2.2 and 2.1 end at 1.5, while 1.5
    // and 2.0 stay where they are.
    QTest::newRow("left from 1.5 stops") << int(Command::ItemLeft) << 1.5f << 10.f << 1.5f << 10.f;
    QTest::newRow("left from 2.0 stays") << int(Command::ItemLeft) << 2.0f << 10.f << 2.0f << 10.f;
    QTest::newRow("left from 2.1") << int(Command::ItemLeft) << 2.1f << 10.f << 1.5f << 10.f;
    QTest::newRow("up from 2.25, half to even")
        << int(Command::ItemUp) << 10.f << 2.25f << 10.f << 2.0f;
    QTest::newRow("up from 2.75, half to even")
        << int(Command::ItemUp) << 10.f << 2.75f << 10.f << 2.0f;
    QTest::newRow("down from 3.25") << int(Command::ItemDown) << 10.f << 3.25f << 10.f << 4.0f;
    QTest::newRow("down keeps left unsnapped")
        << int(Command::ItemDown) << 12.3f << 10.f << 12.3f << 10.5f;
    QTest::newRow("right from centred 34.95")
        << int(Command::ItemRight) << 34.95f << 10.f << 35.5f << 10.f;
    // From a negative place no half step is taken; -3.3 is only snapped, doubled -6.6 rounds to
    // -7, giving -3.5.
    QTest::newRow("left from a negative place only snaps")
        << int(Command::ItemLeft) << -3.3f << 10.f << -3.5f << 10.f;
}

void TestNudge::step() {
    QFETCH(int, button);
    QFETCH(float, left);
    QFETCH(float, top);
    QFETCH(float, newLeft);
    QFETCH(float, newTop);

    ItemLabel* label = selectItem(4);
    m_form->design().setItemPlace(label->index(), left, top);
    // The centred mark is set first so that the checks can show a step clears it.
    m_form->design().setItemCentred(4, 1);
    press(Command(button));
    QCOMPARE(label->left(), newLeft);
    QCOMPARE(label->top(), newTop);
    QCOMPARE(m_form->design().itemCentred(4), 0);
    QCOMPARE(m_form->placeReadout()->text(), cardrules::itemReadout(newLeft, newTop));
    // While the button is held, the state records which command is held, as an int. Release sets
    // it back to 0, stops the timer and restores the 500 ms interval.
    QCOMPARE(m_form->state().nudgeButton, button);
    release(Command(button));
    QCOMPARE(m_form->state().nudgeButton, 0);
    QVERIFY(!m_form->nudgeTimer()->isActive());
    QCOMPARE(m_form->nudgeTimer()->interval(), 500);
}

void TestNudge::stepStopsShortOfFarEdges_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("fromEdge"); // place before the step: inner size less this
    QTest::addColumn<bool>("moves");

    // From 5.2 mm short of the inner edge a half step still fits; from 4.9 mm it does not, and the
    // item stays put.
    QTest::newRow("right, just inside") << int(Command::ItemRight) << 5.2 << true;
    QTest::newRow("right, on the limit") << int(Command::ItemRight) << 4.9 << false;
    QTest::newRow("down, just inside") << int(Command::ItemDown) << 5.2 << true;
    QTest::newRow("down, on the limit") << int(Command::ItemDown) << 4.9 << false;
}

void TestNudge::stepStopsShortOfFarEdges() {
    QFETCH(int, button);
    QFETCH(double, fromEdge);
    QFETCH(bool, moves);

    const bool across = button == 8;
    const CardCanvas* canvas = m_form->cardCanvas();
    const double inner = across ? canvas->innerWidthMm() : canvas->innerHeightMm();
    const float start = float(inner - fromEdge);
    ItemLabel* label = selectItem(0);
    m_form->design().setItemPlace(label->index(), across ? start : 10.f, across ? 10.f : start);
    press(Command(button));
    release(Command(button));
    // Even when the item does not move, its place is snapped, so the expected value is snapped
    // either way.
    const float expected = float(cardrules::snapToHalf(moves ? start + 0.5 : start));
    QCOMPARE(across ? label->left() : label->top(), expected);
    QCOMPARE(across ? label->top() : label->left(), 10.f);
}

void TestNudge::heldArrowRepeats() {
    QTimer* timer = m_form->nudgeTimer();
    ItemLabel* label = selectItem(0);
    m_form->design().setItemPlace(label->index(), 10, 10);

    // The first step happens on the press itself. Then the timer waits 499 ms before the second
    // step and repeats every 10 ms after it.
    press(Command::ItemRight);
    QCOMPARE(label->left(), 10.5f);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 499); // the second step comes after the full wait

    tick(timer);
    QCOMPARE(label->left(), 11.0f);
    QCOMPARE(timer->interval(), 10);
    for (int i = 0; i < 5; ++i)
        tick(timer);
    // 11.0 plus five ticks of 0.5 mm each gives 13.5.
    QCOMPARE(label->left(), 13.5f);
    QCOMPARE(timer->interval(), 10);

    release(Command::ItemRight);
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QCOMPARE(m_form->state().nudgeButton, 0);

    // The next press starts the pacing afresh.
    press(Command::ItemUp);
    QCOMPARE(label->top(), 9.5f);
    QCOMPARE(timer->interval(), 499);
    // Releasing over another button of the bar ends the repeat too.
    release(Command::CentreItem);
    QVERIFY(!timer->isActive());
}

void TestNudge::anyMouseButtonPresses() {
    QTimer* timer = m_form->nudgeTimer();
    ItemLabel* label = selectItem(0);
    m_form->design().setItemPlace(label->index(), 10, 10);
    // A right-button press steps the item and starts the repeat just as a left press does.
    press(Command::ItemRight, Qt::RightButton);
    QCOMPARE(label->left(), 10.5f);
    QVERIFY(timer->isActive());
    // The release of a right button must reach the button, or the item runs on.
    release(Command::ItemRight, Qt::RightButton);
    QVERIFY(!timer->isActive());
    QCOMPARE(m_form->state().nudgeButton, 0);
}

void TestNudge::centreThenStep() {
    ItemLabel* label = selectItem(2);
    m_form->design().setItemPlace(label->index(), 3, 14.5f);
    const float centred =
        cardrules::centredLeft(m_form->cardCanvas()->innerWidthMm(), label->widthMm());
    press(Command::CentreItem);
    release(Command::CentreItem);
    // Centring sets left to centredLeft exactly, without snapping to the half-millimetre grid.
    QCOMPARE(label->left(), centred); // not snapped
    QCOMPARE(label->top(), 14.5f);
    QCOMPARE(m_form->design().itemCentred(2), 1);

    // A new text keeps it centred.
    m_form->itemInput(2)->setText(QStringLiteral("株式会社 山田商事 営業部"));
    QCOMPARE(label->left(),
             cardrules::centredLeft(m_form->cardCanvas()->innerWidthMm(), label->widthMm()));

    const float before = label->left();
    press(Command::ItemRight);
    release(Command::ItemRight);
    // A step from a centred place moves half a millimetre, snaps, and clears the centred mark.
    QCOMPARE(label->left(), float(cardrules::snapToHalf(before + 0.5)));
    QCOMPARE(m_form->design().itemCentred(2), 0);
}

void TestNudge::centreRule() {
    // (89.9 - 20) / 2 gives 34.95. A step right gives 35.45, which snaps to 35.5, and y stays at
    // 6.
    const float left = cardrules::centredLeft(89.9, 20);
    QCOMPARE(left, 34.95f);
    const QPointF next =
        cardrules::nudged(cardrules::NudgeDirection::Right, QPointF(left, 6), QSizeF(89.9, 53.9));
    QCOMPARE(float(next.x()), 35.5f);
    QCOMPARE(next.y(), 6.0);
}

void TestNudge::everyPressChecksOverflow() {
    QFrame* warning = m_form->overflowNote();
    ItemLabel* label = selectItem(6);
    const double innerWidth = m_form->cardCanvas()->innerWidthMm();

    // An item sticking out shows the warning, and a press on a button that moves nothing
    // leaves it up.
    m_form->design().setItemPlace(label->index(), float(innerWidth - 1), 20);
    QVERIFY(warning->isVisibleTo(m_form.get()));
    // NewCard moves no item, yet its press must not hide a warning that still applies.
    press(Command::NewCard, Qt::RightButton);
    release(Command::NewCard, Qt::RightButton);
    QVERIFY(warning->isVisibleTo(m_form.get()));

    // Back on the card, nothing sticks out: the warning goes.
    m_form->design().setItemPlace(label->index(), 10, 20);
    press(Command::ItemLeft);
    release(Command::ItemLeft);
    QVERIFY(!warning->isVisibleTo(m_form.get()));

    // Stepping right onto the edge shows it after the first step.
    m_form->itemInput(6)->setText(QStringLiteral("東京都千代田区丸の内一丁目"));
    const double width = m_form->design().itemSizeMm(label->index()).width();
    // This gives the largest half-millimetre place strictly below the gap before the edge. For a
    // gap of 40.3, floor(80.59) / 2 gives 40.0, and one step to 40.5 crosses the edge.
    const float nearEdge = float(std::floor((innerWidth - width) * 2 - 0.01) / 2);
    m_form->design().setItemPlace(label->index(), nearEdge, 20);
    QVERIFY(!warning->isVisibleTo(m_form.get()));
    press(Command::ItemRight);
    // The warning is checked during the press, before the release, so it is updated by the first
    // step itself.
    QVERIFY(warning->isVisibleTo(m_form.get()));
    release(Command::ItemRight);
}

void TestNudge::resetNo() {
    QFrame* warning = m_form->overflowNote();
    ItemLabel* label = selectItem(5);
    m_form->design().setItemPlace(label->index(), float(m_form->cardCanvas()->innerWidthMm() - 1),
                                  30);
    // The scripted dialogs answer No to the reset question, so no item may move.
    m_dialogs->answer(platform::Answer::No);
    press(Command::ResetItemPlace);
    release(Command::ResetItemPlace);

    // Exactly one question is asked, with this text, the window caption as its title, an
    // information icon, and Yes and No buttons.
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& asked = m_dialogs->messages().front();
    QCOMPARE(asked.text, QStringLiteral("文字位置をリセットしますか？"));
    QCOMPARE(asked.title, MainWindow::caption());
    QCOMPARE(asked.icon, platform::MessageIcon::Information);
    QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);
    QCOMPARE(label->left(), float(m_form->cardCanvas()->innerWidthMm() - 1));
    // Still sticking out: the warning stays.
    QVERIFY(warning->isVisibleTo(m_form.get()));
}

void TestNudge::resetYes() {
    QFrame* warning = m_form->overflowNote();
    const double cardHeight = m_form->cardCanvas()->outerHeightMm();
    const double innerWidth = m_form->cardCanvas()->innerWidthMm();
    for (int i = 0; i < itemnumbering::itemCount; ++i)
        m_form->design().setItemPlace(i, 3 + i, 4 + i);
    m_form->design().setItemPlace(2, float(innerWidth - 1), 20);
    selectItem(1);
    QVERIFY(warning->isVisibleTo(m_form.get()));

    // Every item back in place; nothing sticks out there, so the warning goes.
    m_dialogs->answer(platform::Answer::Yes);
    press(Command::ResetItemPlace);
    release(Command::ResetItemPlace);
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        const QPointF p = cardrules::defaultPlace(i, cardHeight);
        QCOMPARE(m_form->itemLabel(i)->left(), float(p.x()));
        QCOMPARE(m_form->itemLabel(i)->top(), float(p.y()));
    }
    QVERIFY(!warning->isVisibleTo(m_form.get()));

    // The warning shows when any item sticks out at its default place, whichever is
    // selected.
    m_form->itemInput(12)->setText(QString(60, QChar(0x540D)));
    m_dialogs->answer(platform::Answer::Yes);
    press(Command::ResetItemPlace);
    release(Command::ResetItemPlace);
    QVERIFY(warning->isVisibleTo(m_form.get()));
}

void TestNudge::resetKeepsCentredMark() {
    ItemLabel* label = selectItem(8);
    press(Command::CentreItem);
    release(Command::CentreItem);
    // Centring has moved item 8 away from the left of 10 that the reset restores further down.
    QVERIFY(label->left() != 10.f);

    m_dialogs->answer(platform::Answer::Yes);
    press(Command::ResetItemPlace);
    release(Command::ResetItemPlace);
    QCOMPARE(label->left(), 10.f);
    // The reset moves the item back but keeps its centred mark. As a result, the next text change
    // centres it again, as checked below.
    QCOMPARE(m_form->design().itemCentred(8), 1);

    m_form->itemInput(8)->setText(QStringLiteral("代表取締役"));
    QCOMPARE(label->left(),
             cardrules::centredLeft(m_form->cardCanvas()->innerWidthMm(), label->widthMm()));
}

VELMO_TEST_MAIN(TestNudge)
#include "tst_nudge.moc"
