#include "TestMain.h"
#include "TestPictures.h"

#include "FilePermissionsHonoured.h"
#include "PictureIntegrity.h"
#include "PictureLoader.h"
#include "PngConversion.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

using pictureloader::Accept;

// Reading pictures from files the program does not control, and turning PNG files into
// the grey-backed pictures the card takes.
class TestImagesLoading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsByContent_data();
    void readsByContent();
    void refusesDamagedOrHostile_data();
    void refusesDamagedOrHostile();
    void refusesUnreadableFile();
    void bmpCompletenessWithHostileHeaders_data();
    void bmpCompletenessWithHostileHeaders();
    void pngAcceptedOnlyWhereAsked();
    void convertPngHeaderSize();
    void convertPngCompositesOverGrey();
    void convertPngUsesLow16BitsOfHeader();
    void convertPngRefuses_data();
    void convertPngRefuses();
    void largeBmpKeptAtThreeBytes_data();
    void largeBmpKeptAtThreeBytes();
    void largeBmpRefusedAsBefore_data();
    void largeBmpRefusedAsBefore();
    void alphaBmpLeftToQt();
    void sixteenBitPngReadAtEightBits_data();
    void sixteenBitPngReadAtEightBits();
    void coveringSize_data();
    void coveringSize();
    void readScaledToCover_data();
    void readScaledToCover();
    void cleanup();

private:
    QString write(const QString& name, const QByteArray& bytes) const;

    QTemporaryDir m_dir;
};

namespace {

// A 24-bit or 32-bit BMP written field by field: an info header of infoSize bytes (40,
// 108 or 124; the larger ones zero beyond the first 40 but for alphaMask), rows bottom-up
// or top-down. A 32-bit pixel's fourth byte varies, as an unused byte may.
QByteArray plainBmp(const QImage& picture, int infoSize, bool topDown, qint32 dotsPerMeter = 3780,
                    int bits = 24, quint32 alphaMask = 0) {
    const int width = picture.width();
    const int height = picture.height();
    const int bytesPerPixel = bits / 8;
    const int stride = (width * bytesPerPixel + 3) / 4 * 4;
    const int offset = 14 + infoSize;
    QByteArray bytes(offset + stride * height, '\0');
    char* d = bytes.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(bytes.size()), d + 2);
    qToLittleEndian<quint32>(quint32(offset), d + 10);
    qToLittleEndian<quint32>(quint32(infoSize), d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(topDown ? -height : height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(quint16(bits), d + 28);
    qToLittleEndian<qint32>(dotsPerMeter, d + 38);
    qToLittleEndian<qint32>(dotsPerMeter, d + 42);
    if (infoSize > 40)
        qToLittleEndian<quint32>(alphaMask, d + 66);
    for (int y = 0; y < height; ++y) {
        char* row = d + offset + qsizetype(topDown ? y : height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const QRgb p = picture.pixel(x, y);
            char* pixel = row + bytesPerPixel * x;
            pixel[0] = char(qBlue(p));
            pixel[1] = char(qGreen(p));
            pixel[2] = char(qRed(p));
            if (bytesPerPixel == 4)
                pixel[3] = char(x * 37 + y);
        }
        // Padding that is not zero: it must not show in the picture.
        for (int x = width * bytesPerPixel; x < stride; ++x)
            row[x] = char(0xA5);
    }
    return bytes;
}

// A GIF with a four-colour palette. A clear code before every pixel keeps each LZW code
// three bits wide, which no real encoder does but every decoder reads.
QByteArray gif(int width, int height, const std::array<QRgb, 4>& palette, int transparentIndex) {
    QByteArray out("GIF89a");
    const auto le16 = [&](int v) {
        out.append(char(v & 255));
        out.append(char(v >> 8));
    };
    le16(width);
    le16(height);
    out.append(char(0x81)); // global table of 4 entries
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (transparentIndex >= 0)
        out.append(
            QByteArray(QByteArray("\x21\xF9\x04\x01\x00\x00", 6) + char(transparentIndex) + '\0'));
    out.append(char(0x2C));
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    out.append(char(0));
    out.append(char(2)); // minimum code size

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 255));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < width * height; ++i) {
        code(4);
        code((i % width + i / width) % 4);
    }
    code(5);
    if (count > 0)
        data.append(char(bits & 255));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(char(0x3B));
    return out;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header announces another size than its data: its IHDR rewritten with a
