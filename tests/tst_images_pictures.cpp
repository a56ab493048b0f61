#include "TestMain.h"
#include "TestPictures.h"

#include "BackgroundSurface.h"
#include "ImageScale.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "PictureTransforms.h"
#include "Screen.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// The one-point image's size and turn, and the background's drawing surface.
class TestImagesPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void scaleList();
    void naturalSize_data();
    void naturalSize();

    void flattenedOverWindowColour_data();
    void flattenedOverWindowColour();
    void rotation_data();
    void rotation();
    void fourTurnsGiveTheStartingPicture();

    void surfacePicture_data();
    void surfacePicture();
    void surfaceStartsAfresh();
    void pasteAtNaturalSize();
    void pasteOverTheEdges_data();
    void pasteOverTheEdges();
    void pasteStretchesWithoutSmoothing();
    void resizeKeepsWhatIsPainted();
    void surfaceSavedAsBmp();
    void fittedSurfaceKeepsFullResolution();
    void fittedPasteLandsInMaster();
    void fittedMasterAtMostPrintResolution_data();
    void fittedMasterAtMostPrintResolution();
    void pasteKeepingTransparency();
    void threeBytePicturesAreNotWidened();
    void picturesEncodeAsQtDoes_data();
    void picturesEncodeAsQtDoes();
    void threeBytePicturesPaintAlike_data();
    void threeBytePicturesPaintAlike();
};

namespace {

// The pattern with a see-through block and stripe, as a GIF or icon has them.
QImage patternWithHoles(int width, int height) {
    QImage image = pattern(width, height).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x < width / 3 && y < height / 4) || x % 17 == 3)
                image.setPixel(x, y, qRgba(90, 200, 30, 0));
    return image;
}

QImage indexedWithHoles(int width, int height) {
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 255), qRgba(10, 250, 10, 0), qRgb(1, 2, 3)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x * 3 + y) % 4));
    return image;
}

// The turn done one pixel at a time, reading each from the picture drawn on black.
QImage turnedPixelByPixel(const QImage& source) {
    const int w = source.width();
    const int h = source.height();
    QImage result(h, w, QImage::Format_RGB32);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const QRgb p = source.pixel(x, y);
            result.setPixel(h - 1 - y, x, qAlpha(p) == 0 ? qRgb(0, 0, 0) : (p | 0xFF000000u));
        }
    return result;
}

bool filledWith(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != (colour | 0xFF000000u))
                return false;
    return true;
}

// 96 dots per inch: one pixel is 25.4 / 96 mm.
constexpr double mmPerPixel = 25.4 / 96;

QRectF pixelsAsMm(const QRect& r) {
    return QRectF(r.x() * mmPerPixel, r.y() * mmPerPixel, r.width() * mmPerPixel,
                  r.height() * mmPerPixel);
}

const QColor cardColour(255, 250, 205);

} // namespace

void TestImagesPictures::initTestCase() {
    screen::overrideDotsPerInch(96);
}

void TestImagesPictures::cleanupTestCase() {
    screen::overrideDotsPerInch(0);
}

void TestImagesPictures::scaleList() {
    const QStringList texts = imagescale::entryTexts();
    QCOMPARE(texts.size(), 19);
    QCOMPARE(texts.first(), QStringLiteral("0.2"));
    QCOMPARE(texts.at(8), QStringLiteral("1.0"));
    QCOMPARE(texts.last(), QStringLiteral("2.0"));
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(imagescale::entryValue(i), texts.at(i).toDouble());
        QCOMPARE(imagescale::hidesWarning(i), i >= 5 && i <= 11);
    }
    QCOMPARE(imagescale::entryText(imagescale::defaultIndex), QStringLiteral("1.0"));
    QCOMPARE(imagescale::entryValue(-1), 1.0);
    QCOMPARE(imagescale::entryValue(19), 1.0);
}

void TestImagesPictures::naturalSize_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("scaleIndex");
    QTest::addColumn<QSizeF>("mm");
    QTest::newRow("half size at 96") << 96.0 << QSize(200, 100) << 3 << QSizeF(26.4583, 13.2292);
    QTest::newRow("natural at 96") << 96.0 << QSize(96, 48) << 8 << QSizeF(25.4, 12.7);
    QTest::newRow("double at 120") << 120.0 << QSize(120, 60) << 18 << QSizeF(50.8, 25.4);
}

