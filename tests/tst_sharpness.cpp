#include "TestMain.h"
#include "WindowTest.h"

#include "CardCanvas.h"
#include "CommandButton.h"
#include "MainWindow.h"
#include "Ruler.h"

#include <QImage>
#include <QTest>

// The rulers and the drawn button faces at the screen's device pixel ratio (run at scale
// factors 1 and 2): one-device-pixel lines stay one device pixel wide instead of a
// scaled-up bitmap's two, and the rulers' millimetre 0 meets the canvas's.
class TestSharpness : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rulerZeroMeetsCanvas_data();
    void rulerZeroMeetsCanvas();
    void rulerLinesOneDevicePixel_data();
    void rulerLinesOneDevicePixel();
    void buttonFaceHairline();

private:
    // The window as shown, at device resolution.
    QImage windowImage() const;
    // The device pixels along a ruler's inner edge next to the canvas, where every tick
    // reaches: a row of the horizontal ruler, a column of the vertical one.
    QList<QRgb> rulerEdge(const QImage& image, const Ruler* ruler) const;
    static QRgb ink() { return qRgb(128, 128, 128); }
};

void TestSharpness::init() {
    QVERIFY(openWindow());
}

void TestSharpness::cleanup() {
    m_form.reset();
}

QImage TestSharpness::windowImage() const {
    return m_form->grab().toImage();
}

QList<QRgb> TestSharpness::rulerEdge(const QImage& image, const Ruler* ruler) const {
    const qreal ratio = image.devicePixelRatio();
    const QRect r = ruler->geometry();
    QList<QRgb> pixels;
    if (ruler->orientation() == Qt::Horizontal) {
        const int y = int((r.bottom() - Ruler::borderPixels) * ratio);
        for (int x = int(r.left() * ratio); x < int((r.right() + 1) * ratio); ++x)
            pixels.append(image.pixel(x, y) & 0xFFFFFF);
    } else {
        const int x = int((r.right() - Ruler::borderPixels) * ratio);
        for (int y = int(r.top() * ratio); y < int((r.bottom() + 1) * ratio); ++y)
            pixels.append(image.pixel(x, y) & 0xFFFFFF);
    }
    return pixels;
}

void TestSharpness::rulerZeroMeetsCanvas_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("horizontal") << true;
    QTest::newRow("vertical") << false;
}

void TestSharpness::rulerZeroMeetsCanvas() {
    QFETCH(bool, horizontal);
    const Ruler* ruler = horizontal ? m_form->horizontalRuler() : m_form->verticalRuler();
    const QImage image = windowImage();
    const qreal ratio = image.devicePixelRatio();
    QCOMPARE(ratio, m_form->devicePixelRatioF());
    const QList<QRgb> edge = rulerEdge(image, ruler);
    const qsizetype zero = edge.indexOf(ink() & 0xFFFFFF);
    QVERIFY(zero >= 0);
    const QRect canvas = m_form->cardCanvas()->geometry();
    const int rulerStart = horizontal ? ruler->x() : ruler->y();
    const int canvasInner = (horizontal ? canvas.x() : canvas.y()) + CardCanvas::borderPixels;
    QCOMPARE(int(rulerStart * ratio) + int(zero), int(canvasInner * ratio));
}

void TestSharpness::rulerLinesOneDevicePixel_data() {
    rulerZeroMeetsCanvas_data();
}

void TestSharpness::rulerLinesOneDevicePixel() {
    QFETCH(bool, horizontal);
    const QList<QRgb> edge =
        rulerEdge(windowImage(), horizontal ? m_form->horizontalRuler() : m_form->verticalRuler());
    int ticks = 0;
    for (qsizetype i = 0; i < edge.size(); ++i) {
        if (edge[i] != (ink() & 0xFFFFFF))
            continue;
        ++ticks;
        QVERIFY2(i + 1 == edge.size() || edge[i + 1] != (ink() & 0xFFFFFF),
                 qPrintable(QStringLiteral("tick at %1 is wider than a device pixel").arg(i)));
    }
    // A tick a millimetre along a card of 91 x 55 mm.
    QVERIFY(ticks >= 50);
}

// The ALL button's frame is a hairline: one device pixel, then the face.
void TestSharpness::buttonFaceHairline() {
    CommandButton* all = m_form->commandButton(Command::FontToAll);
    const QImage face = all->grab().toImage();
    QCOMPARE(face.devicePixelRatio(), m_form->devicePixelRatioF());
    const QRgb frame = qRgb(120, 150, 120);
    const int middle = face.width() / 2;
    QCOMPARE(face.pixel(middle, 0) & 0xFFFFFF, frame & 0xFFFFFF);
    QVERIFY(face.pixel(middle, 1) != face.pixel(middle, 0));
    QCOMPARE(face.pixel(face.width() - 1, face.height() / 2) & 0xFFFFFF, frame & 0xFFFFFF);
    QVERIFY(face.pixel(face.width() - 2, face.height() / 2) !=
            face.pixel(face.width() - 1, face.height() / 2));
}

VELMO_TEST_MAIN(TestSharpness)
#include "tst_sharpness.moc"