// correct checksum, so only the size is a lie.
QByteArray pngAnnouncing(const QImage& image, quint32 width, quint32 height) {
    QByteArray bytes = encode(image, "PNG");
    const auto be32 = [](quint32 v) {
        const char b[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    bytes.replace(16, 8, QByteArray(be32(width) + be32(height)));
    bytes.replace(29, 4, be32(crc32(bytes.mid(12, 17))));
    return bytes;
}

// A JPEG carrying an application segment with a complete little JPEG inside, as a
// camera's thumbnail: its end marker must not count as the end of the picture.
QByteArray jpegWithThumbnail() {
    const QByteArray main = encode(pattern(120, 80), "JPEG");
    const QByteArray thumb = encode(pattern(8, 8), "JPEG");
    const int length = int(thumb.size()) + 2;
    const QByteArray app1 =
        QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 255) + thumb;
    return main.left(2) + app1 + main.mid(2);
}

} // namespace

void TestImagesLoading::initTestCase() {
    QVERIFY(m_dir.isValid());
}

QString TestImagesLoading::write(const QString& name, const QByteArray& bytes) const {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestImagesLoading::readsByContent_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("exact");

    QTest::newRow("bmp") << encode(pattern(37, 23), "BMP") << QSize(37, 23) << true;
    QTest::newRow("jpeg") << encode(pattern(64, 48), "JPEG") << QSize(64, 48) << false;
    QTest::newRow("progressive jpeg")
        << encode(pattern(64, 48), "JPEG", true) << QSize(64, 48) << false;
    QTest::newRow("jpeg with thumbnail") << jpegWithThumbnail() << QSize(120, 80) << false;
    QTest::newRow("gif") << gif(9, 5,
                                {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)},
                                -1)
                         << QSize(9, 5) << false;
    QTest::newRow("ico") << encode(pattern(32, 32), "ICO") << QSize(32, 32) << true;
}

// Working copies have no extension: the content decides.
void TestImagesLoading::readsByContent() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(bool, exact);

    const QImage image = pictureloader::load(write(QStringLiteral("velmOPic"), bytes));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    if (exact)
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), pattern(size.width(), size.height()));
}

void TestImagesLoading::refusesDamagedOrHostile_data() {
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray jpeg = encode(pattern(200, 150), "JPEG");
    const QByteArray progressive = encode(pattern(200, 150), "JPEG", true);
    const QByteArray thumbnailed = jpegWithThumbnail();
    const QByteArray bmp = encode(pattern(200, 150), "BMP");
    const QByteArray png = encode(pattern(200, 150), "PNG");
    const QByteArray gifBytes =
        gif(40, 30, {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(0, 0, 0)}, -1);
    const QByteArray ico = encode(pattern(48, 48), "ICO");

    QTest::newRow("zero bytes") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all\n");
    QTest::newRow("jpeg cut in the middle") << jpeg.left(jpeg.size() / 2);
    QTest::newRow("jpeg without end marker") << jpeg.left(jpeg.size() - 2);
    QTest::newRow("jpeg cut in its header") << jpeg.left(100);
    QTest::newRow("progressive jpeg cut") << progressive.left(progressive.size() * 2 / 3);
    QTest::newRow("jpeg cut after its thumbnail") << thumbnailed.left(thumbnailed.size() - 40);
    QTest::newRow("jpeg signature only") << QByteArray("\xFF\xD8\xFF", 3);
    QTest::newRow("bmp cut") << bmp.left(bmp.size() - 200);
    QTest::newRow("bmp headers only") << bmp.left(54);
    QTest::newRow("gif cut") << gifBytes.left(gifBytes.size() - 20);
    QTest::newRow("gif header only") << gifBytes.left(13);
    QTest::newRow("ico cut") << ico.left(ico.size() / 2);
    QTest::newRow("png cut") << png.left(png.size() / 2);

    // 60000 x 60000 claimed by a file of a few hundred bytes: refused on the header.
    QTest::newRow("png claiming 60000 x 60000") << pngAnnouncing(pattern(4, 4), 60000, 60000);
    QByteArray hugeBmp = encode(pattern(4, 4), "BMP");
    hugeBmp.replace(18, 8, QByteArray("\x60\xEA\x00\x00\x60\xEA\x00\x00", 8));
    QTest::newRow("bmp claiming 60000 x 60000") << hugeBmp;
    QByteArray zeroWidthJpeg = jpeg;
    const qsizetype frame = zeroWidthJpeg.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(frame > 0);
    zeroWidthJpeg.replace(frame + 7, 2, QByteArray(2, '\0'));
    QTest::newRow("jpeg with zero width") << zeroWidthJpeg;
    QByteArray oddBmp = bmp;
    oddBmp[28] = char(7);
    QTest::newRow("bmp with 7 bits per pixel") << oddBmp;
    QByteArray widestBmp = bmp;
    qToLittleEndian<qint32>(0x7FFFFFFF, widestBmp.data() + 18);
    qToLittleEndian<qint32>(0x7FFFFFFF, widestBmp.data() + 22);
    widestBmp[28] = char(32);
    QTest::newRow("bmp claiming 0x7FFFFFFF x 0x7FFFFFFF at 32 bits") << widestBmp;
    QByteArray badGif = gifBytes;
    badGif[badGif.indexOf(char(0x2C)) + 10] = char(12);
    QTest::newRow("gif with impossible code size") << badGif;
}