void TestImagesPictures::naturalSize() {
    QFETCH(double, dpi);
    QFETCH(QSize, pixels);
    QFETCH(int, scaleIndex);
    QFETCH(QSizeF, mm);
    screen::overrideDotsPerInch(dpi);
    const QSizeF size = imagescale::displaySizeMm(pixels, scaleIndex);
    screen::overrideDotsPerInch(96);
    QVERIFY2(qAbs(size.width() - mm.width()) < 1e-3 && qAbs(size.height() - mm.height()) < 1e-3,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

void TestImagesPictures::flattenedOverWindowColour_data() {
    QTest::addColumn<QImage>("picture");
    QImage ramp(256, 3, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a) {
        ramp.setPixel(a, 0, qRgba(255, 0, 128, a));
        ramp.setPixel(a, 1, qRgba(0, 255, 7, a));
        ramp.setPixel(a, 2, qRgba(a, 255 - a, 60, a));
    }
    QTest::newRow("every alpha") << ramp;
    QTest::newRow("every alpha, premultiplied")
        << ramp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("holes") << patternWithHoles(60, 40);
    QTest::newRow("indexed") << indexedWithHoles(20, 10);
    QTest::newRow("opaque") << pattern(30, 20);
}

// What a painter gives drawing the picture on the colour, give or take one in a channel.
void TestImagesPictures::flattenedOverWindowColour() {
    QFETCH(QImage, picture);
    const QColor window(239, 235, 231);
    QImage expected(picture.size(), QImage::Format_RGB32);
    expected.fill(window);
    QPainter(&expected).drawImage(0, 0, picture);

    const QImage flat = picturetransforms::flattened(picture, window);
    QCOMPARE(flat.format(), QImage::Format_RGB32);
    QCOMPARE(flat.size(), picture.size());
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb got = flat.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            QVERIFY2(qAbs(qRed(got) - qRed(want)) <= 1 && qAbs(qGreen(got) - qGreen(want)) <= 1 &&
                         qAbs(qBlue(got) - qBlue(want)) <= 1 && qAlpha(got) == 255,
                     qPrintable(QStringLiteral("pixel %1,%2: %3 for %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(got, 8, 16)
                                    .arg(want, 8, 16)));
        }
    // Fully transparent and fully opaque pixels are exact.
    if (picture.pixel(0, 0) >> 24 == 0)
        QCOMPARE(flat.pixel(0, 0), window.rgb());
}

void TestImagesPictures::rotation_data() {
    QTest::addColumn<QImage>("picture");
    QTest::newRow("opaque 300 x 200") << pattern(300, 200);
    QTest::newRow("see-through 300 x 200") << patternWithHoles(300, 200);
    QTest::newRow("premultiplied")
        << patternWithHoles(301, 7).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("indexed with a clear colour") << indexedWithHoles(33, 50);
    QTest::newRow("one row") << pattern(5, 1);
    QTest::newRow("three bytes a pixel") << pattern(301, 7).convertToFormat(QImage::Format_RGB888);
}

// Exactly the pixels of the one-pixel-at-a-time turn: (x, y) goes to (H - 1 - y, x).
void TestImagesPictures::rotation() {
    QFETCH(QImage, picture);
    const QImage turned = picturetransforms::rotatedClockwise(picture);
    QCOMPARE(turned.size(), picture.size().transposed());
    // A large BMP is loaded at 3 bytes a pixel and keeps them.
    const bool compact = picture.format() == QImage::Format_RGB888;
    QCOMPARE(turned.format(), compact ? QImage::Format_RGB888 : QImage::Format_RGB32);
    QCOMPARE(turned.convertToFormat(QImage::Format_RGB32), turnedPixelByPixel(picture));
}

void TestImagesPictures::fourTurnsGiveTheStartingPicture() {
    const QImage original = patternWithHoles(300, 200);
    QImage picture = original;
    for (int i = 0; i < 4; ++i)
        picture = picturetransforms::rotatedClockwise(picture);
    QCOMPARE(picture, picturetransforms::flattened(original, Qt::black));
    QCOMPARE(picture.pixel(0, 0), qRgb(0, 0, 0));
}

void TestImagesPictures::surfacePicture_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("larger than the card") << QSize(500, 300);
    QTest::newRow("smaller than the card") << QSize(100, 50);
    QTest::newRow("wider, lower") << QSize(400, 20);
}

// The picture at its natural size from the top-left corner, cut at the card's edges;
// the card colour wherever it does not reach.
void TestImagesPictures::surfacePicture() {
    QFETCH(QSize, pictureSize);
    BackgroundSurface surface;
    const QSize canvas = BackgroundSurface::canvasPixels(QSizeF(91, 55));
    QCOMPARE(canvas, QSize(344, 208));
    surface.setCanvasSize(canvas);
    surface.setColour(cardColour);
    const QImage picture = pattern(pictureSize.width(), pictureSize.height());
    surface.setPicture(picture);

    const QImage& image = surface.image();
    QCOMPARE(image.size(), canvas);
    const QRect covered = QRect(QPoint(0, 0), pictureSize).intersected(image.rect());
    QCOMPARE(image.copy(covered), picture.copy(covered));
    if (pictureSize.width() < canvas.width())
        QVERIFY(filledWith(
            image,
            QRect(pictureSize.width(), 0, canvas.width() - pictureSize.width(), canvas.height()),
            cardColour.rgb()));
    if (pictureSize.height() < canvas.height())
        QVERIFY(filledWith(
            image,
            QRect(0, pictureSize.height(), canvas.width(), canvas.height() - pictureSize.height()),
            cardColour.rgb()));
}

void TestImagesPictures::surfaceStartsAfresh() {
    BackgroundSurface surface;
    surface.setCanvasSize(QSize(120, 80));
    surface.setColour(cardColour);
    QVERIFY(!surface.hasDrawingSurface());
    QVERIFY(filledWith(surface.image(), surface.image().rect(), cardColour.rgb()));

    // A paste alone makes a surface worth keeping.
    const QRect pasted(10, 10, 20, 20);
    surface.paste(pattern(20, 20), pixelsAsMm(pasted));
    QVERIFY(surface.hasDrawingSurface());

    // A new colour: the pastes are gone, only the colour is left.
    surface.setColour(Qt::blue);
    QVERIFY(!surface.hasDrawingSurface());
    QVERIFY(filledWith(surface.image(), surface.image().rect(), qRgb(0, 0, 255)));

    // A see-through picture shows the colour through its holes.
    surface.setPicture(patternWithHoles(120, 80));
    QVERIFY(surface.hasDrawingSurface());
    QCOMPARE(surface.image(), picturetransforms::flattened(patternWithHoles(120, 80), Qt::blue));
    surface.paste(pattern(20, 20), pixelsAsMm(pasted));
    QVERIFY(surface.image() != picturetransforms::flattened(patternWithHoles(120, 80), Qt::blue));

    // A new picture, then none: each time from scratch.
    surface.setPicture(pattern(30, 30));
    QCOMPARE(surface.image().copy(pasted), pattern(30, 30).copy(pasted));
    surface.clearPicture();
    QVERIFY(!surface.hasDrawingSurface());
    QVERIFY(filledWith(surface.image(), surface.image().rect(), qRgb(0, 0, 255)));
}

// At scale 1.0 the pasted picture's pixels land unchanged; a transparent part is black,
// since the paste has no transparency.
void TestImagesPictures::pasteAtNaturalSize() {
    BackgroundSurface surface;
    surface.setCanvasSize(QSize(344, 208));
    surface.setColour(cardColour);
    surface.setPicture(pattern(344, 208));
    const QImage picture = patternWithHoles(90, 60);
    const QRect target(37, 41, 90, 60);
    surface.paste(picture, pixelsAsMm(target));

    const QImage& image = surface.image();
    QCOMPARE(image.copy(target), picturetransforms::flattened(picture, Qt::black));
    QCOMPARE(image.pixel(target.topLeft()), qRgb(0, 0, 0));
    // Around it the background picture is untouched.
    QCOMPARE(image.copy(0, 0, 344, target.top()), pattern(344, target.top()));
    QCOMPARE(image.copy(0, target.bottom() + 1, 344, 208 - target.bottom() - 1),
             pattern(344, 208).copy(0, target.bottom() + 1, 344, 208 - target.bottom() - 1));
}

void TestImagesPictures::pasteOverTheEdges_data() {
    QTest::addColumn<QPoint>("at");
    QTest::newRow("over the right and bottom edges") << QPoint(300, 180);
    QTest::newRow("over the left and top edges") << QPoint(-25, -15);
    QTest::newRow("over the right edge only") << QPoint(320, 100);
}

// Only the part on the card is kept; the surface stays the card's size.
void TestImagesPictures::pasteOverTheEdges() {
    QFETCH(QPoint, at);
    BackgroundSurface surface;
    surface.setCanvasSize(QSize(344, 208));
    surface.setColour(cardColour);
    const QImage picture = pattern(64, 48);
    const QRect target(at, picture.size());
    surface.paste(picture, pixelsAsMm(target));

    const QImage& image = surface.image();
    QCOMPARE(image.size(), QSize(344, 208));
    const QRect onCard = target.intersected(image.rect());
    QCOMPARE(image.copy(onCard), picture.copy(onCard.translated(-at)));
    // Everything else keeps the card colour.
    QImage rest = image;
    QPainter(&rest).fillRect(onCard, cardColour);
    QVERIFY(filledWith(rest, rest.rect(), cardColour.rgb()));
}

// A picture shown at scale 2.0 is pasted twice its natural size, each pixel becoming a
// 2 x 2 block, with no blending between neighbours.
void TestImagesPictures::pasteStretchesWithoutSmoothing() {
    BackgroundSurface surface;
    surface.setCanvasSize(QSize(200, 200));
    const QImage picture = pattern(30, 20);
    surface.paste(picture, pixelsAsMm(QRect(10, 10, 60, 40)));
    const QImage& image = surface.image();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            QCOMPARE(image.pixel(10 + x, 10 + y), picture.pixel(x / 2, y / 2));
}

void TestImagesPictures::resizeKeepsWhatIsPainted() {
    BackgroundSurface surface;
    surface.setCanvasSize(QSize(200, 100));
    surface.setColour(cardColour);
    surface.setPicture(pattern(400, 50));
    surface.paste(pattern(40, 40), pixelsAsMm(QRect(150, 50, 40, 40)));

    surface.setCanvasSize(QSize(300, 120));
    const QImage& image = surface.image();
    QCOMPARE(image.size(), QSize(300, 120));
    QCOMPARE(image.copy(150, 50, 40, 40), pattern(40, 40));
    // The new strip shows the picture and the colour, as a fresh surface would.
    QCOMPARE(image.copy(200, 0, 100, 50), pattern(400, 50).copy(200, 0, 100, 50));
    QVERIFY(filledWith(image, QRect(0, 100, 300, 20), cardColour.rgb()));
    QVERIFY(surface.hasDrawingSurface());
}

void TestImagesPictures::surfaceSavedAsBmp() {
    QTemporaryDir dir;
    BackgroundSurface surface;
    QVERIFY(!surface.saveBmp(dir.filePath(QStringLiteral("empty"))));
    surface.setCanvasSize(QSize(344, 208));
    surface.setPicture(pattern(100, 300));
    surface.paste(patternWithHoles(50, 50), pixelsAsMm(QRect(320, 10, 50, 50)));

    const QString path = dir.filePath(QStringLiteral("velmora.bmp"));
    QVERIFY(surface.saveBmp(path));
    const QImage back = pictureloader::load(path);
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), surface.image());
}

