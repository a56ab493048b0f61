#include "TestMain.h"
#include "WindowTest.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "DesignHistory.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MmPlacement.h"
#include "NumberRules.h"
#include "OnePointImage.h"
#include "PaperSettingsPanel.h"
#include "Ruler.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>

using Field = PaperFields::Field;
// A change made through CardDesign's methods; the int is the selected item.
using Change = std::function<void(CardDesign&, int)>;
Q_DECLARE_METATYPE(Change)

// The window's views follow the design: whatever changes it (here only CardDesign's own
// methods, as an open, the QR command or another part would) and undo and redo, every
// view shows the design afterwards, and no view writes back into it while it follows.
// Only what is present in the window's interface before and after the views were tied to
// the design is used, so the same test shows what the window left stale before.
class TestViews : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyChangeShows_data();
    void everyChangeShows();
    void undoAndRedoShow_data();
    void undoAndRedoShow();
    void restoreWritesNothingBack();
    void oneEventIsOneStep();

private:
    void addChanges();
    // Every view against the design: each failure names the view.
    void checkViews(const char* when);
    int selected() const { return m_form->state().selectedItem; }
};

void TestViews::init() {
    QVERIFY(openWindow());
    // An item other than the one selected at start-up, with room around it.
    m_form->itemInput(4)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(selected(), 4);
    QCoreApplication::processEvents();
    m_form->history().clear();
    checkViews("at start");
}

void TestViews::cleanup() {
    m_form.reset();
}

void TestViews::addChanges() {
    QTest::addColumn<Change>("change");
    QTest::newRow("text of the selected item") << Change([](CardDesign& d, int item) {
        d.setItemText(item, QStringLiteral("株式会社オルバンテックス 営業部"));
    });
    QTest::newRow("text of another item")
        << Change([](CardDesign& d, int) { d.setItemText(7, QStringLiteral("別の行")); });
    QTest::newRow("text of a centred item") << Change([](CardDesign& d, int item) {
        d.centreItem(item);
        d.setItemText(item, QStringLiteral("中央"));
    });
    QTest::newRow("style of the selected item") << Change([](CardDesign& d, int item) {
        ItemStyle style = d.itemStyle(item);
        style.pointSize = 16;
        style.bold = true;
        style.italic = true;
        style.underline = true;
        style.colour = QColor(200, 30, 60);
        d.setItemStyle(item, style);
    });
    QTest::newRow("vertical style") << Change([](CardDesign& d, int item) {
        ItemStyle style = d.itemStyle(item);
        style.fontName = u'@' + style.fontName;
        style.horizontalInVertical = 2;
        style.uprightAlphanumerics = true;
        d.setItemStyle(item, style);
    });
    QTest::newRow("style of another item") << Change([](CardDesign& d, int) {
        ItemStyle style = d.itemStyle(2);
        style.pointSize = 20;
        d.setItemStyle(2, style);
    });
    QTest::newRow("place") << Change([](CardDesign& d, int item) { d.setItemPlace(item, 21, 17); });
    QTest::newRow("centred") << Change([](CardDesign& d, int item) { d.centreItem(item); });
    QTest::newRow("nudged") << Change(
        [](CardDesign& d, int item) { d.nudgeItem(item, cardrules::NudgeDirection::Down); });
    QTest::newRow("default layout") << Change([](CardDesign& d, int item) {
        d.setItemText(item, QStringLiteral("元の場所へ"));
        d.setItemPlace(item, 30, 30);
        d.applyDefaultLayout();
    });
    QTest::newRow("runs off the card")
        << Change([](CardDesign& d, int item) { d.setItemText(item, QString(60, QChar(u'長'))); });
    QTest::newRow("runs off and back") << Change([](CardDesign& d, int item) {
        d.setItemText(item, QString(60, QChar(u'長')));
        d.setItemText(item, QStringLiteral("短"));
    });
    QTest::newRow("card size") << Change([](CardDesign& d, int) {
        d.setPaperText(Field::CardWidth, QStringLiteral("80"));
        d.setPaperText(Field::CardHeight, QStringLiteral("50"));
    });
    QTest::newRow("card size too small for the text") << Change([](CardDesign& d, int item) {
        d.setItemText(item, QString(20, QChar(u'長')));
        d.setPaperText(Field::CardWidth, QStringLiteral("40"));
    });
    QTest::newRow("card colour") << Change(
        [](CardDesign& d, int) { d.setCardColour(QColor(200, 220, 255)); });
    QTest::newRow("background picture") << Change([](CardDesign& d, int) {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 40));
        d.setBackgroundPath(QStringLiteral("/nonexistent/background.bmp"));
        d.setBackgroundShown(true);
        d.setBackgroundPicture(picture);
    });
    QTest::newRow("background fitted") << Change([](CardDesign& d, int) {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(QColor(140, 20, 40));
        d.setBackgroundShown(true);
        d.setBackgroundPicture(picture);
        d.setBackgroundFitted(true);
    });
    QTest::newRow("one-point picture") << Change([](CardDesign& d, int) {
        QImage picture(60, 60, QImage::Format_RGB32);
        picture.fill(QColor(30, 30, 200));
        d.setOnePointShown(1);
        d.setOnePointPicture(QStringLiteral("/nonexistent/velmOPic"), picture);
        d.setOnePointPosition(12, 9);
    });
    QTest::newRow("one-point scale")
        << Change([](CardDesign& d, int) { d.setOnePointScaleIndex(4); });
    QTest::newRow("frame") << Change([](CardDesign& d, int) { d.setFrame(true); });
    QTest::newRow("paper field") << Change([](CardDesign& d, int) {
        d.setPaperText(Field::GapAcross, QStringLiteral("3"));
        d.setPaperText(Field::Rows, QStringLiteral("4"));
    });
    QTest::newRow("portrait view") << Change([](CardDesign& d, int) { d.setPortraitView(true); });
    QTest::newRow("portrait view, then a place") << Change([](CardDesign& d, int item) {
        d.setPortraitView(true);
        d.setItemPlace(item, 8, 30);
    });
    QTest::newRow("new card") << Change([](CardDesign& d, int item) {
        d.setCardColour(Qt::yellow);
        ItemStyle style = d.itemStyle(item);
        style.pointSize = 22;
        d.setItemStyle(item, style);
        d.setItemPlace(item, 40, 3);
        // The frame stays: the new card is a change of the design.
        d.setFrame(true);
        d.newCard();
    });
}

