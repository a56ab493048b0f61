#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

// A picture whose every pixel differs from its neighbours, so a shift, a cut or a turn
// shows in the pixels.
inline QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 & 255, y * 13 & 255, (x + y) * 5 & 255));
    return image;
}

// A 40 x 30 logo: a red block in the middle of a transparent field.
inline QImage transparentLogo() {
    QImage logo(40, 30, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 30; ++x)
            logo.setPixel(x, y, qRgb(200, 0, 0));
    return logo;
}

// A picture in a file format, as its bytes.
inline QByteArray encode(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}