// A 3-byte picture must not be copied to 4 bytes a pixel on its way to the screen: for the
// largest picture taken that copy is 381 MiB.
void TestImagesPictures::threeBytePicturesAreNotWidened() {
    const QImage picture = pattern(301, 7).convertToFormat(QImage::Format_RGB888);
    const QImage shown = picturetransforms::flattened(picture, Qt::white);
    QCOMPARE(shown.format(), QImage::Format_RGB888);
    QCOMPARE(shown.constBits(), picture.constBits());
}

void TestImagesPictures::picturesEncodeAsQtDoes_data() {
    QTest::addColumn<QImage>("picture");
    for (int width : {1, 2, 3, 4, 37})
        QTest::addRow("%d wide", width) << pattern(width, 9);
    QImage printed = pattern(40, 30);
    printed.setDotsPerMeterX(11811);
    printed.setDotsPerMeterY(5000);
    QTest::newRow("with a resolution") << printed;
}

// Working copies are written by hand for speed and for 3-byte pictures: the files must
// be exactly those Qt's BMP writer makes, whichever form the picture has.
void TestImagesPictures::picturesEncodeAsQtDoes() {
    QFETCH(QImage, picture);
    QByteArray expected;
    QBuffer buffer(&expected);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(picture.save(&buffer, "BMP"));
    QCOMPARE(picturefiles::encodeBmp(picture), expected);
    QCOMPARE(picturefiles::encodeBmp(picture.convertToFormat(QImage::Format_RGB888)), expected);
}

