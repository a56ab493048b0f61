/*
 * Exercises the picture side of the main window through its real controls: drops built as
 * drag-enter and drop events, the one-point tick box, scale list and rotate command, the
 * background box and commands, and pasting the one-point image into the background. Fixtures are
 * written into a temporary folder with writePicture and writeBytes, while the window keeps its
 * working copies (velmOPic, pngtmp and 背景) in the user folder that userFile names. The window and
 * its scripted dialogs, m_form and m_dialogs, are inherited from WindowTest; the dialogs record
 * each message and file request and answer from a queue set up beforehand, so each test checks
 * both what the window did and what it asked or told. At a forced 96 dots per inch, picture sizes
 * in millimetres are pixels times 25.4 / 96.
 */
#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TestPictures.h"
#include "WindowTest.h"

#include "BackgroundPicture.h"
#include "CardCanvas.h"
#include "CardDesign.h"
#include "CommandButton.h"
#include "ImageTexts.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
#include "MmPlacement.h"
#include "NumberRules.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PictureIntake.h"
#include "PrintJobBuilder.h"
#include "Ruler.h"
#include "Screen.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <utility>
#include <vector>

using platform::MessageIcon;

// The one-point image, the intake of picture files and the background, driven through
// the main window: its boxes, commands and real file drops.
class TestPictureWindow : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void scaleAndWarning_data();
    void scaleAndWarning();
    void warningFollowsTheBox();
    void warningsCoverNothingTypedInto_data();
    void warningsCoverNothingTypedInto();
    void newCardTakesTheScaleNote();
    void rotation();
    void rotationWithoutImage();
    void loadOutcomes_data();
    void loadOutcomes();

    void dropEndings_data();
    void dropEndings();
    void dropTakesFirstFileOnly();
    void dropWithoutFilesDoesNothing();
    void pngConvertedToBmp();
    void pngRefused_data();
    void pngRefused();
    void unreadableContentOpensDialog();
    void openImageCommand();
    void boxRules();
    void controlsShowTheDesign_data();
    void controlsShowTheDesign();
    void intakeKeepsPlaceAndScale();
    void transparencyLostIsTold();

    void backgroundBox();
    void backgroundBoxTakesPngUnconverted();
    void backgroundCommand();
    void cardColourRedrawsSurface();
    void pasteWithBoxUnticked();
    void pasteIntoTickedBackground();
    void pasteOnAFullDiskIsTold();
    void pasteRefusedOrDeclined();
    void pasteIgnoresThePalette();
    void backgroundFromPath();

private:
    QString writePicture(const QString& name, const QImage& picture, const char* format) const;
    QString writeBytes(const QString& name, const QByteArray& bytes) const;
    QString userFile(const QString& name) const;
    OnePointPicture* onePoint() const { return &m_form->onePointPicture(); }
    BackgroundPicture* background() const { return &m_form->backgroundPicture(); }
    void drop(QWidget* target, const QList<QUrl>& urls, const QString& text = {}) const;
    void dropFile(QWidget* target, const QString& path) const;

    // Fixture pictures and raw byte files for the whole run; the working copies the window makes
    // go to the user folder instead.
    QTemporaryDir m_dir;
};

namespace {

// An opaque RGB32 picture of one colour, for checks that look for that colour at a known pixel.
QImage solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A PNG signature and header claiming 60000 x 60000 pixels, and nothing else.
QByteArray hugePngHeader() {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += QByteArray("\x00\x00\x00\x0dIHDR", 8);
    bytes += QByteArray("\x00\x00\xea\x60\x00\x00\xea\x60\x08\x02\x00\x00\x00", 13);
    bytes += QByteArray("\x12\x34\x56\x78", 4);
    return bytes;
}

// An uncompressed BMP header claiming 60000 x 60000 pixels, with a few bytes of data.
QByteArray hugeBmpHeader() {
    // Written little-endian as the BMP format requires; the declared file size is the 54-byte
    // offset to the data plus the 64 data bytes appended at the end, so only the claimed
    // dimensions are beyond what the file holds.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54 + 64) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(60000) << qint32(60000) << quint16(1) << quint16(24) << quint32(0)
        << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    bytes += QByteArray(64, '\x7f');
    return bytes;
}

// The window's caption, which every message box title is compared with.
QString caption() {
    return MainWindow::caption();
}

// The refusal text the window shows for a file it will not take by its name or type: the caption
// followed by a fixed phrase.
QString refusal() {
    return caption() + QStringLiteral(" では読み込めないファイルです");
}

// Reads by content, not by name; the optional format is what the reader detected, such as "bmp"
// for a working copy, whatever ending the file has.
QImage readFile(const QString& path, QByteArray* format = nullptr) {
    QImageReader reader(path);
    if (format)
        *format = reader.format();
    return reader.read();
}

} // namespace

void TestPictureWindow::initTestCase() {
    // Forces 96 dots per inch so that, for example, a 200 pixel wide picture is 52.917 mm at scale
    // 1.
    screen::overrideDotsPerInch(96);
    QVERIFY(m_dir.isValid());
}

void TestPictureWindow::init() {
    // openWindow builds and shows a fresh window with scripted dialogs; the test stops here if
    // that fails.
    QVERIFY(openWindow());
    // Working copies left by an earlier test must not stand in for new ones.
    for (const char* name : {"velmOPic", "pngtmp", "背景"})
        QFile::remove(userFile(QString::fromUtf8(name)));
}

void TestPictureWindow::cleanup() {
    m_form.reset();
}

QString TestPictureWindow::writePicture(const QString& name, const QImage& picture,
                                        const char* format) const {
    // Encodes in the given format and writes the bytes, so the ending in the name and the content
    // can differ on purpose.
    return writeBytes(name, encode(picture, format));
}

QString TestPictureWindow::writeBytes(const QString& name, const QByteArray& bytes) const {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A fixture that cannot be written in full stops the whole run rather than letting a test pass
    // on a missing file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
    return path;
}

QString TestPictureWindow::userFile(const QString& name) const {
    // Working copies live in the window's user folder, joined with a forward slash as Qt paths
    // are.
    return m_form->state().userFolder + u'/' + name;
}

void TestPictureWindow::drop(QWidget* target, const QList<QUrl>& urls, const QString& text) const {
    QMimeData mime;
    // Empty lists and texts are left unset, so a text-only drop carries no URLs at all and a
    // URL-only drop carries no text.
    if (!urls.isEmpty())
        mime.setUrls(urls);
    if (!text.isEmpty())
        mime.setText(text);
    // As the window system delivers it: a drop reaches only the widget that accepted the
    // drag's entry.
    const QPoint at = target->rect().center();
    // The entry is sent first with the same data and position; a target that does not accept the
    // entry never sees the drop, as in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    // The drop lands in the middle of the target, where any label or the image would catch it.
    QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &event);
}