// Outside files give a null picture: no crash, no hang, no giant allocation.
void TestImagesLoading::refusesDamagedOrHostile() {
    QFETCH(QByteArray, bytes);
    const QString path = write(QStringLiteral("hostile"), bytes);
    QVERIFY(pictureloader::load(path, Accept::SystemFormatsAndPng).isNull());
}

void TestImagesLoading::refusesUnreadableFile() {
    QVERIFY(pictureloader::load(m_dir.filePath(QStringLiteral("vanished"))).isNull());
    QVERIFY(pictureloader::load(QString()).isNull());

    const QString folder = m_dir.filePath(QStringLiteral("folder.bmp"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(pictureloader::load(folder).isNull());

    // Opening a FIFO for reading waits for a writer: the loader must not open it.
    const QString fifo = m_dir.filePath(QStringLiteral("fifo.jpg"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(pictureloader::load(fifo).isNull());

    const QString locked = write(QStringLiteral("locked.bmp"), encode(pattern(4, 4), "BMP"));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // Read as a user would, also when the tests run as root.
    const FilePermissionsHonoured asUser;
    QVERIFY(asUser.honoured());
    QVERIFY(!QFile(locked).open(QIODevice::ReadOnly));
    QVERIFY(pictureloader::load(locked).isNull());
}

void TestImagesLoading::bmpCompletenessWithHostileHeaders_data() {
    QTest::addColumn<qint32>("width");
    QTest::addColumn<qint32>("height");
    QTest::addColumn<quint16>("bits");
    QTest::addColumn<quint32>("dataOffset");
    QTest::addColumn<bool>("complete");
    // The untouched file passes, so a check that refuses everything would show.
    QTest::newRow("as written") << 200 << 150 << quint16(24) << quint32(54) << true;
    QTest::newRow("top-down") << 200 << -150 << quint16(24) << quint32(54) << true;
    QTest::newRow("widest and tallest at 32 bits")
        << 0x7FFFFFFF << 0x7FFFFFFF << quint16(32) << quint32(54) << false;
    QTest::newRow("tallest top-down") << 200 << INT32_MIN << quint16(24) << quint32(54) << false;
    QTest::newRow("widest at 65535 bits")
        << 0x7FFFFFFF << 2 << quint16(65535) << quint32(54) << false;
    QTest::newRow("data beyond 4 GB") << 200 << 150 << quint16(24) << quint32(0xFFFFFFFF) << false;
    QTest::newRow("one row past the end") << 200 << 151 << quint16(24) << quint32(54) << false;
}

// Header fields at their extremes: the completeness check must answer without any
// arithmetic overflow (the sanitizer run sees one that happens).
void TestImagesLoading::bmpCompletenessWithHostileHeaders() {
    QFETCH(qint32, width);
    QFETCH(qint32, height);
    QFETCH(quint16, bits);
    QFETCH(quint32, dataOffset);
    QFETCH(bool, complete);
    QByteArray bmp = encode(pattern(200, 150), "BMP");
    qToLittleEndian<quint32>(dataOffset, bmp.data() + 10);
    qToLittleEndian<qint32>(width, bmp.data() + 18);
    qToLittleEndian<qint32>(height, bmp.data() + 22);
    qToLittleEndian<quint16>(bits, bmp.data() + 28);
    QCOMPARE(pictureintegrity::bmpComplete(bmp), complete);
}

void TestImagesLoading::pngAcceptedOnlyWhereAsked() {
    const QString png = write(QStringLiteral("picture.bmp"), encode(pattern(10, 10), "PNG"));
    QVERIFY(pictureloader::load(png).isNull());
    QCOMPARE(pictureloader::load(png, Accept::SystemFormatsAndPng).size(), QSize(10, 10));
    QCOMPARE(pictureloader::load(png, Accept::PngOnly).size(), QSize(10, 10));

    const QString bmp = write(QStringLiteral("picture.png"), encode(pattern(10, 10), "BMP"));
    QVERIFY(pictureloader::load(bmp, Accept::PngOnly).isNull());
}

void TestImagesLoading::convertPngHeaderSize() {
    const QByteArray bytes = encode(pattern(640, 480), "PNG");
    QCOMPARE(quint8(bytes.at(18)), quint8(2));
    QCOMPARE(quint8(bytes.at(19)), quint8(128));
    QCOMPARE(quint8(bytes.at(22)), quint8(1));
    QCOMPARE(quint8(bytes.at(23)), quint8(224));

    const std::optional<QImage> converted =
        pngconversion::convertPng(write(QStringLiteral("photo.png"), bytes));
    QVERIFY(converted);
    QCOMPARE(converted->size(), QSize(640, 480));
    QCOMPARE(*converted, pattern(640, 480));
}

void TestImagesLoading::convertPngCompositesOverGrey() {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(200, 10, 20, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 128));

    const std::optional<QImage> converted =
        pngconversion::convertPng(write(QStringLiteral("alpha.png"), encode(image, "PNG")));
    QVERIFY(converted);
    QVERIFY(!converted->hasAlphaChannel());
    QCOMPARE(converted->pixel(0, 0), qRgb(224, 224, 224));
    QCOMPARE(converted->pixel(1, 0), qRgb(200, 10, 20));
    // Half-covering black over the grey: about half the grey.
    QVERIFY(qAbs(qRed(converted->pixel(2, 0)) - 112) <= 1);
}

// Each side in the header holds 16 bits only: 65546 pixels wide reads as 10. The surface
// takes the header's size and the real picture is drawn at the origin, cut at its edge.
void TestImagesLoading::convertPngUsesLow16BitsOfHeader() {
    const QImage wide = pattern(65546, 2);
    const std::optional<QImage> converted =
        pngconversion::convertPng(write(QStringLiteral("wide.png"), encode(wide, "PNG")));
    QVERIFY(converted);
    QCOMPARE(converted->size(), QSize(10, 2));
    QCOMPARE(*converted, wide.copy(0, 0, 10, 2));
}

void TestImagesLoading::convertPngRefuses_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray png = encode(pattern(50, 40), "PNG");
    QTest::newRow("jpeg named .png") << encode(pattern(50, 40), "JPEG");
    QTest::newRow("signature only") << png.left(8);
    QTest::newRow("cut data") << png.left(png.size() - 60);
    QTest::newRow("zero bytes") << QByteArray();
    // The header's size decides the surface: refused before anything is allocated.
    QTest::newRow("header 60000 x 60000") << pngAnnouncing(pattern(4, 4), 60000, 60000);
    QTest::newRow("header just above the limit") << pngAnnouncing(pattern(4, 4), 10001, 10000);
    // 65536 wide reads as 0 wide: nothing to draw on.
    QTest::newRow("header width zero") << encode(pattern(65536, 1), "PNG");
}

void TestImagesLoading::convertPngRefuses() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!pngconversion::convertPng(write(QStringLiteral("logo.png"), bytes)));
}

