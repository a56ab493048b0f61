/*
 * Drives a MainWindow through simulated keys, clicks and raw events and checks how each change
 * lands in the design's undo history. Every test function starts from a window opened in init and
 * destroyed in cleanup, so each one, and each data row, begins with an empty history. A change is
 * made through the widgets, then Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y is sent, and snapshots, field
 * texts, step counts and the undo and redo actions' labels are compared. Scripted dialogs are
 * given their answers before the click that asks, so no real dialog blocks. processEvents follows
 * most changes because a step closes only when the event loop runs.
 */
#include "TestMain.h"
#include "WindowTest.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "CommandButton.h"
#include "DesignHistory.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "KeyCommands.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PaperSettingsPanel.h"
#include "PrintDialog.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using Field = PaperFields::Field;

namespace {

// A change made through the window, with the pictures it may ask for at hand.
using WindowChange = std::function<void(MainWindow&, platform::ScriptedDialogs&, const QDir&)>;

// Clicks the command's own button, as a user would, rather than calling the command directly.
void clickCommand(MainWindow& w, Command command) {
    QTest::mouseClick(w.commandButton(command), Qt::LeftButton);
}

// Selects the whole field before typing, so the text replaces what was there instead of being
// added to it. The width field's old text becomes exactly "85", for example. processEvents then
// lets the step close.
void typeIn(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
    QCoreApplication::processEvents();
}

// The file answer has to be queued before the click, because the command asks for a file while it
// runs. mark.bmp must already exist in dir; undoAndRedoNameTheirStep writes it before running any
// change.
void loadOnePoint(MainWindow& w, platform::ScriptedDialogs& d, const QDir& dir) {
    d.answerFile(dir.filePath(QStringLiteral("mark.bmp")));
    clickCommand(w, Command::OpenOnePointImage);
    QCoreApplication::processEvents();
}

void openPaperSettings(MainWindow& w) {
    clickCommand(w, Command::PaperSettings);
}

} // namespace

// Registers the callable type so that QTest::addColumn and QFETCH can carry a change through the
// data table.
Q_DECLARE_METATYPE(WindowChange)

// The window's keys: undo and redo wherever the focus is, the commands' keys, Esc for
// the open panel and Alt+arrows for a nudge; and the title's name and unsaved mark.
class TestUndoKeys : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before each test function, and before each data row, and calls cleanup
    // after it.
    void init();
    void cleanup();

    void undoRedoWhereverTheFocusIs_data();
    void undoRedoWhereverTheFocusIs();
    void fieldsOwnUndoNeverRuns();
    void heldAltArrowIsOneStep();
    void heldAltArrowFromTheDisplayIsOneStep_data();
    void heldAltArrowFromTheDisplayIsOneStep();
    void pictureLoadAndDragAreOneStepEach();
    void everyStepBackToTheNewCardAndForward();
    void newCardComesBack();
    void escClosesTheOpenPanel();
    void commandKeys();
    void titleShowsNameAndUnsavedMark();
    void undoAndRedoNameTheirStep_data();
    void undoAndRedoNameTheirStep();
    void cardMenuNamesTheSteps();

private:
    // Appends text to an item's field and lets the event loop close the step, so the text counts
    // as one typing step.
    void typeInto(int item, const QString& text);
    // Puts the focus somewhere other than the edited item and returns the widget that the
    // following keys go to.
    QWidget* focusAt(const QString& place);
};

void TestUndoKeys::init() {
    // A failure here ends the test function before it touches a window that does not exist.
    QVERIFY(openWindow());
}

void TestUndoKeys::cleanup() {
    // Destroys the window, so no history or open panel carries over to the next test.
    m_form.reset();
}

void TestUndoKeys::typeInto(int item, const QString& text) {
    QLineEdit* input = m_form->itemInput(item);
    input->setFocus(Qt::MouseFocusReason);
    // End moves the cursor past the existing text, so the new text is added after it. For "ab",
    // itemText becomes the old text plus "ab".
    QTest::keyClick(input, Qt::Key_End);
    QTest::keyClicks(input, text);
    // The step closes when the event loop runs, as it does between two key presses.
    QCoreApplication::processEvents();
}