void TestPictureWindow::dropFile(QWidget* target, const QString& path) const {
    drop(target, {QUrl::fromLocalFile(path)});
}

// A logo with transparency whose transparent copy cannot be written beside the working
// copy (its record is blocked by a folder of that name) is taken flattened, and the user
// is told, whether it was dropped or turned; an opaque picture has nothing to lose.
void TestPictureWindow::transparencyLostIsTold() {
    // Dropped with the record in place, the transparency is kept and nothing is said.
    const QImage logo = transparentLogo();
    const QString logoFile = writePicture("logo.png", logo, "PNG");
    dropFile(m_form->cardCanvas(), logoFile);
    QVERIFY(m_form->design().onePointKeepsTransparency());
    QVERIFY(m_dialogs->messages().empty());

    // The record file is replaced by a folder of the same name, so the transparent copy's record
    // can no longer be written.
    const QString record = userFile(QStringLiteral("velmo-extras.json"));
    QVERIFY(QFile::remove(record));
    QVERIFY(QDir().mkpath(record));
    // The guard removes the blocking folder when the test ends, pass or fail, so later tests find
    // the user folder writable.
    const auto unblock = qScopeGuard([&] { QDir(record).removeRecursively(); });
    // Checks for exactly one message, the transparency warning, with a warning icon.
    const auto toldOnce = [&] {
        return m_dialogs->messageTexts() == QStringList{imagetexts::transparencyLost()} &&
               m_dialogs->messages().back().icon == MessageIcon::Warning;
    };

    onePoint()->rotate();
    QVERIFY(toldOnce());
    QVERIFY(!m_form->design().onePointKeepsTransparency());
    // The rotation turned the logo and took it flattened, hence the swapped size.
    QCOMPARE(m_form->onePointImage()->picture().size(), QSize(30, 40));

    // The recorded messages are cleared before each step so toldOnce judges that step alone.
    m_dialogs->clear();
    dropFile(m_form->cardCanvas(), logoFile);
    QVERIFY(toldOnce());
    QVERIFY(!m_form->design().onePointKeepsTransparency());
    // Shown as the Windows program shows it: over the conversion's grey.
    QCOMPARE(m_form->onePointImage()->picture().pixel(0, 0), qRgb(224, 224, 224));

    m_dialogs->clear();
    // An opaque PNG has no transparency to lose, so even with the record blocked no message
    // appears.
    dropFile(m_form->cardCanvas(), writePicture("flat.png", solid(10, 10, Qt::blue), "PNG"));
    QVERIFY(m_dialogs->messages().empty());
}

void TestPictureWindow::scaleAndWarning_data() {
    // Each row is a scale list index, the expected size in millimetres of a 200 by 100 pixel
    // picture, and whether the scale note shows; index n is scale 0.2 + 0.1 n, so index 3 is 0.5
    // and gives 52.917 x 0.5 = 26.458 mm across.
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("warning");
    // The note shows below 0.7 and above 1.3 and stays hidden at both of those ends.
    QTest::newRow("0.2") << 0 << 10.583 << 5.292 << true;
    QTest::newRow("0.5") << 3 << 26.458 << 13.229 << true;
    QTest::newRow("0.7") << 5 << 37.042 << 18.521 << false;
    QTest::newRow("1.3") << 11 << 68.792 << 34.396 << false;
    QTest::newRow("1.4") << 12 << 74.083 << 37.042 << true;
    QTest::newRow("2.0") << 18 << 105.833 << 52.917 << true;
}

void TestPictureWindow::scaleAndWarning() {
    QFETCH(int, index);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, warning);
    dropFile(m_form->cardCanvas(), writePicture("wide.bmp", pattern(200, 100), "BMP"));
    // Dropping a picture on the canvas ticks the one-point box, which the scale note needs.
    QVERIFY(m_form->onePointCheckBox()->isChecked());

    m_form->imageScaleBox()->setCurrentIndex(index);
    const OnePointImage* image = m_form->onePointImage();
    // The size is checked within a thousandth of a millimetre, the precision the table is written
    // to.
    QVERIFY2(std::abs(image->widthMm() - width) < 0.001,
             qPrintable(QString::number(image->widthMm())));
    QVERIFY2(std::abs(image->heightMm() - height) < 0.001,
             qPrintable(QString::number(image->heightMm())));
    QCOMPARE(m_form->scaleNote()->isVisible(), warning);
}

void TestPictureWindow::warningFollowsTheBox() {
    dropFile(m_form->cardCanvas(), writePicture("wide.bmp", pattern(200, 100), "BMP"));
    QComboBox* scale = m_form->imageScaleBox();
    QFrame* panel = m_form->scaleNote();
    // Index 3 is scale 0.5, 11 is 1.3 and 12 is 1.4: shown, hidden, shown.
    scale->setCurrentIndex(3);
    QVERIFY(panel->isVisible());
    scale->setCurrentIndex(11);
    QVERIFY(!panel->isVisible());
    scale->setCurrentIndex(12);
    QVERIFY(panel->isVisible());

    // With the box unticked the panel stays as it was.
    m_form->onePointCheckBox()->setChecked(false);
    scale->setCurrentIndex(11);
    QVERIFY(!panel->isVisible());
    scale->setCurrentIndex(0);
    QVERIFY(!panel->isVisible());
    // Changing the scale never opens a message box, with or without the note.
    QVERIFY(m_dialogs->messages().empty());
}

void TestPictureWindow::warningsCoverNothingTypedInto_data() {
    QTest::addColumn<bool>("portrait");
    QTest::newRow("landscape") << false;
    QTest::newRow("portrait") << true;
}