void TestImagesLoading::cleanup() {
    pictureloader::setRowReaderPixels(pictureloader::defaultRowReaderPixels);
}

void TestImagesLoading::largeBmpKeptAtThreeBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");

    // Every padding a row can need.
    for (int width : {1, 2, 3, 4, 37})
        QTest::addRow("bottom-up, %d wide", width)
            << plainBmp(pattern(width, 23), 40, false) << pattern(width, 23);
    QTest::newRow("top-down") << plainBmp(pattern(37, 23), 40, true) << pattern(37, 23);
    QTest::newRow("108-byte header") << plainBmp(pattern(37, 23), 108, false) << pattern(37, 23);
    QTest::newRow("124-byte header, top-down")
        << plainBmp(pattern(37, 23), 124, true) << pattern(37, 23);
    QTest::newRow("one row") << plainBmp(pattern(300, 1), 40, false) << pattern(300, 1);
    QTest::newRow("one column") << plainBmp(pattern(1, 300), 40, true) << pattern(1, 300);
    QTest::newRow("no resolution") << plainBmp(pattern(37, 23), 40, false, 0) << pattern(37, 23);
    QTest::newRow("300 dpi") << plainBmp(pattern(37, 23), 40, false, 11811) << pattern(37, 23);
    QTest::newRow("Qt's own file") << encode(pattern(200, 150), "BMP") << pattern(200, 150);
    // The fourth byte of a 32-bit pixel is no alpha without an alpha mask.
    for (int infoSize : {40, 108, 124})
        QTest::addRow("32 bits, %d-byte header", infoSize)
            << plainBmp(pattern(37, 23), infoSize, false, 3780, 32) << pattern(37, 23);
    QTest::newRow("32 bits, top-down")
        << plainBmp(pattern(5, 3), 40, true, 3780, 32) << pattern(5, 3);
}

