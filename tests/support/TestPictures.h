#pragma once

#include <QImage>

// A picture whose every pixel differs from its neighbours, so a shift, a cut or a turn
// shows in the pixels.
inline QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 & 255, y * 13 & 255, (x + y) * 5 & 255));
    return image;
}
