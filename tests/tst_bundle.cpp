/*
 * Checks the bundle layout byte for byte and how the reader treats bundles it did not write.
 * Bundles come either from BundleWriter or from rawBundle, which lays out every field by hand so
 * that any one of them can be made wrong. Each read test calls open, checkSignature, readDirectory
 * and extractTo in that order, and compares each Status. Most tests then count the files on disk,
 * because a failed extraction must leave nothing behind. init gives every test function a fresh
 * temporary folder.
 */
#include "TestFiles.h"
#include "TestMain.h"

#include "BundleFormat.h"
#include "BundleReader.h"
#include "BundleWriter.h"
#include "Cp932Codec.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// One directory entry as rawBundle writes it. The name bytes go in unchanged, and size goes into
// the entry's size field even when it is negative or larger than the data.
struct RawEntry {
    QByteArray name; // stored bytes
    qint32 size;
};

// Packs value as four little-endian bytes, the width of the count and of each entry size.
QByteArray le32(qint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

// A bundle laid out by hand, so that every field can be made wrong on its own.
QByteArray rawBundle(qint32 count, const QList<RawEntry>& entries, const QByteArray& data,
                     const QByteArray& signature = "09001 BindlexFile orvantex  ") {
    // The signature used here is 28 bytes, so the count sits at bytes 28 to 31, and 32 zero bytes
    // follow it. The first entry therefore starts at byte 64, the offset the fuzz test also
    // mutates.
    QByteArray bytes = signature + le32(count) + QByteArray(32, '\0');
    // Each entry is one byte holding the length of the name in bytes, not characters, then the
    // four-byte size, then the name, then a NUL. That makes 6 bytes plus the name.
    for (const RawEntry& e : entries)
        bytes += char(e.name.size()) + le32(e.size) + e.name + '\0';
    // Another 32 zero bytes come before the data. With no entries the total is 28 + 4 + 32 + 32 =
    // 96. The caller gives the data with any byte that follows each file already in place.
    return bytes + QByteArray(32, '\0') + data;
}

// A literal with its NUL bytes kept.
template <qsizetype N> QByteArray raw(const char (&text)[N]) {
    // N counts the terminating NUL, so N - 1 drops only that one and keeps any NULs inside the
    // literal. raw("x\0") gives the two bytes 'x' and 0.
    return QByteArray(text, N - 1);
}

// The name bytes as the writer stores them. roundTrip counts these as two bytes per UTF-16 unit.
QByteArray utf16(const QString& name) {
    return bundleformat::encodeName(name);
}

} // namespace

// Lets Status serve as a QTest data column in badInput_data.
Q_DECLARE_METATYPE(BundleReader::Status)

// The bundle layout byte for byte, and the reader's handling of bundles from outside.
class TestBundle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void workedExample();
    void emptyBundle();
    void signature_data();
    void signature();
    void roundTrip();
    void nameMapping();
    void nonFileDevices();
    void writerRejects();
    void badInput_data();
    void badInput();
    void missingBundle();
    void plantedLink();

private:
    // Replaced in init before each test function. The old QTemporaryDir removes its folder when it
    // is destroyed, so no test sees another test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void TestBundle::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The fixture is 110 bytes: 96 fixed bytes, a 10-byte entry (6 bytes plus 4 name bytes for the two
// characters of 背景), 3 data bytes and 1 byte after them. That puts the data at 96 + 10 = 106. The
// writer must produce exactly these bytes, and the reader must find the same values in the
// fixture.
void TestBundle::workedExample() {
    const QByteArray fixture = readAll(QFINDTESTDATA("data/bundle/worked-example.oxu"));
    QCOMPARE(fixture.size(), 110);

    QVERIFY(writeAll(path(QStringLiteral("背景")), QByteArray("\x01\x02\x03", 3)));
    QCOMPARE(BundleWriter(9).writeFile({{QStringLiteral("背景"), path(QStringLiteral("背景"))}},
                                       path(QStringLiteral("out.oxu"))),
             BundleWriter::Result::Ok);
    QCOMPARE(readAll(path(QStringLiteral("out.oxu"))), fixture);

    BundleReader reader;
    QCOMPARE(reader.open(QFINDTESTDATA("data/bundle/worked-example.oxu")),
             BundleReader::Status::Ok);
    QCOMPARE(reader.checkSignature(9), BundleReader::Status::Ok);
    // 21 is the largest entry count the reader is given. The rows in badInput_data show that 21
    // entries are accepted and 22 are refused.
    QCOMPARE(reader.readDirectory(21), BundleReader::Status::Ok);
    QCOMPARE(reader.entries().size(), 1);
    QCOMPARE(reader.entries().at(0).name, QStringLiteral("背景"));
    QCOMPARE(reader.entries().at(0).dataSize, 3);
    QCOMPARE(reader.entries().at(0).dataOffset, 106);
    const QString out = path(QStringLiteral("unpacked"));
    QVERIFY(QDir().mkdir(out));
    QCOMPARE(reader.extractTo(out), BundleReader::Status::Ok);
    QCOMPARE(everything(out), QStringList{QStringLiteral("背景")});
    QCOMPARE(readAll(out + QStringLiteral("/背景")), QByteArray("\x01\x02\x03", 3));
}