// With the threshold lowered, a moderate picture takes the 3-byte path: the pixels and
// the resolution must be those Qt's reader gives, from a file and from memory alike,
// and the same file below the threshold must still come from Qt.
void TestImagesLoading::largeBmpKeptAtThreeBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    const QString path = write(QStringLiteral("velmOPic"), bytes);
    const QImage byQt = QImage::fromData(bytes, "BMP");
    QVERIFY(!byQt.isNull());
    QCOMPARE(byQt.convertToFormat(QImage::Format_RGB32), expected);

    pictureloader::setRowReaderPixels(0);
    for (const QImage& image : {pictureloader::load(path), pictureloader::decode(bytes)}) {
        QCOMPARE(image.format(), QImage::Format_RGB888);
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), expected);
        QCOMPARE(image.dotsPerMeterX(), byQt.dotsPerMeterX());
        QCOMPARE(image.dotsPerMeterY(), byQt.dotsPerMeterY());
    }
    // Only the bytes of a picture count, not what follows the last row.
    QCOMPARE(pictureloader::load(write(QStringLiteral("longer"), bytes + "tail"))
                 .convertToFormat(QImage::Format_RGB32),
             expected);

    pictureloader::setRowReaderPixels(qint64(expected.width()) * expected.height());
    const QImage below = pictureloader::load(path);
    QCOMPARE(below.format(), byQt.format());
    QCOMPARE(below, byQt);
}

