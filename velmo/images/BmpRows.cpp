#include "BmpRows.h"

#include "PictureIntegrity.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace bmprows {

namespace {

std::uint32_t le16(const QByteArray& b, int pos) {
    return std::uint8_t(b[pos]) | (std::uint32_t(std::uint8_t(b[pos + 1])) << 8);
}

std::uint32_t le32(const QByteArray& b, int pos) {
    return le16(b, pos) | (le16(b, pos + 2) << 16);
}

} // namespace

std::optional<Layout> layout(const QByteArray& head) {
    if (head.size() < 14 + 40 || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    const std::uint32_t infoSize = le32(head, 14);
    if (infoSize != 40 && infoSize != 108 && infoSize != 124)
        return std::nullopt;
    const qint64 width = qint32(le32(head, 18));
    const qint64 height = qint32(le32(head, 22));
    const std::uint32_t planes = le16(head, 26);
    const std::uint32_t bits = le16(head, 28);
    const std::uint32_t compression = le32(head, 30);
    const qint64 dataOffset = le32(head, 10);
    // Qt takes the fourth byte of a 32-bit pixel as alpha only when a longer info header
    // gives an alpha mask; such a picture is left to it.
    const bool alphaMask = infoSize > 40 && head.size() >= 14 + 56 && le32(head, 66) != 0;
    const bool bitsTaken = bits == 24 || (bits == 32 && !alphaMask);
    // The side is kept within int, so that -height and every product below stay in range.
    if (planes != 1 || !bitsTaken || compression != 0 || width <= 0 || height == 0 ||
        height == std::numeric_limits<qint32>::min() || dataOffset < 14 + qint64(infoSize))
        return std::nullopt;
    Layout l;
    l.width = int(width);
    l.height = int(height < 0 ? -height : height);
    l.topDown = height < 0;
    l.dataOffset = dataOffset;
    l.bitsPerPixel = int(bits);
    l.stride = (width * bits + 31) / 32 * 4;
    l.dotsPerMeterX = qint32(le32(head, 38));
    l.dotsPerMeterY = qint32(le32(head, 42));
    return l;
}

bool complete(const Layout& l, qint64 fileSize) {
    return pictureintegrity::bmpRowsFit(l.dataOffset, l.width, l.height, l.bitsPerPixel, fileSize);
}

QImage read(QIODevice& device, const Layout& l) {
    QImage image(l.width, l.height, QImage::Format_RGB888);
    if (image.isNull() || !device.seek(l.dataOffset))
        return {};
    image.setDotsPerMeterX(l.dotsPerMeterX);
    image.setDotsPerMeterY(l.dotsPerMeterY);
    const int bytesPerPixel = l.bitsPerPixel / 8;
    const qint64 pixelBytes = qint64(l.width) * bytesPerPixel;
    // A 24-bit row has the image's own padded length and is read in place; a 32-bit one
    // goes through one row of its own length.
    const bool inPlace = bytesPerPixel == 3 && image.bytesPerLine() == l.stride;
    if (bytesPerPixel == 3 && !inPlace)
        return {};
    QByteArray row;
    if (!inPlace) {
        row.resize(l.stride);
        if (row.size() != l.stride)
            return {};
    }
    for (int i = 0; i < l.height; ++i) {
        const int y = l.topDown ? i : l.height - 1 - i;
        auto* line = image.scanLine(y);
        auto* source = inPlace ? line : reinterpret_cast<uchar*>(row.data());
        // The last row in the file may end without its padding.
        const qint64 wanted = i + 1 < l.height ? l.stride : pixelBytes;
        if (device.read(reinterpret_cast<char*>(source), wanted) != wanted)
            return {};
        for (qint64 x = 0, to = 0; x < pixelBytes; x += bytesPerPixel, to += 3) {
            const uchar blue = source[x];
            line[to] = source[x + 2];
            line[to + 1] = source[x + 1];
            line[to + 2] = blue;
        }
    }
    return image;
}

} // namespace bmprows
