#include "TestMain.h"
#include "TestPictures.h"

#include "CardDesign.h"
#include "CardDocumentReader.h"
#include "DesignLoader.h"
#include "Folders.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "PictureMasters.h"
#include "PrintSettingsFile.h"
#include "SafeFiles.h"
#include "SheetChoiceFile.h"
#include "SheetPresets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The files Velmo reads of its own accord, against what an attacker can put in their
// place: a FIFO (opening it would block the program for good), a picture file of gigabytes
// (a sparse one costs nothing to make and minutes to hash or copy) and a master picture
// that is a link to a file elsewhere.
class TestOwnFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fifoNotOpened_data();
    void fifoNotOpened();
    void openRegularRefusesLinksWhenAsked();
    void backgroundRefusedWithoutCopy_data();
    void backgroundRefusedWithoutCopy();
    void masterMustBePlainPng_data();
    void masterMustBePlainPng();
};

namespace {

enum class Reader {
    LibraryRedirect,
    SheetChoice,
    SheetList,
    PrintSettings,
    CardDocument,
    ExtrasRecord,
    Picture,
    PictureCopy
};

// A writer that waits for the FIFO's first reader, as an attacker's would, hands it the
// text and goes. What the FIFO still holds after the reader under test returned tells
// whether that reader opened it: the writer's text is written at once (less than a pipe's
// atomic size), so a reader that opened the FIFO took it.
class FifoWriter {
public:
    FifoWriter(const QString& path, const QByteArray& text)
        : m_path(QFile::encodeName(path))
        , m_text(text) {
        m_thread = std::thread([this] {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            const ssize_t written = ::write(fd, m_text.constData(), size_t(m_text.size()));
            Q_UNUSED(written); // a reader gone already is what the test looks for
            ::close(fd);
        });
    }

    // A check that failed before leftOver() still lets the writer go.
    ~FifoWriter() {
        if (m_thread.joinable())
            leftOver();
    }

    // Gives the writer a reader of the test's own, in case nobody else opened the FIFO,
    // and returns what is left in it.
    QByteArray leftOver() {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_thread.join();
        QByteArray left(4096, '\0');
        const ssize_t got = fd < 0 ? -1 : ::read(fd, left.data(), size_t(left.size()));
        if (fd >= 0)
            ::close(fd);
        left.resize(got < 0 ? 0 : got);
        return left;
    }

private:
    QByteArray m_path;
    QByteArray m_text;
    std::thread m_thread;
};

QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

} // namespace

void TestOwnFiles::initTestCase() {
    // A writer whose reader is gone gets EPIPE rather than ending the test.
    std::signal(SIGPIPE, SIG_IGN);
}

void TestOwnFiles::fifoNotOpened_data() {
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QString>("name");
    QTest::newRow("~/oxpath.txt") << Reader::LibraryRedirect << "oxpath.txt";
    QTest::newRow("velmo-sheet.txt") << Reader::SheetChoice << "velmo-sheet.txt";
    QTest::newRow("velmo-sheets.tsv") << Reader::SheetList << "velmo-sheets.tsv";
    QTest::newRow("print settings") << Reader::PrintSettings << "oxprtvelmo";
    QTest::newRow("card document") << Reader::CardDocument << "card";
    QTest::newRow("extras record") << Reader::ExtrasRecord << "velmo-extras.json";
    QTest::newRow("picture") << Reader::Picture << "背景";
    QTest::newRow("picture copied") << Reader::PictureCopy << "背景";
}