// Both warnings up at once, the scale's note and the overflow warning: neither lies over
// an input field, the card, its rulers or the other, and each shows its whole text.
void TestPictureWindow::warningsCoverNothingTypedInto() {
    QFETCH(bool, portrait);
    // A click on the portrait button turns the card before the picture is dropped, so the notes'
    // placement is checked on both layouts.
    if (portrait)
        QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    QCOMPARE(m_form->cardCanvas()->isPortrait(), portrait);
    dropFile(m_form->cardCanvas(), writePicture("wide.bmp", pattern(200, 100), "BMP"));
    // Home selects the first entry, scale 0.2, which brings up the scale note.
    QTest::keyClick(m_form->imageScaleBox(), Qt::Key_Home);
    QCOMPARE(m_form->imageScaleBox()->currentIndex(), 0);
    QLineEdit* eight = m_form->itemInput(itemnumbering::indexOfNumber(8));
    eight->setFocus(Qt::MouseFocusReason);
    // Forty wide letters typed into item 8 overflow its space and bring up the overflow note
    // alongside the scale note.
    QTest::keyClicks(eight, QString(40, u'W'));
    QFrame* scaleNote = m_form->scaleNote();
    QFrame* overflowNote = m_form->overflowNote();
    QVERIFY(scaleNote->isVisible());
    QVERIFY(overflowNote->isVisible());

    // Everything the notes may not lie over: the card, its shadow, both rulers, the style bar and,
    // below, every item's input field.
    std::vector<std::pair<QString, QRect>> covered{
        {QStringLiteral("canvas"), m_form->cardCanvas()->geometry()},
        {QStringLiteral("card's shadow"), m_form->cardShadow()->geometry()},
        {QStringLiteral("ruler across"), m_form->horizontalRuler()->geometry()},
        {QStringLiteral("ruler down"), m_form->verticalRuler()->geometry()},
        {QStringLiteral("style bar"), m_form->styleBand()->geometry()}};
    for (int n = 1; n <= itemnumbering::itemCount; ++n)
        covered.emplace_back(QStringLiteral("field %1").arg(n),
                             m_form->itemInput(itemnumbering::indexOfNumber(n))->geometry());
    for (QFrame* note : {scaleNote, overflowNote}) {
        const QRect place = note->geometry();
        // Each note must also lie wholly inside the window.
        QVERIFY2(m_form->rect().contains(place), qPrintable(note->objectName()));
        for (const auto& [what, rect] : covered)
            QVERIFY2(!place.intersects(rect), qPrintable(note->objectName() + u' ' + what));
    }
    QVERIFY(!scaleNote->geometry().intersects(overflowNote->geometry()));
    // A label's height for its current width no greater than its real height means the wrapped
    // text is not cut off.
    for (QLabel* text : {m_form->scaleNoteText(), m_form->overflowNoteText()})
        QVERIFY2(text->heightForWidth(text->width()) <= text->height(),
                 qPrintable(text->objectName()));
    // The note's close button stays in reach on the note.
    QVERIFY(scaleNote->rect().contains(m_form->scaleNoteClose()->geometry()));
}

// The scale's note speaks of the picture; a new card has none, and the note goes.
void TestPictureWindow::newCardTakesTheScaleNote() {
    dropFile(m_form->cardCanvas(), writePicture("wide.bmp", pattern(200, 100), "BMP"));
    QTest::keyClick(m_form->imageScaleBox(), Qt::Key_Home);
    QVERIFY(m_form->scaleNote()->isVisible());
    // The Yes is queued for the confirmation the new-card command asks, so the card really is
    // replaced.
    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(m_form->commandButton(Command::NewCard), Qt::LeftButton);
    QVERIFY(!m_form->design().onePointTicked());
    QVERIFY(!m_form->scaleNote()->isVisible());
}

void TestPictureWindow::rotation() {
    const QImage source = pattern(300, 200);
    dropFile(m_form->cardCanvas(), writePicture("turn.bmp", source, "BMP"));
    // A set place, so the rotation can be shown to keep it.
    m_form->design().setOnePointPositionText(0, "12");
    m_form->design().setOnePointPositionText(1, "7");
    OnePointImage* image = m_form->onePointImage();

    onePoint()->rotate();
    // One quarter turn swaps 300 by 200 pixels to 200 by 300, and the size in millimetres follows
    // from the new pixels at 96 dots per inch.
    QCOMPARE(image->picture().size(), QSize(200, 300));
    QCOMPARE(image->left(), 12.0f);
    QCOMPARE(image->top(), 7.0f);
    QVERIFY(std::abs(image->widthMm() - 200 * 25.4 / 96) < 1e-3);
    QVERIFY(std::abs(image->heightMm() - 300 * 25.4 / 96) < 1e-3);
    // The turned picture is written to the velmOPic working copy as BMP, and the design points at
    // that copy.
    QCOMPARE(m_form->design().onePointPath(), userFile("velmOPic"));
    QByteArray format;
    const QImage saved = readFile(userFile("velmOPic"), &format);
    QCOMPARE(format, QByteArray("bmp"));
    QCOMPARE(saved.size(), QSize(200, 300));
    // The top-left corner goes to the top-right.
    QCOMPARE(saved.pixel(199, 0), source.pixel(0, 0));
    QCOMPARE(saved.pixel(0, 299), source.pixel(299, 199));

    // Three more quarter turns, four in all, give back the source's pixels and the same place.
    for (int turn = 0; turn < 3; ++turn)
        onePoint()->rotate();
    QCOMPARE(image->picture().convertToFormat(QImage::Format_RGB32), source);
    QCOMPARE(image->left(), 12.0f);
    QCOMPARE(image->top(), 7.0f);
    QVERIFY(m_dialogs->messages().empty());
}

void TestPictureWindow::rotationWithoutImage() {
    onePoint()->rotate();
    // With no picture loaded, rotating shows one warning and writes no working copy.
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& m = m_dialogs->messages().front();
    QCOMPARE(m.text, QStringLiteral("先にワンポイント画像を読み込んで下さい"));
    QCOMPARE(m.icon, MessageIcon::Warning);
    QCOMPARE(m.title, caption());
    QVERIFY(!QFile::exists(userFile("velmOPic")));
    QVERIFY(m_form->design().onePointPath().isEmpty());
    QVERIFY(!m_form->onePointImage()->isVisible());
}

void TestPictureWindow::loadOutcomes_data() {
    // Each row names the situation built in loadOutcomes, whether the box stays ticked after a
    // tick with that path, and whether the invalid-picture message must appear.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("invalidMessage");

    QTest::newRow("moved into the current library") << "relocated" << true << false;
    QTest::newRow("not in the library either") << "vanished" << false << false;
    QTest::newRow("missing, no library in its path") << "nomarker" << false << true;
    QTest::newRow("not a picture") << "junk" << false << true;
    QTest::newRow("zero bytes") << "empty" << false << true;
    QTest::newRow("cut-off JPEG") << "cut" << false << true;
    QTest::newRow("BMP header of 60000 x 60000") << "hugebmp" << false << true;
    QTest::newRow("a folder") << "folder" << false << true;
}

