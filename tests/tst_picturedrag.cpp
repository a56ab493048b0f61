/*
 * Drives the one-point image's drag with hand-made Qt mouse events: a press on the image starts
 * the window's image drag, moves sent to the canvas, a label or the image itself update the
 * position fields and the guide lines, and the release places the image or cancels. Each test gets
 * a fresh shown MainWindow with scripted dialogs and an 80 by 40 pixel BMP loaded as the one-point
 * picture. At a forced 96 dots per inch, canvasPixels and ppm turn millimetres on the card into
 * canvas pixels, and guideRect reads the indicators back as a rectangle in millimetres.
 */
#include "TestMain.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "ImageDrag.h"
#include "ItemLabel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "Screen.h"
#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Dragging the one-point image over the card with real mouse events: the press on the
// image, moves reported over the canvas, a label or the image, and the release.
class TestPictureDrag : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pressAndReleaseInPlace_data();
    void pressAndReleaseInPlace();
    void dropOnCanvas_data();
    void dropOnCanvas();
    void dropOverLabelUsesLabelPosition();
    void dragOverImageItself();
    void dropHangingOverEdgeStays();
    void releaseOutsideKeepsImageAndNextDragWorks();

private:
    // The image shown at a place on the card.
    void placeImage(double left, double top);
    // Converts a point in card millimetres to canvas widget pixels, offset by the contents rect so
    // the canvas frame is skipped; for example 50 mm across is about 189 pixels past the contents'
    // left edge.
    QPointF canvasPixels(double xMm, double yMm) const;

    // Holds the mark.bmp fixture for the whole run; initTestCase checks it is valid before
    // anything is written into it.
    QTemporaryDir m_dir;
    // Rebuilt by init for every test and destroyed by cleanup, so no drag state carries from one
    // test to the next.
    std::unique_ptr<MainWindow> m_form;
};

namespace {

// Pixels per millimetre at the 96 dots per inch set in initTestCase, about 3.78; every
// millimetre-to-pixel step in these tests assumes that setting.
constexpr double ppm = 96 / 25.4;

// A press anywhere in the widget, its top-left pixel included.
void pressAt(QWidget* widget, const QPointF& pos, Qt::MouseButton button = Qt::LeftButton) {
    // The pressed button is both the event's button and its held buttons, and the global position
    // is mapped from the widget so code reading either sees the same point.
    QMouseEvent event(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), button, button, {});
    QCoreApplication::sendEvent(widget, &event);
}

// A move with the button held, at a position that need not be a whole pixel.
void moveTo(QWidget* widget, const QPointF& pos, Qt::MouseButton held = Qt::LeftButton) {
    // Moves carry no changing button, only the held one, the way a real drag reports them;
    // positions stay QPointF so sub-pixel millimetre targets survive.
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held, {});
    QCoreApplication::sendEvent(widget, &event);
}

// A release reports the button that went up and no buttons still held.
void releaseAt(QWidget* widget, const QPointF& pos, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), button, {}, {});
    QCoreApplication::sendEvent(widget, &event);
}

// Rebuilds the rectangle the guide lines show, in millimetres, taking the y of the first two lines
// as top and bottom and the x of the third and fourth as left and right; it indexes four lines
// without checking the count.
QRectF guideRect(const CardCanvas* canvas) {
    const auto lines = canvas->guideLines();
    return QRectF(QPointF(lines[2].x1(), lines[0].y1()), QPointF(lines[3].x1(), lines[1].y1()));
}

} // namespace

void TestPictureDrag::initTestCase() {
    // Forces 96 dots per inch so ppm and the twip conversions in the expected values hold on any
    // test machine.
    screen::overrideDotsPerInch(96);
    QVERIFY(m_dir.isValid());
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // An 80 by 40 pixel picture, over 21 mm wide at 96 dots per inch, which the overhang test
    // depends on.
    QVERIFY(picture.save(m_dir.filePath("mark.bmp"), "BMP"));
}

void TestPictureDrag::init() {
    // The scripted dialogs are installed before the window is built, so nothing the window does
    // can open a real dialog.
    platform::installDialogs(std::make_unique<platform::ScriptedDialogs>());
    m_form = std::make_unique<MainWindow>();
    m_form->show();
    // Waiting for exposure ensures the widgets are mapped, which mapToGlobal and the mouse events
    // rely on.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Loading the picture makes the one-point image visible, the precondition every drag test
    // starts from.
    m_form->onePointPicture().takeOnePointFile(m_dir.filePath("mark.bmp"));
    QVERIFY(m_form->onePointImage()->isVisible());
}

void TestPictureDrag::cleanup() {
    m_form.reset();
}

