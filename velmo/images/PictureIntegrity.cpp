#include "PictureIntegrity.h"

#include <cstdint>
#include <cstring>

namespace pictureintegrity {

namespace {

// Bounds-checked little reader over the file's bytes.
class Bytes {
public:
    explicit Bytes(const QByteArray& bytes)
        : m_data(reinterpret_cast<const std::uint8_t*>(bytes.constData()))
        , m_size(bytes.size()) {}

    qint64 size() const { return m_size; }
    // Written so that no sum can overflow, whatever a header claims.
    bool has(qint64 pos, qint64 count) const {
        return pos >= 0 && count >= 0 && pos <= m_size && count <= m_size - pos;
    }
    std::uint8_t at(qint64 pos) const { return m_data[pos]; }
    const std::uint8_t* data() const { return m_data; }
    std::uint32_t be16(qint64 pos) const {
        return (std::uint32_t(m_data[pos]) << 8) | m_data[pos + 1];
    }
    std::uint32_t le16(qint64 pos) const {
        return m_data[pos] | (std::uint32_t(m_data[pos + 1]) << 8);
    }
    std::uint32_t le32(qint64 pos) const { return le16(pos) | (le16(pos + 2) << 16); }

private:
    const std::uint8_t* m_data;
    qint64 m_size;
};

// GIF data sub-blocks from pos: returns the position after the terminating empty block,
// or -1 when the file ends first.
qint64 skipSubBlocks(const Bytes& b, qint64 pos) {
    while (b.has(pos, 1)) {
        const int length = b.at(pos);
        pos += 1 + length;
        if (length == 0)
            return pos;
    }
    return -1;
}

// The first marker in entropy-coded data from pos: 0xFF followed by neither a stuffed
// zero nor a restart marker. Returns its position or -1.
qint64 nextMarkerAfterScan(const Bytes& b, qint64 pos) {
    while (pos + 1 < b.size()) {
        const void* ff = std::memchr(b.data() + pos, 0xFF, size_t(b.size() - pos - 1));
        if (!ff)
            return -1;
        pos = static_cast<const std::uint8_t*>(ff) - b.data();
        const std::uint8_t next = b.at(pos + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF)
            ++pos;
        else
            return pos;
    }
    return -1;
}

} // namespace

bool isComplete(const QByteArray& format, const QByteArray& bytes) {
    if (format == "jpeg")
        return jpegComplete(bytes);
    if (format == "gif")
        return gifComplete(bytes);
    if (format == "bmp")
        return bmpComplete(bytes);
    return true;
}

bool jpegComplete(const QByteArray& bytes) {
    const Bytes b(bytes);
    if (!b.has(0, 2) || b.at(0) != 0xFF || b.at(1) != 0xD8)
        return false;
    qint64 pos = 2;
    while (b.has(pos, 2)) {
        // Stray bytes between segments are skipped as the decoder skips them.
        if (b.at(pos) != 0xFF) {
            ++pos;
            continue;
        }
        while (b.has(pos, 1) && b.at(pos) == 0xFF)
            ++pos;
        if (!b.has(pos, 1))
            return false;
        const std::uint8_t marker = b.at(pos++);
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (!b.has(pos, 2))
            return false;
        const qint64 length = b.be16(pos);
        if (length < 2 || !b.has(pos, length))
            return false;
        pos += length;
        if (marker == 0xDA) {
            pos = nextMarkerAfterScan(b, pos);
            if (pos < 0)
                return false;
        }
    }
    return false;
}

bool gifComplete(const QByteArray& bytes) {
    const Bytes b(bytes);
    if (!b.has(0, 13) || (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a")))
        return false;
    qint64 pos = 13;
    if (const int flags = b.at(10); flags & 0x80)
        pos += qint64(3) * (2 << (flags & 7));
    while (b.has(pos, 1)) {
        switch (b.at(pos)) {
        case 0x21: // extension: label, then sub-blocks
            pos = skipSubBlocks(b, pos + 2);
            if (pos < 0)
                return false;
            break;
        case 0x2C: { // image descriptor, optional colour table, code size, data
            if (!b.has(pos, 10))
                return false;
            const int flags = b.at(pos + 9);
            pos += 10;
            if (flags & 0x80)
                pos += qint64(3) * (2 << (flags & 7));
            // Codes start one bit wider than the pixels, which have at most 8 bits.
            if (!b.has(pos, 1) || b.at(pos) < 1 || b.at(pos) > 8)
                return false;
            return skipSubBlocks(b, pos + 1) >= 0;
        }
        default: // the trailer before any image, or no block at all
            return false;
        }
    }
    return false;
}

bool bmpComplete(const QByteArray& bytes) {
    const Bytes b(bytes);
    if (!b.has(0, 30) || b.at(0) != 'B' || b.at(1) != 'M')
        return false;
    const qint64 dataOffset = b.le32(10);
    const std::uint32_t headerSize = b.le32(14);
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        width = b.le16(18);
        height = b.le16(20);
        bitsPerPixel = int(b.le16(24));
    } else {
        if (!b.has(0, 34))
            return false;
        width = qint32(b.le32(18));
        height = qint32(b.le32(22));
        bitsPerPixel = int(b.le16(28));
        compression = b.le32(30);
    }
    // Run-length and embedded JPEG/PNG data have no fixed length; their readers decide.
    constexpr std::uint32_t plain = 0, bitFields = 3, alphaBitFields = 6;
    if (compression != plain && compression != bitFields && compression != alphaBitFields)
        return true;
    if (width <= 0 || height == 0 || bitsPerPixel <= 0)
        return false;
    return bmpRowsFit(dataOffset, width, height < 0 ? -height : height, bitsPerPixel, b.size());
}

bool bmpRowsFit(qint64 dataOffset, qint64 width, qint64 height, int bitsPerPixel, qint64 fileSize) {
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || dataOffset < 0)
        return false;
    // A row has fewer than 2^47 bits, but the rows together can pass 2^63, so their size
    // is compared by division.
    const qint64 rowBits = width * bitsPerPixel;
    const qint64 stride = (rowBits + 31) / 32 * 4;
    const qint64 lastRow = (rowBits + 7) / 8;
    if (dataOffset > fileSize || lastRow > fileSize - dataOffset)
        return false;
    const qint64 room = fileSize - dataOffset - lastRow;
    return height - 1 <= room / stride;
}

} // namespace pictureintegrity
