/*
 * Builds and checks the bundle signature, tests a file's head for the packer text, turns directory
 * names into their stored bytes and back, and vets names before they become files.
 */
#include "BundleFormat.h"

#include "NumberRules.h"

#include <QFile>
#include <QtEndian>

namespace bundleformat {

QByteArray signatureTail() {
    return QByteArrayLiteral("001 BindlexFile orvantex  ");
}

QByteArray signature(int version) {
    if (version < minVersion || version > maxVersion)
        return {};
    // Version 7 gives "07" followed by the 26-byte tail, 28 bytes in all.
    return QByteArray::number(version).rightJustified(2, '0') + signatureTail();
}

bool signatureMatches(const QByteArray& bytes, int expectedVersion) {
    if (bytes.size() != signatureSize)
        return false;
    // Characters 3 to 5 hold a format number that readers never compared.
    if (bytes.mid(5) != signatureTail().mid(3))
        return false;
    return numbers::leadingNumber(QString::fromLatin1(bytes.left(2))) == expectedVersion;
}

bool namesPacker(const QByteArray& head) {
    // The tail after its format number and the space: "BindlexFile orvantex".
    const QByteArray packer = signatureTail().mid(4, 20);
    // Needs at least 26 bytes, because the packer text starts after the two version digits and
    // four format characters.
    return head.size() >= 6 + packer.size() && head.mid(6, packer.size()) == packer;
}

QByteArray encodeName(const QString& name) {
    QByteArray bytes(name.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        qToLittleEndian<quint16>(name.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString decodeName(const QByteArray& bytes) {
    // An odd byte count drops its last byte; the reader refuses odd name lengths before it calls
    // this.
    QString name(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        name[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return name;
}

bool isSafeFileName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    // The round trip through the local file name encoding catches characters that encoding cannot
    // hold, which would otherwise turn into some other name.
    return QFile::decodeName(QFile::encodeName(name)) == name;
}

} // namespace bundleformat
