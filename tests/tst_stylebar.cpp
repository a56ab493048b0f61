/*
 * Drives the main window's style bar through its font box, size box, bold, italic, underline and
 * vertical toggles, vertical options menu, colour swatches and apply-to-all action, and checks
 * each change against the selected item's label style. Each test gets a fresh window from init and
 * drops it in cleanup, so font names added to the box or a remembered picker colour never carry
 * over into the next test. Items are selected by focusing their input, which loads that item's
 * style into the bar. Colour and message dialogs are answered in advance through m_dialogs, so no
 * test waits on a real dialog.
 */
#include "TestMain.h"
#include "WindowTest.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "CardDocumentReader.h"
#include "CommandButton.h"
#include "DesignHistory.h"
#include "FontCatalogue.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "ResumeState.h"
#include "ScriptedDialogs.h"
#include "StyleBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

// The style bar: every control writes the selected item's style into its label.
class TestStyleBar : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    // Opens a new main window before every test function and data row; a failed open fails that
    // row at once.
    void init();
    // Destroys the window so the next row starts from a fresh design, font box and picker memory.
    void cleanup();

    void fontBoxListsCatalogue();
    void fontSelection();
    void typedSize_data();
    void typedSize();
    void sizeFromList();
    void largeSizeShownInDecimals_data();
    void largeSizeShownInDecimals();
    void flags_data();
    void flags();
    void selectionDoesNotWriteStyle();
    void verticalToggleWithVariant();
    void verticalToggleWithoutVariant();
    void verticalLookupIsExact();
    void verticalOnDefaultFont();
    void verticalOptions();
    void missingNameSortsLikeStartUp_data();
    void missingNameSortsLikeStartUp();
    void styleAfterOpen_data();
    void styleAfterOpen();
    void colourPickerMemory();
    void cardColour();
    void applyFontToAll_data();
    void applyFontToAll();

private:
    // Selects an item the way a user does, by focusing its input, and returns that item's label so
    // the test can read the style the bar writes.
    ItemLabel* selectItem(int index);
    // A family in the font box with and without an "@" variant there.
    QString fontWithVariant() const;
    QString fontWithoutVariant() const;
    // Opens the vertical options' menu with the mouse and clicks action in it.
    void chooseVerticalOption(QAction* action);
};

// openWindow comes from WindowTest and fills m_form; QVERIFY turns a false result into a test
// failure.
void TestStyleBar::init() {
    QVERIFY(openWindow());
}

// Resetting the owning pointer closes the window and frees every widget the tests hold raw
// pointers to, so no pointer may outlive the test function.
void TestStyleBar::cleanup() {
    m_form.reset();
}

ItemLabel* TestStyleBar::selectItem(int index) {
    // MouseFocusReason is used because selection follows the input's focus; the bar then shows
    // this item's font, size, flags and colour, as verticalOptions confirms through
    // state().selectedItem.
    m_form->itemInput(index)->setFocus(Qt::MouseFocusReason);
    return m_form->itemLabel(index);
}

