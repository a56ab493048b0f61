#include "DesignLoader.h"

#include "CardDesign.h"
#include "CardDocumentReader.h"
#include "DesignExtras.h"
#include "FileStamp.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "PictureMasters.h"
#include "PicturePath.h"

#include <QFile>
#include <QFileInfo>

namespace {

// velmo-print's further places for a one-point file that is not where the document says:
// relocated into the document's folder as if it were the library, then by name in the
// document's companion folder. Empty when neither holds it.
QString besideDocument(const QString& stored, const QString& documentPath) {
    const std::optional<QString> relocated =
        picturepath::relocateIntoLibrary(stored, QFileInfo(documentPath).absolutePath());
    if (relocated && QFileInfo(*relocated).isFile())
        return *relocated;
    const QString inCompanion =
        documentPath + QStringLiteral(".files/") + picturepath::fileName(stored);
    return QFileInfo(inCompanion).isFile() ? inCompanion : QString();
}

// The file the one-point loader looked at: the path itself, or where it relocated it.
// Empty when neither is there.
QString existingFile(const QString& path, const QString& libraryFolder) {
    if (QFileInfo::exists(path))
        return path;
    const std::optional<QString> relocated = picturepath::relocateIntoLibrary(path, libraryFolder);
    return relocated && QFileInfo::exists(*relocated) ? *relocated : QString();
}

// Removes a working copy and what Velmo recorded about it; a link goes itself.
void discardWorkingCopy(const QString& copy) {
    QFile::remove(copy);
    picturemasters::forget(copy);
}

} // namespace

DesignLoader::DesignLoader(Places places)
    : m_places(std::move(places)) {}

DesignLoader::Result DesignLoader::open(CardDesign& design, const QString& documentPath,
                                        const Hooks& hooks) const {
    const CardReading reading = CardDocumentReader::read(documentPath);
    Result result;
    result.outcome = reading.outcome;
    result.errorText = reading.errorText;
    switch (reading.outcome) {
    case CardReading::Outcome::NothingToRead:
    case CardReading::Outcome::CannotOpen:
        return result;
    case CardReading::Outcome::NoFile:
        if (hooks.newCard)
            hooks.newCard();
        else
            design.newCard();
        return result;
    case CardReading::Outcome::Read:
        break;
    }

    // A picture the loader turns away while the box is ticked would be missing from the
    // card; a file that is simply not there is not a refusal.
    // The tick and the end of the reading may both load the same file: the second time
    // the picture already read is put back at the scale now selected, because decoding a
    // large picture again while the first is held would cost its pixels twice.
    QString loadedPath;
    FileStamp loadedStamp;
    const auto load = [&] {
        const QString path = design.onePointPath();
        if (!loadedPath.isEmpty() && path == loadedPath && !design.onePointPicture().isNull() &&
            FileStamp::of(path) == loadedStamp) {
            const QImage picture = design.onePointPicture();
            design.setOnePointPicture(path, picture, design.onePointKeepsTransparency(),
                                      design.onePointQrOrigin());
            result.onePoint = onepointloader::Outcome::Loaded;
            return;
        }
        const bool ticked = design.onePointTicked();
        QString refusedFile;
        result.onePoint = loadOnePoint(design, documentPath, &refusedFile);
        if (ticked && !refusedFile.isEmpty())
            result.refused.append(refusedFile);
        if (result.onePoint == onepointloader::Outcome::Loaded) {
            loadedPath = design.onePointPath();
            loadedStamp = FileStamp::of(loadedPath);
        }
    };
    const auto ticked = [&] {
        if (!design.onePointPath().isEmpty())
            load();
        else if (hooks.askForOnePoint)
            hooks.askForOnePoint();
        else
            design.setOnePointShown(0);
    };
    // The picture takes the new scale when it is loaded at the end of the reading.
    const auto scale = [&](int index) {
        if (index == design.onePointScaleIndex())
            return;
        design.setOnePointScaleIndex(index);
        if (hooks.scaleChosen)
            hooks.scaleChosen(index);
    };

    result.onePointShown = reading.onePointShown;
    const CardDesign::ReadingFollowUp followUp = design.applyReading(reading, ticked, scale);
    result.displayMessage = followUp.displayMessage;
    if (followUp.loadOnePoint)
        load();

    if (followUp.companionBackground.isEmpty()) {
        clearBackground(design);
    } else if (!showBackground(design, followUp.companionBackground) &&
               !design.backgroundPath().isEmpty()) {
        result.refused.append(followUp.companionBackground);
    }
    // Velmo's own view and options; a document without them is landscape, options off.
    designextras::apply(design, designextras::read(documentPath));
    return result;
}