void TestViews::checkViews(const char* when) {
    const CardDesign& design = m_form->design();
    const int item = selected();
    const QByteArray at = QByteArray(" (") + when + ')';
    const auto view = [&](const char* name) -> QByteArray { return QByteArray(name) + at; };

    // The items: their input fields and their labels on the canvas.
    CardCanvas* canvas = m_form->cardCanvas();
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        QVERIFY2(m_form->itemInput(i)->text() == design.itemText(i),
                 view("item input").constData());
        const ItemLabel* label = m_form->itemLabel(i);
        const QRect box(
            mmplacement::toParentPixels(nullptr, QPointF(design.itemLeft(i), design.itemTop(i))),
            mmplacement::toPixelSize(design.itemSizeMm(i)).expandedTo(QSize(1, 1)));
        QVERIFY2(label->geometry() == canvas->toScreen(box),
                 view("item label's place").constData());
        QVERIFY2(label->isOpaque() == (i == item), view("selected label").constData());
    }

    // The style bar shows the selected item's style.
    const ItemStyle& style = design.itemStyle(item);
    QVERIFY2(m_form->fontList()->currentText() == style.fontName, view("font list").constData());
    QVERIFY2(m_form->fontSizeBox()->currentText() ==
                 numbers::wholeNumberText(numbers::roundHalfUp(style.pointSize)),
             view("size box").constData());
    QVERIFY2(m_form->styleToggle(StyleToggle::Bold)->isChecked() == style.bold,
             view("bold").constData());
    QVERIFY2(m_form->styleToggle(StyleToggle::Italic)->isChecked() == style.italic,
             view("italic").constData());
    QVERIFY2(m_form->styleToggle(StyleToggle::Underline)->isChecked() == style.underline,
             view("underline").constData());
    QVERIFY2(m_form->styleToggle(StyleToggle::Vertical)->isChecked() == style.isVertical(),
             view("vertical toggle").constData());
    QVERIFY2(m_form->verticalOptionsButton()->isEnabled() == style.isVertical(),
             view("vertical options").constData());
    const int digits[] = {0, 2, 3};
    for (int choice = 0; choice < 3; ++choice)
        QVERIFY2(m_form->horizontalInVerticalAction(choice)->isChecked() ==
                     (style.horizontalInVertical == digits[choice]),
                 view("縦中横 choice").constData());
    QVERIFY2(m_form->uprightAlphanumericsAction()->isChecked() == style.uprightAlphanumerics,
             view("upright letters").constData());
    QVERIFY2(m_form->colourSwatch(ColourSwatch::Text)->property("colour").value<QColor>() ==
                 style.colour,
             view("text colour swatch").constData());

    // The selection's indicators: the rulers' markers and the readout.
    const QRectF seen = canvas->seenMm(design.itemRectMm(item));
    QVERIFY2(qFuzzyCompare(m_form->horizontalRuler()->markerStart() + 1, seen.left() + 1) &&
                 qFuzzyCompare(m_form->horizontalRuler()->markerLength() + 1, seen.width() + 1),
             view("horizontal ruler's marker").constData());
    QVERIFY2(qFuzzyCompare(m_form->verticalRuler()->markerStart() + 1, seen.top() + 1) &&
                 qFuzzyCompare(m_form->verticalRuler()->markerLength() + 1, seen.height() + 1),
             view("vertical ruler's marker").constData());
    const QString readout =
        design.portraitView() ? cardrules::itemReadout(float(seen.left()), float(seen.top()))
                              : cardrules::itemReadout(design.itemLeft(item), design.itemTop(item));
    QVERIFY2(m_form->placeReadout()->text() == readout, view("place readout").constData());

    // The card: its size and view, its colour on the canvas and on the swatch.
    const QSize outer = design.canvasOuterPixels();
    QVERIFY2(canvas->size() == (design.portraitView() ? outer.transposed() : outer),
             view("canvas size").constData());
    QVERIFY2(canvas->isPortrait() == design.portraitView(), view("canvas view").constData());
    QVERIFY2(m_form->portraitButton()->isChecked() == design.portraitView(),
             view("portrait button").constData());
    QVERIFY2(canvas->cardColour() == design.cardColour(), view("canvas colour").constData());
    QVERIFY2(canvas->surface() == design.canvasSurface(), view("canvas surface").constData());
    QVERIFY2(m_form->colourSwatch(ColourSwatch::Card)->property("colour").value<QColor>() ==
                 design.cardColour(),
             view("card colour swatch").constData());
    QVERIFY2(m_form->backgroundCheckBox()->isChecked() == design.backgroundShown(),
             view("background box").constData());
    QVERIFY2(m_form->backgroundFitCheckBox()->isChecked() == design.backgroundFitted(),
             view("fit box").constData());

    // The one-point image, its box and its scale.
    OnePointImage* image = m_form->onePointImage();
    QVERIFY2(image->isVisible() == design.onePointVisible(),
             view("one-point image shown").constData());
    if (design.onePointVisible())
        QVERIFY2(image->rectMm() == design.onePointRectMm(),
                 view("one-point image's place").constData());
    QVERIFY2(m_form->onePointCheckBox()->isChecked() == design.onePointTicked(),
             view("one-point box").constData());
    QVERIFY2(m_form->imageScaleBox()->currentIndex() == design.onePointScaleIndex(),
             view("scale list").constData());

    // The paper settings.
    for (int f = 0; f < PaperFields::fieldCount; ++f)
        QVERIFY2(numbers::asciiNumberText(m_form->paperField(PaperField(f))->text()) ==
                     design.paperText(Field(f)),
                 view("paper field").constData());
    QVERIFY2(m_form->frameCheckBox()->isChecked() == design.frame(), view("frame box").constData());

    // The overflow warning and the title's unsaved mark.
    QVERIFY2(m_form->overflowNote()->isVisible() == design.anyItemOverflows(),
             view("overflow warning").constData());
    QVERIFY2(m_form->isWindowModified() == m_form->history().isModified(),
             view("title mark").constData());
}