// Returns the first name in the font box that does not start with "@" and whose "@"-prefixed twin
// is also listed, matched exactly and case-sensitively; returns an empty string when the box holds
// no such pair.
QString TestStyleBar::fontWithVariant() const {
    const QComboBox* fonts = m_form->fontList();
    for (int i = 0; i < fonts->count(); ++i) {
        const QString name = fonts->itemText(i);
        // Names that already start with "@" are skipped, so an "@" name is never returned even
        // when an "@@" entry exists.
        if (!name.startsWith(u'@') &&
            fonts->findText(u'@' + name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            return name;
    }
    return {};
}

// Mirror of fontWithVariant: the first non-"@" name whose "@" twin is absent, or empty when every
// listed family has a twin.
QString TestStyleBar::fontWithoutVariant() const {
    const QComboBox* fonts = m_form->fontList();
    for (int i = 0; i < fonts->count(); ++i) {
        const QString name = fonts->itemText(i);
        if (!name.startsWith(u'@') &&
            fonts->findText(u'@' + name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            return name;
    }
    return {};
}

// The box must list exactly the catalogue's names in the catalogue's order, with nothing added at
// start-up.
void TestStyleBar::fontBoxListsCatalogue() {
    QStringList listed;
    for (int i = 0; i < m_form->fontList()->count(); ++i)
        listed << m_form->fontList()->itemText(i);
    QCOMPARE(listed, FontCatalogue::names());
    // The vertical tests depend on this pair existing; this check reports its absence plainly
    // instead of letting them fail on an empty name.
    QVERIFY2(!fontWithVariant().isEmpty(),
             "a Japanese font with its vertical variant is installed");
}

// Picking a family in the box writes only the font name; the size stays at the item's 14 points.
void TestStyleBar::fontSelection() {
    ItemLabel* label = selectItem(3);
    const QString name = fontWithoutVariant();
    m_form->fontList()->setCurrentText(name);
    QCOMPARE(label->style().fontName, name);
    QCOMPARE(label->style().pointSize, 14.f);
    // Item 0 was not selected, so its label still matches the family its input shows.
    QCOMPARE(m_form->itemLabel(0)->style().fontName, m_form->itemInput(0)->font().family());
}

// Each row lists the label's size after every key. A partial text below 5 points, not a number, or
// followed by letters is refused and the last accepted size stays. For "10.5": "1" is below 5 and
// is refused (9), "10" gives 10, "10." still reads as 10, "10.5" gives 10.5.
void TestStyleBar::typedSize_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<float>>("sizeAfterEachKey");

    QTest::newRow("1 then 2") << QStringLiteral("12") << QList<float>{9, 12};
    QTest::newRow("4") << QStringLiteral("4") << QList<float>{9};
    QTest::newRow("5 is the smallest") << QStringLiteral("5") << QList<float>{5};
    QTest::newRow("10.5") << QStringLiteral("10.5") << QList<float>{9, 10, 10, 10.5f};
    QTest::newRow("4.99") << QStringLiteral("4.99") << QList<float>{9, 9, 9, 9};
    // 36 is accepted after the refused "3", so typed sizes are not limited to the entries in the
    // list.
    QTest::newRow("past the list") << QStringLiteral("36") << QList<float>{9, 36};
    QTest::newRow("letters") << QStringLiteral("pt") << QList<float>{9, 9};
    // "7" is accepted; "7p" and "7pt" are not numbers, so 7 stays while the box still shows the
    // typed text.
    QTest::newRow("number then letters") << QStringLiteral("7pt") << QList<float>{7, 7, 7};
}

void TestStyleBar::typedSize() {
    QFETCH(QString, typed);
    QFETCH(QList<float>, sizeAfterEachKey);

    ItemLabel* label = selectItem(0);
    QComboBox* box = m_form->fontSizeBox();
    // Item 0 starts at 9 points, the size every row's first refused key falls back to.
    QCOMPARE(box->currentText(), QStringLiteral("9"));
    box->setFocus(Qt::MouseFocusReason);
    // Ctrl+A then Backspace empties the line edit the way a user would, so each row types into an
    // empty box.
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(label->style().pointSize, 9.f); // clearing changes nothing
    for (int k = 0; k < typed.size(); ++k) {
        QTest::keyClick(box->lineEdit(), typed.at(k).toLatin1());
        // The box keeps exactly what was typed, even when the size is refused.
        QCOMPARE(box->currentText(), typed.left(k + 1));
        QCOMPARE(label->style().pointSize, sizeAfterEachKey.at(k));
    }
}

// Checks that large sizes are shown again as plain decimals, not in exponent form, once the item
// is reselected.
void TestStyleBar::largeSizeShownInDecimals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("size");
    QTest::addColumn<QString>("shown"); // after the item is selected again
    QTest::newRow("seven digits") << "1234567" << 1234567.f << "1234567";
    // The expected text is the exact decimal value of the float nearest to 1e30, which is what
    // pointSize holds.
    QTest::newRow("1e30") << "1e30" << 1e30f << "1000000015047466219876688855040";
    // Beyond single precision the size would be infinite: refused, "1e3" stays.
    QTest::newRow("1e39") << "1e39" << 1000.f << "1000";
    // Typed one key at a time: "1e9" is accepted as 1e9, then "1e99" and "1e999" overflow a float
    // and are refused, so 1e9 stays and is shown as "1000000000".
    QTest::newRow("1e999") << "1e999" << 1e9f << "1000000000";
}

void TestStyleBar::largeSizeShownInDecimals() {
    QFETCH(QString, typed);
    QFETCH(float, size);
    QFETCH(QString, shown);
    ItemLabel* label = selectItem(0);
    QLineEdit* box = m_form->fontSizeBox()->lineEdit();
    box->setFocus(Qt::MouseFocusReason);
    box->clear();
    QTest::keyClicks(box, typed);
    QCOMPARE(label->style().pointSize, size);
    // Selecting another item and coming back reloads the box from the stored float instead of the
    // typed text.
    selectItem(1);
    selectItem(0);
    QCOMPARE(m_form->fontSizeBox()->currentText(), shown);
}

void TestStyleBar::sizeFromList() {
    ItemLabel* label = selectItem(1);
    QComboBox* box = m_form->fontSizeBox();
    box->setFocus(Qt::MouseFocusReason);
    // Jumps straight to the "20" entry; Key_Down then moves to the next entry, which the test
    // expects to be "21" and to be written to the label.
    box->setCurrentIndex(box->findText(QStringLiteral("20")));
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), QStringLiteral("21"));
    QCOMPARE(label->style().pointSize, 21.f);
}

