#include "PngRows.h"

#include <QIODevice>
#include <QtEndian>

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace pngrows {

namespace {

constexpr char signature[] = {char(137), 'P', 'N', 'G', '\r', '\n', char(26), '\n'};

void readFromDevice(png_structp png, png_bytep data, png_size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "cut short");
}

void quietWarning(png_structp, png_const_charp) {}

// Sums of a band of rows over each output pixel: colour weighted by alpha, so that a
// transparent pixel's colour does not bleed into its neighbours, alpha and the count.
class Averager {
public:
    Averager(int sourceWidth, int width)
        : m_sourceWidth(sourceWidth)
        , m_width(width)
        , m_sums(size_t(width) * 5) {}

    // One source row of BGRA pixels. Source pixel x goes to output pixel x * width /
    // sourceWidth, stepped along rather than kept in a table as wide as the source.
    void add(const uchar* row) {
        qint64 next = m_sourceWidth;
        size_t out = 0;
        for (qint64 x = 0; x < m_sourceWidth; ++x) {
            while (x * m_width >= next) {
                ++out;
                next += m_sourceWidth;
            }
            const uchar* p = row + x * 4;
            quint64* s = &m_sums[out * 5];
            const quint64 a = p[3];
            s[0] += p[0] * a;
            s[1] += p[1] * a;
            s[2] += p[2] * a;
            s[3] += a;
            s[4] += 1;
        }
    }

    // Writes the band's averages to an output row and starts the next band.
    void flush(QRgb* out) {
        for (size_t x = 0; x < size_t(m_width); ++x) {
            quint64* s = &m_sums[x * 5];
            const quint64 a = s[3];
            const auto colour = [&](quint64 sum) { return a ? int((sum + a / 2) / a) : 0; };
            const int alpha = s[4] ? int((a + s[4] / 2) / s[4]) : 0;
            out[x] = qRgba(colour(s[2]), colour(s[1]), colour(s[0]), alpha);
            std::memset(s, 0, 5 * sizeof(quint64));
        }
    }

private:
    qint64 m_sourceWidth;
    qint64 m_width;
    std::vector<quint64> m_sums;
};

// What a read keeps across libpng's long jump: nothing here may be made or destroyed
// between the jump's set-up and the end of the read.
struct Reading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QImage image;
    QImage whole;
    std::vector<uchar> row;
    std::vector<png_bytep> rows;
    std::unique_ptr<Averager> averager;
};

// The steps that may jump back on an error; false when they did.
bool decode(Reading& r, QIODevice& device, const QSize& wanted, qint64 maxPixels) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, &device, readFromDevice);
    png_read_info(r.png, r.info);
    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    if (width == 0 || height == 0 || qint64(width) * height > maxPixels)
        return false;
    const int colourType = png_get_color_type(r.png, r.info);
    const bool alpha =
        (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_bgr(r.png);
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(width) * 4)
        return false;

    const QSize full{int(width), int(height)};
    const QSize size = wanted.isValid() && !wanted.isEmpty() ? wanted.boundedTo(full) : full;
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (passes > 1) {
        // Every pass touches every band of rows: the picture is held whole, at 8 bits.
        r.whole = QImage(full, format);
        if (r.whole.isNull())
            return false;
        r.rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            r.rows[y] = r.whole.scanLine(int(y));
        png_read_image(r.png, r.rows.data());
        r.image = size == full
                      ? r.whole
                      : r.whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return !r.image.isNull();
    }
    r.image = QImage(size, format);
    if (r.image.isNull())
        return false;
    if (size == full) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(r.png, r.image.scanLine(int(y)), nullptr);
        return true;
    }
    r.row.resize(size_t(width) * 4);
    r.averager = std::make_unique<Averager>(int(width), size.width());
    int band = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(r.png, r.row.data(), nullptr);
        r.averager->add(r.row.data());
        const int next = y + 1 < height ? int(qint64(y + 1) * size.height() / height) : -1;
        if (next != band) {
            r.averager->flush(reinterpret_cast<QRgb*>(r.image.scanLine(band)));
            band = next;
        }
    }
    return true;
}

} // namespace

std::optional<Header> header(const QByteArray& head) {
    if (head.size() < headBytes || !head.startsWith(QByteArrayView(signature, sizeof signature)) ||
        head.mid(12, 4) != "IHDR")
        return std::nullopt;
    const auto* d = reinterpret_cast<const uchar*>(head.constData());
    const quint32 width = qFromBigEndian<quint32>(d + 16);
    const quint32 height = qFromBigEndian<quint32>(d + 20);
    if (width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return std::nullopt;
    return Header{QSize(int(width), int(height)), d[24], d[28] != 0};
}

QImage read(QIODevice& device, const QSize& size, qint64 maxPixels) {
    Reading r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!r.png)
        return {};
    r.info = png_create_info_struct(r.png);
    const bool decoded = r.info && decode(r, device, size, maxPixels);
    png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
    return decoded ? std::move(r.image) : QImage();
}

} // namespace pngrows
