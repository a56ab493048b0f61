#include "OnePointLoader.h"

#include "PictureLoader.h"
#include "PicturePath.h"

#include <QFileInfo>

namespace onepointloader {

Result load(const QString& onePointPath, bool boxTicked, const QString& libraryFolder) {
    if (onePointPath.isEmpty())
        return {boxTicked ? Outcome::Vanished : Outcome::Nothing, {}, {}};

    QString path = onePointPath;
    if (!QFileInfo::exists(path)) {
        const std::optional<QString> relocated =
            picturepath::relocateIntoLibrary(path, libraryFolder);
        if (!relocated)
            return {Outcome::Invalid, {}, {}};
        path = *relocated;
        if (!QFileInfo::exists(path))
            return {Outcome::Vanished, {}, {}};
    }

    QImage picture = pictureloader::load(path);
    if (picture.isNull())
        return {Outcome::Invalid, {}, {}};
    return {Outcome::Loaded, path, std::move(picture)};
}

} // namespace onepointloader