void TestStyleBar::flags_data() {
    // Row numbers pair 0, 1 and 2 with bold, italic and underline, the same order the flag lambda
    // reads them in.
    QTest::addColumn<int>("toggle");
    QTest::newRow("bold") << 0;
    QTest::newRow("italic") << 1;
    QTest::newRow("underline") << 2;
}

void TestStyleBar::flags() {
    QFETCH(int, toggle);
    // Reads the one flag this row toggles, so one test body covers all three buttons.
    const auto flag = [toggle](const ItemStyle& s) {
        return toggle == 0 ? s.bold : toggle == 1 ? s.italic : s.underline;
    };
    ItemLabel* label = selectItem(7);
    // The whole style is copied before the click so the comparisons below can show that nothing
    // but the one flag moves.
    const ItemStyle before = label->style();
    QTest::mouseClick(m_form->styleToggle(StyleToggle(toggle)), Qt::LeftButton);
    QVERIFY(flag(label->style()));
    ItemStyle expected = before;
    (toggle == 0 ? expected.bold : toggle == 1 ? expected.italic : expected.underline) = true;
    QCOMPARE(label->style(), expected); // nothing else changed
    QTest::mouseClick(m_form->styleToggle(StyleToggle(toggle)), Qt::LeftButton);
    // A second click must restore the exact starting style, not merely clear the flag.
    QCOMPARE(label->style(), before);
}

// Shows that loading an item's style into the controls is not taken as an edit, neither for the
// item being loaded nor for the one left.
void TestStyleBar::selectionDoesNotWriteStyle() {
    ItemLabel* first = selectItem(0);
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Bold), Qt::LeftButton);
    const QString name = fontWithVariant();
    m_form->fontList()->setCurrentText(u'@' + name);
    // Typing into the size box writes item 0's size; the exact value is not checked, only that it
    // survives the switch to item 1 and back.
    QTest::keyClicks(m_form->fontSizeBox()->lineEdit(), QStringLiteral("1"));
    const ItemStyle firstStyle = first->style();

    // Loading the second item's style into the bar leaves both labels as they were.
    ItemLabel* second = selectItem(1);
    const ItemStyle secondStyle = second->style();
    QVERIFY(!m_form->styleToggle(StyleToggle::Bold)->isChecked());
    // Item 1's size, "12", replaces what was typed for item 0.
    QCOMPARE(m_form->fontSizeBox()->currentText(), QStringLiteral("12"));
    QCOMPARE(second->style(), secondStyle);
    QCOMPARE(first->style(), firstStyle);

    // Coming back shows the first item's style, the vertical font with the toggle down.
    selectItem(0);
    QVERIFY(m_form->styleToggle(StyleToggle::Bold)->isChecked());
    // The vertical toggle is down because the chosen font starts with "@", even though it was
    // picked in the box rather than with the toggle.
    QVERIFY(m_form->styleToggle(StyleToggle::Vertical)->isChecked());
    QCOMPARE(m_form->fontList()->currentText(), u'@' + name);
    QCOMPARE(first->style(), firstStyle);
}