void TestPictureWindow::loadOutcomes() {
    QFETCH(QString, setup);
    QFETCH(bool, ticked);
    QFETCH(bool, invalidMessage);
    const QString library = m_form->state().libraryFolder;
    // The relocation rows depend on the library folder's name, which the fake paths below repeat
    // under another root.
    QVERIFY(library.endsWith(QStringLiteral("名刺_Data")));

    QString path;
    QString relocated;
    // The file exists only under the current library, while the design path names the same
    // relative place under another library of the same name; ticking must find it and store the
    // local path.
    if (setup == "relocated") {
        relocated = library + "/sample.files/velmOPic";
        QVERIFY(QDir().mkpath(library + "/sample.files"));
        QVERIFY(pattern(30, 20).save(relocated, "BMP"));
        path = "/media/other/名刺_Data/sample.files/velmOPic";
    } else if (setup == "vanished") {
        // The same kind of foreign path with no file behind it locally: the box comes off without
        // any message.
        path = "/media/other/名刺_Data/gone.files/velmOPic";
    } else if (setup == "nomarker") {
        // A missing file whose path holds no library name is reported as invalid.
        path = m_dir.filePath("never-there.bmp");
    } else if (setup == "junk") {
        path = writeBytes("junk-load", QByteArray("this is no picture at all"));
    } else if (setup == "empty") {
        path = writeBytes("empty-load", {});
    } else if (setup == "cut") {
        const QByteArray jpeg = encode(pattern(120, 90), "JPG");
        // Half of a JPEG stream, so the start looks right but decoding cannot finish.
        path = writeBytes("cut-load", jpeg.left(jpeg.size() / 2));
    } else if (setup == "hugebmp") {
        path = writeBytes("huge-load", hugeBmpHeader());
    } else {
        path = m_dir.filePath("folder-load");
        QVERIFY(QDir().mkpath(path));
    }

    // The path is set first; loading happens only when the box is ticked.
    m_form->design().setOnePointPath(path);
    m_form->onePointCheckBox()->setChecked(true);

    QCOMPARE(m_form->onePointCheckBox()->isChecked(), ticked);
    QCOMPARE(m_form->onePointImage()->isVisible(), ticked);
    // Any failure also clears the stored path, while a relocation replaces it with the found local
    // file.
    QCOMPARE(m_form->design().onePointPath(), ticked ? relocated : QString());
    if (ticked)
        QCOMPARE(m_form->onePointImage()->picture().size(), QSize(30, 20));
    if (invalidMessage) {
        QCOMPARE(m_dialogs->messages().size(), size_t(1));
        QCOMPARE(m_dialogs->messages().front().text, QStringLiteral("画像ファイルは不正です"));
        QCOMPARE(m_dialogs->messages().front().icon, MessageIcon::Critical);
        QCOMPARE(m_dialogs->messages().front().title, caption());
    } else {
        QVERIFY(m_dialogs->messages().empty());
    }
    // No row may fall back to asking for a file.
    QVERIFY(m_dialogs->fileRequests().empty());
}

void TestPictureWindow::dropEndings_data() {
    // Each row is a file name, the widget it is dropped on and whether it is taken; per the table,
    // .bmp, .JPG, .jpeg and .JPEG are taken while .Jpg, .Jpeg and .tif are refused, and the
    // canvas, a label and the image all accept drops.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("taken");
    QTest::newRow("photo.JPG on the canvas") << "photo.JPG"
                                             << "canvas" << true;
    QTest::newRow("photo.JPG on a label") << "photo.JPG"
                                          << "label" << true;
    QTest::newRow("photo.bmp on the image") << "photo.bmp"
                                            << "image" << true;
    QTest::newRow("photo.Jpg") << "photo.Jpg"
                               << "canvas" << false;
    QTest::newRow("photo.jpeg") << "photo.jpeg"
                                << "label" << true;
    QTest::newRow("IMG_0001.JPEG") << "IMG_0001.JPEG"
                                   << "canvas" << true;
    QTest::newRow("photo.Jpeg") << "photo.Jpeg"
                                << "canvas" << false;
    QTest::newRow("photo.tif on the image") << "photo.tif"
                                            << "image" << false;
}

void TestPictureWindow::dropEndings() {
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(bool, taken);
    // Only .bmp names get BMP content, and the rest are JPEG data, so a refusal shows the name was
    // judged, not the content.
    const QString path = writePicture(name, pattern(64, 48), name.endsWith("bmp") ? "BMP" : "JPG");
    OnePointImage* image = m_form->onePointImage();
    QWidget* receiver = m_form->cardCanvas();
    if (target == "label") {
        receiver = m_form->itemLabel(3);
    } else if (target == "image") {
        // A first picture is dropped so the image is visible and able to receive the second drop.
        dropFile(m_form->cardCanvas(), writePicture("first.bmp", pattern(10, 10), "BMP"));
        QVERIFY(image->isVisible());
        receiver = image;
    }
    const QString before = m_form->design().onePointPath();
    const QSize sizeBefore = image->picture().size();

    dropFile(receiver, path);

    // A taken drop is copied to velmOPic, and both the shown picture and the copy have the new 64
    // by 48 size.
    if (taken) {
        QVERIFY(m_dialogs->messages().empty());
        QVERIFY(m_form->onePointCheckBox()->isChecked());
        QVERIFY(image->isVisible());
        QCOMPARE(image->picture().size(), QSize(64, 48));
        QCOMPARE(m_form->design().onePointPath(), userFile("velmOPic"));
        QCOMPARE(readFile(userFile("velmOPic")).size(), QSize(64, 48));
    } else {
        // A refused drop shows only the refusal warning and leaves the path and picture as they
        // were.
        QCOMPARE(m_dialogs->messageTexts(), QStringList{refusal()});
        QCOMPARE(m_dialogs->messages().front().icon, MessageIcon::Warning);
        QCOMPARE(m_dialogs->messages().front().title, caption());
        QCOMPARE(m_form->design().onePointPath(), before);
        QCOMPARE(image->picture().size(), sizeBefore);
    }
}