void TestPictureDrag::placeImage(double left, double top) {
    // Fields 0 and 1 are left and top; the image must follow the typed text, and the float
    // comparison matches how the image stores its place.
    m_form->design().setOnePointPositionText(0, QString::number(left));
    m_form->design().setOnePointPositionText(1, QString::number(top));
    QCOMPARE(m_form->onePointImage()->left(), float(left));
    QCOMPARE(m_form->onePointImage()->top(), float(top));
}

QPointF TestPictureDrag::canvasPixels(double xMm, double yMm) const {
    return QPointF(m_form->cardCanvas()->contentsRect().topLeft()) + QPointF(xMm, yMm) * ppm;
}

// The drag starts with any of the three buttons, so each press and release pair is run once per
// button.
void TestPictureDrag::pressAndReleaseInPlace_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestPictureDrag::pressAndReleaseInPlace() {
    QFETCH(Qt::MouseButton, button);
    placeImage(12.5, 7.25);
    OnePointImage* image = m_form->onePointImage();
    const QRectF before = image->rectMm();

    // Press and release at the same pixel with no move in between: the drag must end with
    // position, fields and guides all unchanged.
    QTest::mousePress(image, button, {}, QPoint(5, 3));
    QVERIFY(m_form->imageDrag().isDragging());
    QTest::mouseRelease(image, button, {}, QPoint(5, 3));

    QVERIFY(!m_form->imageDrag().isDragging());
    QCOMPARE(image->rectMm(), before);
    QVERIFY(image->isVisible());
    QCOMPARE(m_form->design().onePointLeftText(), QStringLiteral("12.5"));
    QCOMPARE(m_form->design().onePointTopText(), QStringLiteral("7.25"));
    // Before any move, the guides show exactly the image's own rectangle.
    QCOMPARE(guideRect(m_form->cardCanvas()), before);
}

void TestPictureDrag::dropOnCanvas_data() {
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPointF>("pointerMm");
    QTest::addColumn<bool>("reportedToImage");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");

    // 2 pixels are 30 twips at 96 dots per inch: 50 - 30 / 1000 x 17.639.
    QTest::newRow("30 twips in, pointer at 50 mm")
        << QPoint(2, 0) << QPointF(50, 20) << false << "49.47083"
        << "20";
    // The window system reports moves to the grabbing image, in whole pixels of the screen;
    // the pointer decides. 189 and 76 pixels into the card are 50.00625 and 20.10833 mm.
    QTest::newRow("moves reported to the image")
        << QPoint(2, 0) << QPointF(50.00625, 76 * 25.4 / 96) << true << "49.47708"
        << "20.10833";
    // Grabbed at the image's own top-left pixel there is no offset, so the image lands exactly
    // under the pointer at 30 and 10 mm.
    QTest::newRow("grabbed at the corner") << QPoint(0, 0) << QPointF(30, 10) << false << "30"
                                           << "10";
}

void TestPictureDrag::dropOnCanvas() {
    QFETCH(QPoint, grab);
    QFETCH(QPointF, pointerMm);
    QFETCH(bool, reportedToImage);
    QFETCH(QString, left);
    QFETCH(QString, top);
    placeImage(5, 5);
    OnePointImage* image = m_form->onePointImage();
    CardCanvas* canvas = m_form->cardCanvas();

    // The press uses the hand-built event so the grab point is exactly the tabled pixel.
    pressAt(image, grab);
    const QPointF onCanvas = canvasPixels(pointerMm.x(), pointerMm.y());
    // When reported to the image, the canvas point is mapped into the image's coordinates, as the
    // window system does while the image holds the grab.
    const QPointF pointer = reportedToImage ? image->mapFrom(canvas, onCanvas) : onCanvas;
    QWidget* receiver = reportedToImage ? static_cast<QWidget*>(image) : canvas;
    moveTo(receiver, pointer);

    // Until the drop the image stays where it was; the fields and the indicators move.
    QCOMPARE(image->left(), 5.0f);
    // The left field already shows the drop position during the move, while the image itself is
    // still at 5 mm.
    QCOMPARE(m_form->design().onePointLeftText(), left);
    const QPointF shown = guideRect(canvas).topLeft();
    // The guides are compared within 1e-4 mm because they are drawn from the same value the text
    // was rounded from.
    QVERIFY(std::abs(shown.x() - left.toDouble()) < 1e-4 &&
            std::abs(shown.y() - top.toDouble()) < 1e-4);

    releaseAt(receiver, pointer);
    // After the release the image takes the position the fields showed, to float precision.
    QCOMPARE(image->left(), left.toFloat());
    QCOMPARE(image->top(), top.toFloat());
    QCOMPARE(m_form->design().onePointLeftText(), left);
    QCOMPARE(m_form->design().onePointTopText(), top);
    QVERIFY(!m_form->imageDrag().isDragging());
    QVERIFY(image->isVisible());
}