// With a family whose "@" twin is listed, the toggle swaps the box and the label between the two
// names in both directions.
void TestStyleBar::verticalToggleWithVariant() {
    const QString name = fontWithVariant();
    ItemLabel* label = selectItem(3);
    m_form->fontList()->setCurrentText(name);
    QPushButton* vertical = m_form->styleToggle(StyleToggle::Vertical);

    QTest::mouseClick(vertical, Qt::LeftButton);
    QVERIFY(vertical->isChecked());
    QCOMPARE(m_form->fontList()->currentText(), u'@' + name);
    QCOMPARE(label->style().fontName, u'@' + name);
    // isVertical is read from the style; the "@" name alone is enough to make it true here.
    QVERIFY(label->style().isVertical());

    QTest::mouseClick(vertical, Qt::LeftButton);
    QVERIFY(!vertical->isChecked());
    QCOMPARE(m_form->fontList()->currentText(), name);
    QCOMPARE(label->style().fontName, name);
}

// With no "@" twin listed, pressing the toggle leaves it up and changes neither the box nor the
// label.
void TestStyleBar::verticalToggleWithoutVariant() {
    const QString name = fontWithoutVariant();
    ItemLabel* label = selectItem(3);
    m_form->fontList()->setCurrentText(name);
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Vertical), Qt::LeftButton);
    QVERIFY(!m_form->styleToggle(StyleToggle::Vertical)->isChecked());
    QCOMPARE(label->style().fontName, name);
    QCOMPARE(m_form->fontList()->currentText(), name);

    // A vertical font chosen in the box leaves the toggle up; pressing it then finds no
    // "@@" font and it springs back, keeping the vertical font.
    const QString withVariant = u'@' + fontWithVariant();
    m_form->fontList()->setCurrentText(withVariant);
    QVERIFY(!m_form->styleToggle(StyleToggle::Vertical)->isChecked());
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Vertical), Qt::LeftButton);
    QVERIFY(!m_form->styleToggle(StyleToggle::Vertical)->isChecked());
    QCOMPARE(label->style().fontName, withVariant);
}

// Adds a horizontal name whose "@" twin differs only in letter case; the lookup is case-sensitive,
// so the toggle finds no twin and springs back.
void TestStyleBar::verticalLookupIsExact() {
    QComboBox* fonts = m_form->fontList();
    fonts->addItem(QStringLiteral("Velmo Test"));
    fonts->addItem(QStringLiteral("@velmo test"));
    ItemLabel* label = selectItem(2);
    fonts->setCurrentText(QStringLiteral("Velmo Test"));
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Vertical), Qt::LeftButton);
    QVERIFY(!m_form->styleToggle(StyleToggle::Vertical)->isChecked());
    QCOMPARE(label->style().fontName, QStringLiteral("Velmo Test"));
}

void TestStyleBar::verticalOnDefaultFont() {
    // Skips the test when the catalogue has no IPAPGothic, the case in which the default family's
    // vertical form is not checked.
    if (FontCatalogue::names().indexOf(QStringLiteral("IPAPGothic")) < 0)
        QSKIP("IPA fonts are not installed");
    // Item ① holds the focus at start-up and has the default font.
    const int first = itemnumbering::indexOfNumber(1);
    ItemLabel* label = selectItem(first);
    QCOMPARE(m_form->fontList()->currentText(), fontaliases::defaultFamily());
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Vertical), Qt::LeftButton);
    QVERIFY(m_form->styleToggle(StyleToggle::Vertical)->isChecked());
    const QString vertical = u'@' + fontaliases::defaultFamily();
    QCOMPARE(label->style().fontName, vertical);

    // Saves the resume state and reads the resume document back from the user folder, so the
    // vertical name must reach the file, not only the label.
    m_form->resumeState().save();
    const CardReading resume =
        CardDocumentReader::read(m_form->state().userFolder + u'/' + ResumeState::documentName());
    // value_or turns a missing font name into an empty string, which can never equal the "@" name.
    QCOMPARE(resume.items[first].fontName.value_or(QString()), vertical);
}

