#pragma once

#include "QrOrigin.h"

#include <QImage>
#include <QString>

#include <optional>

// Finding and reading the one-point image's file. The window acts on the outcome: it
// owns the check box, the path and the image control.
namespace onepointloader {

enum class Outcome {
    Nothing,  // no image wanted: leave everything as it is
    Vanished, // no file: untick the box and empty the path, without a message
    Invalid,  // no picture: show the invalid-picture message, untick, empty the path
    Loaded,   // show the picture; the path may have been relocated
};

struct Result {
    Outcome outcome = Outcome::Nothing;
    QString path;   // with Loaded: the file read, to become the image's path
    QImage picture; // with Loaded: the file's picture, transparency kept
    // With Loaded: the picture is the file's transparent master (picturemasters), shown
    // and printed with its transparency.
    bool keepsTransparency = false;
    // With Loaded: how Velmo made the QR code the file holds; none for any other picture.
    std::optional<QrOrigin> qrOrigin;
};

// Reads the image's file, relocating a missing one into the current library
// (picturepath::relocateIntoLibrary, which also takes a path from Windows). A ticked
// box with an empty path (the file dialog was cancelled) counts as a vanished file, so
// the box comes off quietly instead of reporting a picture the user never chose.
Result load(const QString& onePointPath, bool boxTicked, const QString& libraryFolder);

} // namespace onepointloader
