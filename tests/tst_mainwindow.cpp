/*
 * Drives the main window through Qt Test as a user would: init builds a fresh window for every
 * slot and cleanup destroys it, so no state passes between cases. Slots that need focus, key
 * clicks or painted pixels call showWindow first and wait for the window to be active. Each case
 * makes an edit through CardDesign, an item input or a key click, then checks every view that
 * should follow it: labels, readouts, canvas, rulers and the saved document. The pure rules in
 * cardrules and itemnumbering are checked with data tables, and clamp also checks that the window
 * applies the same rule.
 */
#include "TestMain.h"
#include "WindowTest.h"

#include "BackgroundPicture.h"
#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "CardRules.h"
#include "CommandBar.h"
#include "Cp932Codec.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
#include "MmPlacement.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PaperSettingsPanel.h"
#include "Ruler.h"
#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// The main window as a user meets it: start-up, the text items and the card geometry.
class TestMainWindow : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUp();
    void settingsFolder();
    void itemNumbering();
    void textChangeJoinsLines();
    void itemViewsFollowDesign();
    void selectionLoadsStyle_data();
    void selectionLoadsStyle();
    void labelClickSelects();
    void newCardSelectsItemTwo();
    void centredItemFollowsText();
    void newCardOnWhiteCardDropsPaste();
    void overflowWarning();
    void cardSizeTyping();
    void defaultLayout_data();
    void defaultLayout();
    void rulerTicks_data();
    void rulerTicks();
    void clamp_data();
    void clamp();

private:
    void showWindow();
};

void TestMainWindow::init() {
    // Runs before every slot; if openWindow fails, QVERIFY ends that slot before it starts.
    QVERIFY(openWindow(false));
}

void TestMainWindow::cleanup() {
    // Destroys the window after every slot, so the next init starts clean. A widget pointer a test
    // obtained from m_form must not be used after this.
    m_form.reset();
}

void TestMainWindow::showWindow() {
    m_form->show();
    // Focus, selection and key-click checks only hold once the window is active; this waits for
    // that, or fails the slot when the wait times out.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestMainWindow::startUp() {
    // The caption, with the place of the unsaved mark; no library name yet.
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Velmora[Orvantexアプリ]"));
    // A new window starts with no unsaved changes.
    QVERIFY(!m_form->isWindowModified());
    QCOMPARE(m_form->versionBand()->text(), QStringLiteral("Ver. 24.00     "));
    // versionText writes the minor part with two digits: 3 and 5 give "Ver. 3.05", with the same
    // trailing spaces as the band.
    QCOMPARE(MainWindow::versionText(3, 5), QStringLiteral("Ver. 3.05     "));
    // Both the user folder and the library folder must already exist on disk after start-up.
    QVERIFY(QDir(m_form->state().userFolder).exists());
    QVERIFY(m_form->state().userFolder.endsWith(QStringLiteral("/velmo")));
    QCOMPARE(m_form->state().libraryFolder, QDir::homePath() + QStringLiteral("/名刺_Data"));
    QVERIFY(QDir(m_form->state().libraryFolder).exists());
    QCOMPARE(m_form->imageScaleBox()->count(), 19);
    QCOMPARE(m_form->imageScaleBox()->currentText(), QStringLiteral("1.0"));
    QCOMPARE(m_form->fontSizeBox()->count(), 17);
    // The paper settings, library, overflow and scale panels all start hidden.
    QVERIFY(m_form->paperSettings()->isHidden());
    QVERIFY(m_form->libraryFrame()->isHidden());
    QVERIFY(m_form->overflowNote()->isHidden());
    QVERIFY(m_form->scaleNote()->isHidden());

    showWindow();
    // Item 11 carries number ①, so once the window is shown the first item in number order has
    // focus, is selected, and is the opaque label.
    QCOMPARE(QApplication::focusWidget(), m_form->itemInput(11));
    QCOMPARE(m_form->state().selectedItem, std::int16_t(11));
    QVERIFY(m_form->itemLabel(11)->isOpaque());
    // The default place of ① on a 55 mm card is left 10, top 2 (see defaultLayout), and the
    // readout shows it with one decimal.
    QCOMPARE(m_form->placeReadout()->text(), QStringLiteral("( 10.0 , 2.0 )"));
    QCOMPARE(m_form->fontSizeBox()->currentText(), QStringLiteral("9"));
    // Each label shows its circled item number until text is typed into it.
    for (int i = 0; i < 13; ++i)
        QCOMPARE(m_form->itemLabel(i)->text(), itemnumbering::itemNumber(i));
    // The card is 91 x 55 mm with rulers numbered 0..9 and 0..5 beside it.
    QVERIFY(std::abs(m_form->cardCanvas()->outerWidthMm() - 91) < 0.3);
    QVERIFY(std::abs(m_form->cardCanvas()->outerHeightMm() - 55) < 0.3);
    // The ruler is exactly as wide as the canvas, and the strict comparisons keep a gap between
    // the rulers and the card.
    QCOMPARE(m_form->horizontalRuler()->width(), m_form->cardCanvas()->width());
    QVERIFY(m_form->horizontalRuler()->geometry().bottom() < m_form->cardCanvas()->y());
    QVERIFY(m_form->verticalRuler()->geometry().right() < m_form->cardCanvas()->x());
}