void TestStyleBar::chooseVerticalOption(QAction* action) {
    // clicked records whether the timer's lambda ran; without it a menu that never opened would
    // pass unnoticed.
    QToolButton* button = m_form->verticalOptionsButton();
    bool clicked = false;
    // The menu runs its own loop from the press on the button.
    QTimer::singleShot(0, this, [&] {
        QMenu* menu = button->menu();
        QVERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        clicked = true;
    });
    // This click returns only after the menu closes, so the timer has already fired by the next
    // line.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(clicked);
    QVERIFY(!button->menu()->isVisible());
    // The offscreen platform leaves the closed menu the active window; a desktop gives the
    // activation back to the window.
    m_form->activateWindow();
    // QTRY_COMPARE retries while events arrive, since activation is delivered asynchronously.
    QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
}

void TestStyleBar::verticalOptions() {
    const QString name = fontWithVariant();
    ItemLabel* label = selectItem(3);
    m_form->fontList()->setCurrentText(name);
    QToolButton* options = m_form->verticalOptionsButton();
    QAction* upright = m_form->uprightAlphanumericsAction();
    // Offered for a vertical font only.
    QVERIFY(!options->isEnabled());
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Vertical), Qt::LeftButton);
    QVERIFY(options->isEnabled());
    // Action 0 is the default choice, with the upright-alphanumerics action left unchecked.
    QVERIFY(m_form->horizontalInVerticalAction(0)->isChecked());
    QVERIFY(!upright->isChecked());

    // Each choice is one step of the design's history (steps close in the event loop).
    QCoreApplication::processEvents();
    const qsizetype steps = m_form->history().stack().count();
    chooseVerticalOption(m_form->horizontalInVerticalAction(1));
    // Action n stores n + 1: action 1 gives 2 here and action 2 gives 3 below.
    QCOMPARE(label->style().horizontalInVertical, 2);
    QCOMPARE(m_form->history().stack().count(), steps + 1);
    chooseVerticalOption(upright);
    QVERIFY(label->style().uprightAlphanumerics);
    chooseVerticalOption(m_form->horizontalInVerticalAction(2));
    QCOMPARE(label->style().horizontalInVertical, 3);
    // Three menu choices make three history steps, one each, and none of them touches the font
    // name.
    QCOMPARE(m_form->history().stack().count(), steps + 3);
    QCOMPARE(label->style().fontName, u'@' + name);

    // Another item shows its own options; coming back shows these.
    selectItem(4);
    QCOMPARE(m_form->state().selectedItem, 4);
    QVERIFY(!m_form->itemLabel(4)->style().isVertical());
    // Item 4's font is horizontal, so its options are disabled and the menu resets to the
    // defaults.
    QVERIFY(!options->isEnabled());
    QVERIFY(m_form->horizontalInVerticalAction(0)->isChecked());
    QVERIFY(!upright->isChecked());
    selectItem(3);
    QVERIFY(options->isEnabled());
    QVERIFY(m_form->horizontalInVerticalAction(2)->isChecked());
    QVERIFY(upright->isChecked());

    // Undo takes the last choice back, in the menu too.
    m_form->history().undo();
    QCOMPARE(label->style().horizontalInVertical, 2);
    QVERIFY(m_form->horizontalInVerticalAction(1)->isChecked());
    chooseVerticalOption(upright);
    // Choosing the checked upright action again clears it, so the action works as a toggle.
    QVERIFY(!label->style().uprightAlphanumerics);

    // Back to the horizontal font: the options stay with the item, out of reach.
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Vertical), Qt::LeftButton);
    // Toggling back to the horizontal name leaves the item's options in place, but the button is
    // disabled.
    QCOMPARE(label->style().fontName, name);
    QVERIFY(!options->isEnabled());
}