void TestImagesLoading::largeBmpRefusedAsBefore_data() {
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray bmp = plainBmp(pattern(200, 150), 40, false);
    const auto withSides = [&](qint32 width, qint32 height) {
        QByteArray changed = bmp;
        qToLittleEndian<qint32>(width, changed.data() + 18);
        qToLittleEndian<qint32>(height, changed.data() + 22);
        return changed;
    };
    QTest::newRow("one byte short") << bmp.chopped(1);
    QTest::newRow("half the rows") << bmp.left(bmp.size() / 2);
    QTest::newRow("headers only") << bmp.left(54);
    QTest::newRow("one row more than the file holds") << withSides(200, 151);
    QTest::newRow("one row more, top-down") << withSides(200, -151);
    QTest::newRow("10000 x 10000 in a small file") << withSides(10000, 10000);
    QTest::newRow("just over 100 megapixels") << withSides(10000, 10001);
    QTest::newRow("60000 x 60000") << withSides(60000, 60000);
    QTest::newRow("0x7FFFFFFF x 0x7FFFFFFF") << withSides(0x7FFFFFFF, 0x7FFFFFFF);
    QTest::newRow("0x7FFFFFFF wide, one row") << withSides(0x7FFFFFFF, 1);
    QTest::newRow("height -0x7FFFFFFF") << withSides(200, -0x7FFFFFFF);
    QTest::newRow("height INT32_MIN") << withSides(200, INT32_MIN);
    QTest::newRow("width 0") << withSides(0, 150);
    QTest::newRow("negative width") << withSides(-200, 150);
    QTest::newRow("height 0") << withSides(200, 0);
    QByteArray farData = bmp;
    qToLittleEndian<quint32>(0xFFFFFFFF, farData.data() + 10);
    QTest::newRow("data beyond 4 GB") << farData;
    const QByteArray bmp32 = plainBmp(pattern(200, 150), 40, false, 3780, 32);
    QTest::newRow("32 bits, one byte short") << bmp32.chopped(1);
    QByteArray bmp32Sides = bmp32;
    qToLittleEndian<qint32>(10000, bmp32Sides.data() + 18);
    qToLittleEndian<qint32>(10000, bmp32Sides.data() + 22);
    QTest::newRow("32 bits, 10000 x 10000 in a small file") << bmp32Sides;
}

// A 32-bit BMP whose header gives an alpha mask has transparency that Qt's reader keeps;
// the 3-byte reader must leave it to Qt whatever its size.
void TestImagesLoading::alphaBmpLeftToQt() {
    const QByteArray bytes = plainBmp(pattern(37, 23), 108, false, 3780, 32, 0xFF000000);
    const QImage byQt = QImage::fromData(bytes, "BMP");
    QVERIFY(byQt.hasAlphaChannel());
    pictureloader::setRowReaderPixels(0);
    const QImage loaded = pictureloader::load(write(QStringLiteral("alpha"), bytes));
    QCOMPARE(loaded.format(), byQt.format());
    QCOMPARE(loaded, byQt);
}

// Refused on either path, before any pixel memory is taken.
void TestImagesLoading::largeBmpRefusedAsBefore() {
    QFETCH(QByteArray, bytes);
    const QString path = write(QStringLiteral("hostile"), bytes);
    QVERIFY(pictureloader::load(path).isNull());
    QVERIFY(pictureloader::decode(bytes).isNull());
    pictureloader::setRowReaderPixels(0);
    QVERIFY(pictureloader::load(path).isNull());
    QVERIFY(pictureloader::decode(bytes).isNull());
}

namespace {

// A picture of 16 bits a channel whose low bytes vary too, with transparency that
// varies when the format has it.
QImage deepPicture(QImage::Format format, int width, int height) {
    QImage image(width, height, QImage::Format_RGBA64);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y,
                                QColor::fromRgba64(quint16(x * 2311 + y * 7), quint16(y * 4099),
                                                   quint16((x + y) * 977),
                                                   quint16(65535 - (x * 613 + y * 89) % 60000)));
    return image.convertToFormat(format);
}

// Left half green, right half blue, as 8 or 16 bits a channel.
QImage halves(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image.convertToFormat(format);
}

} // namespace

void TestImagesLoading::sixteenBitPngReadAtEightBits_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("RGBA, transparency") << int(QImage::Format_RGBA64) << true;
    QTest::newRow("RGB, opaque") << int(QImage::Format_RGBX64) << false;
    QTest::newRow("grey") << int(QImage::Format_Grayscale16) << false;
}

// A PNG of 16 bits a channel comes at 8, never at Qt's 8 bytes a pixel: each pixel is
// the 8-bit conversion's within one step of 255.
void TestImagesLoading::sixteenBitPngReadAtEightBits() {
    QFETCH(int, format);
    QFETCH(bool, transparent);
    const QImage deep = deepPicture(QImage::Format(format), 61, 37);
    const QByteArray bytes = encode(deep, "PNG");
    QCOMPARE(int(static_cast<uchar>(bytes.at(24))), 16); // the file's bit depth
    const QString path = write(QStringLiteral("deep.png"), bytes);

    const QImage loaded = pictureloader::load(path, Accept::PngOnly);
    QCOMPARE(loaded.format(), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QCOMPARE(loaded.size(), deep.size());
    const QImage expected = deep.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x) {
            const QRgb got = loaded.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            const int most = std::max(
                {std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                 std::abs(qBlue(got) - qBlue(want)), std::abs(qAlpha(got) - qAlpha(want))});
            QVERIFY2(most <= 1, qPrintable(QStringLiteral("%1,%2: %3 for %4")
                                               .arg(x)
                                               .arg(y)
                                               .arg(got, 8, 16)
                                               .arg(want, 8, 16)));
        }
    // Cut short, it is no picture.
    QVERIFY(pictureloader::load(write(QStringLiteral("cut.png"), bytes.left(bytes.size() / 2)),
                                Accept::PngOnly)
                .isNull());
}