void TestPictureWindow::dropTakesFirstFileOnly() {
    const QString a = writePicture("a.bmp", pattern(10, 12), "BMP");
    const QString b = writePicture("b.bmp", pattern(20, 22), "BMP");
    const QString c = writePicture("c.jpeg", pattern(30, 32), "JPG");
    drop(m_form->cardCanvas(),
         {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
    // Of three dropped files only the first, 10 by 12, is loaded, and without a word.
    QCOMPARE(m_form->onePointImage()->picture().size(), QSize(10, 12));
    QVERIFY(m_dialogs->messages().empty());
}

void TestPictureWindow::dropWithoutFilesDoesNothing() {
    // A text-only drop and a web address are both ignored, with no message, no file dialog and no
    // change to the design.
    drop(m_form->cardCanvas(), {}, QStringLiteral("some dragged text"));
    drop(m_form->itemLabel(0), {QUrl(QStringLiteral("https://example.org/photo.JPG"))});
    QVERIFY(m_dialogs->messages().empty());
    QVERIFY(m_dialogs->fileRequests().empty());
    QVERIFY(!m_form->onePointCheckBox()->isChecked());
    QVERIFY(m_form->design().onePointPath().isEmpty());
}

void TestPictureWindow::pngConvertedToBmp() {
    const QString path = writePicture("logo.png", pattern(640, 480), "PNG");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(24);
    QCOMPARE(head.mid(18, 2), QByteArray("\x02\x80", 2));
    QCOMPARE(head.mid(22, 2), QByteArray("\x01\xe0", 2));

    // Dropped on a label, the PNG is first converted to the pngtmp BMP, then copied to velmOPic as
    // BMP too.
    dropFile(m_form->itemLabel(0), path);
    QVERIFY(m_dialogs->messages().empty());
    QByteArray format;
    const QImage converted = readFile(userFile("pngtmp"), &format);
    QCOMPARE(format, QByteArray("bmp"));
    QCOMPARE(converted.size(), QSize(640, 480));
    // One sampled pixel shows the conversion kept the picture's content, not only its size.
    QCOMPARE(converted.pixel(17, 33), pattern(640, 480).pixel(17, 33));
    QCOMPARE(m_form->design().onePointPath(), userFile("velmOPic"));
    QCOMPARE(readFile(userFile("velmOPic"), &format).size(), QSize(640, 480));
    QCOMPARE(format, QByteArray("bmp"));
    QCOMPARE(m_form->onePointImage()->picture().size(), QSize(640, 480));
}

void TestPictureWindow::pngRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reloadReports");
    // The loader reads by content, so a reload shows the JPEG; the others are reported.
    QTest::newRow("a JPEG named .png") << encode(pattern(50, 40), "JPG") << false;
    QTest::newRow("header of 60000 x 60000") << hugePngHeader() << true;
    QTest::newRow("cut-off PNG") << encode(pattern(50, 40), "PNG").left(60) << true;
    QTest::newRow("zero bytes") << QByteArray() << true;
}

void TestPictureWindow::pngRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reloadReports);
    // A good picture is in place first, so the refusal can be shown to leave it alone.
    dropFile(m_form->cardCanvas(), writePicture("ok.bmp", pattern(40, 30), "BMP"));
    m_form->design().setOnePointPositionText(0, "3");
    m_form->design().setOnePointPositionText(1, "4");
    const QString refused = writeBytes("logo.png", bytes);

    // The path takes the refused file anyway while no pngtmp is made, and the picture stays until
    // it is next read.
    dropFile(m_form->cardCanvas(), refused);
    QCOMPARE(m_dialogs->messageTexts(), QStringList{refusal()});
    QCOMPARE(m_form->design().onePointPath(), refused);
    QVERIFY(!QFile::exists(userFile("pngtmp")));
    // The image on the card is unchanged until its next reload, which reads the file.
    QCOMPARE(m_form->onePointImage()->picture().size(), QSize(40, 30));
    QVERIFY(m_form->onePointImage()->isVisible());
    QCOMPARE(m_form->onePointImage()->left(), 3.0f);

    // Changing the scale reloads from the stored path: a real JPEG inside shows as 50 by 40,
    // anything else adds the invalid message and turns the box off.
    m_form->imageScaleBox()->setCurrentIndex(9);
    if (reloadReports) {
        QCOMPARE(m_dialogs->messageTexts(),
                 (QStringList{refusal(), QStringLiteral("画像ファイルは不正です")}));
        QVERIFY(!m_form->onePointCheckBox()->isChecked());
        QVERIFY(!m_form->onePointImage()->isVisible());
        QVERIFY(m_form->design().onePointPath().isEmpty());
    } else {
        QCOMPARE(m_dialogs->messageTexts(), QStringList{refusal()});
        QCOMPARE(m_form->onePointImage()->picture().size(), QSize(50, 40));
    }
}

void TestPictureWindow::unreadableContentOpensDialog() {
    // An accepted ending with no picture inside: reported, then the box asks for a file.
    dropFile(m_form->cardCanvas(), writeBytes("junk.jpg", QByteArray(300, 'x')));
    // One invalid message, then a file request, and the box stays ticked with no picture and no
    // path.
    QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("画像ファイルは不正です")});
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(1));
    QVERIFY(m_form->design().onePointPath().isEmpty());
    QVERIFY(!m_form->onePointImage()->isVisible());
    QVERIFY(m_form->onePointCheckBox()->isChecked());
}

void TestPictureWindow::openImageCommand() {
    // With no answer queued the scripted dialog is cancelled, so nothing changes.
    onePoint()->openImageCommand();
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(1));
    QCOMPARE(m_dialogs->fileRequests().back().filter,
             QStringLiteral("ピクチャ (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG *.gif "
                            "*.GIF *.ico *.ICO)"));
    QVERIFY(!m_form->onePointCheckBox()->isChecked());
    QVERIFY(m_form->design().onePointPath().isEmpty());

    // Through the dialog any ending is taken and read by its content.
    const QString jpeg = writePicture("logo.jpeg", pattern(33, 22), "JPG");
    // The dialog's answer is a JPEG with a .jpeg name; it is copied to velmOPic and shown at its
    // 33 by 22 pixels.
    m_dialogs->answerFile(jpeg);
    onePoint()->openImageCommand();
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QCOMPARE(m_form->onePointImage()->picture().size(), QSize(33, 22));
    QCOMPARE(m_form->design().onePointPath(), userFile("velmOPic"));

    // A file gone before it is copied, or a folder, ends the command without a word; the
    // dialog starts with the file chosen last.
    m_dialogs->answerFile(m_dir.filePath("vanished.jpg"));
    onePoint()->openImageCommand();
    // Each file request starts at the file chosen by the one before, even when that choice failed.
    QCOMPARE(m_dialogs->fileRequests().back().initialPath, jpeg);
    QVERIFY(QDir().mkpath(m_dir.filePath("folder.bmp")));
    m_dialogs->answerFile(m_dir.filePath("folder.bmp"));
    onePoint()->openImageCommand();
    QCOMPARE(m_dialogs->fileRequests().back().initialPath, m_dir.filePath("vanished.jpg"));
    QVERIFY(m_dialogs->messages().empty());
    QCOMPARE(m_form->onePointImage()->picture().size(), QSize(33, 22));
}

void TestPictureWindow::controlsShowTheDesign_data() {
    // Each row: the shown state 0, 1 or 2 (unticked, ticked, greyed), a scale index where -1
    // selects nothing, the left text to set and the value it must give.
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<float>("left");
    // Full-width digits and a full-width point are read as 20.5, and the field then shows the
    // plain number.
    QTest::newRow("greyed, full-width place") << 2 << 3 << "２０．５" << 20.5f;
    QTest::newRow("ticked, no scale") << 1 << -1 << "7" << 7.0f;
    QTest::newRow("off, largest scale") << 0 << 18 << "-3" << -3.0f;
}