void TestStyleBar::missingNameSortsLikeStartUp_data() {
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QString>("added");
    // Lower case and full-width names are where a case-sensitive or a locale-aware sort
    // parts from the start-up order.
    QTest::newRow("lower case") << QStringLiteral("aaa missing") << QStringLiteral("aaa missing");
    QTest::newRow("full width") << QStringLiteral("ｍissing") << QStringLiteral("ｍissing");
    // For a vertical name, toggling off adds the horizontal name too, so both end up listed.
    QTest::newRow("vertical, toggled off")
        << QStringLiteral("@bbb missing") << QStringLiteral("bbb missing");
}

void TestStyleBar::missingNameSortsLikeStartUp() {
    QFETCH(QString, fontName);
    QFETCH(QString, added);
    ItemLabel* label = m_form->itemLabel(4);
    ItemStyle style = label->style();
    style.fontName = fontName;
    // The style is set on the design directly, so the bar first meets the missing name when item 4
    // is selected.
    m_form->design().setItemStyle(label->index(), style);
    selectItem(4);
    // Rows whose listed name differs from the stored one press the toggle so the horizontal twin
    // is added.
    if (fontName != added)
        QTest::mouseClick(m_form->styleToggle(StyleToggle::Vertical), Qt::LeftButton);
    QCOMPARE(m_form->fontList()->currentText(), added);
    QCOMPARE(label->style().fontName, added);

    QStringList expected = FontCatalogue::names();
    expected.append(fontName);
    if (fontName != added)
        expected.append(added);
    // FontCatalogue::lessThan is the order the test expects the box to keep, so added names fall
    // where start-up would put them.
    std::sort(expected.begin(), expected.end(), FontCatalogue::lessThan);
    QStringList listed;
    for (int i = 0; i < m_form->fontList()->count(); ++i)
        listed << m_form->fontList()->itemText(i);
    QCOMPARE(listed, expected);
}

void TestStyleBar::styleAfterOpen_data() {
    // Each row opens designs through a different route or with focus held by a different widget,
    // which must not keep the old style in the bar.
    QTest::addColumn<QString>("focus");
    QTest::newRow("Return in the name field") << QStringLiteral("name");
    QTest::newRow("open button clicked") << QStringLiteral("button");
    QTest::newRow("name picked from the list") << QStringLiteral("list");
    QTest::newRow("selected item's field") << QStringLiteral("item");
    QTest::newRow("another item's field") << QStringLiteral("other item");
    QTest::newRow("font box") << QStringLiteral("font box");
}

