#include "TestMain.h"
#include "WindowTest.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "ItemLabel.h"
#include "OnePointImage.h"
#include "ResumeState.h"
#include "Ruler.h"
#include "Screen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The canvas's view zoom, driven by real keys, wheel turns and clicks: the card grows on
// screen and the window with it, while every millimetre the user moves, and every byte
// saved, stays what it is at 100 %.
class TestZoom : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void zoomKeepsMillimetres_data();
    void zoomKeepsMillimetres();
    void wheelAndKeysStepTheZoom();
    void zoomIsRememberedOutsideTheDesign();
    void zoomedCanvasMatchesUnzoomed_data();
    void zoomedCanvasMatchesUnzoomed();
    void zoomDrawsFromTheSources();

private:
    QComboBox* zoomBox() const {
        return m_form->findChild<QComboBox*>(QStringLiteral("ComboZoom"));
    }
    // Ctrl+0, then Ctrl++ until percent, as keys pressed in the focused field.
    void zoomTo(int percent);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers);
    // A click where the window shows a point of the card, given in millimetres.
    void clickCardAt(const QPointF& mm, double zoom);
    // The one-point image dragged by screen pixels, pressed at a point of it.
    void dragImage(const QPointF& press, const QPointF& by);
    // The fixture every zoom is compared on: items, a selected one, a picture, a colour.
    void makeDesign();
    QImage canvasInner() const;
    QByteArray savedDocument(const QString& name);

    QTemporaryDir m_dir;
};

namespace {

constexpr double ppm = 96 / 25.4;

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& pos) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(widget, &event);
}

void turnWheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF pos = QRectF(widget->rect()).center();
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// The largest difference of any channel of each pixel.
int pixelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

void TestZoom::initTestCase() {
    screen::overrideDotsPerInch(96);
    QVERIFY(m_dir.isValid());
}

void TestZoom::init() {
    // Each test starts at 100 %, whatever the one before left in the settings.
    QSettings().clear();
    QVERIFY(openWindow());
    QVERIFY(zoomBox());
}

void TestZoom::cleanup() {
    closeWindow();
    QSettings().clear();
}

void TestZoom::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_form.get();
    QTest::keyClick(target, key, modifiers);
}

void TestZoom::zoomTo(int percent) {
    pressKey(Qt::Key_0, Qt::ControlModifier);
    for (int p = 100; p < percent; p += 50)
        pressKey(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(zoomBox()->currentText(), QString::number(percent) + u'%');
}

void TestZoom::clickCardAt(const QPointF& mm, double zoom) {
    CardCanvas* canvas = m_form->cardCanvas();
    const QRect inner = canvas->contentsRect();
    const double scale = ppm * zoom;
    // Card +x runs down the screen and +y to the left in the portrait view.
    const QPointF onScreen =
        canvas->isPortrait() ? QPointF(inner.width() - mm.y() * scale, mm.x() * scale) : mm * scale;
    const QPoint inForm = canvas->mapTo(m_form.get(), (inner.topLeft() + onScreen).toPoint());
    QWidget* target = m_form->childAt(inForm);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(m_form.get(), inForm));
}

void TestZoom::dragImage(const QPointF& press, const QPointF& by) {
    OnePointImage* image = m_form->onePointImage();
    sendMouse(image, QEvent::MouseButtonPress, press);
    sendMouse(image, QEvent::MouseMove, press + by / 2);
    sendMouse(image, QEvent::MouseMove, press + by);
    sendMouse(image, QEvent::MouseButtonRelease, press + by);
}

void TestZoom::makeDesign() {
    CardDesign& design = m_form->design();
    design.setCardColour(QColor(250, 240, 200));
    design.setItemText(3, QStringLiteral("山田 太郎"));
    ItemStyle name = design.itemStyle(3);
    name.pointSize = 20;
    name.bold = true;
    design.setItemStyle(3, name);
    design.setItemPlace(3, 8, 30);
    design.setItemText(1, QStringLiteral("株式会社ベルモ"));
    design.setItemPlace(1, 8, 12);
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixelColor(x, y, Qt::red);
    design.setOnePointPicture(QStringLiteral("/nowhere/velmOPic"), picture, false);
    design.setOnePointPosition(55, 8);
    design.setOnePointVisible(true);
    m_form->itemInput(3)->setFocus(Qt::MouseFocusReason);
}

