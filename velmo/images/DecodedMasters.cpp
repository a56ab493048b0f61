#include "DecodedMasters.h"

#include "PictureLoader.h"
#include "SafeFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <array>

#include <sys/stat.h>

namespace decodedmasters {

namespace {

constexpr char magic[8] = {'V', 'E', 'L', 'M', 'O', 'D', 'M', '1'};
// Magic, then width, height, QImage format and bytes per line, each 32 bits little-endian.
constexpr qint64 headerBytes = sizeof(magic) + std::size_t(4) * 4;

// The forms the picture loader gives a master in; anything else in an entry is damage.
bool knownFormat(int format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_Grayscale8:
        return true;
    default:
        return false;
    }
}

// The entry's name: the stamp of the file as opened (not of whatever its name holds by
// now) and the size read to.
QString keyOf(const QFile& file, const QSize& cover) {
    struct stat st {};
    if (file.handle() < 0 || ::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const QByteArray what = QFile::encodeName(QFileInfo(file.fileName()).absoluteFilePath()) +
                            QStringLiteral("|%1|%2|%3|%4.%5|%6.%7|%8x%9")
                                .arg(st.st_dev)
                                .arg(st.st_ino)
                                .arg(st.st_size)
                                .arg(st.st_ctim.tv_sec)
                                .arg(st.st_ctim.tv_nsec)
                                .arg(st.st_mtim.tv_sec)
                                .arg(st.st_mtim.tv_nsec)
                                .arg(cover.width())
                                .arg(cover.height())
                                .toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(what, QCryptographicHash::Sha256).toHex());
}

QString entryPath(const QString& key) {
    return folder() + u'/' + key;
}

// Drops all but the newest entries.
void prune() {
    QDir dir(folder());
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Time);
    for (qsizetype i = keptEntries; i < entries.size(); ++i)
        QFile::remove(entries.at(i).absoluteFilePath());
}

} // namespace

QString folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/velmo/masters");
}

QImage find(const QFile& master, const QSize& cover, QString* key) {
    *key = keyOf(master, cover);
    if (key->isEmpty())
        return {};
    QFile file;
    if (safefiles::openRegular(file, entryPath(*key), safefiles::Links::Refuse) !=
        safefiles::ReadOpen::Opened)
        return {};
    std::array<char, headerBytes> header{};
    if (file.read(header.data(), headerBytes) != headerBytes ||
        !std::equal(std::begin(magic), std::end(magic), header.begin()))
        return {};
    const auto field = [&](int i) {
        return qFromLittleEndian<quint32>(header.data() + sizeof(magic) +
                                          std::size_t(4) * std::size_t(i));
    };
    const qint64 width = field(0), height = field(1), bytesPerLine = field(3);
    const int format = int(field(2));
    // Checked before anything is allocated: an entry is a file like any other.
    if (width < 1 || height < 1 || width * height > pictureloader::maxPixels ||
        !knownFormat(format) || bytesPerLine < width || bytesPerLine > width * 4 ||
        file.size() != headerBytes + bytesPerLine * height)
        return {};
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format(format));
    if (picture.isNull() || picture.bytesPerLine() != bytesPerLine)
        return {};
    const qint64 bytes = bytesPerLine * height;
    if (file.read(reinterpret_cast<char*>(picture.bits()), bytes) != bytes)
        return {};
    // A hit counts as use: the newest entries are the ones kept.
    file.close();
    QFile(file.fileName())
        .setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    return picture;
}

void keep(const QFile& master, const QSize& cover, const QString& key, const QImage& picture) {
    if (key.isEmpty() || picture.isNull() || !knownFormat(picture.format()) ||
        keyOf(master, cover) != key || !QDir().mkpath(folder()))
        return;
    std::array<char, headerBytes> header{};
    std::copy(std::begin(magic), std::end(magic), header.begin());
    const quint32 fields[] = {quint32(picture.width()), quint32(picture.height()),
                              quint32(picture.format()), quint32(picture.bytesPerLine())};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(fields[i], header.data() + sizeof(magic) + std::size_t(4) * std::size_t(i));
    QSaveFile file(entryPath(key));
    if (!file.open(QIODevice::WriteOnly))
        return;
    const qint64 bytes = picture.sizeInBytes();
    if (file.write(header.data(), headerBytes) != headerBytes ||
        file.write(reinterpret_cast<const char*>(picture.constBits()), bytes) != bytes) {
        file.cancelWriting();
        return;
    }
    if (safefiles::commitChecked(file))
        prune();
}

} // namespace decodedmasters