// A bundle with no sources is only the fixed part, 96 bytes.
void TestBundle::emptyBundle() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(BundleWriter(9).write({}, buffer), BundleWriter::Result::Ok);
    QCOMPARE(buffer.data(), rawBundle(0, {}, {}));
    QCOMPARE(buffer.data().size(), 96);
    // The version is written as the first two characters, zero-padded: 0 gives "00" and 99 gives
    // "99". writerRejects shows that 100 and -1 are refused.
    QCOMPARE(bundleformat::signature(0), QByteArray("00001 BindlexFile orvantex  "));
    QCOMPARE(bundleformat::signature(99).left(2), QByteArray("99"));
}

// The version characters must equal the expected version, and the text after them must match
// exactly. A different fifth character is still accepted, but a missing blank, a change of case or
// a five-byte file is not.
void TestBundle::signature_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << QByteArray("09001 BindlexFile orvantex  ") << 9 << true;
    QTest::newRow("other version") << QByteArray("08001 BindlexFile orvantex  ") << 9 << false;
    QTest::newRow("format digits not compared")
        << QByteArray("09002 BindlexFile orvantex  ") << 9 << true;
    QTest::newRow("one blank missing") << QByteArray("09001 BindlexFile orvantex ") << 9 << false;
    QTest::newRow("other case") << QByteArray("09001 bindlexFile orvantex  ") << 9 << false;
    QTest::newRow("version 12") << QByteArray("12001 BindlexFile orvantex  ") << 12 << true;
    QTest::newRow("short") << QByteArray("09001") << 9 << false;
}

void TestBundle::signature() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QFETCH(bool, accepted);
    QCOMPARE(bundleformat::signatureMatches(bytes, expected), accepted);

    // The reader rejects the file before looking at anything after the signature.
    QVERIFY(writeAll(path(QStringLiteral("b.oxu")), bytes));
    BundleReader reader;
    QCOMPARE(reader.open(path(QStringLiteral("b.oxu"))), BundleReader::Status::Ok);
    QCOMPARE(reader.checkSignature(expected),
             accepted ? BundleReader::Status::Ok : BundleReader::Status::WrongSignature);
}