// The boxes, the scale list and the image on the card show what the design holds,
// whoever changed it, and showing it runs none of their rules: no dialog, no reload, no
// warning panel.
void TestPictureWindow::controlsShowTheDesign() {
    QFETCH(int, shown);
    QFETCH(int, scale);
    QFETCH(QString, leftText);
    QFETCH(float, left);
    dropFile(m_form->cardCanvas(), writePicture("mark.bmp", pattern(40, 20), "BMP"));
    CardDesign& design = m_form->design();
    // The size in millimetres is kept to check that the scale change made through the design does
    // not resize the image here.
    const QSizeF size = design.onePointSizeMm();

    design.setOnePointShown(shown);
    design.setOnePointScaleIndex(scale);
    design.setOnePointPositionText(0, leftText);
    design.setCardColour(QColor(10, 20, 30));

    const Qt::CheckState boxState[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    // The box's check state is the shown value used as an index into Unchecked, Checked and
    // PartiallyChecked.
    QCOMPARE(m_form->onePointCheckBox()->checkState(), boxState[shown]);
    QCOMPARE(m_form->imageScaleBox()->currentIndex(), scale);
    // The field is rewritten as the number the text gave, so "２０．５" reads back as "20.5".
    QCOMPARE(design.onePointLeftText(), QString::number(double(left)));
    QCOMPARE(m_form->onePointImage()->left(), left);
    QCOMPARE(m_form->onePointImage()->rectMm().size(), size);
    // Any non-zero shown state, greyed included, leaves the image visible.
    QCOMPARE(m_form->onePointImage()->isVisible(), shown != 0);
    QCOMPARE(m_form->cardCanvas()->cardColour(), QColor(10, 20, 30));
    QVERIFY(m_form->scaleNote()->isHidden());
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(0));
    QVERIFY(m_dialogs->messages().empty());

    // The background box follows the design too, without asking for a file.
    design.setBackgroundShown(true);
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    design.setBackgroundShown(false);
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(0));
}

void TestPictureWindow::boxRules() {
    QCheckBox* box = m_form->onePointCheckBox();
    OnePointImage* image = m_form->onePointImage();

    // No file set: the open-image dialog, and a cancel leaves the box ticked and empty,
    // until a reload takes it off quietly.
    box->setChecked(true);
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(1));
    QVERIFY(box->isChecked());
    QVERIFY(!image->isVisible());
    // A scale change reloads, finds no file, and quietly takes the tick off.
    m_form->imageScaleBox()->setCurrentIndex(7);
    QVERIFY(!box->isChecked());
    QVERIFY(m_dialogs->messages().empty());

    // Unticking and ticking again reloads the same file without a dialog.
    dropFile(m_form->cardCanvas(), writePicture("first.bmp", pattern(40, 40), "BMP"));
    box->setChecked(false);
    QVERIFY(!image->isVisible());
    QCOMPARE(m_form->design().onePointPath(), userFile("velmOPic"));
    // The working copy is overwritten with a smaller picture while unticked; ticking again reads
    // it without a new file request, so the count stays at one.
    QVERIFY(pattern(25, 15).save(userFile("velmOPic"), "BMP"));
    box->setChecked(true);
    QVERIFY(image->isVisible());
    QCOMPARE(image->picture().size(), QSize(25, 15));
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(1));
    // A file rewritten in place with a picture of the same size is read afresh too.
    box->setChecked(false);
    // Same size, new colour: the re-read must show red at (3, 3), so the picture is not kept from
    // before by size.
    QVERIFY(solid(25, 15, Qt::red).save(userFile("velmOPic"), "BMP"));
    box->setChecked(true);
    QCOMPARE(image->picture().pixel(3, 3), qRgb(255, 0, 0));

    // While the window is not shown (start-up) the box comes off again.
    m_form->newCard();
    m_form->hide();
    box->setChecked(true);
    QVERIFY(!box->isChecked());
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(1));
}

void TestPictureWindow::intakeKeepsPlaceAndScale() {
    dropFile(m_form->cardCanvas(), writePicture("first.bmp", pattern(40, 40), "BMP"));
    m_form->design().setOnePointPositionText(0, "20.5");
    m_form->design().setOnePointPositionText(1, "10");
    m_form->imageScaleBox()->setCurrentIndex(3);
    // The second picture keeps the first one's place and scale: 80 pixels at index 3, scale 0.5,
    // are 40 pixels, or 10.583 mm.
    dropFile(m_form->cardCanvas(), writePicture("second.bmp", pattern(80, 60), "BMP"));
    const OnePointImage* image = m_form->onePointImage();
    QCOMPARE(image->left(), 20.5f);
    QCOMPARE(image->top(), 10.0f);
    QVERIFY(std::abs(image->widthMm() - 40 * 25.4 / 96) < 1e-3);
    QCOMPARE(m_form->design().onePointLeftText(), QStringLiteral("20.5"));
}

void TestPictureWindow::backgroundBox() {
    QCheckBox* box = m_form->backgroundCheckBox();
    CardCanvas* canvas = m_form->cardCanvas();

    // With no file queued the request is cancelled and the box does not stay ticked.
    box->setChecked(true);
    QVERIFY(!box->isChecked());
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(1));
    // The background list offers no PNG endings, unlike the one-point dialog's.
    QCOMPARE(
        m_dialogs->fileRequests().front().filter,
        QStringLiteral("ピクチャ (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF *.ico *.ICO)"));
    QVERIFY(canvas->surface().isNull());

    const QImage picture = pattern(50, 40);
    const QString path = writePicture("back.bmp", picture, "BMP");
    m_dialogs->answerFile(path);
    box->setChecked(true);
    QVERIFY(box->isChecked());
    // The chosen picture is copied to the 背景 working copy and that copy becomes the design's path.
    QCOMPARE(m_form->design().backgroundPath(), userFile("背景"));
    QCOMPARE(readFile(userFile("背景")).convertToFormat(QImage::Format_RGB32), picture);
    // The surface is the size of the canvas contents, with the 50 by 40 picture at its top-left
    // and white beyond, checked at (60, 45).
    QCOMPARE(canvas->surface().size(), canvas->contentsRect().size());
    QCOMPARE(canvas->surface().pixel(0, 0), picture.pixel(0, 0));
    QCOMPARE(canvas->surface().pixel(49, 39), picture.pixel(49, 39));
    QCOMPARE(canvas->surface().pixel(60, 45), qRgb(255, 255, 255));
    QVERIFY(m_form->design().background().hasDrawingSurface());

    // Unticking drops the surface but keeps the path.
    box->setChecked(false);
    QVERIFY(canvas->surface().isNull());
    QVERIFY(!m_form->design().background().hasDrawingSurface());
    QCOMPARE(m_form->design().backgroundPath(), userFile("背景"));
    box->setChecked(true);
    QCOMPARE(canvas->surface().pixel(0, 0), picture.pixel(0, 0));
    // Ticking again issues a second file request and shows the picture at the top-left again.
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(2));
}

