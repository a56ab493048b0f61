#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// A QR code symbol made by libqrencode from a payload's bytes, and its picture: black
// modules on white, each a square of whole pixels, inside a white quiet zone four
// modules wide, so that a reader finds the symbol on any card background.
class QrCode {
public:
    static constexpr int quietZone = 4;
    // Keeps a picture of the largest symbol (177 modules) within 3000 pixels a side.
    static constexpr int maxPixelsPerModule = 16;

    // The bytes in byte mode at error correction level M, in the smallest version that
    // holds them; bytes beyond ASCII are marked as UTF-8 (ECI 26). Nothing when no
    // version holds them (about 2331 bytes) or the payload is empty.
    static std::optional<QrCode> encode(const QByteArray& payload);

    int version() const { return m_version; }
    // Modules a side, without the quiet zone.
    int modules() const { return m_modules; }
    // Modules a side with the quiet zone on both sides.
    int sideModules() const { return m_modules + 2 * quietZone; }
    bool isDark(int x, int y) const;

    // The symbol with its quiet zone, pixelsPerModule (clamped to 1 ..
    // maxPixelsPerModule) pixels a module, as opaque RGB32.
    QImage picture(int pixelsPerModule) const;

    // How to make a symbol of sideModules come out at about targetMm on the card: the
    // one-point image's size is its pixels at the screen's resolution times the chosen
    // scale, so the whole pixels a module and the scale that come nearest, with a scale
    // between 0.7 and 1.3 (no scale warning) unless none of those comes within 5%.
    struct Fit {
        int pixelsPerModule = 1;
        int scaleIndex = 0;
        double sizeMm = 0;
    };
    static Fit fit(int sideModules, double targetMm, double mmPerPixel);

private:
    QrCode() = default;

    int m_version = 0;
    int m_modules = 0;
    QByteArray m_dark; // one byte a module, row by row: nonzero is dark
};