void TestBundle::roundTrip() {
    // The files cover repeated CR LF lines, an empty file, a large file, and a name of 127
    // characters. That name is 254 bytes, which still fits the one-byte length, while
    // writerRejects shows that 128 characters are refused.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("velmora_oxu_000"), QByteArray("line\r\n").repeated(256)},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("背景"), QByteArray(300 * 1024 + 7, '\x5a')},
        {QString(127, u'名'), QByteArray("\0\xff\0", 3)},
    };
    const QString source = path(QStringLiteral("source"));
    QVERIFY(QDir().mkdir(source));
    QList<BundleWriter::Source> sources;
    for (const auto& [name, bytes] : files) {
        // Source files are named with at most 40 characters, because the full 127-character name
        // cannot be created as a file here.
        QVERIFY(writeAll(source + u'/' + name.left(40), bytes));
        sources.append({name, source + u'/' + name.left(40)});
    }
    const QString bundle = path(QStringLiteral("b.oxu"));
    QCOMPARE(BundleWriter(9).writeFile(sources, bundle), BundleWriter::Result::Ok);

    qint64 expectedSize = 96;
    for (const auto& [name, bytes] : files)
        expectedSize += 6 + 2 * name.size() + bytes.size() + 1;
    QCOMPARE(QFileInfo(bundle).size(), expectedSize);
    // The empty file keeps its extra byte: its entry says 0 and the next data starts 1 later.
    BundleReader reader;
    QCOMPARE(reader.open(bundle), BundleReader::Status::Ok);
    QCOMPARE(reader.checkSignature(9), BundleReader::Status::Ok);
    QCOMPARE(reader.readDirectory(21), BundleReader::Status::Ok);
    QCOMPARE(reader.entries().size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        QCOMPARE(reader.entries().at(i).name, files.at(i).first);
        QCOMPARE(reader.entries().at(i).dataSize, files.at(i).second.size());
    }
    QCOMPARE(reader.entries().at(2).dataOffset, reader.entries().at(1).dataOffset + 1);

    // A 127-character name of three UTF-8 bytes each cannot be a Linux file name, so the
    // full bundle cannot be extracted; the files made before it are taken back.
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkdir(out));
    QCOMPARE(reader.extractTo(out), BundleReader::Status::WriteFailed);
    QCOMPARE(everything(out), QStringList());
    // Mapped to a shorter name, every file comes out as it went in.
    QCOMPARE(reader.extractTo(out, [](const QString& n) { return n.left(40); }),
             BundleReader::Status::Ok);
    for (const auto& [name, bytes] : files)
        QCOMPARE(readAll(out + u'/' + name.left(40)), bytes);
    QCOMPARE(everything(out).size(), files.size());
}

void TestBundle::nameMapping() {
    // The main program's mapping: code page 932, with "■" for what it cannot hold.
    const auto cp932 = [](const QString& name) {
        // The '?' is replaced only after the round trip through code page 932. A '?' that was in
        // the name all along therefore also becomes ■, as the "x?" entry shows.
        return Cp932Codec::decode(Cp932Codec::encode(name)).replace(u'?', u'■');
    };
    QVERIFY(writeAll(
        path(QStringLiteral("b.oxu")),
        rawBundle(2, {{utf16(QStringLiteral("aé背景")), 1}, {utf16(QStringLiteral("x?")), 0}},
                  QByteArray("A\0\0", 3))));
    BundleReader reader;
    QCOMPARE(reader.open(path(QStringLiteral("b.oxu"))), BundleReader::Status::Ok);
    QCOMPARE(reader.checkSignature(9), BundleReader::Status::Ok);
    QCOMPARE(reader.readDirectory(21), BundleReader::Status::Ok);
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkdir(out));
    QCOMPARE(reader.extractTo(out, cp932), BundleReader::Status::Ok);
    QCOMPARE(reader.extractedNames(),
             (QStringList{QStringLiteral("a■背景"), QStringLiteral("x■")}));
    QCOMPARE(readAll(out + QStringLiteral("/a■背景")), QByteArray("A"));
    // A mapping that makes two names one is a duplicate, not an overwrite.
    QCOMPARE(reader.extractTo(out, [](const QString&) { return QStringLiteral("same"); }),
             BundleReader::Status::DuplicateName);
}

// With the 3-byte name "big" the entry is 6 + 6 = 12 bytes, so the data starts at 96 + 12 = 108.
// The file is 1 MiB plus 3 bytes.
void TestBundle::nonFileDevices() {
    // A device that is not a file goes through the fixed buffer instead of the kernel.
    const QByteArray big(1024 * 1024 + 3, '\x11');
    QVERIFY(writeAll(path(QStringLiteral("big")), big));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(BundleWriter(9).write({{QStringLiteral("big"), path(QStringLiteral("big"))}}, buffer),
             BundleWriter::Result::Ok);
    QCOMPARE(buffer.data().size(), 96 + 6 + 6 + big.size() + 1);
    QCOMPARE(buffer.data().mid(96 + 12, big.size()), big);
}

