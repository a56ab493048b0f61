#pragma once

#include "FileStamp.h"

#include <QImage>
#include <QString>

#include <vector>

class CardDesign;

// Which files hold which one-point picture, and the one write every save makes of the
// design's picture. The design holds the picture (undo brings it back); its working copy
// "velmOPic" has a fixed name that a turn, a new picture or a QR code overwrite, and a
// design's companion copy goes with a deleted design, so the file at the design's path
// may hold another picture or none. A file counts as holding a picture only while it keeps
// the stamp it had when that picture was read from it or written to it.
class OnePointFiles {
public:
    // The file at path holds picture now: it was just read from it or written to it.
    void note(const QString& path, const QImage& picture);
    // Whether the file at path still holds picture, as noted.
    bool holds(const QString& path, const QImage& picture) const;

    enum class Outcome {
        Written,   // target holds the design's picture
        NoPicture, // no picture and no file to carry: target was left alone
        Failed,    // target could not be written whole (with a master, when it needs one)
    };
    // Makes the file at target hold the design's picture: the design's file copied byte
    // for byte with its extras while it holds the picture, else the picture written as the
    // Windows program's BMP (PictureIntake::writeOnePoint). A design that has no picture
    // read has its file copied as it is.
    Outcome writeTo(const CardDesign& design, const QString& target);

private:
    struct Entry {
        FileStamp stamp;
        qint64 pictureKey = 0;
    };
    // A few, newest last: an undo may bring back a picture read from an earlier file.
    static constexpr std::size_t kept = 8;
    std::vector<Entry> m_entries;
};
