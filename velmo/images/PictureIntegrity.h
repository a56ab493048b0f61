#pragma once

#include <QByteArray>

// Qt's readers show a cut-off JPEG or BMP with its missing part grey or black and
// report success; a cut-off file is a damaged one, so these checks look for the end of
// the picture's data before it is decoded.
namespace pictureintegrity {

// Whether bytes hold a picture of the given QImageReader format up to its end. Formats
// whose reader already fails on missing data pass unchecked.
bool isComplete(const QByteArray& format, const QByteArray& bytes);

// JPEG: the marker segments, and the scans after each start-of-scan, reach the
// end-of-image marker.
bool jpegComplete(const QByteArray& bytes);

// GIF: the first image has a possible code size and its data blocks end inside the file.
bool gifComplete(const QByteArray& bytes);

// BMP: an uncompressed bitmap holds all its rows (the last row's padding may be missing).
bool bmpComplete(const QByteArray& bytes);

// Whether height rows of width pixels at bitsPerPixel, from dataOffset on, fit in a file
// of fileSize bytes; the last row's padding may be missing. Sides up to 2^31 and depths up
// to 2^16 cannot overflow it.
bool bmpRowsFit(qint64 dataOffset, qint64 width, qint64 height, int bitsPerPixel, qint64 fileSize);

} // namespace pictureintegrity
