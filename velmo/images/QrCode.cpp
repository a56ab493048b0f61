#include "QrCode.h"

#include "ImageScale.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

struct InputFree {
    void operator()(QRinput* input) const { QRinput_free(input); }
};

constexpr unsigned int utf8Eci = 26;

} // namespace

std::optional<QrCode> QrCode::encode(const QByteArray& payload) {
    // Version 40 at level M holds 2331 bytes; asking for more only costs libqrencode time.
    constexpr int maxBytes = 2331;
    if (payload.isEmpty() || payload.size() > maxBytes)
        return std::nullopt;
    // Readers guess the character set of bytes without a designator, and short Japanese
    // UTF-8 is often taken for Shift_JIS; ECI 26 says UTF-8. ASCII needs none.
    const bool ascii = std::all_of(payload.begin(), payload.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::unique_ptr<QRinput, InputFree> input(QRinput_new2(0, QR_ECLEVEL_M));
    if (!input || (!ascii && QRinput_appendECIheader(input.get(), utf8Eci) != 0) ||
        QRinput_append(input.get(), QR_MODE_8, int(payload.size()),
                       reinterpret_cast<const unsigned char*>(payload.constData())) != 0)
        return std::nullopt;
    const std::unique_ptr<QRcode, QrFree> code(QRcode_encodeInput(input.get()));
    if (!code || code->width < 21 || code->width > 177)
        return std::nullopt;
    QrCode symbol;
    symbol.m_version = code->version;
    symbol.m_modules = code->width;
    const qsizetype count = qsizetype(code->width) * code->width;
    symbol.m_dark.resize(count);
    // The lowest bit of each libqrencode byte says dark; the others describe its role.
    for (qsizetype i = 0; i < count; ++i)
        symbol.m_dark[i] = char(code->data[i] & 1);
    return symbol;
}

bool QrCode::isDark(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_modules || y >= m_modules)
        return false;
    return m_dark.at(qsizetype(y) * m_modules + x) != 0;
}

QImage QrCode::picture(int pixelsPerModule) const {
    const int k = std::clamp(pixelsPerModule, 1, maxPixelsPerModule);
    const int side = sideModules() * k;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < m_modules; ++y) {
        for (int x = 0; x < m_modules; ++x) {
            if (!isDark(x, y))
                continue;
            const int left = (x + quietZone) * k;
            const int top = (y + quietZone) * k;
            for (int row = top; row < top + k; ++row) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row));
                std::fill(line + left, line + left + k, black);
            }
        }
    }
    return image;
}

QrCode::Fit QrCode::fit(int sideModules, double targetMm, double mmPerPixel) {
    const auto search = [&](bool warningFree) {
        Fit best;
        double bestError = -1;
        for (int k = 1; k <= maxPixelsPerModule; ++k) {
            for (int index = 0; index < imagescale::entryCount; ++index) {
                if (warningFree && !imagescale::hidesWarning(index))
                    continue;
                const double scale = imagescale::entryValue(index);
                const double size = sideModules * k * mmPerPixel * scale;
                const double error = std::abs(size - targetMm);
                // Among equal fits the one nearer scale 1.0 keeps the picture on screen
                // crisper.
                const bool nearerOne =
                    std::abs(scale - 1.0) < std::abs(imagescale::entryValue(best.scaleIndex) - 1.0);
                if (bestError < 0 || error < bestError - 1e-9 ||
                    (std::abs(error - bestError) <= 1e-9 && nearerOne)) {
                    best = {k, index, size};
                    bestError = error;
                }
            }
        }
        return best;
    };
    // A large symbol wanted small may need a scale below 0.7, at the price of the warning.
    const Fit quiet = search(true);
    if (std::abs(quiet.sizeMm - targetMm) <= 0.05 * targetMm)
        return quiet;
    const Fit any = search(false);
    return std::abs(any.sizeMm - targetMm) < std::abs(quiet.sizeMm - targetMm) ? any : quiet;
}