void TestPictureDrag::dropOverLabelUsesLabelPosition() {
    placeImage(65, 42);
    OnePointImage* image = m_form->onePointImage();
    CardCanvas* canvas = m_form->cardCanvas();
    ItemLabel* label = m_form->itemLabel(11);
    // Label 11 must be shown and contain the point the move and release use, or the test would
    // measure the canvas instead.
    QVERIFY(label->isVisible() && label->rect().contains(QPoint(6, 3)));

    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(4, 2));
    // The first move goes over the canvas and sets the guides; the move that follows over the
    // label must leave them where they are.
    moveTo(canvas, canvasPixels(40, 30));
    const QRectF shownOverCanvas = guideRect(canvas);
    QTest::mouseMove(label, QPoint(6, 3));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(6, 3));

    // Label's left + (6 - 4) pixels, top + (3 - 2) pixels, each pixel 15 twips.
    const float expectedLeft = float(label->left() + 30 / 1000.0 * 17.639);
    const float expectedTop = float(label->top() + 15 / 1000.0 * 17.639);
    QCOMPARE(image->left(), expectedLeft);
    QCOMPARE(image->top(), expectedTop);
    // Moves over a label do not redraw the indicators, so they still show the canvas position.
    QCOMPARE(guideRect(canvas), shownOverCanvas);
}

void TestPictureDrag::dragOverImageItself() {
    placeImage(10, 10);
    OnePointImage* image = m_form->onePointImage();
    // Grabbed at (3, 3) and moved to (13, 8) within the image, an offset of 10 by 5 pixels.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(image, QPoint(13, 8));
    // 10 pixels are 150 twips, about 2.646 mm, added to the 10 mm start; 5 pixels are 75 twips,
    // about 1.323 mm.
    const float left = float(10 + 150 / 1000.0 * 17.639);
    const float top = float(10 + 75 / 1000.0 * 17.639);
    QCOMPARE(guideRect(m_form->cardCanvas()).topLeft(), QPointF(left, top));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(13, 8));
    QCOMPARE(image->left(), left);
    QCOMPARE(image->top(), top);
}

void TestPictureDrag::dropHangingOverEdgeStays() {
    placeImage(5, 5);
    OnePointImage* image = m_form->onePointImage();
    CardCanvas* canvas = m_form->cardCanvas();
    const double innerWidth = canvas->innerWidthMm();
    // The image must be more than 10 mm wide so that a drop 5 mm inside the right edge leaves part
    // of it past the edge.
    QVERIFY(image->widthMm() > 10);

    pressAt(image, QPointF(0, 0));
    moveTo(canvas, canvasPixels(innerWidth - 5, 50));
    releaseAt(canvas, canvasPixels(innerWidth - 5, 50));

    // The drop position is kept as given, not pulled back inside the card, even though the image
    // now sticks out.
    QCOMPARE(image->left(), float(innerWidth - 5));
    QCOMPARE(image->top(), 50.0f);
    QVERIFY(image->left() + image->widthMm() > innerWidth);
    QVERIFY(image->isVisible());
}

void TestPictureDrag::releaseOutsideKeepsImageAndNextDragWorks() {
    placeImage(8, 6);
    OnePointImage* image = m_form->onePointImage();
    CardCanvas* canvas = m_form->cardCanvas();

    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(1, 1));
    moveTo(canvas, canvasPixels(40, 30));
    // The first move over the canvas has changed the left field, so the later return to 8 shows
    // the cancel undoing it.
    QVERIFY(m_form->design().onePointLeftText() != QStringLiteral("8"));
    // Out over the text input column; the grabbing image gets the events.
    const QPointF outside = image->mapFrom(m_form.get(), QPointF(m_form->width() - 20, 300));
    QVERIFY(
        !canvas->geometry().contains(m_form->mapFromGlobal(image->mapToGlobal(outside)).toPoint()));
    moveTo(image, outside);
    releaseAt(image, outside);

    // A release off the card ends the drag without moving the image and puts the fields and guides
    // back to the start.
    QVERIFY(!m_form->imageDrag().isDragging());
    QCOMPARE(image->left(), 8.0f);
    QCOMPARE(image->top(), 6.0f);
    QCOMPARE(m_form->design().onePointLeftText(), QStringLiteral("8"));
    QCOMPARE(m_form->design().onePointTopText(), QStringLiteral("6"));
    QCOMPARE(guideRect(canvas).topLeft(), QPointF(8, 6));

    // The fields move the image again, and so does the next drag.
    placeImage(9, 7);
    // A second drag from the image's corner lands it exactly at the pointer, showing no state from
    // the cancel remains.
    pressAt(image, QPointF(0, 0));
    moveTo(canvas, canvasPixels(60, 30));
    releaseAt(canvas, canvasPixels(60, 30));
    QCOMPARE(image->left(), 60.0f);
    QCOMPARE(image->top(), 30.0f);
}

VELMO_TEST_MAIN(TestPictureDrag)
#include "tst_picturedrag.moc"