void TestStyleBar::styleAfterOpen() {
    QFETCH(QString, focus);
    // Two designs that differ in every style of every item.
    DesignContent plain;
    DesignContent marked;
    // Every item of marked gets the same changed font, size, flags and colour, so any field left
    // from plain shows as a mismatch.
    for (CardItem& item : marked.items) {
        item.style.fontName = QStringLiteral("@ＭＳ 明朝");
        item.style.pointSize = 20;
        item.style.bold = true;
        item.style.italic = true;
        item.style.colour = QColor(0, 0, 255);
    }
    const QString folder = m_form->state().libraryFolder + u'/';
    QVERIFY(CardDocument::save(plain, folder + QStringLiteral("plain")).ok);
    QVERIFY(CardDocument::save(marked, folder + QStringLiteral("marked")).ok);
    LibraryPanel* library = &m_form->libraryPanel();
    // Item 11 is selected before opening; the comparisons below use whatever item is selected
    // after each open.
    const int selected = 11;
    selectItem(selected);

    // Alternating the two designs means each open has to change every style that the bar shows.
    const QString names[] = {QStringLiteral("marked"), QStringLiteral("plain"),
                             QStringLiteral("marked"), QStringLiteral("plain")};
    for (const QString& name : names) {
        m_form->showLibraryPanel(LibraryMode::Open);
        library->nameField()->setText(name);
        if (focus == QLatin1String("name")) {
            QTest::keyClick(library->nameField(), Qt::Key_Return);
        } else if (focus == QLatin1String("button")) {
            QTest::mouseClick(library->button(LibraryButton::Main), Qt::LeftButton);
        } else if (focus == QLatin1String("list")) {
            QListWidget* list = library->designList();
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            // Clicking a list entry fills the name field, which is checked before Return opens it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.front()).center());
            QCOMPARE(library->nameField()->text(), name);
            QTest::keyClick(library->nameField(), Qt::Key_Return);
        } else {
            QWidget* holder = m_form->fontList();
            if (focus == QLatin1String("item"))
                holder = m_form->itemInput(selected);
            else if (focus == QLatin1String("other item"))
                holder = m_form->itemInput(2);
            // click() does not move focus, so the widget focused here still holds focus while the
            // design opens.
            holder->setFocus(Qt::OtherFocusReason);
            library->button(LibraryButton::Main)->click();
        }
        // Events are processed so the panel can close and the bar can reload before the checks.
        QCoreApplication::processEvents();
        QVERIFY(m_form->libraryFrame()->isHidden());

        const int item = m_form->state().selectedItem;
        const ItemStyle& style = m_form->itemLabel(item)->style();
        const DesignContent& opened = name == QLatin1String("plain") ? plain : marked;
        QCOMPARE(style, opened.items[item].style);
        QCOMPARE(m_form->fontList()->currentText(), style.fontName);
        QCOMPARE(m_form->styleToggle(StyleToggle::Vertical)->isChecked(), style.isVertical());
        QCOMPARE(m_form->styleToggle(StyleToggle::Bold)->isChecked(), style.bold);
        QCOMPARE(m_form->styleToggle(StyleToggle::Italic)->isChecked(), style.italic);
        // The size box must show the same text QString::number gives, here "20" or the plain
        // design's size.
        QCOMPARE(m_form->fontSizeBox()->currentText(), QString::number(style.pointSize));
        QCOMPARE(m_form->colourSwatch(ColourSwatch::Text)->property("colour").value<QColor>(),
                 style.colour);
    }
}

void TestStyleBar::colourPickerMemory() {
    const QColor red(200, 10, 30);
    ItemLabel* first = selectItem(0);
    // The scripted dialog returns red for the next colour request and records the colour the
    // picker opened with.
    m_dialogs->answerColour(red);
    QTest::mouseClick(m_form->colourSwatch(ColourSwatch::Text), Qt::LeftButton);
    // The picker's first opening colour is black.
    QCOMPARE(m_dialogs->colourRequests().back(), QColor(Qt::black)); // starts black
    QCOMPARE(first->style().colour, red);
    QCOMPARE(m_form->colourSwatch(ColourSwatch::Text)->property("colour").value<QColor>(), red);

    // Another item, still black: the picker opens on the colour chosen last. Cancelling
    // leaves the item and the swatch.
    ItemLabel* second = selectItem(1);
    const ItemStyle secondStyle = second->style();
    // Cancelling the picker must leave both the item and the text swatch as they were.
    m_dialogs->cancel();
    QTest::mouseClick(m_form->colourSwatch(ColourSwatch::Text), Qt::LeftButton);
    QCOMPARE(m_dialogs->colourRequests().back(), red);
    QCOMPARE(second->style(), secondStyle);
    QCOMPARE(m_form->colourSwatch(ColourSwatch::Text)->property("colour").value<QColor>(),
             QColor(Qt::black));
    // Cancelling does not erase the remembered colour; the next picker still opens on red.
    QCOMPARE(m_form->styleBar().pickerColour(), red);

    // The colour buttons work even while the bar is being filled.
    const QColor green(0, 140, 60);
    // suppressStyleEvents set to 1 marks the bar as being filled, which must not stop a clicked
    // colour button from writing.
    m_form->state().suppressStyleEvents = 1;
    m_dialogs->answerColour(green);
    QTest::mouseClick(m_form->colourSwatch(ColourSwatch::Text), Qt::LeftButton);
    m_form->state().suppressStyleEvents = 0;
    QCOMPARE(second->style().colour, green);
    QCOMPARE(first->style().colour, red);
}