void TestOwnFiles::fifoNotOpened() {
    QFETCH(Reader, reader);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    const QString fifo = folder + u'/' + name;
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // Texts each reader would act on if it read them.
    const QString elsewhere = folder + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QByteArray text;
    switch (reader) {
    case Reader::LibraryRedirect:
        text = QFile::encodeName(elsewhere + u'/') + "\r\n";
        break;
    case Reader::SheetChoice:
        text = "a-one\n";
        break;
    case Reader::SheetList:
        text = "no columns here\n";
        break;
    case Reader::PrintSettings:
        text = "Some Printer\r\n0\r\n\r\n\r\n\r\n";
        break;
    default:
        text = "BM not really a picture";
        break;
    }
    FifoWriter writer(fifo, text);

    switch (reader) {
    case Reader::LibraryRedirect:
        QCOMPARE(folders::resolveLibraryFolder(folder + u'/'),
                 folder + QStringLiteral("/名刺_Data"));
        break;
    case Reader::SheetChoice:
        QCOMPARE(SheetChoiceFile::read(fifo), QString());
        break;
    case Reader::SheetList: {
        const SheetPresets presets = SheetPresets::load(fifo);
        QVERIFY(presets.sheets().empty());
        QVERIFY(presets.problems().empty());
        break;
    }
    case Reader::PrintSettings:
        QVERIFY(!PrintSettingsFile::read(fifo).printer);
        break;
    case Reader::CardDocument:
        QCOMPARE(CardDocumentReader::read(fifo).outcome, CardReading::Outcome::NoFile);
        break;
    case Reader::ExtrasRecord: {
        const QString picture = folder + QStringLiteral("/背景");
        QVERIFY(picturefiles::saveBmp(pattern(8, 8), picture));
        QVERIFY(!picturemasters::read(picture).recorded);
        break;
    }
    case Reader::Picture:
        QVERIFY(pictureloader::load(fifo).isNull());
        break;
    case Reader::PictureCopy:
        QVERIFY(!picturefiles::copyFile(fifo, folder + QStringLiteral("/copy")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/copy")));
        break;
    }
    QCOMPARE(writer.leftOver(), text);
}

void TestOwnFiles::openRegularRefusesLinksWhenAsked() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(safefiles::writeFile(target, "bytes"));
    QVERIFY(QFile::link(target, link));
    QFile followed;
    QCOMPARE(safefiles::openRegular(followed, link), safefiles::ReadOpen::Opened);
    QCOMPARE(followed.readAll(), QByteArray("bytes"));
    QFile refused;
    QCOMPARE(safefiles::openRegular(refused, link, safefiles::Links::Refuse),
             safefiles::ReadOpen::NotRegular);
    QVERIFY(!refused.isOpen());
    QFile missing;
    QCOMPARE(safefiles::openRegular(missing, dir.filePath(QStringLiteral("none"))),
             safefiles::ReadOpen::Missing);
    QFile folder;
    QCOMPARE(safefiles::openRegular(folder, dir.path()), safefiles::ReadOpen::NotRegular);
}

void TestOwnFiles::backgroundRefusedWithoutCopy_data() {
    QTest::addColumn<qint64>("sparseSize");
    QTest::addColumn<QByteArray>("bytes");
    // Sparse: one byte past the loader's limit costs no disk until it is copied.
    QTest::newRow("past the loader's limit") << pictureloader::maxFileBytes + 1 << QByteArray();
    QTest::newRow("not a picture") << qint64(0) << QByteArray("BM but nothing more");
}

void TestOwnFiles::backgroundRefusedWithoutCopy() {
    QFETCH(qint64, sparseSize);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("card"));
    QVERIFY(QFile::copy(QFINDTESTDATA("data/documents/known-design"), document));
    const QString companion = document + QStringLiteral(".files");
    QVERIFY(QDir().mkpath(companion));
    const QString background = companion + QStringLiteral("/背景");
    if (sparseSize > 0) {
        QFile file(background);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(sparseSize));
    } else {
        QVERIFY(safefiles::writeFile(background, bytes));
    }
    // A short record beside it, as an attacker would leave to have the file hashed.
    QVERIFY(
        safefiles::writeFile(companion + u'/' + picturemasters::recordName(),
                             R"({"version":1,"pictures":{"背景":{"sha256":"00","fit":true}}})"));
    // The previous design's working copy, which must not show for this one.
    const QString working = dir.filePath(QStringLiteral("user"));
    QVERIFY(QDir().mkpath(working));
    const QString copy = picturefiles::workingPath(working, picturefiles::backgroundName());
    QVERIFY(picturefiles::saveBmp(pattern(16, 16), copy));

    CardDesign design;
    const DesignLoader loader({dir.filePath(QStringLiteral("library")), working, false});
    const DesignLoader::Result result = loader.open(design, document);
    QCOMPARE(result.outcome, CardReading::Outcome::Read);
    QCOMPARE(result.refused, QStringList{background});
    QVERIFY(!design.hasBackgroundPicture());
    QVERIFY(!design.backgroundShown());
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral(".velmo.png")));
}

void TestOwnFiles::masterMustBePlainPng_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a plain PNG") << "png" << true;
    QTest::newRow("a link to a PNG elsewhere") << "link" << false;
    QTest::newRow("a BMP") << "bmp" << false;
    QTest::newRow("a PNG whose header is past the limits") << "huge" << false;
}

void TestOwnFiles::masterMustBePlainPng() {
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(source) && QDir().mkpath(target));
    const QString picture = source + QStringLiteral("/背景");
    QVERIFY(picturefiles::saveBmp(pattern(8, 8), picture));
    const QImage master = pattern(32, 32);
    QVERIFY(picturemasters::record(picture, master, true));
    const QString masterPath = picture + QStringLiteral(".velmo.png");
    QVERIFY(QFileInfo(masterPath).isFile());

    const QByteArray png = encode(master, "png");
    if (kind == QStringLiteral("link")) {
        const QString outside = dir.filePath(QStringLiteral("outside.png"));
        QVERIFY(safefiles::writeFile(outside, png));
        QVERIFY(QFile::remove(masterPath));
        QVERIFY(QFile::link(outside, masterPath));
    } else if (kind == QStringLiteral("bmp")) {
        QVERIFY(picturefiles::saveBmp(master, masterPath));
    } else if (kind == QStringLiteral("huge")) {
        // The header says 20000 x 20000 pixels: past the loader's limit of pixels.
        QByteArray header = png.left(33);
        const uchar side[4] = {0x00, 0x00, 0x4e, 0x20};
        header.replace(16, 4, reinterpret_cast<const char*>(side), 4);
        header.replace(20, 4, reinterpret_cast<const char*>(side), 4);
        QVERIFY(safefiles::writeFile(masterPath, header + png.mid(33)));
    }

    const picturemasters::Extras extras = picturemasters::read(picture);
    QVERIFY(extras.recorded);
    QCOMPARE(!extras.master.isNull(), taken);

    const QString copy = target + QStringLiteral("/背景");
    QVERIFY(picturemasters::copyWithExtras(picture, copy));
    const QString copiedMaster = copy + QStringLiteral(".velmo.png");
    QCOMPARE(QFileInfo::exists(copiedMaster), taken);
    QVERIFY(!QFileInfo(copiedMaster).isSymLink());
    if (taken)
        QCOMPARE(sha256Of(copiedMaster), sha256Of(masterPath));
    // A target without its master carries no extras that would claim one.
    QCOMPARE(picturemasters::read(copy).recorded, taken);
}

VELMO_TEST_MAIN(TestOwnFiles)
#include "tst_ownfiles.moc"