void TestImagesPictures::threeBytePicturesPaintAlike_data() {
    QTest::addColumn<QRect>("target");
    QTest::newRow("as it is") << QRect(3, 4, 301, 203);
    QTest::newRow("shrunk") << QRect(0, 0, 97, 61);
    QTest::newRow("grown over the edges") << QRect(-20, -7, 700, 450);
}

// The window paints the one-point picture scaled into its control, and the background
// surface paints and pastes pictures, all without smoothing (smoothed, Qt's scalers for
// the two forms round differently; nothing here paints a picture smoothed on a raster):
// either form gives the same pixels.
void TestImagesPictures::threeBytePicturesPaintAlike() {
    QFETCH(QRect, target);
    const QImage wide = pattern(301, 203);
    const QImage compact = wide.convertToFormat(QImage::Format_RGB888);
    const auto paint = [&](const QImage& picture) {
        QImage canvas(320, 240, QImage::Format_RGB32);
        canvas.fill(Qt::darkCyan);
        QPainter painter(&canvas);
        painter.drawImage(target, picture);
        return canvas;
    };
    QCOMPARE(paint(compact), paint(wide));

    const auto surface = [&](const QImage& picture) {
        BackgroundSurface s;
        s.setCanvasSize(QSize(320, 240));
        s.setPicture(picture);
        s.paste(picture, pixelsAsMm(target));
        return s.image();
    };
    QCOMPARE(surface(compact), surface(wide));
}

