#include "OnePointFiles.h"

#include "CardDesign.h"
#include "PictureIntake.h"
#include "PictureMasters.h"

#include <QFileInfo>

#include <algorithm>

void OnePointFiles::note(const QString& path, const QImage& picture) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.stamp.path == path; });
    const FileStamp stamp = FileStamp::of(path);
    if (stamp.size < 0 || picture.isNull())
        return;
    if (m_entries.size() == kept)
        m_entries.erase(m_entries.begin());
    m_entries.push_back({stamp, picture.cacheKey()});
}

bool OnePointFiles::holds(const QString& path, const QImage& picture) const {
    if (path.isEmpty() || picture.isNull())
        return false;
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& e) { return e.stamp.path == path; });
    return entry != m_entries.end() && entry->pictureKey == picture.cacheKey() &&
           FileStamp::of(path) == entry->stamp;
}

OnePointFiles::Outcome OnePointFiles::writeTo(const CardDesign& design, const QString& target) {
    const QString& source = design.onePointPath();
    const QImage& picture = design.onePointPicture();
    if (picture.isNull()) {
        // Nothing was read from the file: it is all there is of the picture.
        if (!QFileInfo(source).isFile())
            return Outcome::NoPicture;
        return source == target || picturemasters::copyWithExtras(source, target) ? Outcome::Written
                                                                                  : Outcome::Failed;
    }
    if (holds(source, picture)) {
        if (source == target)
            return Outcome::Written;
        if (!picturemasters::copyWithExtras(source, target))
            return Outcome::Failed;
    } else {
        // A transparent picture whose master cannot be written would come back flattened.
        const std::optional<PictureIntake::Saved> saved =
            PictureIntake::writeOnePoint(picture, design.onePointKeepsTransparency(), target);
        if (!saved || saved->transparencyLost)
            return Outcome::Failed;
    }
    note(target, picture);
    return Outcome::Written;
}