onepointloader::Outcome DesignLoader::loadOnePoint(CardDesign& design, const QString& documentPath,
                                                   QString* refusedFile) const {
    if (refusedFile)
        refusedFile->clear();
    QString path = design.onePointPath();
    if (m_places.besideDocument && !path.isEmpty() && !QFileInfo(path).isFile()) {
        const QString found = besideDocument(path, documentPath);
        if (!found.isEmpty())
            path = found;
    }
    onepointloader::Result loaded =
        onepointloader::load(path, design.onePointTicked(), m_places.libraryFolder);
    switch (loaded.outcome) {
    case onepointloader::Outcome::Nothing:
        break;
    case onepointloader::Outcome::Vanished:
    case onepointloader::Outcome::Invalid:
        if (refusedFile)
            *refusedFile = existingFile(path, m_places.libraryFolder);
        design.dropOnePoint();
        break;
    case onepointloader::Outcome::Loaded:
        design.setOnePointPicture(loaded.path, loaded.picture, loaded.keepsTransparency,
                                  loaded.qrOrigin);
        break;
    }
    return loaded.outcome;
}

bool DesignLoader::showBackground(CardDesign& design, const QString& file) const {
    QString path = file;
    // The fit flag and the full-resolution master, when Velmo recorded them for exactly
    // this file; a file without them shows as it always has.
    // A fitted picture need be no finer than the card prints.
    const QSize cover = design.background().largestMaster();
    picturemasters::Extras extras = picturemasters::read(file, true, cover);
    if (!m_places.workingFolder.isEmpty()) {
        // The design's own file stays untouched: the card shows, and pastes write into,
        // a working copy.
        const QString copy =
            picturefiles::workingPath(m_places.workingFolder, picturefiles::backgroundName());
        if (QFileInfo(file).size() > pictureloader::maxFileBytes) {
            // Refused below like any picture the loader turns away, without a copy: a
            // sparse file of gigabytes would become gigabytes of real data. The previous
            // design's working copy must not show in its place.
            discardWorkingCopy(copy);
        } else if (!picturemasters::copyWithExtras(file, copy)) {
            // A copy that failed would leave the previous design's working copy behind.
            clearBackground(design);
            return false;
        }
        path = copy;
    }
    design.setBackgroundPath(path);
    // Off first, so the picture is read afresh.
    design.setBackgroundShown(false);
    design.setBackgroundShown(true);
    design.setBackgroundFitted(extras.fit);
    const QImage picture =
        extras.fit && !extras.master.isNull()
            ? std::move(extras.master)
            : pictureloader::load(path, pictureloader::Accept::SystemFormats,
                                  pictureloader::Pixels::Compact, extras.fit ? cover : QSize());
    if (picture.isNull()) {
        // The box never claims a background the card does not show.
        design.setBackgroundShown(false);
        // A working copy nothing can be shown from is not kept.
        if (path != file)
            discardWorkingCopy(path);
        return false;
    }
    design.setBackgroundPicture(picture);
    return true;
}

void DesignLoader::clearBackground(CardDesign& design) {
    design.setBackgroundFitted(false);
    design.clearBackgroundPicture();
    design.setBackgroundPath(QString());
    design.setBackgroundShown(false);
}
