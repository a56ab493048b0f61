#include "CmykTransform.h"

#include "Folders.h"
#include "SafeFiles.h"

#include <QFile>

#include <lcms2.h>

#include <algorithm>
#include <climits>

struct CmykTransform::Transforms {
    cmsHTRANSFORM exact = nullptr; // doubles, for the colours of the page
    cmsHTRANSFORM bytes = nullptr; // 8 bits a channel, for pictures

    ~Transforms() {
        if (exact)
            cmsDeleteTransform(exact);
        if (bytes)
            cmsDeleteTransform(bytes);
    }
};

QString CmykTransform::profilePath() {
    return folders::programFolder() + QStringLiteral("/velmo-fogra39.icc");
}

std::unique_ptr<CmykTransform> CmykTransform::load(const QString& path) {
    QFile file;
    if (safefiles::openRegular(file, path) != safefiles::ReadOpen::Opened ||
        file.size() > maxProfileBytes)
        return nullptr;
    // A file that grew since its size was asked is cut past the limit, and then refused.
    const QByteArray profile = file.read(maxProfileBytes + 1);
    if (profile.size() > maxProfileBytes)
        return nullptr;
    return fromProfile(profile);
}

std::unique_ptr<CmykTransform> CmykTransform::fromProfile(const QByteArray& profile) {
    if (profile.isEmpty() || profile.size() > maxProfileBytes)
        return nullptr;
    const cmsHPROFILE cmyk =
        cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    if (!cmyk)
        return nullptr;
    const cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    auto transforms = std::make_unique<Transforms>();
    if (srgb && cmsGetColorSpace(cmyk) == cmsSigCmykData &&
        cmsGetDeviceClass(cmyk) == cmsSigOutputClass) {
        const cmsUInt32Number flags = cmsFLAGS_BLACKPOINTCOMPENSATION;
        transforms->exact = cmsCreateTransform(srgb, TYPE_RGB_DBL, cmyk, TYPE_CMYK_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, flags);
        transforms->bytes = cmsCreateTransform(srgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8,
                                               INTENT_RELATIVE_COLORIMETRIC, flags);
    }
    if (srgb)
        cmsCloseProfile(srgb);
    cmsCloseProfile(cmyk);
    if (!transforms->exact || !transforms->bytes)
        return nullptr;
    return std::unique_ptr<CmykTransform>(new CmykTransform(profile, std::move(transforms)));
}

CmykTransform::CmykTransform(QByteArray profile, std::unique_ptr<Transforms> transforms)
    : m_profile(std::move(profile))
    , m_transforms(std::move(transforms)) {}

CmykTransform::~CmykTransform() = default;

std::array<double, 4> CmykTransform::colour(double r, double g, double b) const {
    const double rgb[3] = {std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0),
                           std::clamp(b, 0.0, 1.0)};
    double ink[4] = {};
    cmsDoTransform(m_transforms->exact, rgb, ink, 1);
    std::array<double, 4> result;
    for (int i = 0; i < 4; ++i) {
        // lcms gives ink in percent. Less than half a step of 8 bits is no ink: white paper
        // stays unprinted rather than getting a trace of every plate.
        const double v = std::clamp(ink[i] / 100, 0.0, 1.0);
        result[size_t(i)] = v < 0.5 / 255 ? 0 : v;
    }
    return result;
}

void CmykTransform::pixels(const unsigned char* rgb, unsigned char* cmyk, std::size_t count) const {
    // lcms counts pixels in 32 bits.
    constexpr std::size_t chunk = UINT_MAX / 4;
    while (count > 0) {
        const std::size_t n = std::min(count, chunk);
        cmsDoTransform(m_transforms->bytes, rgb, cmyk, cmsUInt32Number(n));
        rgb += n * 3;
        cmyk += n * 4;
        count -= n;
    }
}