void TestViews::everyChangeShows_data() {
    addChanges();
}

void TestViews::everyChangeShows() {
    QFETCH(Change, change);
    change(m_form->design(), selected());
    checkViews("after the change");
    // The step closes: the title's mark follows.
    QCoreApplication::processEvents();
    QVERIFY(m_form->history().isModified());
    checkViews("after the step closed");
}

void TestViews::undoAndRedoShow_data() {
    addChanges();
}

void TestViews::undoAndRedoShow() {
    QFETCH(Change, change);
    CardDesign& design = m_form->design();
    DesignHistory& history = m_form->history();
    const CardDesign::Snapshot before = design.snapshot();
    change(design, selected());
    QCoreApplication::processEvents();
    const CardDesign::Snapshot after = design.snapshot();
    QCOMPARE(history.stack().count(), 1);

    history.undo();
    checkViews("after undo");
    QCoreApplication::processEvents();
    QVERIFY(design.snapshot().sameAs(before));
    QVERIFY(history.canRedo());
    checkViews("after undo, the event loop run");

    history.redo();
    checkViews("after redo");
    QCoreApplication::processEvents();
    QVERIFY(design.snapshot().sameAs(after));
    QVERIFY(history.canUndo());
    QVERIFY(!history.canRedo());
    checkViews("after redo, the event loop run");

    // Undo again from the keys' side of the history, another selection in between.
    m_form->itemInput(9)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(selected(), 9);
    history.undo();
    QCoreApplication::processEvents();
    QVERIFY(design.snapshot().sameAs(before));
    checkViews("after undo with another item selected");
}

