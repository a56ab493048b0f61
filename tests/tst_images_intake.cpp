/*
 * Tests how picture files are taken into a per-user folder, how a stored one-point path is found
 * again, and how the extras record beside a working copy is read and carried along. The checks go
 * through PictureIntake (accepted endings, dialog filters, copying, PNG conversion, refusal),
 * picturepath::relocateIntoLibrary, onepointloader::load and the picturemasters functions. Before
 * each test function, init gives it a fresh temporary folder with a "velmo" subfolder that serves
 * as the per-user folder. cleanup deletes that folder, so no file written by one test is seen by
 * the next. The write helper puts every input and fixture file under that same folder.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "TestPictures.h"

#include "OnePointLoader.h"
#include "PictureFiles.h"
#include "PictureIntake.h"
#include "PictureLoader.h"
#include "PictureMasters.h"
#include "PicturePath.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

using onepointloader::Outcome;

// Taking picture files in, finding the one-point image's file again, and the working
// copies in the per-user folder.
class TestImagesIntake : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void acceptedEndings_data();
    void acceptedEndings();
    void dialogsShowWhatIsTaken();
    void relocation_data();
    void relocation();
    void onePointLoad_data();
    void onePointLoad();

    void takeOnePointCopies_data();
    void takeOnePointCopies();
    void takeOnePointConvertsPng();
    void takeOnePointRefusesFakePng();
    void takeFailsSilently();
    void backgroundTakesPngOnlyThroughTheCommand();
    void rotatedPictureSaved();
    void copyOntoItself();
    void transparentPngKeepsMaster();
    void extrasRecordRead_data();
    void extrasRecordRead();
    void extrasFollowTheFile();

private:
    QString write(const QString& relativePath, const QByteArray& bytes) const;

    // Held through a pointer so that cleanup can delete the folder and init can create a new one
    // for each test function; a plain member would live as long as the test object does.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The "velmo" folder inside m_dir, passed to every PictureIntake built here; the tests compare
    // result paths against it.
    QString m_userFolder;
};

// Runs before every test function: each test starts from an empty folder, with the per-user folder
// already created because the intake does not create it (see takeFailsSilently).
void TestImagesIntake::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_userFolder = m_dir->filePath(QStringLiteral("velmo"));
    QVERIFY(QDir().mkpath(m_userFolder));
}

void TestImagesIntake::cleanup() {
    m_dir.reset();
}

// Creates any missing parent folders and replaces the file's whole content. A failed open or short
// write ends the entire run through qFatal, because every later check would rest on a missing
// fixture. Returns the absolute path, which the tests pass on to the code under test.
QString TestImagesIntake::write(const QString& relativePath, const QByteArray& bytes) const {
    const QString path = m_dir->filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Only all-lower or all-upper endings count, and only the last suffix counts. A bare ".BMP" is an
// ending, but "bmp" without a dot is not. isPngName is checked apart from acceptance: "logo.Png"
// is a PNG name yet refused.
void TestImagesIntake::acceptedEndings_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("png");
    QTest::newRow("upper JPG") << "/d/photo.JPG" << true << false;
    QTest::newRow("lower jpg") << "/d/photo.jpg" << true << false;
    QTest::newRow("mixed Jpg") << "/d/photo.Jpg" << false << false;
    QTest::newRow("jpeg") << "/d/photo.jpeg" << true << false;
    QTest::newRow("phone JPEG") << "/d/IMG_0001.JPEG" << true << false;
    QTest::newRow("mixed Jpeg") << "/d/photo.Jpeg" << false << false;
    QTest::newRow("bmp") << "a.bmp" << true << false;
    QTest::newRow("GIF") << "a.GIF" << true << false;
    QTest::newRow("ico") << "a.ico" << true << false;
    QTest::newRow("png") << "/d/logo.png" << true << true;
    QTest::newRow("PNG") << "/d/logo.PNG" << true << true;
    QTest::newRow("mixed Png") << "/d/logo.Png" << false << true;
    QTest::newRow("png in the middle") << "/d/logo.png.txt" << false << false;
    QTest::newRow("ending alone") << ".BMP" << true << false;
    QTest::newRow("too short") << "bmp" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestImagesIntake::acceptedEndings() {
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QFETCH(bool, png);
    QCOMPARE(PictureIntake::hasAcceptedEnding(path), accepted);
    QCOMPARE(PictureIntake::isPngName(path), png);
}

// The desktop's file dialogs match a filter's patterns case-sensitively: a file the
// intake takes must be offered, and a file it refuses not.
void TestImagesIntake::dialogsShowWhatIsTaken() {
    // Takes the text between the first '(' and the last ')', splits it on spaces, and tests each
    // pattern against the whole name. For example, "(*.jpg *.JPG)" yields "*.jpg" and "*.JPG".
    // wildcardToRegularExpression anchors the pattern at both ends and the match is
    // case-sensitive, as in the desktop dialogs, so "photo.Jpg" matches neither.
    const auto shows = [](const QString& filter, const QString& name) {
        const qsizetype open = filter.indexOf(u'(');
        const QStringList patterns =
            filter.mid(open + 1, filter.lastIndexOf(u')') - open - 1).split(u' ');
        return std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString& pattern) {
            return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                .match(name)
                .hasMatch();
        });
    };
    // Names the intake takes, names it refuses only for their case, another format, and an
    // accepted ending followed by another suffix.
    for (const QString name : {"IMG_0001.JPEG", "photo.jpeg", "photo.JPG", "photo.jpg", "a.BMP",
                               "a.bmp", "logo.PNG", "logo.png", "x.GIF", "x.ico", "photo.Jpg",
                               "photo.Jpeg", "scan.tif", "logo.Png", "photo.jpeg.txt"}) {
        const bool taken = PictureIntake::hasAcceptedEnding(name);
        QCOMPARE(shows(PictureIntake::filterWithPng(), name), taken);
        // The filter without PNG must show exactly the accepted names that are not PNG names, so
        // "logo.png" is shown by one filter and hidden by the other.
        QCOMPARE(shows(PictureIntake::filterWithoutPng(), name),
                 taken && !PictureIntake::isPngName(name));
    }
    // The loop alone would also pass if both the filter and the intake refused phone names; this
    // pins that the upper-case ".JPEG" is actually offered.
    QVERIFY(shows(PictureIntake::filterWithPng(), QStringLiteral("IMG_0001.JPEG")));
}

// The stored path is cut after its first "名刺_Data" folder, and the rest is appended to the
// library. For example, "/media/old/名刺_Data/sample.files/velmOPic" with library "/home/u/名刺_Data"
// gives "/home/u/名刺_Data/sample.files/velmOPic". Backslashes become slashes, and the result is
// built from the library's own spelling even when the paths differ only in case. A null expected
// value means no result, because either the path or the library has no such folder.
void TestImagesIntake::relocation_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("expected");
    QTest::newRow("other drive") << "/media/old/名刺_Data/sample.files/velmOPic"
                                 << "/home/u/名刺_Data"
                                 << "/home/u/名刺_Data/sample.files/velmOPic";
    QTest::newRow("same library") << "/home/u/名刺_Data/a.files/velmOPic"
                                  << "/home/u/名刺_Data"
                                  << "/home/u/名刺_Data/a.files/velmOPic";
    QTest::newRow("differs in case only") << "/Home/U/名刺_Data/a.files/velmOPic"
                                          << "/home/u/名刺_Data"
                                          << "/home/u/名刺_Data/a.files/velmOPic";
    QTest::newRow("first marker counts") << "/x/名刺_Data/名刺_Data.files/velmOPic"
                                         << "/y/名刺_Data"
                                         << "/y/名刺_Data/名刺_Data.files/velmOPic";
    QTest::newRow("no marker") << "/tmp/velmOPic"
                               << "/home/u/名刺_Data" << QString();
    QTest::newRow("library without marker") << "/x/名刺_Data/a"
                                            << "/home/u" << QString();
    QTest::newRow("windows drive") << "D:\\名刺_Data\\sample.files\\velmOPic"
                                   << "/home/u/名刺_Data"
                                   << "/home/u/名刺_Data/sample.files/velmOPic";
    QTest::newRow("windows folders") << "C:\\Users\\y\\名刺_Data\\a.files\\velmOPic"
                                     << "/home/u/名刺_Data"
                                     << "/home/u/名刺_Data/a.files/velmOPic";
    QTest::newRow("mixed separators") << "D:/名刺_Data\\a.files/velmOPic"
                                      << "/home/u/名刺_Data"
                                      << "/home/u/名刺_Data/a.files/velmOPic";
    QTest::newRow("windows, no marker") << "D:\\pics\\velmOPic"
                                        << "/home/u/名刺_Data" << QString();
}

void TestImagesIntake::relocation() {
    QFETCH(QString, path);
    QFETCH(QString, library);
    QFETCH(QString, expected);
    const std::optional<QString> moved = picturepath::relocateIntoLibrary(path, library);
    // A null expected string stands for "no relocation", so has_value must agree with it before
    // the value itself is compared.
    QCOMPARE(moved.has_value(), !expected.isNull());
    if (moved)
        QCOMPARE(*moved, expected);
}

// An empty path gives Nothing with the box off but Vanished with it ticked. An existing stored
// file loads whatever the box says. A missing one is looked for under the library; when it is
// found nowhere, the outcome is Vanished if the path had a library folder and Invalid if it had
// none. Files that exist but do not load (text, or a PNG the loader refuses by default) are
// Invalid.
void TestImagesIntake::onePointLoad_data() {
    QTest::addColumn<QString>("stored"); // relative to the temporary folder, "" for none
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("loadedFrom"); // relative, for Loaded
    QTest::newRow("no image") << "" << false << int(Outcome::Nothing) << "";
    QTest::newRow("ticked, no file chosen") << "" << true << int(Outcome::Vanished) << "";
    QTest::newRow("picture") << "lib/名刺_Data/a.files/velmOPic" << true << int(Outcome::Loaded)
                             << "lib/名刺_Data/a.files/velmOPic";
    QTest::newRow("box off, path kept") << "lib/名刺_Data/a.files/velmOPic" << false
                                        << int(Outcome::Loaded) << "lib/名刺_Data/a.files/velmOPic";
    QTest::newRow("moved library") << "old/名刺_Data/a.files/velmOPic" << true
                                   << int(Outcome::Loaded) << "lib/名刺_Data/a.files/velmOPic";
    QTest::newRow("from windows") << "D:\\名刺_Data\\a.files\\velmOPic" << true
                                  << int(Outcome::Loaded) << "lib/名刺_Data/a.files/velmOPic";
    QTest::newRow("gone from both")
        << "old/名刺_Data/gone.files/velmOPic" << true << int(Outcome::Vanished) << "";
    QTest::newRow("gone, no library in path")
        << "elsewhere/velmOPic" << true << int(Outcome::Invalid) << "";
    QTest::newRow("not a picture")
        << "lib/名刺_Data/a.files/notes" << true << int(Outcome::Invalid) << "";
    QTest::newRow("png never converted")
        << "lib/名刺_Data/a.files/logo.png" << true << int(Outcome::Invalid) << "";
}

void TestImagesIntake::onePointLoad() {
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    QFETCH(int, outcome);
    QFETCH(QString, loadedFrom);
    // The same three fixtures are written for every row. Only "lib/名刺_Data/a.files/velmOPic" is a
    // loadable picture, a lossless BMP, so the picture can be compared exactly.
    write(QStringLiteral("lib/名刺_Data/a.files/velmOPic"), encode(pattern(30, 20), "BMP"));
    write(QStringLiteral("lib/名刺_Data/a.files/notes"), "hello");
    write(QStringLiteral("lib/名刺_Data/a.files/logo.png"), encode(pattern(30, 20), "PNG"));
    const QString library = m_dir->filePath(QStringLiteral("lib/名刺_Data"));

    // An empty row means no path at all, not the temporary folder. The "old/..." and "D:\..." rows
    // name files that do not exist, so they load only through relocation into the library.
    const QString path = stored.isEmpty() ? QString() : m_dir->filePath(stored);
    const onepointloader::Result result = onepointloader::load(path, ticked, library);
    QCOMPARE(int(result.outcome), outcome);
    if (result.outcome == Outcome::Loaded) {
        QCOMPARE(result.path, m_dir->filePath(loadedFrom));
        QCOMPARE(result.picture.convertToFormat(QImage::Format_RGB32), pattern(30, 20));
    } else {
        // Every outcome other than Loaded must carry neither a path nor a picture.
        QVERIFY(result.path.isEmpty());
        QVERIFY(result.picture.isNull());
    }
}

// Each name is accepted and is not a PNG name. The last row shows that taking a file does not look
// at its content.
void TestImagesIntake::takeOnePointCopies_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("jpg") << "photo.JPG" << encode(pattern(40, 30), "JPEG");
    QTest::newRow("jpeg through the dialog") << "logo.jpeg" << encode(pattern(40, 30), "JPEG");
    // Only the loader finds out that this is no picture.
    QTest::newRow("bmp that is not one") << "broken.bmp" << QByteArray("no picture here");
}

// Everything but a PNG name is copied byte for byte to "velmOPic".
void TestImagesIntake::takeOnePointCopies() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const PictureIntake intake(m_userFolder);
    // An earlier, longer copy is already in place. The exact byte comparison below then shows that
    // the new copy replaced the whole file and left none of the old tail.
    write(QStringLiteral("velmo/velmOPic"), "an earlier copy, longer than some pictures");

    const PictureIntake::Result result = intake.takeOnePoint(write(name, bytes));
    QCOMPARE(result.outcome, PictureIntake::Outcome::Taken);
    QCOMPARE(result.path, m_userFolder + QStringLiteral("/velmOPic"));
    QCOMPARE(readAll(result.path), bytes);
    // Only PNG names go through the conversion file, so a plain copy must leave no "pngtmp"
    // behind.
    QVERIFY(!QFile::exists(intake.workingPath(QStringLiteral("pngtmp"))));
}

// One transparent corner pixel in a 640 by 480 PNG. Taking it converts the PNG to a BMP stored as
// "pngtmp" and then copied byte for byte to "velmOPic". The corner comes out as grey 224, while an
// opaque pixel keeps its colour.
void TestImagesIntake::takeOnePointConvertsPng() {
    QImage picture = pattern(640, 480).convertToFormat(QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const PictureIntake intake(m_userFolder);

    const PictureIntake::Result result =
        intake.takeOnePoint(write(QStringLiteral("logo.PNG"), encode(picture, "PNG")));
    QCOMPARE(result.outcome, PictureIntake::Outcome::Taken);
    QCOMPARE(result.path, intake.workingPath(QStringLiteral("velmOPic")));

    const QString pngTmp = intake.workingPath(QStringLiteral("pngtmp"));
    QVERIFY(readAll(pngTmp).startsWith("BM"));
    QCOMPARE(readAll(result.path), readAll(pngTmp));
    const QImage loaded = pictureloader::load(result.path);
    QCOMPARE(loaded.size(), QSize(640, 480));
    QCOMPARE(loaded.pixel(0, 0), qRgb(224, 224, 224));
    QCOMPARE(loaded.pixel(639, 479), pattern(640, 480).pixel(639, 479));
}

// A ".png" holding a JPEG fails the signature test although the loader could read it;
// the earlier conversion and copy are not left to pass for it.
void TestImagesIntake::takeOnePointRefusesFakePng() {
    // Both working files already hold an earlier picture. After the refusal, "pngtmp" must be gone
    // and "velmOPic" must still hold the earlier bytes, so neither can pass for the refused file.
    const PictureIntake intake(m_userFolder);
    const QByteArray earlier = encode(pattern(5, 5), "BMP");
    write(QStringLiteral("velmo/pngtmp"), earlier);
    write(QStringLiteral("velmo/velmOPic"), earlier);

    const PictureIntake::Result result =
        intake.takeOnePoint(write(QStringLiteral("logo.png"), encode(pattern(40, 30), "JPEG")));
    QCOMPARE(result.outcome, PictureIntake::Outcome::Refused);
    QVERIFY(result.path.isEmpty());
    QVERIFY(!QFile::exists(intake.workingPath(QStringLiteral("pngtmp"))));
    QCOMPARE(readAll(intake.workingPath(QStringLiteral("velmOPic"))), earlier);
}

// An empty path, a missing file and a folder each give Failed rather than Refused: nothing was
// read that could be judged.
void TestImagesIntake::takeFailsSilently() {
    const PictureIntake intake(m_userFolder);
    QCOMPARE(intake.takeOnePoint(QString()).outcome, PictureIntake::Outcome::Failed);
    QCOMPARE(intake.takeOnePoint(m_dir->filePath(QStringLiteral("gone.jpg"))).outcome,
             PictureIntake::Outcome::Failed);
    QCOMPARE(intake.takeOnePoint(m_dir->path()).outcome, PictureIntake::Outcome::Failed);

    // The per-user folder cannot take the copy.
    const PictureIntake nowhere(m_dir->filePath(QStringLiteral("missing/folder")));
    const QString jpg = write(QStringLiteral("photo.jpg"), encode(pattern(8, 8), "JPEG"));
    QCOMPARE(nowhere.takeOnePoint(jpg).outcome, PictureIntake::Outcome::Failed);
    QCOMPARE(nowhere.takeBackground(jpg, PictureIntake::PngStep::Convert).outcome,
             PictureIntake::Outcome::Failed);
}

// The background command converts a PNG; the box's own dialog copies it unconverted, and
// the copy then does not load.
void TestImagesIntake::backgroundTakesPngOnlyThroughTheCommand() {
    // CopyAsItIs stores the PNG bytes unchanged under "背景", which the loader then refuses by
    // default. Convert writes a loadable picture to the same path. Under Convert, a ".png" holding
    // BMP bytes is refused, as for the one-point picture.
    const PictureIntake intake(m_userFolder);
    const QByteArray png = encode(pattern(100, 60), "PNG");
    const QString source = write(QStringLiteral("back.png"), png);

    const PictureIntake::Result typedIn =
        intake.takeBackground(source, PictureIntake::PngStep::CopyAsItIs);
    QCOMPARE(typedIn.outcome, PictureIntake::Outcome::Taken);
    QCOMPARE(typedIn.path, m_userFolder + QStringLiteral("/背景"));
    QCOMPARE(readAll(typedIn.path), png);
    QVERIFY(pictureloader::load(typedIn.path).isNull());

    const PictureIntake::Result command =
        intake.takeBackground(source, PictureIntake::PngStep::Convert);
    QCOMPARE(command.outcome, PictureIntake::Outcome::Taken);
    QCOMPARE(command.path, typedIn.path);
    QCOMPARE(pictureloader::load(command.path).convertToFormat(QImage::Format_RGB32),
             pattern(100, 60));

    const QString fake = write(QStringLiteral("fake.png"), encode(pattern(10, 10), "BMP"));
    QCOMPARE(intake.takeBackground(fake, PictureIntake::PngStep::Convert).outcome,
             PictureIntake::Outcome::Refused);
}

// The saved picture has no transparency, so none is reported lost. A null picture is not saved at
// all and gives no result.
void TestImagesIntake::rotatedPictureSaved() {
    const PictureIntake intake(m_userFolder);
    const std::optional<PictureIntake::Saved> saved = intake.saveOnePoint(pattern(200, 300));
    QVERIFY(saved);
    QCOMPARE(saved->path, intake.workingPath(QStringLiteral("velmOPic")));
    QVERIFY(!saved->transparencyLost);
    QCOMPARE(pictureloader::load(saved->path).convertToFormat(QImage::Format_RGB32),
             pattern(200, 300));
    QVERIFY(!intake.saveOnePoint(QImage()));
}

// Taking the working copy itself in again must not empty it.
void TestImagesIntake::copyOntoItself() {
    // Source and target are the same file. A copy that opened the target for writing before
    // reading would empty it, so the bytes must come back unchanged.
    const QByteArray bytes = encode(pattern(12, 12), "BMP");
    const QString path = write(QStringLiteral("velmo/velmOPic"), bytes);
    QVERIFY(picturefiles::copyFile(path, path));
    QCOMPARE(readAll(path), bytes);
}

// A PNG logo with transparency: the working copy the Windows program reads is flattened
// over grey as ever, and its transparent master beside it is what the loader gives.
// An opaque PNG leaves no extras.
void TestImagesIntake::transparentPngKeepsMaster() {
    // The working copy's corner is the grey it was flattened to, while the master keeps the logo
    // exactly. load prefers the master and reports keepsTransparency. The empty library argument
    // is enough because the path exists.
    const QImage logo = transparentLogo();
    const PictureIntake intake(m_userFolder);
    const PictureIntake::Result taken =
        intake.takeOnePoint(write(QStringLiteral("logo.png"), encode(logo, "PNG")));
    QCOMPARE(taken.outcome, PictureIntake::Outcome::Taken);
    QCOMPARE(pictureloader::load(taken.path).pixel(0, 0), qRgb(224, 224, 224));
    QCOMPARE(taken.master.convertToFormat(QImage::Format_ARGB32), logo);

    const onepointloader::Result loaded = onepointloader::load(taken.path, true, QString());
    QCOMPARE(loaded.outcome, Outcome::Loaded);
    QVERIFY(loaded.keepsTransparency);
    QCOMPARE(loaded.picture.convertToFormat(QImage::Format_ARGB32), logo);

    // The turned picture keeps its master; an opaque one leaves none behind.
    const QImage turned = logo.transformed(QTransform().rotate(90));
    // Saving a turned picture updates the master as well, so the loader gives the turned picture
    // with its transparency.
    QVERIFY(intake.saveOnePoint(turned));
    QCOMPARE(onepointloader::load(taken.path, true, QString())
                 .picture.convertToFormat(QImage::Format_ARGB32),
             turned.convertToFormat(QImage::Format_ARGB32));
    // Taking an opaque PNG into the same folder leaves no master. The sorted file list then shows
    // that the earlier master and its record were removed, leaving only "pngtmp" and "velmOPic".
    const PictureIntake::Result opaque =
        intake.takeOnePoint(write(QStringLiteral("flat.png"), encode(pattern(8, 8), "PNG")));
    QVERIFY(opaque.master.isNull());
    QVERIFY(!onepointloader::load(opaque.path, true, QString()).keepsTransparency);
    QCOMPARE(QDir(m_userFolder).entryList(QDir::Files),
             (QStringList{QStringLiteral("pngtmp"), QStringLiteral("velmOPic")}));
}

// The record is outside input: read only when it is a small JSON object of version 1
// naming a master in its own folder for the file's present bytes; unknown keys are
// ignored.
void TestImagesIntake::extrasRecordRead_data() {
    // In each record, "%1" is replaced by the hash of the working file written in the test.
    // "recorded" says whether the entry is accepted, and "master" says whether its picture comes
    // back. A record 64 KiB longer is refused for its size. A hash of 64 'a' characters never
    // matches the file. A master outside the folder or missing leaves the entry accepted but with
    // no picture.
    QTest::addColumn<QByteArray>("record"); // %1 stands for the file's SHA-256
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("master");

    const QByteArray good = R"({"version": 1, "pictures": {"背景": {"sha256": "%1",
        "fit": true, "master": "背景.velmo.png"}}})";
    QTest::newRow("as written") << good << true << true;
    QTest::newRow("unknown keys") << QByteArray(R"({"version": 1, "future": [1, 2],
        "pictures": {"背景": {"sha256": "%1", "fit": true, "master": "背景.velmo.png",
        "layers": 3}}})") << true << true;
    QTest::newRow("other version")
        << QByteArray(good).replace("\"version\": 1", "\"version\": 2") << false << false;
    QTest::newRow("no version") << QByteArray(good).replace("\"version\": 1,", "") << false
                                << false;
    QTest::newRow("other bytes") << QByteArray(good).replace("%1", QByteArray(64, 'a')) << false
                                 << false;
    QTest::newRow("not an object") << QByteArray("[1, 2, 3]") << false << false;
    QTest::newRow("cut short") << good.left(good.size() - 3) << false << false;
    QTest::newRow("too large") << QByteArray(good).append(QByteArray(64 * 1024, ' ')) << false
                               << false;
    QTest::newRow("master outside the folder")
        << QByteArray(good).replace("背景.velmo.png", "../outside.png") << true << false;
    QTest::newRow("master missing")
        << QByteArray(good).replace("背景.velmo.png", "gone.png") << true << false;
}

void TestImagesIntake::extrasRecordRead() {
    QFETCH(QByteArray, record);
    QFETCH(bool, recorded);
    QFETCH(bool, master);
    // A copy of the master is also written one folder up as "outside.png", so "../outside.png"
    // names a real file. Its refusal therefore comes from its location, not from its absence.
    const QString file = write(QStringLiteral("velmo/背景"), encode(pattern(12, 8), "BMP"));
    const QImage picture = pattern(30, 20);
    write(QStringLiteral("velmo/背景.velmo.png"), encode(picture, "PNG"));
    write(QStringLiteral("outside.png"), encode(picture, "PNG"));
    const QByteArray hash =
        QCryptographicHash::hash(readAll(file), QCryptographicHash::Sha256).toHex();
    // The record sits beside the working file in the same folder, under the name the reader looks
    // for.
    write(QStringLiteral("velmo/velmo-extras.json"), record.replace("%1", hash));

    const picturemasters::Extras extras = picturemasters::read(file);
    QCOMPARE(extras.recorded, recorded);
    // Every accepted record here says "fit": true, so fit follows recorded row for row.
    QCOMPARE(extras.fit, recorded);
    QCOMPARE(extras.master.isNull(), !master);
    if (master)
        QCOMPARE(extras.master.convertToFormat(QImage::Format_RGB32), picture);
}

// Extras hold for the bytes they were recorded for; they go with a copy, and a file
// left without them leaves no record behind.
void TestImagesIntake::extrasFollowTheFile() {
    // record writes the master and the record for the file's present bytes. copyWithExtras then
    // copies the file and brings its extras along, renaming the master after the target: the new
    // folder holds the record, "背景" and "背景.velmo.png", in sorted order.
    const QString file = write(QStringLiteral("velmo/velmora.bmp"), encode(pattern(8, 8), "BMP"));
    const QImage master = pattern(80, 80);
    QVERIFY(picturemasters::record(file, master, true));
    QCOMPARE(picturemasters::read(file).master, master);

    const QString other = m_dir->filePath(QStringLiteral("library/a.files"));
    QVERIFY(QDir().mkpath(other));
    QVERIFY(picturemasters::copyWithExtras(file, other + QStringLiteral("/背景")));
    const picturemasters::Extras copied = picturemasters::read(other + QStringLiteral("/背景"));
    QVERIFY(copied.recorded && copied.fit);
    QCOMPARE(copied.master, master);
    QCOMPARE(QDir(other).entryList(QDir::Files),
             (QStringList{QStringLiteral("velmo-extras.json"), QStringLiteral("背景"),
                          QStringLiteral("背景.velmo.png")}));

    // Written over by anyone else, the file is itself again.
    write(QStringLiteral("velmo/velmora.bmp"), encode(pattern(9, 8), "BMP"));
    QVERIFY(!picturemasters::read(file).recorded);

    // A copy of a file without extras drops what the target had.
    QVERIFY(picturemasters::copyWithExtras(file, other + QStringLiteral("/背景")));
    QVERIFY(!picturemasters::read(other + QStringLiteral("/背景")).recorded);
    QCOMPARE(QDir(other).entryList(QDir::Files), QStringList{QStringLiteral("背景")});
    // forget removes the record and master beside the file, and only the file itself is left.
    QVERIFY(picturemasters::forget(file));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("velmo"))).entryList(QDir::Files),
             QStringList{QStringLiteral("velmora.bmp")});
}

VELMO_TEST_MAIN(TestImagesIntake)
#include "tst_images_intake.moc"