// "名刺に合わせる": the picture covers the card from a master at its own resolution,
// in the card's printed shape (the canvas's outer 344 x 208), whose pixels are the
// picture's (a centred crop, not resampled); the surface is that master scaled to the
// canvas, and the printout takes the master.
void TestImagesPictures::fittedSurfaceKeepsFullResolution() {
    BackgroundSurface surface;
    surface.setCanvasSize(QSize(340, 204), QSizeF(344, 208));
    surface.setColour(cardColour);
    // 1075 x 700: fifty rows taller than a 300-dpi card. Left half green, right half
    // blue, and a pattern strip across the middle.
    QImage picture(1075, 700, QImage::Format_RGB32);
    picture.fill(Qt::green);
    {
        QPainter painter(&picture);
        painter.fillRect(538, 0, 537, 700, Qt::blue);
        painter.drawImage(0, 330, pattern(1075, 40));
    }
    surface.setPicture(picture);

    // Unticked, the picture shows top-left at its natural size, and prints so.
    QVERIFY(!surface.usesMaster());
    QCOMPARE(surface.image().copy(0, 0, 340, 204), picture.copy(0, 0, 340, 204));
    QCOMPARE(surface.printImage().size(), QSize(340, 204));

    surface.setFitted(true);
    QVERIFY(surface.usesMaster());
    QCOMPARE(surface.master(), picture.copy(0, 25, 1075, 650));
    QCOMPARE(surface.printImage().cacheKey(), surface.master().cacheKey());
    // The whole width shows on the canvas, scaled: blue on the right.
    QCOMPARE(surface.image().size(), QSize(340, 204));
    QCOMPARE(surface.image().pixel(10, 150), qRgb(0, 255, 0));
    QCOMPARE(surface.image().pixel(330, 150), qRgb(0, 0, 255));

    // A picture smaller than the card is enlarged to cover it at the card's size.
    surface.setPicture(picture.scaled(100, 50));
    QCOMPARE(surface.master().size(), QSize(344, 208));
    QCOMPARE(surface.image().pixel(330, 150), qRgb(0, 0, 255));

    // Unticked again: the plain surface, no master.
    surface.setFitted(false);
    QVERIFY(surface.master().isNull());
    QCOMPARE(surface.image().pixel(330, 150), cardColour.rgb());
}

void TestImagesPictures::fittedMasterAtMostPrintResolution_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("master");
    QTest::newRow("300 ppi, its own master") << QSize(1075, 650) << QSize(1075, 650);
    QTest::newRow("600 ppi") << QSize(2150, 1300) << QSize(2150, 1300);
    QTest::newRow("24-megapixel photo") << QSize(6000, 4000) << QSize(2150, 1300);
    QTest::newRow("tall photo") << QSize(2400, 5000) << QSize(2150, 1300);
}