// Versions outside two digits are refused, and so is a 128-character name, which needs 256 bytes
// where the length byte holds at most 255. A missing source or a folder given as a source is
// refused too. The size check after these five calls shows that none of them put a byte into the
// buffer.
void TestBundle::writerRejects() {
    QVERIFY(writeAll(path(QStringLiteral("f")), "x"));
    const QString f = path(QStringLiteral("f"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(BundleWriter(100).write({{QStringLiteral("f"), f}}, buffer),
             BundleWriter::Result::BadVersion);
    QCOMPARE(BundleWriter(-1).write({}, buffer), BundleWriter::Result::BadVersion);
    QCOMPARE(BundleWriter(9).write({{QString(128, u'a'), f}}, buffer),
             BundleWriter::Result::BadName);
    QCOMPARE(
        BundleWriter(9).write({{QStringLiteral("g"), path(QStringLiteral("missing"))}}, buffer),
        BundleWriter::Result::SourceFailed);
    QCOMPARE(BundleWriter(9).write({{QStringLiteral("d"), m_dir->path()}}, buffer),
             BundleWriter::Result::SourceFailed);
    QCOMPARE(buffer.data().size(), 0);

    // A failed write leaves an existing bundle as it was.
    QVERIFY(writeAll(path(QStringLiteral("old.oxu")), "old"));
    // The first source is readable and only the second is missing, so the failure comes after some
    // work has been done. The old bundle must still be left as it was.
    QCOMPARE(BundleWriter(9).writeFile(
                 {{QStringLiteral("f"), f}, {QStringLiteral("g"), path(QStringLiteral("missing"))}},
                 path(QStringLiteral("old.oxu"))),
             BundleWriter::Result::SourceFailed);
    QCOMPARE(readAll(path(QStringLiteral("old.oxu"))), QByteArray("old"));
}

void TestBundle::badInput_data() {
    using S = BundleReader::Status;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<S>("directoryStatus");
    QTest::addColumn<S>("extractStatus");
    QTest::addColumn<int>("files");

    const QByteArray a = utf16(QStringLiteral("a"));
    const QByteArray b = utf16(QStringLiteral("b"));
    QTest::newRow("count 0") << rawBundle(0, {}, {}) << S::Ok << S::Ok << 0;
    // A negative count is read as no entries, so the entry bytes after it are never looked at.
    QTest::newRow("negative count is empty")
        << rawBundle(-5, {{a, 1}}, raw("x\0")) << S::Ok << S::Ok << 0;
    // 21 entries are within the limit, but they all share the name "a". Extraction then refuses
    // them and leaves none behind.
    QTest::newRow("21 entries") << rawBundle(21, QList<RawEntry>(21, {a, 0}), QByteArray(21, 0))
                                << S::Ok << S::DuplicateName << 0;
    // Once readDirectory has failed, extractTo reports IoFailure instead of writing anything.
    QTest::newRow("22 entries") << rawBundle(22, QList<RawEntry>(22, {a, 0}), QByteArray(22, 0))
                                << S::TooManyEntries << S::IoFailure << 0;
    QTest::newRow("huge count") << rawBundle(0x7fffffff, {{a, 0}}, raw("\0")) << S::TooManyEntries
                                << S::IoFailure << 0;
    QTest::newRow("negative size")
        << rawBundle(1, {{a, -1}}, raw("x\0")) << S::Malformed << S::IoFailure << 0;
    QTest::newRow("data past end")
        << rawBundle(2, {{a, 1}, {b, 5}}, raw("x\0abcd")) << S::Malformed << S::IoFailure << 0;
    // "x" and its extra byte belong to a, and "yz" to b, which then ends the file. The extra byte
    // after the last file may be missing.
    QTest::newRow("last extra byte missing")
        << rawBundle(2, {{a, 1}, {b, 2}}, raw("x\0yz")) << S::Ok << S::Ok << 2;
    // The count says 3, but only two entries and no data follow.
    QTest::newRow("directory past end")
        << rawBundle(3, {{a, 0}, {b, 0}}, {}) << S::Malformed << S::IoFailure << 0;
    QTest::newRow("cut inside directory")
        << rawBundle(1, {{a, 0}}, {}).left(70) << S::Malformed << S::IoFailure << 0;
    QTest::newRow("cut inside count")
        << rawBundle(1, {}, {}).left(30) << S::Malformed << S::IoFailure << 0;
    QTest::newRow("odd name length")
        << rawBundle(1, {{"abc", 1}}, raw("x\0")) << S::Malformed << S::IoFailure << 0;
    QTest::newRow("empty name") << rawBundle(1, {{{}, 1}}, raw("x\0")) << S::Ok << S::UnsafeName
                                << 0;
    QTest::newRow("dot") << rawBundle(1, {{utf16("."), 1}}, raw("x\0")) << S::Ok << S::UnsafeName
                         << 0;
    QTest::newRow("dot dot") << rawBundle(2, {{a, 1}, {utf16(".."), 1}}, raw("x\0y\0")) << S::Ok
                             << S::UnsafeName << 0;
    QTest::newRow("slash") << rawBundle(1, {{utf16("../evil"), 1}}, raw("x\0")) << S::Ok
                           << S::UnsafeName << 0;
    QTest::newRow("absolute") << rawBundle(1, {{utf16("/tmp/evil"), 1}}, raw("x\0")) << S::Ok
                              << S::UnsafeName << 0;
    QTest::newRow("backslash") << rawBundle(1, {{utf16("..\\evil"), 1}}, raw("x\0")) << S::Ok
                               << S::UnsafeName << 0;
    QTest::newRow("nul") << rawBundle(1, {{utf16(QString::fromUtf16(u"a\0b", 3)), 1}}, raw("x\0"))
                         << S::Ok << S::UnsafeName << 0;
    QTest::newRow("lone surrogate") << rawBundle(1, {{QByteArray("\x00\xd8", 2), 1}}, raw("x\0"))
                                    << S::Ok << S::UnsafeName << 0;
    QTest::newRow("duplicate") << rawBundle(2, {{a, 1}, {a, 1}}, raw("x\0y\0")) << S::Ok
                               << S::DuplicateName << 0;
    QTest::newRow("trailing bytes ignored")
        << rawBundle(1, {{a, 1}}, raw("x\0garbage")) << S::Ok << S::Ok << 1;
}

void TestBundle::badInput() {
    QFETCH(QByteArray, bytes);
    QFETCH(BundleReader::Status, directoryStatus);
    QFETCH(BundleReader::Status, extractStatus);
    QFETCH(int, files);

    const QString root = path(QStringLiteral("root"));
    const QString out = root + QStringLiteral("/scratch");
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeAll(path(QStringLiteral("b.oxu")), bytes));

    BundleReader reader;
    QCOMPARE(reader.open(path(QStringLiteral("b.oxu"))), BundleReader::Status::Ok);
    QCOMPARE(reader.checkSignature(9), BundleReader::Status::Ok);
    QCOMPARE(reader.readDirectory(21), directoryStatus);
    QCOMPARE(reader.extractTo(out), extractStatus);
    // The scratch folder lives in root, and root, scratch and b.oxu live in m_dir. Beyond these,
    // both listings must hold exactly the extracted files, so no name put anything outside
    // scratch.
    QCOMPARE(everything(root).size(), 1 + files);
    QCOMPARE(everything(m_dir->path()).size(), 3 + files);
}

void TestBundle::missingBundle() {
    BundleReader reader;
    QCOMPARE(reader.open(path(QStringLiteral("none.oxu"))), BundleReader::Status::NotFound);
    // The failed open does not create the missing bundle.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("none.oxu"))));
    QCOMPARE(reader.open(path(QStringLiteral("no/none.oxu"))), BundleReader::Status::IoFailure);
    QCOMPARE(reader.open(m_dir->path()), BundleReader::Status::IoFailure);
    // After a failed open the later steps report IoFailure without reading.
    QCOMPARE(reader.checkSignature(9), BundleReader::Status::IoFailure);
    QCOMPARE(reader.readDirectory(21), BundleReader::Status::IoFailure);
}

// Entry a is extracted before b, and b fails on the link. a is then taken back, so the link is all
// that remains in out.
void TestBundle::plantedLink() {
    // A link already in the folder under an entry's name is neither followed nor replaced.
    QVERIFY(writeAll(path("victim"), "keep"));
    const QString out = path("out");
    QVERIFY(QDir().mkdir(out));
    QVERIFY(QFile::link(path("victim"), out + "/b"));
    QVERIFY(
        writeAll(path("b.oxu"), rawBundle(2, {{utf16("a"), 1}, {utf16("b"), 1}}, raw("x\0y\0"))));
    BundleReader reader;
    QCOMPARE(reader.open(path("b.oxu")), BundleReader::Status::Ok);
    QCOMPARE(reader.checkSignature(9), BundleReader::Status::Ok);
    QCOMPARE(reader.readDirectory(21), BundleReader::Status::Ok);
    QCOMPARE(reader.extractTo(out), BundleReader::Status::WriteFailed);
    QCOMPARE(readAll(path("victim")), QByteArray("keep"));
    QCOMPARE(everything(out), QStringList{"b"});
}

VELMO_TEST_MAIN(TestBundle)
#include "tst_bundle.moc"