// Views that follow a restore set their controls (fields, lists, boxes) to the design put
// back; none of them writes into it, so the design is exactly the snapshot, no step is
// made and the redo stays.
void TestViews::restoreWritesNothingBack() {
    CardDesign& design = m_form->design();
    DesignHistory& history = m_form->history();
    const CardDesign::Snapshot before = design.snapshot();
    {
        const DesignHistory::Step step(history);
        ItemStyle style = design.itemStyle(4);
        style.fontName = QStringLiteral("@") + style.fontName;
        style.pointSize = 13;
        design.setItemStyle(4, style);
        design.setItemText(4, QStringLiteral("縦書き 12"));
        design.setPaperText(Field::MarginLeft, QStringLiteral("2.5"));
        design.setFrame(true);
        design.setOnePointScaleIndex(3);
        design.setCardColour(Qt::cyan);
        design.setPortraitView(true);
    }
    QCoreApplication::processEvents();
    const CardDesign::Snapshot after = design.snapshot();
    for (int round = 0; round < 2; ++round) {
        history.undo();
        QCoreApplication::processEvents();
        QVERIFY(design.snapshot().sameAs(before));
        QCOMPARE(history.stack().index(), 0);
        QCOMPARE(history.stack().count(), 1);
        history.redo();
        QCoreApplication::processEvents();
        QVERIFY(design.snapshot().sameAs(after));
        QCOMPARE(history.stack().index(), 1);
        QCOMPARE(history.stack().count(), 1);
        checkViews("after a round of undo and redo");
    }
}

// Changes the design takes from elsewhere in one event (a reading, a command) are one
// step, however many texts they touch: the input fields show the texts without typing
// them back, so no field starts a stretch of typing in the middle of the change.
void TestViews::oneEventIsOneStep() {
    CardDesign& design = m_form->design();
    DesignHistory& history = m_form->history();
    const QString first = design.itemText(4);
    const QString other = design.itemText(7);
    design.setItemText(4, QStringLiteral("一"));
    design.setItemText(4, QStringLiteral("二"));
    design.setItemText(7, QStringLiteral("三"));
    QCoreApplication::processEvents();
    QCOMPARE(m_form->itemInput(4)->text(), QStringLiteral("二"));
    QCOMPARE(m_form->itemInput(7)->text(), QStringLiteral("三"));
    QCOMPARE(history.stack().count(), 1);
    history.undo();
    QCOMPARE(design.itemText(4), first);
    QCOMPARE(design.itemText(7), other);
    QCOMPARE(m_form->itemInput(4)->text(), first);
    QCOMPARE(m_form->itemInput(7)->text(), other);
}

VELMO_TEST_MAIN(TestViews)
#include "tst_views.moc"