void TestImagesLoading::coveringSize_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("cover");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("no cover") << QSize(6000, 4000) << QSize() << QSize(6000, 4000);
    QTest::newRow("smaller than cover")
        << QSize(1075, 650) << QSize(2150, 1300) << QSize(1075, 650);
    QTest::newRow("one side within cover")
        << QSize(3000, 1000) << QSize(2150, 1300) << QSize(3000, 1000);
    QTest::newRow("same shape") << QSize(4300, 2600) << QSize(2150, 1300) << QSize(2150, 1300);
    QTest::newRow("wider, height binds")
        << QSize(6000, 4000) << QSize(2150, 1300) << QSize(2150, 1434);
    QTest::newRow("taller, width binds")
        << QSize(4000, 6000) << QSize(2150, 1300) << QSize(2150, 3225);
    QTest::newRow("rounded up to cover")
        << QSize(3001, 3001) << QSize(1000, 999) << QSize(1000, 1000);
}

// The smallest size that still covers, in the picture's own proportions.
void TestImagesLoading::coveringSize() {
    QFETCH(QSize, picture);
    QFETCH(QSize, cover);
    QFETCH(QSize, expected);
    QCOMPARE(pictureloader::coveringSize(picture, cover), expected);
}

void TestImagesLoading::readScaledToCover_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("pixels");
    QTest::newRow("PNG") << QByteArray("PNG") << int(QImage::Format_RGB32);
    QTest::newRow("PNG, 16 bits") << QByteArray("PNG") << int(QImage::Format_RGBX64);
    QTest::newRow("PNG, 16 bits, transparency") << QByteArray("PNG") << int(QImage::Format_RGBA64);
    QTest::newRow("JPEG") << QByteArray("JPEG") << int(QImage::Format_RGB32);
    QTest::newRow("BMP") << QByteArray("BMP") << int(QImage::Format_RGB32);
}

// A picture read to cover a smaller size comes at that size, at 8 bits a channel, with
// its content in place; one that is not larger comes as it is.
void TestImagesLoading::readScaledToCover() {
    QFETCH(QByteArray, format);
    QFETCH(int, pixels);
    const QImage picture = halves(600, 400, QImage::Format(pixels));
    const QString path = write(QStringLiteral("halves"), encode(picture, format.constData()));

    const QImage scaled = pictureloader::load(path, Accept::SystemFormatsAndPng,
                                              pictureloader::Pixels::Compact, QSize(100, 50));
    QCOMPARE(scaled.size(), QSize(100, 67));
    QCOMPARE(scaled.depth(), 32);
    const auto near = [](const QColor& got, const QColor& want) {
        return std::abs(got.red() - want.red()) <= 12 &&
               std::abs(got.green() - want.green()) <= 12 &&
               std::abs(got.blue() - want.blue()) <= 12 && got.alpha() == 255;
    };
    QVERIFY2(near(scaled.pixelColor(20, 33), Qt::green),
             qPrintable(scaled.pixelColor(20, 33).name()));
    QVERIFY2(near(scaled.pixelColor(80, 33), Qt::blue),
             qPrintable(scaled.pixelColor(80, 33).name()));

    const QImage whole = pictureloader::load(path, Accept::SystemFormatsAndPng);
    QCOMPARE(pictureloader::load(path, Accept::SystemFormatsAndPng, pictureloader::Pixels::Compact,
                                 QSize(600, 300)),
             whole);
    QCOMPARE(whole.size(), picture.size());
}

VELMO_TEST_MAIN(TestImagesLoading)
#include "tst_images_loading.moc"
