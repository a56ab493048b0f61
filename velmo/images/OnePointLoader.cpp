#include "OnePointLoader.h"

#include "PictureLoader.h"
#include "PictureMasters.h"
#include "PicturePath.h"

#include <QFileInfo>

namespace onepointloader {

Result load(const QString& onePointPath, bool boxTicked, const QString& libraryFolder) {
    if (onePointPath.isEmpty())
        return {boxTicked ? Outcome::Vanished : Outcome::Nothing, {}, {}, false, std::nullopt};

    QString path = onePointPath;
    if (!QFileInfo::exists(path)) {
        const std::optional<QString> relocated =
            picturepath::relocateIntoLibrary(path, libraryFolder);
        if (!relocated)
            return {Outcome::Invalid, {}, {}, false, std::nullopt};
        path = *relocated;
        if (!QFileInfo::exists(path))
            return {Outcome::Vanished, {}, {}, false, std::nullopt};
    }

    // The record holds only for the bytes it was made for, so the master is the file's
    // own picture with its transparency, and a QR origin is the code's in the file.
    picturemasters::Extras extras = picturemasters::read(path);
    if (!extras.master.isNull() && extras.master.hasAlphaChannel())
        return {Outcome::Loaded, path, std::move(extras.master), true, std::move(extras.qr)};

    QImage picture = pictureloader::load(path);
    if (picture.isNull())
        return {Outcome::Invalid, {}, {}, false, std::nullopt};
    return {Outcome::Loaded, path, std::move(picture), false, std::move(extras.qr)};
}

} // namespace onepointloader