QImage TestZoom::canvasInner() const {
    CardCanvas* canvas = m_form->cardCanvas();
    return canvas->grab(canvas->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

QByteArray TestZoom::savedDocument(const QString& name) {
    const QString path = m_dir.filePath(name);
    if (!m_form->writeCardDocument(path))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestZoom::zoomKeepsMillimetres_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("portrait");
    for (bool portrait : {false, true})
        for (int percent : {100, 150, 200})
            QTest::addRow("%d%% %s", percent, portrait ? "portrait" : "landscape")
                << percent << portrait;
}

// The same clicks, drag and nudge at 100 % and zoomed, in the screen pixels each zoom
// shows them at, save the same document; the window grows around the canvas.
void TestZoom::zoomKeepsMillimetres() {
    QFETCH(int, percent);
    QFETCH(bool, portrait);
    const double zoom = percent / 100.0;
    // From the image's corner, in screen pixels at 100 %: multiples of the zoom's
    // denominator, so each zoom has the same points in whole pixels.
    const QPointF press(6, 6);
    const QPointF drags[] = {{24, 12}, {-60, 30}};

    QByteArray reference;
    for (const bool zoomed : {false, true}) {
        if (zoomed) {
            closeWindow();
            QVERIFY(openWindow());
        }
        makeDesign();
        if (portrait)
            QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
        QCOMPARE(m_form->cardCanvas()->isPortrait(), portrait);
        CardCanvas* canvas = m_form->cardCanvas();
        const QSize innerAt100 = canvas->contentsRect().size();
        const QSize canvasAt100 = canvas->size();
        const QSize windowAt100 = m_form->size();
        const int columnGap = m_form->itemInput(0)->x() - canvas->geometry().right();
        const double z = zoomed ? zoom : 1;
        if (zoomed)
            zoomTo(percent);

        const QSize inner = canvas->contentsRect().size();
        QVERIFY2(std::abs(inner.width() - innerAt100.width() * z) <= 1 &&
                     std::abs(inner.height() - innerAt100.height() * z) <= 1,
                 qPrintable(QStringLiteral("card %1 x %2").arg(inner.width()).arg(inner.height())));
        // The window grows by the canvas's growth; the input column keeps its distance.
        QCOMPARE(m_form->size() - windowAt100, canvas->size() - canvasAt100);
        QCOMPARE(m_form->itemInput(0)->x() - canvas->geometry().right(), columnGap);
        for (int i = 0; i < 13; ++i)
            QVERIFY(m_form->rect().contains(m_form->itemInput(i)->geometry()));
        QVERIFY(m_form->rect().contains(zoomBox()->geometry()));
        QCOMPARE(m_form->horizontalRuler()->width(), canvas->width());
        QCOMPARE(m_form->verticalRuler()->height(), canvas->height());

        // A click on the name as seen selects it.
        m_form->itemInput(0)->setFocus(Qt::MouseFocusReason);
        clickCardAt(m_form->design().itemRectMm(3).center(), z);
        QCOMPARE(m_form->state().selectedItem, 3);
        pressKey(Qt::Key_Right, Qt::AltModifier);

        // Over the image itself, then off it onto the free card.
        for (const QPointF& by : drags) {
            const QPointF before(m_form->design().onePointLeft(), m_form->design().onePointTop());
            dragImage(press * z, by * z);
            const QPointF moved =
                QPointF(m_form->design().onePointLeft(), m_form->design().onePointTop()) - before;
            // Across the screen is along the card, or down it seen turned.
            const QPointF expected = portrait ? QPointF(by.y(), -by.x()) / ppm : by / ppm;
            QVERIFY2(std::abs(moved.x() - expected.x()) < 0.3 &&
                         std::abs(moved.y() - expected.y()) < 0.3,
                     qPrintable(QStringLiteral("moved %1, %2").arg(moved.x()).arg(moved.y())));
        }

        const QByteArray saved = savedDocument(QStringLiteral("card"));
        QVERIFY(!saved.isEmpty());
        if (!zoomed)
            reference = saved;
        else
            QCOMPARE(saved, reference);
    }
}

void TestZoom::wheelAndKeysStepTheZoom() {
    CardCanvas* canvas = m_form->cardCanvas();
    const int widthAt100 = canvas->contentsRect().width();
    const auto shows = [&](int percent) {
        return zoomBox()->currentText() == QString::number(percent) + u'%' &&
               std::abs(canvas->contentsRect().width() - widthAt100 * percent / 100.0) <= 1;
    };
    QVERIFY(shows(100));
    // Over a label the turn reaches the canvas too; without Ctrl it zooms nothing.
    turnWheel(m_form->itemLabel(0), 120, Qt::ControlModifier);
    QVERIFY(shows(150));
    turnWheel(canvas, 120, Qt::NoModifier);
    QVERIFY(shows(150));
    turnWheel(canvas, 120, Qt::ControlModifier);
    QVERIFY(shows(200));
    turnWheel(canvas, 240, Qt::ControlModifier);
    QVERIFY(shows(200));
    // A fine wheel's half notches make a step together.
    turnWheel(canvas, -60, Qt::ControlModifier);
    QVERIFY(shows(200));
    turnWheel(canvas, -60, Qt::ControlModifier);
    QVERIFY(shows(150));
    pressKey(Qt::Key_0, Qt::ControlModifier);
    QVERIFY(shows(100));
    pressKey(Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(shows(100));
    pressKey(Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(shows(150));
    pressKey(Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(shows(100));
    // The keys reach the window from a field, whose text they leave alone.
    QLineEdit* field = m_form->itemInput(4);
    const QString text = field->text();
    field->setFocus(Qt::MouseFocusReason);
    pressKey(Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(shows(150));
    QCOMPARE(field->text(), text);
    // The box chooses too, from its list.
    QComboBox* box = zoomBox();
    box->showPopup();
    QAbstractItemView* list = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(shows(200));
}

// The zoom comes back at the next start from Velmo's settings; the resume state written
// at 150 % is the one written at 100 %, byte for byte.
void TestZoom::zoomIsRememberedOutsideTheDesign() {
    const QString resume = m_form->state().userFolder + u'/' + ResumeState::documentName();
    const auto resumeBytes = [&] {
        QFile file(resume);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    m_form->design().setItemText(3, QStringLiteral("山田 太郎"));
    m_form->close();
    const QByteArray at100 = resumeBytes();
    QVERIFY(!at100.isEmpty());

    QVERIFY(openWindow());
    QCOMPARE(zoomBox()->currentText(), QStringLiteral("100%"));
    const int widthAt100 = m_form->cardCanvas()->contentsRect().width();
    zoomTo(150);
    m_form->close();
    QCOMPARE(resumeBytes(), at100);

    QVERIFY(openWindow());
    QCOMPARE(zoomBox()->currentText(), QStringLiteral("150%"));
    QVERIFY(std::abs(m_form->cardCanvas()->contentsRect().width() - widthAt100 * 1.5) <= 1);
    QCOMPARE(m_form->design().itemText(3), QStringLiteral("山田 太郎"));
}

void TestZoom::zoomedCanvasMatchesUnzoomed_data() {
    QTest::addColumn<bool>("portrait");
    QTest::newRow("landscape") << false;
    QTest::newRow("portrait") << true;
}

// The canvas at 200 % taken down to 100 % is the canvas at 100 %, but for the edges of
// what is drawn afresh at the larger size: no item, picture or guide has moved.
void TestZoom::zoomedCanvasMatchesUnzoomed() {
    QFETCH(bool, portrait);
    makeDesign();
    if (portrait)
        QTest::mouseClick(m_form->portraitButton(), Qt::LeftButton);
    const QImage at100 = canvasInner();
    zoomTo(200);
    const QImage at200 = canvasInner();
    QCOMPARE(at200.size(), at100.size() * 2);
    const QImage down = at200.scaled(at100.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Text rasterised at twice the size and averaged differs from text rasterised at 100 %
    // along its antialiased edges, by up to about half the ink's contrast; an item or an
    // edge moved by even one pixel at 100 % leaves a band of pixels that differ by the
    // full contrast. So: almost no pixel may differ by more than half of it.
    int far = 0;
    qint64 total = 0;
    for (int y = 0; y < at100.height(); ++y)
        for (int x = 0; x < at100.width(); ++x) {
            const int d = pixelDifference(at100.pixel(x, y), down.pixel(x, y));
            total += d;
            far += d > 128;
        }
    const double pixels = double(at100.width()) * at100.height();
    QVERIFY2(far <= pixels * 0.004,
             qPrintable(QStringLiteral("%1 pixels differ by more than half").arg(far)));
    QVERIFY2(total / pixels < 4,
             qPrintable(QStringLiteral("mean difference %1").arg(total / pixels)));
}

// Zoomed, the canvas draws the design at its size: text rasterised afresh rather than a
// 100 % picture enlarged, and a fitted background from its full-resolution master.
void TestZoom::zoomDrawsFromTheSources() {
    CardDesign& design = m_form->design();
    for (int i = 0; i < 13; ++i)
        design.setItemText(i, QString());
    // Stripes of two master rows on the right half: four rows of the master to a row of
    // the card at 100 %, two at 200 %, so only a canvas drawn from the master shows them.
    // The master has the shape of the card as printed and is shown over the canvas's
    // inner rows.
    const QSize outer = design.canvasOuterPixels();
    const int masterRows = design.canvasInnerPixels().height() * 4;
    QImage stripes(int(std::lround(double(outer.width()) * masterRows / outer.height())),
                   masterRows, QImage::Format_RGB32);
    stripes.fill(Qt::white);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = stripes.width() / 2; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (y / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    design.setBackgroundFitted(true);
    design.setBackgroundPicture(stripes);
    QVERIFY(design.background().usesMaster());
    design.setItemText(3, QStringLiteral("山田"));
    ItemStyle name = design.itemStyle(3);
    name.pointSize = 24;
    design.setItemStyle(3, name);
    design.setItemPlace(3, 5, 5);

    const QImage at100 = canvasInner();
    zoomTo(200);
    const QImage at200 = canvasInner();

    // Down a column of background, far from the text: grey at 100 %, stripes at 200 %.
    const auto stripedShare = [](const QImage& image, int x) {
        int striped = 0;
        for (int y = 0; y + 1 < image.height(); ++y)
            striped += pixelDifference(image.pixel(x, y), image.pixel(x, y + 1)) > 160;
        return double(striped) / (image.height() - 1);
    };
    const int x100 = at100.width() - 10;
    QVERIFY2(stripedShare(at100, x100) < 0.05,
             qPrintable(QString::number(stripedShare(at100, x100))));
    QVERIFY2(stripedShare(at200, 2 * x100) > 0.5,
             qPrintable(QString::number(stripedShare(at200, 2 * x100))));

    // The text: a 100 % picture enlarged has its pixels in uniform two by two blocks;
    // text drawn at 200 % has its edges inside them.
    const QRect label = m_form->itemLabel(3)->geometry().translated(
        -m_form->cardCanvas()->contentsRect().topLeft());
    int inked = 0;
    int split = 0;
    for (int y = label.top() & ~1; y + 1 <= label.bottom(); y += 2)
        for (int x = label.left() & ~1; x + 1 <= label.right(); x += 2) {
            const QRgb a = at200.pixel(x, y);
            const int spread = std::max({pixelDifference(a, at200.pixel(x + 1, y)),
                                         pixelDifference(a, at200.pixel(x, y + 1)),
                                         pixelDifference(a, at200.pixel(x + 1, y + 1))});
            if (qGray(a) < 128 || spread > 0)
                ++inked;
            split += spread > 64;
        }
    QVERIFY2(split > inked / 10, qPrintable(QStringLiteral("%1 of %2").arg(split).arg(inked)));
}

VELMO_TEST_MAIN(TestZoom)
#include "tst_zoom.moc"