// The card swatch colours the canvas, not the selected item, and shares the picker's remembered
// colour with the text swatch.
void TestStyleBar::cardColour() {
    const QColor blue(180, 200, 255);
    CardCanvas* canvas = m_form->cardCanvas();
    const ItemStyle itemStyle = selectItem(4)->style();
    m_dialogs->cancel();
    QTest::mouseClick(m_form->colourSwatch(ColourSwatch::Card), Qt::LeftButton);
    // Cancelling leaves the card white, its starting colour.
    QCOMPARE(canvas->cardColour(), QColor(Qt::white));
    QCOMPARE(m_form->colourSwatch(ColourSwatch::Card)->property("colour").value<QColor>(),
             QColor(Qt::white));

    m_dialogs->answerColour(blue);
    QTest::mouseClick(m_form->colourSwatch(ColourSwatch::Card), Qt::LeftButton);
    QCOMPARE(canvas->cardColour(), blue);
    QCOMPARE(m_form->colourSwatch(ColourSwatch::Card)->property("colour").value<QColor>(), blue);
    QCOMPARE(m_form->itemLabel(4)->style(), itemStyle);
    // The text colour swatch keeps showing the item's colour.
    QCOMPARE(m_form->colourSwatch(ColourSwatch::Text)->property("colour").value<QColor>(),
             QColor(Qt::black));
    // The last colour chosen on either swatch becomes the picker's starting colour.
    QCOMPARE(m_form->styleBar().pickerColour(), blue);
}

void TestStyleBar::applyFontToAll_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Asks once whether to change every item's font to the box's family; Yes changes only the font
// name of every item, No changes nothing.
void TestStyleBar::applyFontToAll() {
    QFETCH(bool, yes);
    const QString name = fontWithoutVariant();
    const QString before = m_form->itemLabel(5)->style().fontName;
    selectItem(3);
    m_form->fontList()->setCurrentText(name);
    // Item 6 gets bold and red first, so the Yes row proves that colour and flags are kept while
    // the font changes.
    m_form->design().setItemStyle(6, [&] {
        ItemStyle s = m_form->itemLabel(6)->style();
        s.bold = true;
        s.colour = Qt::red;
        return s;
    }());
    // Every item's style is recorded before the question, so each one can be compared field by
    // field afterwards.
    std::vector<ItemStyle> styles;
    for (int i = 0; i < itemnumbering::itemCount; ++i)
        styles.push_back(m_form->itemLabel(i)->style());

    m_dialogs->answer(yes ? platform::Answer::Yes : platform::Answer::No);
    m_form->styleBar().applyFontToAll();

    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& asked = m_dialogs->messages().front();
    // The question names the chosen family and uses the main window's caption as its title.
    QCOMPARE(asked.text,
             QStringLiteral("すべての入力欄を ") + name + QStringLiteral(" に変更しますか？"));
    QCOMPARE(asked.title, MainWindow::caption());
    QCOMPARE(asked.icon, platform::MessageIcon::Question);
    QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        ItemStyle expected = styles[i];
        if (yes)
            expected.fontName = name;
        QCOMPARE(m_form->itemLabel(i)->style(), expected);
    }
    // On No, item 5 keeps its font name from before the box was changed.
    if (!yes)
        QCOMPARE(m_form->itemLabel(5)->style().fontName, before);

    // Nothing is asked while the bar is being filled.
    m_form->state().suppressStyleEvents = 1;
    m_form->styleBar().applyFontToAll();
    m_form->state().suppressStyleEvents = 0;
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
}

// VELMO_TEST_MAIN builds the test executable's main for this class; the moc include supplies the
// code for the Q_OBJECT class declared in this file.
VELMO_TEST_MAIN(TestStyleBar)
#include "tst_stylebar.moc"