// Where the next key goes: an item field, the canvas (clicked, keys to it) or a field
// of the settings panel.
QWidget* TestUndoKeys::focusAt(const QString& place) {
    if (place == u"item field") {
        // Field 6 is not the item being edited. Undo that reaches item 2 from here therefore acts
        // on the design, not on the focused field.
        m_form->itemInput(6)->setFocus(Qt::MouseFocusReason);
        return m_form->itemInput(6);
    }
    if (place == u"canvas") {
        // A corner no item starts at.
        CardCanvas* canvas = m_form->cardCanvas();
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          QPoint(canvas->width() - 3, canvas->height() - 3));
        return m_form->cardCanvas();
    }
    // Any other place name falls through to here: this opens the settings panel by its button and
    // focuses one of its fields.
    QTest::mouseClick(m_form->commandButton(Command::PaperSettings), Qt::LeftButton);
    QLineEdit* field = m_form->paperField(PaperField::GapAcross);
    field->setFocus(Qt::MouseFocusReason);
    return field;
}

// Each row runs the whole test again in a fresh window, with the focus in a different place.
void TestUndoKeys::undoRedoWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("place");
    QTest::newRow("item field") << QStringLiteral("item field");
    QTest::newRow("canvas") << QStringLiteral("canvas");
    QTest::newRow("settings panel") << QStringLiteral("settings panel");
}

// Two steps are made first: typing "ab" into item 2, then an Alt+Right nudge of 0.5. The first
// Ctrl+Z undoes the nudge and the second undoes the typing. Ctrl+Shift+Z then redoes the typing,
// and Ctrl+Y redoes the nudge.
void TestUndoKeys::undoRedoWhereverTheFocusIs() {
    QFETCH(QString, place);
    const CardDesign& design = m_form->design();
    const QString before = design.itemText(2);
    typeInto(2, QStringLiteral("ab"));
    const QString typed = design.itemText(2);
    QCOMPARE(typed, before + QStringLiteral("ab"));
    const float left = design.itemLeft(2);
    QTest::keyClick(m_form->itemInput(2), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(design.itemLeft(2), left + 0.5f);
    // Closes the nudge step before the focus moves, so the focus change cannot be folded into it.
    QCoreApplication::processEvents();

    QWidget* target = focusAt(place);
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(design.itemLeft(2), left);
    QCOMPARE(design.itemText(2), typed);
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(design.itemText(2), before);
    // The field itself must show the restored text, not only the design.
    QCOMPARE(m_form->itemInput(2)->text(), before);

    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_form->itemInput(2)->text(), typed);
    QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(design.itemLeft(2), left + 0.5f);
    QVERIFY(!m_form->history().canRedo());
    // The keys made no step of their own.
    QCOMPARE(m_form->history().stack().count(), 2);
}