void TestPictureWindow::backgroundBoxTakesPngUnconverted() {
    const QString png = writePicture("typed.png", pattern(30, 30), "PNG");
    m_dialogs->answerFile(png);
    m_form->backgroundCheckBox()->setChecked(true);
    // A PNG through the box is copied as it is, still a PNG, and then not shown: the box comes off
    // with no surface and no message.
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QVERIFY(m_form->cardCanvas()->surface().isNull());
    QFile copy(userFile("背景"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.read(8).startsWith("\x89PNG"));
    QVERIFY(m_dialogs->messages().empty());
}

void TestPictureWindow::backgroundCommand() {
    QCheckBox* box = m_form->backgroundCheckBox();
    CardCanvas* canvas = m_form->cardCanvas();

    background()->backgroundCommand();
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(1));
    // The command's filter is the one that includes PNG, unlike the box's.
    QCOMPARE(m_dialogs->fileRequests().front().filter, PictureIntake::filterWithPng());
    QVERIFY(!box->isChecked());
    QVERIFY(m_form->design().backgroundPath().isEmpty());

    const QImage picture = pattern(70, 20);
    m_dialogs->answerFile(writePicture("back.png", picture, "PNG"));
    background()->backgroundCommand();
    // Through the command a PNG is converted, so the 背景 copy reads back as a 70 by 20 BMP.
    QVERIFY(box->isChecked());
    QCOMPARE(m_form->design().backgroundPath(), userFile("背景"));
    QByteArray format;
    QCOMPARE(readFile(userFile("背景"), &format).size(), QSize(70, 20));
    QCOMPARE(format, QByteArray("bmp"));
    QCOMPARE(canvas->surface().pixel(69, 19), picture.pixel(69, 19));

    // A file the loader cannot read: left as the copy, the canvas and box unchanged.
    m_dialogs->answerFile(writeBytes("broken.jpg", QByteArray(100, 'j')));
    background()->backgroundCommand();
    QVERIFY(m_dialogs->messages().empty());
    QVERIFY(box->isChecked());
    QCOMPARE(canvas->surface().pixel(69, 19), picture.pixel(69, 19));
    QCOMPARE(m_form->design().backgroundPath(), userFile("背景"));

    // A PNG name that fails the conversion: the refusal, and only the path changes.
    const QString fake = writePicture("fake.png", pattern(10, 10), "JPG");
    m_dialogs->answerFile(fake);
    background()->backgroundCommand();
    QCOMPARE(m_dialogs->messageTexts(), QStringList{refusal()});
    QCOMPARE(m_form->design().backgroundPath(), fake);
    QVERIFY(box->isChecked());
    QCOMPARE(canvas->surface().pixel(69, 19), picture.pixel(69, 19));
}

void TestPictureWindow::cardColourRedrawsSurface() {
    const QImage picture = solid(40, 40, QColor(10, 200, 30));
    m_dialogs->answerFile(writePicture("green.bmp", picture, "BMP"));
    // The green background and the red one-point image are both in place before the paste.
    m_form->backgroundCheckBox()->setChecked(true);
    dropFile(m_form->cardCanvas(), writePicture("red.bmp", solid(20, 20, Qt::red), "BMP"));
    m_form->design().setOnePointPositionText(0, "30");
    m_form->design().setOnePointPositionText(1, "30");
    m_dialogs->answer(platform::Answer::Yes);
    background()->pasteIntoBackground();
    CardCanvas* canvas = m_form->cardCanvas();
    // Five pixels past the image's 30 mm corner lies inside the 20 pixel red image.
    const int at = mmplacement::toPixels(30) + 5;
    QCOMPARE(canvas->surface().pixel(at, at), qRgb(255, 0, 0));

    // The expected result of a new card colour: blue at the spot the paste made red, while the
    // green background at (5, 5) stays.
    m_form->design().setCardColour(QColor(0, 0, 255));
    QCOMPARE(canvas->surface().pixel(at, at), qRgb(0, 0, 255));
    QCOMPARE(canvas->surface().pixel(5, 5), qRgb(10, 200, 30));
}

void TestPictureWindow::pasteWithBoxUnticked() {
    const QImage mark = pattern(80, 40);
    dropFile(m_form->cardCanvas(), writePicture("mark.bmp", mark, "BMP"));
    CardCanvas* canvas = m_form->cardCanvas();
    OnePointImage* image = m_form->onePointImage();
    // Hanging 10 mm over the right edge.
    const double innerWidth = canvas->innerWidthMm();
    // The left text is the shortest form of the float value, so the field and the image hold the
    // same number.
    m_form->design().setOnePointPositionText(0, numbers::shortestSingle(float(innerWidth - 10)));
    m_form->design().setOnePointPositionText(1, "20");
    // The pixel where the image's corner should land in the stored background, rounded from
    // millimetres at 96 dots per inch.
    const int left = int(std::lround((innerWidth - 10) * 96 / 25.4));
    const int top = int(std::lround(20 * 96 / 25.4));
    // An old 5 by 5 background file sits in the way, to show the paste replaces it with a
    // full-size one.
    QVERIFY(pattern(5, 5).save(userFile("背景"), "BMP"));

    // Yes is queued for the paste question, whose text, icon, buttons and title are then checked.
    m_dialogs->answer(platform::Answer::Yes);
    background()->pasteIntoBackground();

    const platform::MessageRequest& question = m_dialogs->messages().front();
    QCOMPARE(question.text, QStringLiteral("現在のワンポイント画像を背景画像に貼り付けますか？"));
    QCOMPARE(question.icon, MessageIcon::None);
    QCOMPARE(question.buttons, platform::MessageButtons::YesNo);
    QCOMPARE(question.title, caption());

    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QCOMPARE(m_form->design().backgroundPath(), userFile("背景"));
    const QImage stored = readFile(userFile("背景"));
    QCOMPARE(stored.size(), canvas->contentsRect().size());
    QCOMPARE(stored.pixel(left, top), mark.pixel(0, 0));
    // At the stored picture's last column, the image shows the matching column of the mark, so the
    // part past the right edge is simply cut off.
    QCOMPARE(stored.pixel(stored.width() - 1, top + 3), mark.pixel(stored.width() - 1 - left, 3));
    // The pixel just left of the image is white, the card where nothing was pasted.
    QCOMPARE(stored.pixel(left - 1, top), qRgb(255, 255, 255));
    // The surface shown equals the stored file, compared in the surface's own pixel format.
    QCOMPARE(canvas->surface(), stored.convertToFormat(canvas->surface().format()));

    // The image itself goes to the middle of the card.
    const float middleLeft = float((innerWidth - image->widthMm()) / 2);
    const float middleTop = float((canvas->innerHeightMm() - image->heightMm()) / 2);
    QCOMPARE(image->left(), middleLeft);
    QCOMPARE(image->top(), middleTop);
    QCOMPARE(m_form->design().onePointLeftText(), numbers::shortestSingle(middleLeft));
    QCOMPARE(m_form->design().onePointTopText(), numbers::shortestSingle(middleTop));
    QVERIFY(image->isVisible());
    QVERIFY(m_form->onePointCheckBox()->isChecked());
}

