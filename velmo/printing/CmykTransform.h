#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <memory>

// sRGB into the print shop's CMYK: the FOGRA39 output profile installed beside the
// programs (data/velmo-fogra39.icc), through lcms2. Relative colorimetric with black point
// compensation: a colour the press can print keeps its measured value (a company colour
// stays that colour, which perceptual would shift to make room for colours the card does
// not have), one it cannot is moved to the nearest it can, and the darkest RGB maps onto the
// press's darkest black so that shadows keep their steps.
class CmykTransform {
public:
    // No output profile is near this; a larger file is not one.
    static constexpr qint64 maxProfileBytes = 4 << 20;

    // The profile's place beside the programs.
    static QString profilePath();
    // Null when the file cannot be read or is no CMYK output profile.
    static std::unique_ptr<CmykTransform> load(const QString& path = profilePath());
    static std::unique_ptr<CmykTransform> fromProfile(const QByteArray& profile);
    ~CmykTransform();

    // r, g, b from 0 to 1; c, m, y, k from 0 to 1.
    std::array<double, 4> colour(double r, double g, double b) const;
    // count pixels of 3 bytes (R G B) into 4 (C M Y K).
    void pixels(const unsigned char* rgb, unsigned char* cmyk, std::size_t count) const;
    // The profile's bytes, for the file's output intent.
    const QByteArray& profile() const { return m_profile; }

private:
    struct Transforms;
    CmykTransform(QByteArray profile, std::unique_ptr<Transforms> transforms);

    QByteArray m_profile;
    std::unique_ptr<Transforms> m_transforms;
};