// The field keeps its own undo history of what was typed in it; Ctrl+Z in it must undo
// the design's last step, here in another field.
void TestUndoKeys::fieldsOwnUndoNeverRuns() {
    const CardDesign& design = m_form->design();
    // Types into item 2 and then item 4. If the line edit's own undo ran in field 2, that field
    // would lose "ab". Instead the design's last step is undone, which puts item 4 back.
    const QString fourth = design.itemText(4);
    typeInto(2, QStringLiteral("ab"));
    const QString typed = design.itemText(2);
    typeInto(4, QStringLiteral("x"));
    m_form->itemInput(2)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(m_form->itemInput(2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->itemInput(2)->text(), typed);
    QCOMPARE(design.itemText(4), fourth);
    QCOMPARE(m_form->itemInput(4)->text(), fourth);
}

// A held key repeats; the press and its repeats are one step, as a held button's are.
void TestUndoKeys::heldAltArrowIsOneStep() {
    const CardDesign& design = m_form->design();
    QLineEdit* input = m_form->itemInput(0);
    input->setFocus(Qt::MouseFocusReason);
    const float top = design.itemTop(0);
    // The cursor and selection are recorded so the test can show that the arrows moved the item,
    // not the field's cursor.
    const int cursor = input->cursorPosition();
    const QString selected = input->selectedText();
    // QTest has no repeating key: the press goes straight to the field, as it does when
    // the field claimed the key.
    for (bool repeat : {false, true, true, true}) {
        // The last argument is the auto-repeat flag. Only the first press carries false.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier, QString(), repeat);
        QApplication::sendEvent(input, &press);
        QCoreApplication::processEvents();
    }
    // A press and three repeats are four moves of 0.5 each, so 2.0 in total, made in one step.
    QCOMPARE(design.itemTop(0), top + 2.f);
    // keyClick sends a press that is not a repeat, so it starts a second step and brings the total
    // to 2.5.
    QTest::keyClick(input, Qt::Key_Down, Qt::AltModifier);
    QCoreApplication::processEvents();
    QCOMPARE(design.itemTop(0), top + 2.5f);
    QCOMPARE(m_form->history().stack().count(), 2);
    // The field's cursor and selection did not move with the arrows.
    QCOMPARE(input->cursorPosition(), cursor);
    QCOMPARE(input->selectedText(), selected);
    // Two undos are enough to reach the starting top, one for the held key and one for the click.
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(design.itemTop(0), top);
}

void TestUndoKeys::heldAltArrowFromTheDisplayIsOneStep_data() {
    // portrait turns the card first. repeats is the number of release/press pairs, and flagged
    // sets whether those pairs carry the auto-repeat flag.
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<bool>("flagged");
    QTest::newRow("landscape, 3 flagged repeats") << false << 3 << true;
    QTest::newRow("landscape, 35 repeats") << false << 35 << false;
    QTest::newRow("portrait, 12 repeats") << true << 12 << false;
    QTest::newRow("portrait, 5 flagged repeats") << true << 5 << true;
}

// A held key as the display sends it: the press, then for each repeat a release and a
// press of the same instant, then the release. Qt flags the repeats only when it sees
// both events of a pair at once; under load it does not, and they must still be one step.
void TestUndoKeys::heldAltArrowFromTheDisplayIsOneStep() {
    QFETCH(bool, portrait);
    QFETCH(int, repeats);
    QFETCH(bool, flagged);
    // The card is turned before the history is cleared, so the orientation change does not count
    // as a step.
    if (portrait)
        QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    m_form->history().clear();
    const CardDesign& design = m_form->design();
    QLineEdit* input = m_form->itemInput(0);
    input->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    const CardDesign::Snapshot before = design.snapshot();
    // seenMm gives the item's rectangle as the canvas shows it. In portrait, "down" is therefore
    // checked against the card as displayed.
    const QRectF seenBefore = m_form->cardCanvas()->seenMm(design.itemRectMm(0));
    quint64 time = 100000;
    // Sends one Alt+Down event straight to the field, with the given timestamp and repeat flag,
    // and lets the event loop run after it.
    const auto send = [input](QEvent::Type type, quint64 at, bool repeat) {
        QKeyEvent key(type, Qt::Key_Down, Qt::AltModifier, QString(), repeat);
        key.setTimestamp(at);
        QApplication::sendEvent(input, &key);
        QCoreApplication::processEvents();
    };
    // Each repeat is a release and a press with the same timestamp, 40 after the previous pair.
    // The last release comes 30 later, and time then moves on 400 so the next hold starts apart
    // from this one.
    const auto hold = [&](int count) {
        send(QEvent::KeyPress, time, false);
        for (int r = 0; r < count; ++r) {
            time += 40;
            send(QEvent::KeyRelease, time, flagged);
            send(QEvent::KeyPress, time, flagged);
        }
        time += 30;
        send(QEvent::KeyRelease, time, false);
        time += 400;
    };
    hold(repeats);
    // Every repeat moved the item half a millimetre down the card as seen.
    const QRectF seenAfter = m_form->cardCanvas()->seenMm(design.itemRectMm(0));
    // With 3 repeats, the press and three pairs are four moves: 0.5 × (3 + 1) = 2.0. With 35
    // repeats the move is 18.0.
    QCOMPARE(seenAfter.top(), seenBefore.top() + 0.5 * (repeats + 1));
    // The history was cleared before the hold, so one step here means every press of the hold
    // merged into one step.
    QCOMPARE(m_form->history().stack().count(), 1);
    const CardDesign::Snapshot held = design.snapshot();

    // A new press is a step of its own, and so is a click of the keys.
    hold(2);
    QCOMPARE(m_form->history().stack().count(), 2);
    QTest::keyClick(input, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(input, Qt::Key_Down, Qt::AltModifier);
    QCoreApplication::processEvents();
    QCOMPARE(m_form->history().stack().count(), 4);
    // Three undos take back the two clicks and the second hold, which leaves the design as the
    // first hold left it.
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(design.snapshot().sameAs(held));
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(design.snapshot().sameAs(before));
    QVERIFY(!m_form->history().canUndo());
}

void TestUndoKeys::pictureLoadAndDragAreOneStepEach() {
    // The directory and the picture in it are removed when dir goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(dir.filePath("mark.bmp"), "BMP"));
    const CardDesign& design = m_form->design();
    const CardDesign::Snapshot start = design.snapshot();
    // Loading the file directly, without the file dialog, must still make exactly one step.
    m_form->onePointPicture().takeOnePointFile(dir.filePath("mark.bmp"));
    QCoreApplication::processEvents();
    QCOMPARE(m_form->history().stack().count(), 1);
    const CardDesign::Snapshot loaded = design.snapshot();

    OnePointImage* image = m_form->onePointImage();
    // Press, two moves and release make one drag. processEvents before each move lets the window
    // handle the previous event first.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(3, 3));
    for (const QPoint& at : {QPoint(8, 5), QPoint(13, 8)}) {
        QCoreApplication::processEvents();
        QTest::mouseMove(image, at);
    }
    QCoreApplication::processEvents();
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(13, 8));
    QCoreApplication::processEvents();
    // Checks that the drag really moved the picture, so that a second step cannot come from a drag
    // that did nothing.
    QVERIFY(design.onePointLeft() != loaded.onePointLeft);
    QCOMPARE(m_form->history().stack().count(), 2);

    QTest::keyClick(m_form->itemInput(0), Qt::Key_Z, Qt::ControlModifier);
    // Undo must also put the image widget back where it was, not only the design's value.
    QVERIFY(design.snapshot().sameAs(loaded));
    QCOMPARE(image->left(), loaded.onePointLeft);
    QTest::keyClick(m_form->itemInput(0), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(design.snapshot().sameAs(start));
    // The second undo removes the loaded picture, so its widget is hidden again.
    QVERIFY(!image->isVisible());
}

// The road a user takes: type, style, nudge, change the card size; then Ctrl+Z to the
// start and Ctrl+Shift+Z to the end, each key one step through the same designs.
void TestUndoKeys::everyStepBackToTheNewCardAndForward() {
    const CardDesign& design = m_form->design();
    // Every undo and redo key below goes to this one item field.
    QWidget* keys = m_form->itemInput(1);
    // seen holds the design after each step, beginning with the new card. Its five entries stand
    // for four steps.
    std::vector<CardDesign::Snapshot> seen{design.snapshot()};

    typeInto(1, QStringLiteral("Orvantex"));
    seen.push_back(design.snapshot());
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Bold), Qt::LeftButton);
    QCoreApplication::processEvents();
    seen.push_back(design.snapshot());
    QVERIFY(design.itemStyle(1).bold);
    // A button press and release is one held-button nudge, and it makes one step.
    QTest::mousePress(m_form->commandButton(Command::ItemRight), Qt::LeftButton);
    QTest::mouseRelease(m_form->commandButton(Command::ItemRight), Qt::LeftButton);
    QCoreApplication::processEvents();
    seen.push_back(design.snapshot());
    QTest::mouseClick(m_form->commandButton(Command::PaperSettings), Qt::LeftButton);
    QLineEdit* width = m_form->paperField(PaperField::CardWidth);
    width->setFocus(Qt::MouseFocusReason);
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("85"));
    QCoreApplication::processEvents();
    seen.push_back(design.snapshot());
    QCOMPARE(design.paperText(Field::CardWidth), QStringLiteral("85"));
    QCOMPARE(m_form->cardCanvas()->size(), design.canvasOuterPixels());

    // The history holds one step fewer than the number of snapshots, because the first snapshot is
    // the card before any step.
    QCOMPARE(m_form->history().stack().count(), int(seen.size()) - 1);
    // Walks back from the second-to-last snapshot down to index 0. On a mismatch, the failure
    // message carries the index.
    for (int i = int(seen.size()) - 2; i >= 0; --i) {
        QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(design.snapshot().sameAs(seen[i]), qPrintable(QString::number(i)));
    }
    // The width field shows its starting text again, not the "85" typed into it.
    QCOMPARE(width->text(), QStringLiteral("91"));
    QCOMPARE(m_form->cardCanvas()->size(), design.canvasOuterPixels());
    QCOMPARE(m_form->itemInput(1)->text(), seen[0].items[1].text);
    QVERIFY(!m_form->styleToggle(StyleToggle::Bold)->isChecked());
    // Redoes in order and compares against snapshots 1 through 4.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(design.snapshot().sameAs(seen[i]), qPrintable(QString::number(i)));
    }
    QCOMPARE(width->text(), QStringLiteral("85"));
    QVERIFY(m_form->styleToggle(StyleToggle::Bold)->isChecked());
}