void TestPictureWindow::pasteIntoTickedBackground() {
    const QImage back = solid(30, 30, QColor(200, 100, 0));
    m_dialogs->answerFile(writePicture("orange.bmp", back, "BMP"));
    m_form->backgroundCheckBox()->setChecked(true);
    dropFile(m_form->cardCanvas(), writePicture("blue.bmp", solid(10, 10, Qt::blue), "BMP"));
    m_form->design().setOnePointPositionText(0, "20");
    m_form->design().setOnePointPositionText(1, "2");
    m_dialogs->answer(platform::Answer::Yes);
    background()->pasteIntoBackground();

    const QImage stored = readFile(userFile("背景"));
    // Two pixels into the blue image at 20 mm across.
    const int x = mmplacement::toPixels(20) + 2;
    // The old orange background is kept where the image does not cover it.
    QCOMPARE(stored.pixel(5, 5), back.pixel(5, 5));
    QCOMPARE(stored.pixel(x, mmplacement::toPixels(2) + 2), qRgb(0, 0, 255));
    // Forty pixels down is below both the 10 pixel image and the 30 pixel background, so it is
    // white.
    QCOMPARE(stored.pixel(x, 40), qRgb(255, 255, 255));
}

void TestPictureWindow::pasteOnAFullDiskIsTold() {
    const QImage back = solid(30, 30, QColor(200, 100, 0));
    m_dialogs->answerFile(writePicture("orange.bmp", back, "BMP"));
    m_form->backgroundCheckBox()->setChecked(true);
    dropFile(m_form->cardCanvas(), writePicture("blue.bmp", solid(10, 10, Qt::blue), "BMP"));
    // The background file's bytes before the paste, to prove a failed write leaves them whole.
    const QByteArray before = readAll(userFile("背景"));
    QVERIFY(!before.isEmpty());
    m_dialogs->answer(platform::Answer::Yes);
    {
        // The limit lasts only for this block, so the check below reads the file without it.
        const FileSizeLimit full(1000);
        QVERIFY(full.isActive());
        background()->pasteIntoBackground();
    }
    // The old file stays whole, and the user is told.
    QCOMPARE(readAll(userFile("背景")), before);
    QVERIFY(!m_dialogs->messages().empty());
    // The failure message begins with the write-failure text and carries the critical icon.
    QVERIFY(
        m_dialogs->messages().back().text.startsWith(QStringLiteral("背景画像を書き込めません")));
    QCOMPARE(m_dialogs->messages().back().icon, MessageIcon::Critical);
}

void TestPictureWindow::pasteRefusedOrDeclined() {
    // With no picture loaded the paste gives only the warning to load one first.
    background()->pasteIntoBackground();
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral("先にワンポイント画像を読み込んで下さい")});
    QCOMPARE(m_dialogs->messages().front().icon, MessageIcon::Warning);

    dropFile(m_form->cardCanvas(), writePicture("mark.bmp", pattern(20, 20), "BMP"));
    m_form->design().setOnePointPositionText(0, "4");
    // Answering No adds the question as a second message, and nothing is written or moved.
    m_dialogs->answer(platform::Answer::No);
    background()->pasteIntoBackground();
    QCOMPARE(m_dialogs->messages().size(), size_t(2));
    QVERIFY(!QFile::exists(userFile("背景")));
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QVERIFY(!m_form->design().background().hasDrawingSurface());
    QCOMPARE(m_form->onePointImage()->left(), 4.0f);
}

// Under a dark theme the card shows a transparent icon's clear parts in the theme's
// colour; pasted into the background they are what printing makes of them, white.
void TestPictureWindow::pasteIgnoresThePalette() {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    // A dark base colour for the palette; the guard puts the light palette back when the test
    // ends, pass or fail.
    const QColor darkBase(0x1e, 0x1e, 0x1e);
    dark.setColor(QPalette::Base, darkBase);
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    const QColor card(180, 200, 255);
    m_form->design().setCardColour(card);

    // The ICO keeps its clear pixels, but the design does not keep transparency for it.
    dropFile(m_form->cardCanvas(), writePicture("logo.ico", transparentLogo(), "ICO"));
    const CardDesign& design = m_form->design();
    QVERIFY(!design.onePointKeepsTransparency());
    // On screen the clear pixel at (2, 2) shows the palette's dark base.
    QCOMPARE(m_form->onePointImage()->picture().pixelColor(2, 2), darkBase);
    // The print job built from the design with default options shows that same pixel as white, and
    // the paste must match printing, not the screen.
    const QRgb printed = printjob::fromDesign(design, {}).onePoint.picture.pixel(2, 2);
    QCOMPARE(printed, qRgb(255, 255, 255));
    m_form->design().setOnePointPositionText(0, "20");
    m_form->design().setOnePointPositionText(1, "5");
    const int left = mmplacement::toPixels(20);
    const int top = mmplacement::toPixels(5);
    m_dialogs->answer(platform::Answer::Yes);
    background()->pasteIntoBackground();

    const QImage stored = readFile(userFile("背景"));
    QCOMPARE(stored.pixel(left + 2, top + 2), printed);
    // Fifteen pixels into the image lies the logo's red part, which pasting leaves as it is.
    QCOMPARE(stored.pixel(left + 15, top + 15), qRgb(200, 0, 0));
    // Just left of the image the card colour shows through in the stored background.
    QCOMPARE(stored.pixelColor(left - 2, top + 2), card);
    QCOMPARE(m_form->cardCanvas()->surface().pixel(left + 2, top + 2), printed);
}

void TestPictureWindow::backgroundFromPath() {
    const QImage picture = pattern(20, 10);
    m_form->design().setBackgroundPath(writePicture("resume.bmp", picture, "BMP"));
    // A design path with no tick yet: showing from the path ticks the box and draws the picture.
    background()->showBackgroundFromPath();
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QCOMPARE(m_form->cardCanvas()->surface().pixel(19, 9), picture.pixel(19, 9));

    // Already ticked: read afresh. A file that is no picture leaves no background.
    const QString broken = writeBytes("resume-broken.bmp", hugeBmpHeader());
    m_form->design().setBackgroundPath(broken);
    background()->showBackgroundFromPath();
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QVERIFY(m_form->cardCanvas()->surface().isNull());
    QCOMPARE(m_form->design().backgroundPath(), broken);
    QVERIFY(m_dialogs->messages().empty());
    QVERIFY(m_dialogs->fileRequests().empty());

    m_form->design().setBackgroundPath(m_dir.filePath("resume.bmp"));
    background()->showBackgroundFromPath();
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    // Clearing the background untICKS the box, empties the path and drops the surface.
    background()->clearBackground();
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QVERIFY(m_form->design().backgroundPath().isEmpty());
    QVERIFY(m_form->cardCanvas()->surface().isNull());
}

VELMO_TEST_MAIN(TestPictureWindow)
#include "tst_picturewindow.moc"