void TestMainWindow::settingsFolder() {
    // The program's own settings go where a Linux user looks; its card files stay put.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           u'/' + QStringLiteral("velmo");
    // The default QSettings must resolve to velmo.conf in the generic config folder. The block
    // below writes the same file by explicit path, and homePageAddress reads it back, so both must
    // name one file.
    QCOMPARE(QSettings().fileName(), folder + QStringLiteral("/velmo.conf"));
    {
        // The scope ends before the read below, so this QSettings is destroyed and its value
        // written out before homePageAddress reads it.
        QSettings settings(folder + QStringLiteral("/velmo.conf"), QSettings::NativeFormat);
        settings.setValue(QStringLiteral("homePage"), QStringLiteral("https://example.jp/"));
    }
    QCOMPARE(CommandBar::homePageAddress(), QStringLiteral("https://example.jp/"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), MainWindow::caption());
    // Card files are kept under the generic data location, apart from the settings.
    QCOMPARE(m_form->state().userFolder,
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/velmo"));
}

void TestMainWindow::itemNumbering() {
    // Position n holds the index of item number n+1: index 11 is ①, indexes 0..2 are ②..④, indexes
    // 8..10 come before 3..7, and 12 is ⑬.
    const int expectedOrder[] = {11, 0, 1, 2, 8, 9, 10, 3, 4, 5, 6, 7, 12};
    for (int n = 0; n < 13; ++n)
        QCOMPARE(itemnumbering::indexesInNumberOrder()[n], expectedOrder[n]);
    QCOMPARE(itemnumbering::itemNumber(0), QStringLiteral("②"));
    QCOMPARE(itemnumbering::itemNumber(11), QStringLiteral("①"));
    // The inputs stand in item-number order, top to bottom, and tab in that order.
    for (int n = 1; n < 13; ++n) {
        // Adjacent pairs in number order must stand strictly top to bottom and be linked directly
        // in the focus chain.
        QWidget* above = m_form->itemInput(expectedOrder[n - 1]);
        QWidget* below = m_form->itemInput(expectedOrder[n]);
        QVERIFY(above->y() < below->y());
        QCOMPARE(above->nextInFocusChain(), below);
    }
}

// An address pasted from a Linux program breaks its lines with LF, one from Windows with
// CR LF: either way the field, the card and the saved document hold one joined line.
void TestMainWindow::textChangeJoinsLines() {
    showWindow();
    QLineEdit* input = m_form->itemInput(0);
    input->setFocus();
    // Mixes LF, CR LF, a lone CR and a trailing LF, so every line-break form must be stripped.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("〒100-0001\n東京都千代田区\r\n1-1\r様\n"));
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    const QString joined = QStringLiteral("〒100-0001東京都千代田区1-1様");
    QCOMPARE(input->text(), joined);
    QCOMPARE(m_form->itemLabel(0)->text(), joined);

    // The document is written to the temp folder and removed once it has been read.
    const QString saved = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                              .filePath(QStringLiteral("velmo-joined-lines"));
    QVERIFY(m_form->writeCardDocument(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is decoded as CP932 and split on CR LF, so the joined text must appear as one whole
    // escaped line.
    const QString document = Cp932Codec::decode(file.readAll());
    file.remove();
    QVERIFY(document.split(QStringLiteral("\r\n")).contains(CardDocument::escapeItemText(joined)));
    // No LF may remain after the postal code digits.
    QVERIFY(!document.contains(QStringLiteral("0001\n")));

    // Typing more text must widen the label at once, so the label size tracks the text as it is
    // typed.
    const double before = m_form->itemLabel(0)->widthMm();
    QTest::keyClicks(input, QStringLiteral("Co. Ltd"));
    QVERIFY(m_form->itemLabel(0)->widthMm() > before);
}

// The input field and the label show the design's item, whoever changes it.
void TestMainWindow::itemViewsFollowDesign() {
    CardDesign& design = m_form->design();
    const ItemLabel* label = m_form->itemLabel(6);
    const QSize before = label->size();
    // Changes made through the design, not the widgets, must still reach both the input and the
    // label.
    design.setItemText(6, QStringLiteral("営業部 第一課 課長代理"));
    QCOMPARE(m_form->itemInput(6)->text(), QStringLiteral("営業部 第一課 課長代理"));
    QVERIFY(label->width() > before.width());
    ItemStyle style = design.itemStyle(6);
    style.pointSize = 20;
    design.setItemStyle(6, style);
    // The label size is the item's size in mm converted to pixels; expandedTo keeps the expected
    // size at least 1 x 1 pixel.
    QCOMPARE(label->size(), mmplacement::toPixelSize(design.itemSizeMm(6)).expandedTo({1, 1}));
    QVERIFY(label->height() > before.height());
    design.setItemPlace(6, 12.5f, 30);
    // The place in mm maps into the canvas parent's pixel coordinates, and that is where the label
    // is moved.
    QCOMPARE(label->pos(), mmplacement::toParentPixels(m_form->cardCanvas(), QPointF(12.5, 30)));
    // Typing goes the other way: the design holds the text as kept.
    m_form->itemInput(6)->setText(QStringLiteral("課長"));
    QCOMPARE(design.itemText(6), QStringLiteral("課長"));
}

void TestMainWindow::selectionLoadsStyle_data() {
    QTest::addColumn<float>("size");
    QTest::addColumn<QString>("shown");
    // The font box rounds half up: 10.4 shows 10, 10.5 shows 11, and a whole 24 shows 24.
    QTest::newRow("10.4") << 10.4f << "10";
    QTest::newRow("10.5 goes up") << 10.5f << "11";
    QTest::newRow("whole") << 24.0f << "24";
}

void TestMainWindow::selectionLoadsStyle() {
    QFETCH(float, size);
    QFETCH(QString, shown);
    showWindow();
    ItemStyle style = m_form->itemLabel(4)->style();
    style.pointSize = size;
    style.bold = true;
    style.underline = true;
    style.colour = QColor(200, 10, 10);
    // The style is set before focus, so the focus handler itself must load size, toggles and
    // colour from the design into the controls.
    m_form->design().setItemStyle(4, style);
    m_form->itemInput(4)->setFocus();
    QCOMPARE(m_form->state().selectedItem, std::int16_t(4));
    QCOMPARE(m_form->fontSizeBox()->currentText(), shown);
    QVERIFY(m_form->styleToggle(StyleToggle::Bold)->isChecked());
    QVERIFY(!m_form->styleToggle(StyleToggle::Italic)->isChecked());
    QVERIFY(m_form->styleToggle(StyleToggle::Underline)->isChecked());
    QVERIFY(!m_form->styleToggle(StyleToggle::Vertical)->isChecked());
    QCOMPARE(m_form->colourSwatch(ColourSwatch::Text)->property("colour").value<QColor>(),
             QColor(200, 10, 10));
    // Focusing an input selects all of its text.
    QCOMPARE(m_form->itemInput(4)->selectedText(), m_form->itemInput(4)->text());
    int opaque = 0;
    for (int i = 0; i < 13; ++i)
        opaque += m_form->itemLabel(i)->isOpaque() ? 1 : 0;
    // Exactly one label is opaque, and it is the selected one.
    QCOMPARE(opaque, 1);
    QVERIFY(m_form->itemLabel(4)->isOpaque());
    // The style-event guard must be back at zero after the controls are loaded, or later edits by
    // the user would be ignored.
    QCOMPARE(m_form->state().suppressStyleEvents, std::uint8_t(0));
}

void TestMainWindow::labelClickSelects() {
    showWindow();
    // The click lands 2 px inside the label and must move focus to the matching input.
    QTest::mouseClick(m_form->itemLabel(3), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(QApplication::focusWidget(), m_form->itemInput(3));
    QCOMPARE(m_form->state().selectedItem, std::int16_t(3));
    // Index 3 is number ⑧, whose default place on a 55 mm card is left 35, top 27.
    QCOMPARE(m_form->placeReadout()->text(), QStringLiteral("( 35.0 , 27.0 )"));
}

void TestMainWindow::newCardSelectsItemTwo() {
    showWindow();
    m_form->itemInput(1)->setText(QStringLiteral("株式会社オルバン"));
    ItemStyle style = m_form->itemLabel(0)->style();
    style.pointSize = 20;
    style.italic = true;
    m_form->design().setItemStyle(0, style);
    m_form->design().setItemPlace(0, 40, 40);
    m_form->itemInput(0)->setFocus();
    // newCard restores the default texts, styles and places, and selects index 0, which is number
    // ②.
    m_form->newCard();
    QCOMPARE(m_form->state().selectedItem, std::int16_t(0));
    QVERIFY(m_form->itemLabel(0)->isOpaque());
    QCOMPARE(m_form->fontSizeBox()->currentText(), QStringLiteral("9"));
    // Index 1 is number ③, so its text goes back to its own circled number.
    QCOMPARE(m_form->itemInput(1)->text(), QStringLiteral("③"));
    QCOMPARE(m_form->itemLabel(1)->style().pointSize, 12.0f);
    QCOMPARE(m_form->itemLabel(3)->style().pointSize, 14.0f);
    QVERIFY(!m_form->itemLabel(0)->style().italic);
    // ② returns to its default place, (10, 6) mm, from (40, 40).
    QCOMPARE(m_form->itemLabel(0)->left(), 10.0f);
    QCOMPARE(m_form->itemLabel(0)->top(), 6.0f);
    // The one-point position text goes back to "0" and the picture path is cleared.
    QCOMPARE(m_form->design().onePointLeftText(), QStringLiteral("0"));
    QVERIFY(m_form->design().onePointPath().isEmpty());
}

void TestMainWindow::centredItemFollowsText() {
    // The centred flag must survive newCard, while the card's other content is reset.
    m_form->design().setItemCentred(5, 1);
    m_form->newCard();
    QCOMPARE(m_form->design().itemCentred(5), 1);
    m_form->itemInput(5)->setText(QStringLiteral("代表取締役"));
    const ItemLabel* label = m_form->itemLabel(5);
    // A centred item's left is recomputed from its text width: (inner width − label width) / 2.
    // Index 5 is ⑩, whose top is 38.
    QCOMPARE(label->left(), float((m_form->cardCanvas()->innerWidthMm() - label->widthMm()) / 2));
    QCOMPARE(label->top(), 38.0f);
}

void TestMainWindow::newCardOnWhiteCardDropsPaste() {
    const QString user = m_form->state().userFolder;
    QImage back(30, 30, QImage::Format_RGB32);
    back.fill(QColor(200, 100, 0));
    QVERIFY(back.save(user + QStringLiteral("/orange.bmp"), "BMP"));
    // Supplies the path the scripted file dialog returns when the background box is ticked.
    m_dialogs->answerFile(user + QStringLiteral("/orange.bmp"));
    m_form->backgroundCheckBox()->setChecked(true);
    QImage mark(10, 10, QImage::Format_RGB32);
    mark.fill(Qt::blue);
    QVERIFY(mark.save(user + QStringLiteral("/blue.bmp"), "BMP"));
    m_form->design().setOnePointPath(user + QStringLiteral("/blue.bmp"));
    m_form->onePointCheckBox()->setChecked(true);
    m_form->design().setOnePointPositionText(0, QStringLiteral("20"));
    m_form->design().setOnePointPositionText(1, QStringLiteral("2"));
    // Pasted into a ticked background: painted on the card, not loaded back.
    m_dialogs->answer(platform::Answer::Yes);
    m_form->backgroundPicture().pasteIntoBackground();
    const CardCanvas* canvas = m_form->cardCanvas();
    // The mark sits at (20, 2) mm; 2 px further in lands inside the 10 x 10 blue image.
    const QPoint pasted(mmplacement::toPixels(20) + 2, mmplacement::toPixels(2) + 2);
    QCOMPARE(canvas->surface().pixel(pasted), qRgb(0, 0, 255));

    QCOMPARE(canvas->cardColour(), QColor(Qt::white));
    m_form->newCard();
    // A new card on a white card removes the pasted mark but keeps the orange background.
    QCOMPARE(canvas->surface().pixel(pasted), qRgb(255, 255, 255));
    QCOMPARE(canvas->surface().pixel(5, 5), qRgb(200, 100, 0));
}

// The warning stays up while any line runs off the card, whichever line the user edits
// next, and goes with the last one: typing, undo and a new card alike.
void TestMainWindow::overflowWarning() {
    showWindow();
    const QWidget* panel = m_form->overflowNote();
    // Visibility is checked relative to the window, so the check also gives the right answer
    // before the window is shown.
    const auto shown = [&] { return panel->isVisibleTo(m_form.get()); };
    QVERIFY(!shown());

    // Number ⑧ is index 3; 40 W's are wide enough to run off the card.
    QLineEdit* eight = m_form->itemInput(itemnumbering::indexOfNumber(8));
    eight->setFocus();
    QTest::keyClicks(eight, QString(40, u'W'));
    QVERIFY(m_form->design().itemOverflows(itemnumbering::indexOfNumber(8)));
    QVERIFY(shown());

    // Another line typed in, styled and nudged: ⑧ still runs off.
    QLineEdit* two = m_form->itemInput(itemnumbering::indexOfNumber(2));
    two->setFocus();
    QTest::keyClicks(two, QStringLiteral("Sales"));
    QVERIFY(shown());
    QTest::keyClick(two, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(shown());

    // ⑧ shortened: nothing runs off. Undo brings the long line back, and the warning.
    eight->setFocus();
    eight->selectAll();
    QTest::keyClick(eight, Qt::Key_Backspace);
    QVERIFY(!shown());
    // QLineEdit's own undo restores the text, and the overflow check runs again on that change.
    QTest::keyClick(eight, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(eight->text(), QString(40, u'W'));
    QVERIFY(shown());

    // A new card checks every line.
    m_form->newCard();
    QVERIFY(!shown());
    // A top equal to the inner height puts the item wholly below the card, so moving an item also
    // triggers the check.
    m_form->design().setItemPlace(3, 0, float(m_form->cardCanvas()->innerHeightMm()));
    QVERIFY(shown());
}

void TestMainWindow::cardSizeTyping() {
    showWindow();
    m_form->paperSettings()->show();
    QLineEdit* width = m_form->paperField(PaperField::CardWidth);
    m_form->design().setItemPlace(0, 30, 30);
    width->selectAll();
    QTest::keyClick(width, Qt::Key_Backspace);
    // The text "1" is below the 10 mm minimum, so the size and the item places stay as they were.
    QTest::keyClicks(width, QStringLiteral("1"));
    // 1 is below 10: nothing changes.
    QVERIFY(std::abs(m_form->cardCanvas()->outerWidthMm() - 91) < 0.3);
    QCOMPARE(m_form->itemLabel(0)->left(), 30.0f);
    QTest::keyClicks(width, QStringLiteral("2"));
    // "12" is accepted, and the item at left 30 ends at left 10.
    QVERIFY(std::abs(m_form->cardCanvas()->outerWidthMm() - 12) < 0.3);
    QCOMPARE(m_form->itemLabel(0)->left(), 10.0f);
    QCOMPARE(m_form->horizontalRuler()->width(), m_form->cardCanvas()->width());
    m_form->design().setItemPlace(0, 3, 3);
    QTest::keyClicks(width, QStringLiteral("0"));
    QVERIFY(std::abs(m_form->cardCanvas()->outerWidthMm() - 120) < 0.3);
    // On "120", item 0 goes from (3, 3) back to (10, 6), its default place as ②, and the readout
    // shows ① at (10, 2).
    QCOMPARE(m_form->itemLabel(0)->left(), 10.0f);
    QCOMPARE(m_form->itemLabel(0)->top(), 6.0f);
    QCOMPARE(m_form->placeReadout()->text(), QStringLiteral("( 10.0 , 2.0 )"));
    // A side above a metre (a document may say 1E+300) is ignored like one below 10.
    const QSize before = m_form->cardCanvas()->size();
    // Widths over 1000 mm, written plainly or with an exponent, leave the canvas and the ruler
    // unchanged.
    for (const char* huge : {"1001", "1E+300"}) {
        width->setText(QString::fromLatin1(huge));
        QCOMPARE(m_form->cardCanvas()->size(), before);
        QCOMPARE(m_form->horizontalRuler()->width(), before.width());
    }
    width->setText(QStringLiteral("120"));
    // The shadow follows the canvas, 1 mm to the right and down.
    QCOMPARE(m_form->cardShadow()->size(), m_form->cardCanvas()->size());
    QVERIFY(m_form->cardShadow()->x() > m_form->cardCanvas()->x());
}

void TestMainWindow::defaultLayout_data() {
    QTest::addColumn<double>("height");
    QTest::addColumn<QList<double>>("tops"); // by item number ① .. ⑬
    // From 55 to 10 mm tall, ①..④ move up 4 mm, ⑤..⑧ move up 22 and ⑨..⑬ move up 40; tops may be
    // negative.
    QTest::newRow("55") << 55.0
                        << QList<double>{2, 6, 10, 14.5, 26, 30, 21, 27, 35, 38, 41, 44, 47};
    QTest::newRow("10") << 10.0 << QList<double>{-2, 2, 6, 10.5, 4, 8, -1, 5, -5, -2, 1, 4, 7};
}

void TestMainWindow::defaultLayout() {
    QFETCH(double, height);
    QFETCH(QList<double>, tops);
    // Lefts by number: 10 for ①..⑥, 35 for ⑦ and ⑧, 45 for ⑨..⑬. They do not depend on the height.
    const double lefts[] = {10, 10, 10, 10, 10, 10, 35, 35, 45, 45, 45, 45, 45};
    for (int n = 1; n <= 13; ++n) {
        const QPointF p = cardrules::defaultPlace(itemnumbering::indexOfNumber(n), height);
        QCOMPARE(p.y(), tops[n - 1]);
        QCOMPARE(p.x(), lefts[n - 1]);
    }
}

void TestMainWindow::rulerTicks_data() {
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("last");
    // The length is rounded half to even (90.5 gives 90, 91.5 gives 92), and ticks run from 0 to
    // that value inclusive.
    QTest::newRow("90.5 to even") << 90.5 << 90;
    QTest::newRow("91.5 to even") << 91.5 << 92;
    QTest::newRow("91") << 91.0 << 91;
}

void TestMainWindow::rulerTicks() {
    QFETCH(double, length);
    QFETCH(int, last);
    const auto ticks = cardrules::rulerTicks(length);
    QCOMPARE(ticks.back().position, last);
    QCOMPARE(int(ticks.size()), last + 1);
    for (const auto& tick : ticks) {
        // A full tick falls every 5 mm and a label every 10 mm.
        QCOMPARE(tick.full, tick.position % 5 == 0);
        QCOMPARE(tick.labelled, tick.position % 10 == 0);
    }
}

void TestMainWindow::clamp_data() {
    QTest::addColumn<QRectF>("image");
    QTest::addColumn<QPointF>("place");
    const QSizeF inner(89.9, 53.9);
    // An image wholly off one side moves to that edge; one only partly off stays put. Wholly
    // right: 89.9 − 20 = 69.9. Wholly below: 53.9 − 10 = 43.9.
    QTest::newRow("wholly left") << QRectF(-30, 5, 20, 10) << QPointF(0, 5);
    QTest::newRow("partly left stays") << QRectF(-15, 5, 20, 10) << QPointF(-15, 5);
    QTest::newRow("wholly above") << QRectF(5, -11, 20, 10) << QPointF(5, 0);
    QTest::newRow("wholly below") << QRectF(5, 60, 20, 10) << QPointF(5, 43.9);
    QTest::newRow("wholly right") << QRectF(95, 5, 20, 10) << QPointF(69.9, 5);
}

void TestMainWindow::clamp() {
    QFETCH(QRectF, image);
    QFETCH(QPointF, place);
    // 89.9 x 53.9 is the inner size used for these rows.
    const QPointF p = cardrules::clampImage(image, QSizeF(89.9, 53.9));
    QVERIFY(std::abs(p.x() - place.x()) < 1e-9);
    QVERIFY(std::abs(p.y() - place.y()) < 1e-9);

    // The window clamps the image on a card-size change.
    CardDesign& design = m_form->design();
    // The picture is built at the image's size in mm converted to pixels, so its shown rect
    // matches the row.
    QImage picture(mmplacement::toPixels(image.width()), mmplacement::toPixels(image.height()),
                   QImage::Format_RGB32);
    picture.fill(Qt::red);
    design.setOnePointPicture(QStringLiteral("mark.bmp"), picture);
    design.setOnePointPosition(float(image.left()), float(image.top()));
    const QRectF shown = m_form->onePointImage()->rectMm();
    QCOMPARE(shown.topLeft(), image.topLeft());
    // Changing the width re-clamps the picture; the expected place uses the same rule with the new
    // inner size.
    m_form->paperField(PaperField::CardWidth)->setText(QStringLiteral("90"));
    const QPointF expected = cardrules::clampImage(
        shown, QSizeF(m_form->cardCanvas()->innerWidthMm(), m_form->cardCanvas()->innerHeightMm()));
    QCOMPARE(m_form->onePointImage()->left(), float(expected.x()));
    QCOMPARE(m_form->onePointImage()->top(), float(expected.y()));
}

// The test main macro and the generated moc file that follows register this class's private slots
// as Qt Test cases.
VELMO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
