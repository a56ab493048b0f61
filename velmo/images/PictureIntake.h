#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// Takes a picture file in as the one-point image or the background: checks a dropped
// file's name, turns a PNG into a BMP ("pngtmp") and keeps a working copy in the per-user
// folder, so that the card no longer depends on the file the user picked.
class PictureIntake {
public:
    explicit PictureIntake(QString userFolder);

    // A dropped file is taken when it ends exactly in one of .bmp .BMP .jpg .JPG .jpeg
    // .JPEG .gif .GIF .png .PNG .ico .ICO (so .Jpg is refused). Phone photos come as .jpeg
    // and .JPEG as often as .jpg; they are read by their content like any other.
    static bool hasAcceptedEnding(const QString& path);
    // Those endings.
    static const QStringList& acceptedEndings();

    // A file whose last four characters, lower-cased, are ".png" is converted.
    static bool isPngName(const QString& path);

    // The file dialog's filter for the one-point image and the background command: every
    // accepted ending in both cases, since the desktop's dialogs match case-sensitively.
    static QString filterWithPng();
    // The filter of the background box's own dialog, which takes no PNG.
    static QString filterWithoutPng();

    // The caption followed by " では読み込めないファイルです".
    static QString refusalMessage(const QString& caption);

    enum class Outcome {
        Taken,   // path names the working copy
        Refused, // a PNG name whose content could not be converted: show the refusal
        Failed,  // the file could not be read or the copy not written: end silently
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString path;
        // With a converted PNG: the picture the working copy holds, so that it need not be
        // read back. Null when the file was copied as it is.
        QImage picture;
        // The one-point image from a PNG with transparency: the picture before it was
        // flattened, recorded as the working copy's master (picturemasters). Null else.
        QImage master;
        // A picture with transparency whose master could not be written: taken flattened
        // over grey, as the Windows program takes it.
        bool transparencyLost = false;
    };

    // The one-point image: a PNG name is converted first; the file is then copied to
    // "velmOPic". Reading it as a picture is left to the loader. A PNG with transparency
    // leaves its transparent master beside the working copy.
    Result takeOnePoint(const QString& path) const;

    enum class PngStep { Convert, CopyAsItIs };
    // The background: the command converts a PNG name, the box's dialog copies any file as
    // it is; the file is then copied to "背景".
    Result takeBackground(const QString& path, PngStep png) const;

    struct Saved {
        QString path;
        // As in Result: the master of a transparent picture could not be written.
        bool transparencyLost = false;
    };
    // Saves a picture (the turned one-point image) as the BMP "velmOPic"; its path, or
    // nothing when it could not be written. A transparent picture is flattened over the
    // conversion's grey for the working copy and kept whole as its master.
    std::optional<Saved> saveOnePoint(const QImage& picture) const;
    // Writes a one-point picture to target as the BMP the Windows program reads. A
    // transparent picture that keeps its transparency is flattened over the conversion's
    // grey with its master recorded beside it, as a PNG taken in; any other transparent
    // picture is flattened over white, as printing puts it on paper. Nothing when the BMP
    // could not be written.
    static std::optional<Saved> writeOnePoint(const QImage& picture, bool keepTransparency,
                                              const QString& target);

    QString workingPath(const QString& name) const;

private:
    Result take(const QString& path, bool convertPng, const QString& targetName,
                bool keepTransparency) const;

    QString m_userFolder;
};
