#include "PictureIntake.h"

#include "PictureFiles.h"
#include "PictureMasters.h"
#include "PictureTransforms.h"
#include "PngConversion.h"

#include <QFile>

#include <algorithm>

PictureIntake::PictureIntake(QString userFolder)
    : m_userFolder(std::move(userFolder)) {}

const QStringList& PictureIntake::acceptedEndings() {
    static const QStringList endings = {
        QStringLiteral(".bmp"), QStringLiteral(".BMP"),  QStringLiteral(".jpg"),
        QStringLiteral(".JPG"), QStringLiteral(".jpeg"), QStringLiteral(".JPEG"),
        QStringLiteral(".gif"), QStringLiteral(".GIF"),  QStringLiteral(".png"),
        QStringLiteral(".PNG"), QStringLiteral(".ico"),  QStringLiteral(".ICO")};
    return endings;
}

bool PictureIntake::hasAcceptedEnding(const QString& path) {
    const QStringList& endings = acceptedEndings();
    return std::any_of(endings.cbegin(), endings.cend(), [&](const QString& ending) {
        return path.endsWith(ending, Qt::CaseSensitive);
    });
}

bool PictureIntake::isPngName(const QString& path) {
    return path.right(4).toLower() == QStringLiteral(".png");
}

QString PictureIntake::filterWithPng() {
    return QStringLiteral(
        "ピクチャ (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG *.gif *.GIF *.ico *.ICO)");
}

QString PictureIntake::filterWithoutPng() {
    return QStringLiteral(
        "ピクチャ (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF *.ico *.ICO)");
}

QString PictureIntake::refusalMessage(const QString& caption) {
    return caption + QStringLiteral(" では読み込めないファイルです");
}

PictureIntake::Result PictureIntake::takeOnePoint(const QString& path) const {
    return take(path, isPngName(path), picturefiles::onePointName(), true);
}

PictureIntake::Result PictureIntake::takeBackground(const QString& path, PngStep png) const {
    return take(path, png == PngStep::Convert && isPngName(path), picturefiles::backgroundName(),
                false);
}

std::optional<PictureIntake::Saved> PictureIntake::saveOnePoint(const QImage& picture) const {
    return writeOnePoint(picture, true, workingPath(picturefiles::onePointName()));
}

std::optional<PictureIntake::Saved>
PictureIntake::writeOnePoint(const QImage& picture, bool keepTransparency, const QString& target) {
    const bool transparent = pngconversion::hasTransparency(picture);
    const bool master = transparent && keepTransparency;
    const QImage copy =
        transparent ? picturetransforms::flattened(picture, master ? pngconversion::surfaceColour()
                                                                   : QColor(Qt::white))
                    : picture;
    if (!picturefiles::saveBmp(copy, target))
        return std::nullopt;
    // A master that cannot be written leaves the working copy alone, as without one.
    const bool recorded = picturemasters::record(target, master ? picture : QImage(), false);
    return Saved{target, master && !recorded};
}

QString PictureIntake::workingPath(const QString& name) const {
    return picturefiles::workingPath(m_userFolder, name);
}

PictureIntake::Result PictureIntake::take(const QString& path, bool convertPng,
                                          const QString& targetName, bool keepTransparency) const {
    if (path.isEmpty())
        return {};
    const QString target = workingPath(targetName);
    QImage picture;
    QImage master;
    if (convertPng) {
        // An old conversion must not stand in for a failed new one.
        const QString pngTmp = workingPath(picturefiles::pngTmpName());
        QFile::remove(pngTmp);
        const std::optional<QImage> converted =
            pngconversion::convertPng(path, keepTransparency ? &master : nullptr);
        if (!converted)
            return {Outcome::Refused, {}, {}, {}};
        // "pngtmp" and its copy are the same bytes, each written a band of rows at a
        // time: encoding twice costs less than a buffer of the file's size.
        if (!picturefiles::saveBmp(*converted, pngTmp) ||
            !picturefiles::saveBmp(*converted, target))
            return {};
        // A 24-bit BMP of an opaque picture reads back as exactly these pixels.
        picture = *converted;
    } else if (!picturefiles::copyFile(path, target)) {
        return {};
    }
    // A fresh working copy has no extras but the master it came with; one that cannot be
    // written leaves the picture as the Windows program has it.
    bool transparencyLost = false;
    if (!picturemasters::record(target, master, false)) {
        transparencyLost = !master.isNull();
        master = QImage();
    }
    return {Outcome::Taken, target, std::move(picture), std::move(master), transparencyLost};
}