void TestUndoKeys::newCardComesBack() {
    const CardDesign& design = m_form->design();
    typeInto(0, QStringLiteral("keep"));
    // Sets the colour on the design directly, so the new card has a second change to wipe out.
    m_form->design().setCardColour(Qt::yellow);
    QCoreApplication::processEvents();
    const CardDesign::Snapshot before = design.snapshot();

    // The Yes answer is queued before Ctrl+N because the new card first asks whether to discard
    // the current edits. The asked text is checked next.
    m_dialogs->answer(platform::Answer::Yes);
    QTest::keyClick(m_form->itemInput(0), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_dialogs->messageTexts().last(), QStringLiteral("現在の編集は破棄しますか？"));
    // The new card puts item 0 back to its numbered default text and the card colour back to
    // white.
    QCOMPARE(design.itemText(0), itemnumbering::itemNumber(0));
    QCOMPARE(design.cardColour(), QColor(Qt::white));

    // A single undo brings back both the typed text and the yellow colour, so the new card is one
    // step.
    QTest::keyClick(m_form->itemInput(0), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(design.snapshot().sameAs(before));
    QCOMPARE(m_form->itemInput(0)->text(), before.items[0].text);
}

void TestUndoKeys::escClosesTheOpenPanel() {
    QTest::mouseClick(m_form->commandButton(Command::PaperSettings), Qt::LeftButton);
    QVERIFY(m_form->paperSettings()->isVisible());
    // Esc is sent to a field inside the panel, and the panel must close from there.
    QTest::keyClick(m_form->paperField(PaperField::Rows), Qt::Key_Escape);
    QVERIFY(m_form->paperSettings()->isHidden());

    QTest::keyClick(m_form->itemInput(3), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(m_form->libraryFrame()->isVisible());
    // The library panel's title shows which command opened it. Here Ctrl+O opened it for opening a
    // card.
    QCOMPARE(m_form->libraryTitle()->text(), QStringLiteral("　開く"));
    QTest::keyClick(m_form->libraryPanel().nameField(), Qt::Key_Escape);
    QVERIFY(m_form->libraryFrame()->isHidden());

    // Nothing open: Esc changes nothing.
    const QString text = m_form->itemInput(3)->text();
    // With no panel open, Esc must not reach the field as an edit.
    QTest::keyClick(m_form->itemInput(3), Qt::Key_Escape);
    QCOMPARE(m_form->itemInput(3)->text(), text);
}

void TestUndoKeys::commandKeys() {
    QTest::keyClick(m_form->itemInput(3), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_form->libraryFrame()->isVisible());
    QCOMPARE(m_form->libraryTitle()->text(), QStringLiteral("　保存"));
    // Closes the library panel before the next key, so F1 and Ctrl+P are not sent with a panel
    // open.
    QTest::keyClick(m_form->libraryPanel().nameField(), Qt::Key_Escape);

    QTest::keyClick(m_form->itemInput(3), Qt::Key_F1);
    // The launcher in use records the URLs it is given rather than opening them, so exactly one
    // local file must have been requested.
    QCOMPARE(int(m_launcher->urls.size()), 1);
    QVERIFY(m_launcher->urls.front().toLocalFile().endsWith(QStringLiteral("/velmo.htm")));

    bool asked = false;
    // The print dialog runs modally and blocks keyClick. This zero-delay timer therefore fires
    // inside the dialog's own event loop, finds the dialog and rejects it. If no dialog opens,
    // asked stays false and the check below fails.
    QTimer::singleShot(0, this, [&asked] {
        if (auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    QTest::keyClick(m_form->itemInput(3), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(asked);
}

void TestUndoKeys::titleShowsNameAndUnsavedMark() {
    const QString caption = MainWindow::caption();
    // The window system appends the program's name to a title that does not end with it.
    QCOMPARE(QGuiApplication::applicationDisplayName(), caption);
    QCOMPARE(m_form->windowTitle(), caption);
    // A new window starts with no unsaved mark.
    QVERIFY(!m_form->isWindowModified());

    typeInto(5, QStringLiteral("z"));
    QVERIFY(m_form->isWindowModified());

    QTest::keyClick(m_form->itemInput(5), Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S opened the library panel. The name is set, and Return saves under it.
    m_form->libraryPanel().nameField()->setText(QStringLiteral("名刺A"));
    QTest::keyClick(m_form->libraryPanel().nameField(), Qt::Key_Return);
    // Qt puts the modified mark at the [*] placeholder in the title. The saved name comes before
    // the caption.
    QCOMPARE(m_form->windowTitle(), QStringLiteral("名刺A[*] \u2014 ") + caption);
    QVERIFY(!m_form->isWindowModified());

    typeInto(5, QStringLiteral("y"));
    QVERIFY(m_form->isWindowModified());
    QTest::keyClick(m_form->itemInput(5), Qt::Key_Z, Qt::ControlModifier);
    // Undoing the only change since the save returns the design to the saved step, so the mark
    // goes away.
    QVERIFY(!m_form->isWindowModified());

    m_dialogs->answer(platform::Answer::Yes);
    QTest::keyClick(m_form->itemInput(5), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_form->windowTitle(), caption);
    // A new card shows the caption alone, yet it counts as unsaved.
    QVERIFY(m_form->isWindowModified());

    QTest::keyClick(m_form->itemInput(5), Qt::Key_O, Qt::ControlModifier);
    m_form->libraryPanel().nameField()->setText(QStringLiteral("名刺A"));
    QTest::keyClick(m_form->libraryPanel().nameField(), Qt::Key_Return);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("名刺A[*] \u2014 ") + caption);
    QVERIFY(!m_form->isWindowModified());
    QCOMPARE(m_form->itemInput(5)->text(), m_form->design().itemText(5));
    // Opening the saved card restores the "z" typed before the save, not the later "y", and the
    // field matches the design.
    QVERIFY(m_form->design().itemText(5).endsWith(u'z'));
}

void TestUndoKeys::undoAndRedoNameTheirStep_data() {
    // Each row is one kind of change made through the window, together with the step name that
    // undo should show for it.
    QTest::addColumn<WindowChange>("change");
    QTest::addColumn<QString>("name");
    using D = platform::ScriptedDialogs;
    QTest::newRow("typing") << WindowChange([](MainWindow& w, D&, const QDir&) {
        QTest::keyClicks(w.itemInput(3), QStringLiteral("abc"));
    }) << QStringLiteral("入力");
    QTest::newRow("position button held") << WindowChange([](MainWindow& w, D&, const QDir&) {
        QTest::mousePress(w.commandButton(Command::ItemDown), Qt::LeftButton);
        QTest::mouseRelease(w.commandButton(Command::ItemDown), Qt::LeftButton);
    }) << QStringLiteral("移動");
    QTest::newRow("Alt+arrow") << WindowChange([](MainWindow& w, D&, const QDir&) {
        QTest::keyClick(w.itemInput(0), Qt::Key_Right, Qt::AltModifier);
    }) << QStringLiteral("移動");
    QTest::newRow("picture dragged") << WindowChange([](MainWindow& w, D& d, const QDir& dir) {
        loadOnePoint(w, d, dir);
        QTest::mousePress(w.onePointImage(), Qt::LeftButton, {}, QPoint(3, 3));
        QCoreApplication::processEvents();
        QTest::mouseMove(w.onePointImage(), QPoint(12, 9));
        QCoreApplication::processEvents();
        QTest::mouseRelease(w.onePointImage(), Qt::LeftButton, {}, QPoint(12, 9));
    }) << QStringLiteral("移動");
    QTest::newRow("centre") << WindowChange([](MainWindow& w, D&, const QDir&) {
        clickCommand(w, Command::CentreItem);
    }) << QStringLiteral("中央揃え");
    // The nudge comes first so that the reset has a place to undo. This row therefore leaves two
    // steps.
    QTest::newRow("reset places") << WindowChange([](MainWindow& w, D& d, const QDir&) {
        QTest::keyClick(w.itemInput(0), Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::processEvents();
        d.answer(platform::Answer::Yes);
        clickCommand(w, Command::ResetItemPlace);
    }) << QStringLiteral("文字位置のリセット");
    QTest::newRow("font size typed") << WindowChange([](MainWindow& w, D&, const QDir&) {
        typeIn(w.fontSizeBox()->lineEdit(), QStringLiteral("24"));
    }) << QStringLiteral("文字サイズ");
    QTest::newRow("bold") << WindowChange([](MainWindow& w, D&, const QDir&) {
        QTest::mouseClick(w.styleToggle(StyleToggle::Bold), Qt::LeftButton);
    }) << QStringLiteral("太字");
    QTest::newRow("italic") << WindowChange([](MainWindow& w, D&, const QDir&) {
        QTest::mouseClick(w.styleToggle(StyleToggle::Italic), Qt::LeftButton);
    }) << QStringLiteral("斜体");
    QTest::newRow("underline") << WindowChange([](MainWindow& w, D&, const QDir&) {
        QTest::mouseClick(w.styleToggle(StyleToggle::Underline), Qt::LeftButton);
    }) << QStringLiteral("下線");
    QTest::newRow("text colour") << WindowChange([](MainWindow& w, D& d, const QDir&) {
        d.answerColour(Qt::red);
        QTest::mouseClick(w.colourSwatch(ColourSwatch::Text), Qt::LeftButton);
    }) << QStringLiteral("色");
    QTest::newRow("card colour") << WindowChange([](MainWindow& w, D& d, const QDir&) {
        d.answerColour(Qt::yellow);
        QTest::mouseClick(w.colourSwatch(ColourSwatch::Card), Qt::LeftButton);
    }) << QStringLiteral("背景色");
    QTest::newRow("card size") << WindowChange([](MainWindow& w, D&, const QDir&) {
        openPaperSettings(w);
        typeIn(w.paperField(PaperField::CardWidth), QStringLiteral("85"));
    }) << QStringLiteral("名刺サイズ");
    QTest::newRow("margin") << WindowChange([](MainWindow& w, D&, const QDir&) {
        openPaperSettings(w);
        typeIn(w.paperField(PaperField::MarginLeft), QStringLiteral("4"));
    }) << QStringLiteral("用紙設定");
    // Rows is typed first, and the queued Yes answers the reset button's question.
    QTest::newRow("paper reset") << WindowChange([](MainWindow& w, D& d, const QDir&) {
        openPaperSettings(w);
        typeIn(w.paperField(PaperField::Rows), QStringLiteral("3"));
        d.answer(platform::Answer::Yes);
        QTest::mouseClick(w.paperSettings()->resetButton(), Qt::LeftButton);
    }) << QStringLiteral("用紙設定");
    QTest::newRow("frame") << WindowChange([](MainWindow& w, D&, const QDir&) {
        openPaperSettings(w);
        QTest::mouseClick(w.frameCheckBox(), Qt::LeftButton);
    }) << QStringLiteral("枠");
    QTest::newRow("portrait") << WindowChange([](MainWindow& w, D&, const QDir&) {
        QTest::mouseClick(w.portraitButton(), Qt::LeftButton);
    }) << QStringLiteral("縦型");
    // Typing comes first so the new card has edits to discard, and Yes answers the discard
    // question.
    QTest::newRow("new card") << WindowChange([](MainWindow& w, D& d, const QDir&) {
        QTest::keyClicks(w.itemInput(3), QStringLiteral("abc"));
        QCoreApplication::processEvents();
        d.answer(platform::Answer::Yes);
        QTest::keyClick(w.itemInput(3), Qt::Key_N, Qt::ControlModifier);
    }) << QStringLiteral("新規");
    QTest::newRow("one-point picture")
        << WindowChange(loadOnePoint) << QStringLiteral("ワンポイント画像");
    // Loads a picture and then clears its box. The last step carries the same name as loading a
    // picture.
    QTest::newRow("one-point box cleared")
        << WindowChange([](MainWindow& w, D& d, const QDir& dir) {
               loadOnePoint(w, d, dir);
               QTest::mouseClick(w.onePointCheckBox(), Qt::LeftButton);
           })
        << QStringLiteral("ワンポイント画像");
    QTest::newRow("rotate") << WindowChange([](MainWindow& w, D& d, const QDir& dir) {
        loadOnePoint(w, d, dir);
        clickCommand(w, Command::RotateOnePoint);
    }) << QStringLiteral("回転");
    QTest::newRow("scale") << WindowChange([](MainWindow& w, D& d, const QDir& dir) {
        loadOnePoint(w, d, dir);
        w.imageScaleBox()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w.imageScaleBox(), Qt::Key_Down);
    }) << QStringLiteral("倍率");
    // back.bmp is written by the test function before any change runs.
    QTest::newRow("background picture") << WindowChange([](MainWindow& w, D& d, const QDir& dir) {
        d.answerFile(dir.filePath(QStringLiteral("back.bmp")));
        clickCommand(w, Command::OpenBackground);
    }) << QStringLiteral("背景画像");
    QTest::newRow("paste") << WindowChange([](MainWindow& w, D& d, const QDir& dir) {
        loadOnePoint(w, d, dir);
        d.answer(platform::Answer::Yes);
        clickCommand(w, Command::PasteOnePoint);
    }) << QStringLiteral("背景に貼り付け");
    // Saves a card containing "abc", types "def", then opens the saved card by the same name. The
    // last step is the open.
    QTest::newRow("open") << WindowChange([](MainWindow& w, D&, const QDir&) {
        QTest::keyClicks(w.itemInput(3), QStringLiteral("abc"));
        QTest::keyClick(w.itemInput(3), Qt::Key_S, Qt::ControlModifier);
        w.libraryPanel().nameField()->setText(QStringLiteral("名刺B"));
        QTest::keyClick(w.libraryPanel().nameField(), Qt::Key_Return);
        QTest::keyClicks(w.itemInput(3), QStringLiteral("def"));
        QCoreApplication::processEvents();
        QTest::keyClick(w.itemInput(3), Qt::Key_O, Qt::ControlModifier);
        w.libraryPanel().nameField()->setText(QStringLiteral("名刺B"));
        QTest::keyClick(w.libraryPanel().nameField(), Qt::Key_Return);
    }) << QStringLiteral("開く");
}

// A right click anywhere on the card, a label included, offers undo and redo by name.
void TestUndoKeys::cardMenuNamesTheSteps() {
    // The first typing is undone, then item 1 gets new typing, so the last step is typing.
    typeInto(0, QStringLiteral("Orvantex"));
    QTest::keyClick(m_form->itemInput(0), Qt::Key_Z, Qt::ControlModifier);
    typeInto(1, QStringLiteral("Sales"));
    QStringList offered;
    // Reads the menu while it is open, and goes with the test if none opens.
    const QObject whileOpen;
    // The menu runs its own loop. This zero-delay timer fires inside it, reads the entries and
    // closes the menu so sendEvent can return.
    QTimer::singleShot(0, &whileOpen, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction* action : menu->actions())
            offered << action->text() +
                           (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        menu->close();
    });
    QWidget* label = m_form->itemLabel(0);
    const QPoint at(2, 2);
    // The event goes straight to item 0's label, which shows that a label, and not only the
    // canvas, offers the menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
    QCoreApplication::sendEvent(label, &click);
    QCOMPARE(offered, (QStringList{QStringLiteral("元に戻す: 入力"), QStringLiteral("やり直し")}));
}

// Each kind of change names its step, and the undo and redo commands say which step
// they would take: "元に戻す: 移動", and the caption alone when there is none.
void TestUndoKeys::undoAndRedoNameTheirStep() {
    QFETCH(WindowChange, change);
    QFETCH(QString, name);
    QTemporaryDir dir;
    // Both files that the data rows may ask for are written before any change runs.
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(dir.filePath("mark.bmp"), "BMP"));
    picture.fill(Qt::darkYellow);
    QVERIFY(picture.scaled(300, 180).save(dir.filePath("back.bmp"), "BMP"));
    const QAction* undo = m_form->keyCommands().undoAction();
    const QAction* redo = m_form->keyCommands().redoAction();
    // With an empty history, both actions show their bare caption.
    QCOMPARE(undo->toolTip(), QStringLiteral("元に戻す"));
    QCOMPARE(redo->toolTip(), QStringLiteral("やり直し"));

    change(*m_form, *m_dialogs, QDir(dir.path()));
    QCoreApplication::processEvents();
    const DesignHistory& history = m_form->history();
    QVERIFY(history.canUndo());
    QCOMPARE(history.undoName(), name);
    QCOMPARE(undo->toolTip(), QStringLiteral("元に戻す: ") + name);
    // The menu text and the tooltip have to carry the same named label.
    QCOMPARE(undo->text(), undo->toolTip());
    QCOMPARE(redo->toolTip(), QStringLiteral("やり直し"));
    const int steps = history.stack().count();
    // The undo label that should be shown once this step is undone. In "reset places", for
    // example, the count is 2, so it is the nudge's name. With one step it is the bare caption.
    const QString before =
        steps > 1 ? QStringLiteral("元に戻す: ") + history.stack().command(steps - 2)->text()
                  : QStringLiteral("元に戻す");

    // Field 7 is not touched by any of the changes, so these keys act only on the history.
    QTest::keyClick(m_form->itemInput(7), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(redo->toolTip(), QStringLiteral("やり直し: ") + name);
    QCOMPARE(undo->toolTip(), before);
    QTest::keyClick(m_form->itemInput(7), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(undo->toolTip(), QStringLiteral("元に戻す: ") + name);
    QCOMPARE(redo->toolTip(), QStringLiteral("やり直し"));
    // Fails a row whose change queued a dialog answer that was never asked for.
    QVERIFY(m_dialogs->scriptUsedUp());
}

VELMO_TEST_MAIN(TestUndoKeys)
#include "tst_undokeys.moc"