// A fitted master is never finer than 600 ppi at the card's printed size (91 x 55 mm:
// 2150 x 1300), whatever the picture; up to that it keeps the picture's resolution.
void TestImagesPictures::fittedMasterAtMostPrintResolution() {
    QFETCH(QSize, picture);
    QFETCH(QSize, master);
    BackgroundSurface surface;
    surface.setCanvasSize(QSize(340, 204), QSizeF(344, 208));
    QCOMPARE(surface.largestMaster(), QSize(2150, 1300));
    QImage source(picture, QImage::Format_RGB32);
    source.fill(Qt::green);
    QPainter(&source).fillRect(picture.width() / 2, 0, picture.width(), picture.height(), Qt::blue);
    surface.setPicture(source);
    surface.setFitted(true);
    QCOMPARE(surface.master().size(), master);
    QCOMPARE(surface.master().pixel(master.width() / 4, master.height() / 2), qRgb(0, 255, 0));
    QCOMPARE(surface.master().pixel(master.width() * 3 / 4, master.height() / 2), qRgb(0, 0, 255));
}

// A paste into a fitted background lands in the master at the master's resolution (a
// 10 mm square is about 118 master pixels, not 38 screen pixels), and stays in the
// master across a new canvas size.
void TestImagesPictures::fittedPasteLandsInMaster() {
    BackgroundSurface surface;
    surface.setCanvasSize(QSize(340, 204));
    QImage picture(1075, 650, QImage::Format_RGB32);
    picture.fill(Qt::white);
    surface.setPicture(picture);
    surface.setFitted(true);
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    surface.paste(red, QRectF(20, 20, 10, 10));
    QVERIFY(surface.hasDrawingSurface());

    // 1075 master pixels across 340 screen pixels of 25.4 / 96 mm: 11.95 a millimetre.
    const double perMm = 1075 / (340 * mmPerPixel);
    const QImage& master = surface.master();
    const auto isRed = [&](double xMm, double yMm) {
        return master.pixel(int(xMm * perMm), int(yMm * perMm)) == qRgb(255, 0, 0);
    };
    QVERIFY(isRed(20.2, 25) && isRed(29.8, 25) && isRed(25, 20.2) && isRed(25, 29.8));
    QVERIFY(!isRed(19.5, 25) && !isRed(30.5, 25));
    QCOMPARE(surface.image().pixel(int(25 / mmPerPixel), int(25 / mmPerPixel)), qRgb(255, 0, 0));

    // A new card size keeps the paste in the master that now covers it.
    surface.setCanvasSize(QSize(340, 300));
    QVERIFY(surface.hasDrawingSurface());
    QCOMPARE(surface.image().size(), QSize(340, 300));
    bool found = false;
    for (int y = 0; y < 300 && !found; ++y)
        for (int x = 0; x < 340 && !found; ++x)
            found = surface.image().pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY(found);

    // The picture as loaded stays whole through the sizes: unfitted, it shows again.
    surface.setCanvasSize(QSize(340, 204));
    QCOMPARE(surface.picture(), picture);
    surface.setFitted(false);
    QCOMPARE(surface.image().copy(0, 0, 340, 204), picture.copy(0, 0, 340, 204));
}

// A transparent master pasted as the card shows it: the background shows through its
// holes, on the surface as in a master, where the plain paste makes them black.
void TestImagesPictures::pasteKeepingTransparency() {
    const QImage logo = patternWithHoles(60, 40);
    const QRect target(30, 30, 60, 40);
    for (const bool fitted : {false, true}) {
        BackgroundSurface surface;
        surface.setCanvasSize(QSize(340, 204));
        QImage picture(340, 204, QImage::Format_RGB32);
        picture.fill(cardColour);
        surface.setPicture(picture);
        surface.setFitted(fitted);
        surface.paste(logo, pixelsAsMm(target), true);
        // The hole at the logo's top-left corner and an opaque pixel beside the block.
        const QImage& image = surface.image();
        QCOMPARE(image.pixel(target.topLeft() + QPoint(2, 2)), cardColour.rgb());
        QCOMPARE(image.pixel(target.topLeft() + QPoint(30, 20)), logo.pixel(30, 20) | 0xFF000000u);
        surface.paste(logo, pixelsAsMm(target));
        if (!fitted)
            QCOMPARE(surface.image().pixel(target.topLeft() + QPoint(2, 2)), qRgb(0, 0, 0));
    }
}

VELMO_TEST_MAIN(TestImagesPictures)
#include "tst_images_pictures.moc"
