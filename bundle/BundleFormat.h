#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The fixed facts of the bundle layout: a 28-byte signature, the file count, 32 reserved
// bytes, the directory, 32 reserved bytes, then each file's data followed by one extra byte.
namespace bundleformat {

constexpr qint64 signatureSize = 28;
constexpr qint64 countSize = 4;
constexpr qint64 reservedSize = 32;
constexpr qint64 directoryOffset = signatureSize + countSize + reservedSize;
// Name length byte, data size, and the zero byte after the name.
constexpr qint64 entryOverhead = 1 + 4 + 1;
constexpr qint64 maxNameBytes = 254;
constexpr qint64 maxDataSize = INT32_MAX;
constexpr int minVersion = 0;
constexpr int maxVersion = 99;
constexpr char extraByte = 0;

// The signature's fixed text after the two version digits.
QByteArray signatureTail();

// The whole signature for a version of 0 to 99; empty for any other version.
QByteArray signature(int version);

// True when the 28 bytes carry the fixed text and the number at the start of their first
// two characters is the expected version. The digits after the version are not looked at.
bool signatureMatches(const QByteArray& bytes, int expectedVersion);

// True when a file's first bytes name the packer where every version of the signature
// does (bytes 6 to 25): what tells a bundle whatever its file is called, and what the
// desktop's file type looks for too. The version is the reader's to check.
bool namesPacker(const QByteArray& head);

// The name as stored in a directory entry: UTF-16 little-endian, no terminator.
QByteArray encodeName(const QString& name);
QString decodeName(const QByteArray& bytes);

// True when the name can be created as a file directly inside a folder and nowhere else:
// not empty, not "." or "..", no "/", "\" or NUL, and unchanged by the file system's
// name encoding (so two different names never land on one file).
bool isSafeFileName(const QString& name);

} // namespace bundleformat
