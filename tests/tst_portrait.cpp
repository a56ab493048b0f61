/*
 * Drives a real form through WindowTest to check the portrait view of vertical cards: the canvas
 * drawn rotated, arrow commands that follow the screen, and the view and per-item vertical options
 * stored in velmo-extras.json beside the saved document. init opens a fresh window over an emptied
 * library folder, and cleanup drops the form, so each test starts from a new card. save and open
 * go through the library panel as a user would, typing a name and pressing Return. The round-trip
 * and malformed-entry tests call designextras and DesignLoader directly, without the window,
 * checking both the written JSON and what a load gives back.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "CommandButton.h"
#include "DesignExtras.h"
#include "DesignLoader.h"
#include "ItemLabel.h"
#include "LibraryPanel.h"
#include "OnePointImage.h"
#include "PictureMasters.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The portrait view of a vertical card: the canvas turned a quarter clockwise, the arrows
// moving items as they point on screen, and the view with the items' vertical options
// kept as Velmo's extras beside documents that stay the Windows program's.
class TestPortrait : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void canvasIsLandscapeTurned();
    void arrowsMoveAsSeen_data();
    void arrowsMoveAsSeen();
    void savedPortraitReopensPortrait();
    void resumeKeepsPortrait();
    void documentSameInEitherView();
    void extrasEntryRoundTrips_data();
    void extrasEntryRoundTrips();
    void hostileEntryIgnored_data();
    void hostileEntryIgnored();
    void newCardInPortraitIsVertical();

private:
    QImage canvasInner() const;
    QString library(const QString& name) const;
    void save(const QString& name);
    void open(const QString& name);
};

void TestPortrait::init() {
    QVERIFY(openWindow());
    // Deleting and recreating the library folder gives each test an empty library, so repeated
    // names such as 縦 never meet files left by an earlier test.
    QDir(m_form->state().libraryFolder).removeRecursively();
    QDir().mkpath(m_form->state().libraryFolder);
}

void TestPortrait::cleanup() {
    // Releasing the form here lets the next init's openWindow start over.
    m_form.reset();
}

QImage TestPortrait::canvasInner() const {
    CardCanvas* canvas = m_form->cardCanvas();
    // Only contentsRect is grabbed, leaving out any frame, and the format is fixed so that grabs
    // compare pixel by pixel in the same format.
    return canvas->grab(canvas->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

QString TestPortrait::library(const QString& name) const {
    // The companion folder of a document saved under a name is name + ".files" in the same folder,
    // as used with 縦.files below.
    return m_form->state().libraryFolder + u'/' + name;
}

void TestPortrait::save(const QString& name) {
    m_form->showLibraryPanel(LibraryMode::Save);
    m_form->libraryPanel().nameField()->setText(name);
    // Return in the name field carries out the panel's current mode, save or open.
    QTest::keyClick(m_form->libraryPanel().nameField(), Qt::Key_Return);
}

void TestPortrait::open(const QString& name) {
    m_form->showLibraryPanel(LibraryMode::Open);
    m_form->libraryPanel().nameField()->setText(name);
    QTest::keyClick(m_form->libraryPanel().nameField(), Qt::Key_Return);
}

// Items, a selected label, the guides, a coloured card and a picture: every pixel of the
// portrait canvas is the landscape one's turned.
void TestPortrait::canvasIsLandscapeTurned() {
    CardDesign& design = m_form->design();
    design.setItemText(3, QStringLiteral("山田 太郎"));
    design.setItemText(1, QStringLiteral("株式会社ベルモ"));
    design.setItemPlace(3, 20, 12);
    design.setCardColour(QColor(250, 240, 200));
    // The red diagonal sits in one corner of a blue picture, so turning the wrong way or mirroring
    // shows up as different pixels.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 10; ++y)
        picture.setPixelColor(y, y, Qt::red);
    design.setOnePointPicture(QStringLiteral("/nowhere/velmOPic"), picture, false);
    design.setOnePointPosition(60, 30);
    design.setOnePointVisible(true);
    // Focus on item 3's input makes its label opaque, so the selection highlight is part of the
    // compared pixels.
    m_form->itemInput(3)->setFocus(Qt::MouseFocusReason);
    QVERIFY(m_form->itemLabel(3)->isOpaque());
    QVERIFY(m_form->onePointImage()->isVisible());

    const QImage landscape = canvasInner();
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    QVERIFY(design.portraitView());
    const QImage portrait = canvasInner();
    // Width and height swap: a W×H grab in landscape must be H×W in portrait.
    QCOMPARE(portrait.size(), landscape.size().transposed());
    // Because the y axis points down, rotate(90) turns the image a quarter clockwise; every pixel
    // must match.
    QCOMPARE(portrait, landscape.transformed(QTransform().rotate(90)));

    // A click on the name as seen selects it.
    CardCanvas* canvas = m_form->cardCanvas();
    // Focus moves to item 1 first, so the later click alone must bring the selection to item 3.
    m_form->itemInput(1)->setFocus(Qt::MouseFocusReason);
    // toScreen maps the label's card rectangle into the turned canvas; the label widget must sit
    // exactly there for a click at its centre to hit the name as seen.
    const QRect seen = canvas->toScreen(m_form->itemLabel(3)->cardPixelRect());
    QCOMPARE(m_form->itemLabel(3)->geometry(), seen);
    QTest::mouseClick(m_form->itemLabel(3), Qt::LeftButton, {},
                      m_form->itemLabel(3)->rect().center());
    QCOMPARE(m_form->state().selectedItem, 3);

    // Back to landscape: the same pixels as before.
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    QVERIFY(!design.portraitView());
    // Two toggles must restore the landscape pixels exactly, leaving nothing behind from the
    // rotation.
    QCOMPARE(canvasInner(), landscape);
}

void TestPortrait::arrowsMoveAsSeen_data() {
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<bool>("key"); // Alt+arrow, else the position button
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QPointF>("seenMove"); // on screen, in mm

    // Every arrow expects a half-millimetre step on screen, so in portrait the same key must move
    // the item along the other axis of the card.
    const std::pair<Qt::Key, QPointF> arrows[] = {{Qt::Key_Left, {-0.5, 0}},
                                                  {Qt::Key_Right, {0.5, 0}},
                                                  {Qt::Key_Up, {0, -0.5}},
                                                  {Qt::Key_Down, {0, 0.5}}};
    // Two views times two inputs times four arrows give 16 rows, tagged for example "portrait
    // Alt+arrow Left".
    for (bool portrait : {false, true})
        for (bool key : {true, false})
            for (const auto& [arrow, move] : arrows)
                QTest::addRow("%s %s %s", portrait ? "portrait" : "landscape",
                              key ? "Alt+arrow" : "button",
                              qPrintable(QKeySequence(arrow).toString()))
                    << portrait << key << int(arrow) << move;
}

void TestPortrait::arrowsMoveAsSeen() {
    QFETCH(bool, portrait);
    QFETCH(bool, key);
    QFETCH(int, arrow);
    QFETCH(QPointF, seenMove);

    CardDesign& design = m_form->design();
    // The view is set on the design directly here, not through the button.
    design.setPortraitView(portrait);
    QLineEdit* input = m_form->itemInput(4);
    // With item 4's input focused, both Alt+arrow and the command buttons act on item 4.
    input->setFocus(Qt::MouseFocusReason);
    design.setItemPlace(4, 20, 20);
    CardCanvas* canvas = m_form->cardCanvas();
    // seenMm turns the item's card rectangle into millimetres as seen on screen, so before and
    // after are compared in screen directions in either view.
    const QRectF before = canvas->seenMm(design.itemRectMm(4));
    if (key) {
        QTest::keyClick(input, Qt::Key(arrow), Qt::AltModifier);
    } else {
        const Command command = arrow == Qt::Key_Left    ? Command::ItemLeft
                                : arrow == Qt::Key_Right ? Command::ItemRight
                                : arrow == Qt::Key_Up    ? Command::ItemUp
                                                         : Command::ItemDown;
        QTest::mousePress(m_form->commandButton(command), Qt::LeftButton);
        QTest::mouseRelease(m_form->commandButton(command), Qt::LeftButton);
    }
    const QRectF after = canvas->seenMm(design.itemRectMm(4));
    const QPointF moved = after.topLeft() - before.topLeft();
    // The tolerance only covers rounding; a step along the wrong axis or with the wrong sign
    // misses by 0.5.
    QVERIFY2(std::abs(moved.x() - seenMove.x()) < 1e-4 && std::abs(moved.y() - seenMove.y()) < 1e-4,
             qPrintable(QStringLiteral("moved %1, %2").arg(moved.x()).arg(moved.y())));
    // The label on screen moved that way too, and the rulers' markers with it.
    QCOMPARE(m_form->itemLabel(4)->geometry(),
             canvas->toScreen(m_form->itemLabel(4)->cardPixelRect()));
}

// The view is the design's, saved with it in the companion folder's record and read by
// the one opening path; the items' vertical options go with it.
void TestPortrait::savedPortraitReopensPortrait() {
    CardDesign& design = m_form->design();
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    ItemStyle style = design.itemStyle(4);
    style.horizontalInVertical = 2;
    style.uprightAlphanumerics = true;
    design.setItemStyle(4, style);
    save(QStringLiteral("縦"));
    // Saving in portrait with options writes the record into the companion folder.
    QVERIFY(QFile::exists(library(QStringLiteral("縦.files/velmo-extras.json"))));

    m_form->newCard();
    // newCard keeps the portrait view, so this click turns it to landscape and gives open
    // something to change back.
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    QVERIFY(!design.portraitView());
    open(QStringLiteral("縦"));
    QVERIFY(design.portraitView());
    QVERIFY(m_form->portraitButton()->isChecked());
    QVERIFY(m_form->cardCanvas()->isPortrait());
    // The canvas widget itself is transposed, not only its drawing.
    QCOMPARE(m_form->cardCanvas()->size(), design.canvasOuterPixels().transposed());
    QCOMPARE(design.itemStyle(4).horizontalInVertical, 2);
    QVERIFY(design.itemStyle(4).uprightAlphanumerics);
    // Item 5 got no option and must stay 0, showing the options are kept per item.
    QCOMPARE(design.itemStyle(5).horizontalInVertical, 0);

    // velmo-print's open: the same loader, no window.
    CardDesign printed;
    // A DesignLoader built from {} opens into a bare CardDesign, giving the same view and options
    // without a form.
    DesignLoader({}).open(printed, library(QStringLiteral("縦")));
    QVERIFY(printed.portraitView());
    QCOMPARE(printed.itemStyle(4).horizontalInVertical, 2);

    // Saved landscape again: the entry goes, and with no pictures the record too.
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    style.horizontalInVertical = 0;
    style.uprightAlphanumerics = false;
    design.setItemStyle(4, style);
    // Saving again under 縦 asks a question, and the queued Yes answers it.
    m_dialogs->answer(platform::Answer::Yes);
    save(QStringLiteral("縦"));
    QVERIFY(!QFile::exists(library(QStringLiteral("縦.files/velmo-extras.json"))));
    // Switching to portrait first shows that open sets the view from the file rather than keeping
    // the current one.
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    open(QStringLiteral("縦"));
    QVERIFY(!design.portraitView());
}

// The design a session ends with comes back in its view, with its options, while the
// resume document beside the record is the same as in landscape.
void TestPortrait::resumeKeepsPortrait() {
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    ItemStyle style = m_form->design().itemStyle(11);
    style.uprightAlphanumerics = true;
    m_form->design().setItemStyle(11, style);
    // The session record lives in the user folder, apart from each document's record in its
    // companion folder.
    const QString record = m_form->state().userFolder + QStringLiteral("/velmo-extras.json");
    // close() takes the form's normal closing path, which writes the record, and closeWindow lets
    // openWindow build a new form that reads it.
    m_form->close();
    closeWindow();
    QVERIFY(QFile::exists(record));
    QVERIFY(openWindow());
    QVERIFY(m_form->design().portraitView());
    QVERIFY(m_form->cardCanvas()->isPortrait());
    QVERIFY(m_form->design().itemStyle(11).uprightAlphanumerics);

    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    style.uprightAlphanumerics = false;
    m_form->design().setItemStyle(11, style);
    m_form->close();
    closeWindow();
    // With landscape and no options left, closing removes the session record.
    QVERIFY(!QFile::exists(record));
    QVERIFY(openWindow());
    QVERIFY(!m_form->design().portraitView());
}

// The Windows program's files do not know the view: a design made in portrait writes
// the same document as the same design made in landscape, and a bundle packs nothing more.
void TestPortrait::documentSameInEitherView() {
    CardDesign& design = m_form->design();
    design.setItemText(3, QStringLiteral("山田 太郎"));
    save(QStringLiteral("landscape"));
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    save(QStringLiteral("portrait"));
    // The two documents are compared byte for byte.
    QCOMPARE(readAll(library(QStringLiteral("portrait"))),
             readAll(library(QStringLiteral("landscape"))));
    // Two failed saves would also compare equal, so the document must have content.
    QVERIFY(!readAll(library(QStringLiteral("portrait"))).isEmpty());
}

void TestPortrait::extrasEntryRoundTrips_data() {
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("across");
    QTest::addColumn<bool>("upright");

    QTest::newRow("view only") << true << 0 << 0 << false;
    QTest::newRow("options in landscape") << false << 12 << 4 << false;
    QTest::newRow("both") << true << 3 << 2 << true;
    QTest::newRow("upright only") << true << 11 << 0 << true;
}

void TestPortrait::extrasEntryRoundTrips() {
    QFETCH(bool, portrait);
    QFETCH(int, item);
    QFETCH(int, across);
    QFETCH(bool, upright);

    designextras::Extras extras;
    extras.portraitView = portrait;
    // The item number selects the slot; in "view only", item 0 gets {0, false}, which equals the
    // default.
    extras.items[std::size_t(item)] = {across, upright};
    const QString hash = QStringLiteral("abc");
    // The hash ties the entry to one document's contents, and fromJson with any other hash gives
    // defaults.
    const QJsonObject entry = designextras::toJson(extras, hash);
    // Only the items with options are written.
    QCOMPARE(entry.value(QStringLiteral("items")).toObject().size(), across || upright ? 1 : 0);
    QCOMPARE(entry.value(QStringLiteral("view")).toString(),
             portrait ? QStringLiteral("portrait") : QStringLiteral("landscape"));
    QVERIFY(designextras::fromJson(entry, hash) == extras);
    // Another document's entry says nothing.
    QVERIFY(designextras::fromJson(entry, QStringLiteral("abd")).isDefault());
    // An Extras left at its defaults gives an empty object, even with a hash.
    QVERIFY(designextras::toJson(designextras::Extras(), hash).isEmpty());
}

void TestPortrait::hostileEntryIgnored_data() {
    QTest::addColumn<QByteArray>("design"); // the entry, %1 standing for the document's hash

    QTest::newRow("not an object") << QByteArray(R"("portrait")");
    // The hash 00 never matches the saved document, so this entry is ignored although its view and
    // items are well formed.
    QTest::newRow("another document") << QByteArray(R"({"sha256": "00", "view": "portrait",
        "items": {"4": {"horizontalInVertical": 2}}})");
    QTest::newRow("no hash") << QByteArray(R"({"view": "portrait"})");
    // Here the hash matches, so every field must fail on its own: the upper-case view, keys 13, -1
    // and 04, and the values 99, 1.5, -1, "yes" and [1] are each rejected, not clamped or
    // converted.
    QTest::newRow("unknown view, bad items") << QByteArray(
        R"({"sha256": "%1", "view": "PORTRAIT", "items": {"13": {"horizontalInVertical": 2},
        "-1": {"uprightAlphanumerics": true}, "04": {"horizontalInVertical": 2},
        "4": {"horizontalInVertical": 99, "uprightAlphanumerics": "yes"},
        "5": {"horizontalInVertical": 1.5}, "6": {"horizontalInVertical": -1}, "7": [1]}})");
}

void TestPortrait::hostileEntryIgnored() {
    QFETCH(QByteArray, design);
    save(QStringLiteral("敵"));
    const QString document = library(QStringLiteral("敵"));
    // A real saved document gives the hash exactly as the loader will compute it.
    const QString hash = picturemasters::fileHash(document);
    QVERIFY(!hash.isEmpty());
    // %1 becomes the real hash; rows without %1 come through arg unchanged.
    const QByteArray record = QByteArray(R"({"version": 1, "pictures": {}, "design": )") +
                              QString::fromUtf8(design).arg(hash).toUtf8() + "}";
    // The record must be valid JSON, so that only the entry's own checks decide the outcome.
    QVERIFY(QJsonDocument::fromJson(record).isObject());
    QVERIFY(writeAll(library(QStringLiteral("敵.files/velmo-extras.json")), record));

    CardDesign opened;
    // The target starts in portrait with item 4 at 3, so the checks below show that open resets
    // them to defaults rather than merely not setting them.
    opened.setPortraitView(true);
    ItemStyle style = opened.itemStyle(4);
    style.horizontalInVertical = 3;
    opened.setItemStyle(4, style);
    DesignLoader({}).open(opened, document);
    QVERIFY(!opened.portraitView());
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        QCOMPARE(opened.itemStyle(i).horizontalInVertical, 0);
        QVERIFY(!opened.itemStyle(i).uprightAlphanumerics);
    }
}

// 新規 in the portrait view makes a card that reads vertically as seen: every font "@",
// the name larger and in the middle, the company at the right, the address lines left.
void TestPortrait::newCardInPortraitIsVertical() {
    CardDesign& design = m_form->design();
    QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    // newCard comes after the switch to portrait, so the new layout is built for that view.
    m_form->newCard();
    CardCanvas* canvas = m_form->cardCanvas();
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        QVERIFY2(design.itemStyle(i).isVertical(), qPrintable(QString::number(i)));
        const QRectF seen = canvas->seenMm(design.itemRectMm(i));
        // In portrait the width seen on screen is the card's inner height, and every item must lie
        // inside it.
        QVERIFY2(seen.left() >= 0 && seen.right() <= canvas->innerHeightMm(),
                 qPrintable(QString::number(i)));
    }
    QVERIFY(design.itemStyle(3).pointSize > design.itemStyle(4).pointSize);
    const auto seenCentre = [&](int i) {
        return canvas->seenMm(design.itemRectMm(i)).center().x();
    };
    // The seen x runs across the turned card, so its middle is half the inner height, and the name
    // must lie within 6 mm of it.
    const double middle = canvas->innerHeightMm() / 2;
    QVERIFY(std::abs(seenCentre(3) - middle) < 6);
    QVERIFY(seenCentre(1) > seenCentre(3));
    for (int address : {8, 9, 4, 5, 6, 7, 12})
        QVERIFY(seenCentre(address) < seenCentre(3));
}

VELMO_TEST_MAIN(TestPortrait)
#include "tst_portrait.moc"
