/*
 * Drives the submission bundle through the whole main window. Saving with the bundle box ticked
 * starts Bindlex with one comma-joined argument. Dropping an .oxu file on the open panel's name
 * box reads a bundle back through a scratch folder and a lock. The tests script dialog answers,
 * record or run program starts, and compare the design before and after each read. They cover
 * refused reads and their stage numbers, overwrite questions, links planted at the scratch folder,
 * a scratch folder held by another run, and files handed to the program and told apart by their
 * content.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "BackgroundPicture.h"
#include "BundleExchange.h"
#include "BundleReader.h"
#include "BundleWriter.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "Folders.h"
#include "HandOver.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OpenDialogs.h"
#include "PictureMasters.h"
#include "RecordingLauncher.h"
#include "SafeFiles.h"
#include "ScriptedDialogs.h"
#include "tst_documentwindow_design.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QLockFile>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace designfixture;

using Files = QList<QPair<QString, QByteArray>>;
// Lets a list of name and data pairs serve as a QTest data column.
Q_DECLARE_METATYPE(Files)

// The submission bundle through the main window: made by Bindlex after a save with the
// bundle box ticked, and read back by dropping it on the open panel's name box.
class TestBundleExchange : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void exportArguments_data();
    void exportArguments();
    void exportRefusesComma();
    void roundTripThroughBindlex_data();
    void roundTripThroughBindlex();
    void portraitViewPacksTheSame();
    void wrongVersionKeepsDesign();
    void failedReads_data();
    void failedReads();
    void nameOutsideCodePage();
    void existingDesignIsAskedFor_data();
    void existingDesignIsAskedFor();
    void dropAcceptance_data();
    void dropAcceptance();
    void linkedScratchFolder_data();
    void linkedScratchFolder();
    void scratchFolderInUse();
    void scratchWaitKeepsWindowAlive();
    void handedFilesByContent_data();
    void handedFilesByContent();

private:
    LibraryPanel* panel() const { return &m_form->libraryPanel(); }
    // Path of name in the library folder of the current window state.
    QString library(const QString& name) const {
        return m_form->state().libraryFolder + u'/' + name;
    }
    QString work(const QString& name) const { return m_work->filePath(name); }
    // A design with a one-point image and, when asked, a background picture.
    // With extras: the background fitted to the card, the one-point image a transparent
    // master.
    void makeDesign(bool pictures, bool extras = false);
    // Saves under the name through the panel, with the bundle box as given.
    void save(const QString& name, bool bundle);
    // A bundle of these files at path; the data of each becomes a file first.
    QString writeBundle(const QString& fileName, const Files& files, int version = 9);
    // The document of a plain card whose first item reads text.
    QByteArray document(const QString& text) const;
    // Drops the file on the name box, the panel in the given mode.
    void drop(const QString& path, LibraryMode mode = LibraryMode::Open);
    QStringList libraryFiles() const;

    // Holds the source files and bundles made by writeBundle. It is replaced for each test and
    // reset in cleanup.
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestBundleExchange::init() {
    // Removes any library left in the home folder and any desktop bundles, so earlier tests leave
    // no existing design.
    QDir(QDir::homePath() + QStringLiteral("/名刺_Data")).removeRecursively();
    QDir(folders::desktopFolder()).removeRecursively();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(openWindow());
}

void TestBundleExchange::cleanup() {
    // The window goes first, before the folder its files may be in.
    m_form.reset();
    m_work.reset();
}

void TestBundleExchange::makeDesign(bool pictures, bool extras) {
    const QString userFolder = m_form->state().userFolder;
    // The one-point picture is called velmOPic, the same name its bundle entry and its copy in the
    // library get.
    const QString onePoint = writePicture(userFolder + QStringLiteral("/velmOPic"), Qt::red);
    if (extras) {
        QImage logo(40, 20, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QVERIFY(picturemasters::record(onePoint, logo, false));
    }
    makeRichDesign(*m_form, onePoint);
    // Without pictures the one-point box is cleared and no background is set.
    if (!pictures) {
        m_form->onePointCheckBox()->setChecked(false);
        return;
    }
    m_form->design().setBackgroundPath(
        writePicture(userFolder + QStringLiteral("/背景"), Qt::blue, {300, 200}));
    m_form->backgroundPicture().showBackgroundFromPath();
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    if (extras) {
        m_form->backgroundFitCheckBox()->setChecked(true);
        QVERIFY(m_form->design().backgroundFitted());
        QVERIFY(m_form->design().onePointKeepsTransparency());
    }
}

void TestBundleExchange::save(const QString& name, bool bundle) {
    m_form->showLibraryPanel(LibraryMode::Save);
    // A click toggles the box, so it is clicked only when its state differs from what the test
    // wants.
    if (panel()->bundleCheckBox()->isChecked() != bundle)
        QTest::mouseClick(panel()->bundleCheckBox(), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(panel()->bundleCheckBox()->isChecked(), bundle);
    panel()->nameField()->setText(name);
    QTest::keyClick(panel()->nameField(), Qt::Key_Return);
}

// Failures end the run with qFatal, because QVERIFY can only return from a function that returns
// void.
QString TestBundleExchange::writeBundle(const QString& fileName, const Files& files, int version) {
    QList<BundleWriter::Source> sources;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Sources are named by index, so an entry name such as "../escaped" never has to be a file
        // name here.
        const QString source = work(QStringLiteral("source%1").arg(i));
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(files[i].second) != files[i].second.size())
            qFatal("cannot write a test file");
        sources.append({files[i].first, source});
    }
    const QString path = work(fileName);
    if (BundleWriter(version).writeFile(sources, path) != BundleWriter::Result::Ok)
        qFatal("cannot write a test bundle");
    return path;
}

QByteArray TestBundleExchange::document(const QString& text) const {
    DesignContent design;
    design.items[0].text = text;
    return CardDocument::content(design);
}

void TestBundleExchange::drop(const QString& path, LibraryMode mode) {
    m_form->showLibraryPanel(mode);
    // Only URLs are set, the form a file dragged from the desktop takes.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // As a real drop comes: the widget under the pointer is entered first.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel()->nameField(), &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel()->nameField(), &event);
}

QStringList TestBundleExchange::libraryFiles() const {
    return QDir(m_form->state().libraryFolder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

void TestBundleExchange::exportArguments_data() {
    QTest::addColumn<bool>("pictures");
    QTest::newRow("both pictures") << true;
    QTest::newRow("no pictures") << false;
}

void TestBundleExchange::exportArguments() {
    QFETCH(bool, pictures);
    makeDesign(pictures);
    save(QStringLiteral("山田"), true);

    const QString lib = m_form->state().libraryFolder;
    // One argument: "0", the version 9, the bundle path on the desktop, the staging copy of the
    // document and, with pictures, the two pictures in the saved design's .files folder.
    QString expected = QStringLiteral("0,9,") + folders::desktopFolder() +
                       QStringLiteral("/山田.oxu,") + lib + QStringLiteral("/velmora_oxu_000");
    if (pictures)
        expected += u',' + lib + QStringLiteral("/山田.files/velmOPic,") + lib +
                    QStringLiteral("/山田.files/背景");
    // The save started Bindlex exactly once, as a process that is not detached.
    QCOMPARE(m_launcher->starts.size(), size_t(1));
    const platform::RecordingLauncher::Start& start = m_launcher->starts.front();
    QCOMPARE(start.program, folders::programFolder() + QStringLiteral("/bindlex"));
    QCOMPARE(start.arguments, QStringList{expected});
    QVERIFY(!start.detached);
    // The recording launcher ends the program at once: the staging copy is gone with it.
    QVERIFY(!QFileInfo::exists(library(QStringLiteral("velmora_oxu_000"))));
    QVERIFY(m_dialogs->messages().empty());

    // A plain save starts nothing.
    save(QStringLiteral("鈴木"), false);
    // The count is still one.
    QCOMPARE(m_launcher->starts.size(), size_t(1));
}

void TestBundleExchange::exportRefusesComma() {
    // A comma in the library path would split the single comma-joined argument.
    const QString folder = QDir::homePath() + QStringLiteral("/a,b/名刺_Data");
    QVERIFY(QDir().mkpath(folder));
    m_form->state().libraryFolder = folder;
    save(QStringLiteral("山田"), true);
    // The design is still saved; only the bundle is refused. The one message names the staging
    // path, and the staging copy is removed.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/山田")));
    QVERIFY(m_launcher->starts.empty());
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    QVERIFY(
        m_dialogs->messages().front().text.contains(folder + QStringLiteral("/velmora_oxu_000")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/velmora_oxu_000")));
}

// The portrait view and the vertical options are Velmo's own: the bundle of a design
// made in the portrait view is byte for byte that of the same design made in landscape.
void TestBundleExchange::portraitViewPacksTheSame() {
    // Needs the real bindlex next to the program, because runPrograms makes the launcher run it.
    QVERIFY(QFileInfo::exists(folders::programFolder() + QStringLiteral("/bindlex")));
    m_launcher->runPrograms = true;
    makeDesign(true, false);
    const QString staging = library(QStringLiteral("velmora_oxu_000"));
    const QString bundle = folders::desktopFolder() + QStringLiteral("/縦.oxu");
    // Saves 縦 with the bundle box ticked, then waits up to 20 s until the bundle exists and the
    // staging copy has gone.
    const auto pack = [&] {
        save(QStringLiteral("縦"), true);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(bundle) && !QFileInfo::exists(staging), 20000);
    };
    pack();
    const QByteArray landscape = readAll(bundle);
    const QByteArray landscapeDocument = readAll(library(QStringLiteral("縦")));
    QVERIFY(QFile::remove(bundle));

    m_form->design().setPortraitView(true);
    ItemStyle style = m_form->design().itemStyle(3);
    style.horizontalInVertical = 2;
    style.uprightAlphanumerics = true;
    m_form->design().setItemStyle(3, style);
    // The second save of 縦 asks whether to overwrite, and Yes lets it go on.
    m_dialogs->answer(platform::Answer::Yes);
    pack();
    // The portrait settings are saved in their own file, while the document and the bundle stay as
    // they were in landscape.
    QVERIFY(QFileInfo::exists(library(QStringLiteral("縦.files/velmo-extras.json"))));
    QCOMPARE(readAll(library(QStringLiteral("縦"))), landscapeDocument);
    QCOMPARE(readAll(bundle), landscape);
    QVERIFY(!landscape.isEmpty());
}

// A design with Velmo's extras makes the same bundle entries as one without, and comes
// out of the bundle without them.
void TestBundleExchange::roundTripThroughBindlex_data() {
    QTest::addColumn<bool>("extras");
    QTest::newRow("plain") << false;
    QTest::newRow("with extras") << true;
}

void TestBundleExchange::roundTripThroughBindlex() {
    QFETCH(bool, extras);
    QVERIFY(QFileInfo::exists(folders::programFolder() + QStringLiteral("/bindlex")));
    m_launcher->runPrograms = true;
    makeDesign(true, extras);
    save(QStringLiteral("山田"), true);
    const QString staging = library(QStringLiteral("velmora_oxu_000"));
    // Bindlex has only been started: it still needs the staging copy.
    QVERIFY(QFileInfo::exists(staging));
    // Bindlex has finished once its staging copy is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(staging), 20000);

    const QString bundle = folders::desktopFolder() + QStringLiteral("/山田.oxu");
    BundleReader reader;
    QCOMPARE(reader.open(bundle), BundleReader::Status::Ok);
    QCOMPARE(reader.checkSignature(9), BundleReader::Status::Ok);
    // The bundle Bindlex wrote must be read back with the same three entries that roundTrip's
    // writer produces.
    QCOMPARE(reader.readDirectory(-1), BundleReader::Status::Ok);
    QStringList names;
    for (const BundleEntry& entry : reader.entries())
        names << entry.name;
    names.sort();
    QCOMPARE(names, (QStringList{"velmOPic", "velmora_oxu_000", "背景"}));
    reader.close();

    // The design read back should differ from the saved one only in where the one-point picture
    // lives.
    DesignContent expected = designOf(*m_form);
    const QString userFolder = m_form->state().userFolder;
    expected.onePointPath = userFolder + QStringLiteral("/velmOPic");
    m_form->newCard();
    // The new card must differ from the expected design, so that the comparison after the drop
    // proves the read.
    QVERIFY(!firstDifference(expected, designOf(*m_form)).isEmpty());
    // Removing the picture means only the bundle can bring it back.
    QFile::remove(userFolder + QStringLiteral("/velmOPic"));

    drop(bundle);
    QVERIFY2(m_dialogs->messages().empty(), qPrintable(m_dialogs->messageTexts().join(u'|')));
    QVERIFY(m_form->libraryFrame()->isHidden());
    QCOMPARE(firstDifference(expected, designOf(*m_form)), QString());
    QCOMPARE(m_form->design().onePointPath(), userFolder + QStringLiteral("/velmOPic"));
    // The background read from the bundle is placed in the user folder as velmora.bmp.
    QCOMPARE(m_form->design().backgroundPath(), userFolder + QStringLiteral("/velmora.bmp"));
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QCOMPARE(QImage(userFolder + QStringLiteral("/velmOPic")).pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(m_form->design().background().image().pixelColor(5, 5), QColor(Qt::blue));
    // The library keeps only the earlier save; the document entry velmora_oxu_000 leaves no file
    // there.
    QCOMPARE(libraryFiles(), (QStringList{"山田", "山田.files"}));
    QVERIFY(!QFileInfo::exists(folders::bundleScratchFolder()));
    // In both rows the design comes out with the background fit and the transparent one-point
    // cleared.
    QVERIFY(!m_form->backgroundFitCheckBox()->isChecked());
    QVERIFY(!m_form->design().onePointKeepsTransparency());
}

void TestBundleExchange::wrongVersionKeepsDesign() {
    makeDesign(true);
    const DesignContent before = designOf(*m_form);
    const QString backgroundPath = m_form->design().backgroundPath();
    // A version 8 bundle fails the signature check against 9.
    const QString bundle = writeBundle(QStringLiteral("old.oxu"),
                                       {{QStringLiteral("velmora_oxu_000"), document("x")}}, 8);

    drop(bundle);
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& message = m_dialogs->messages().front();
    QCOMPARE(message.text, QStringLiteral("読み込めないファイルです"));
    QCOMPARE(message.title, QStringLiteral("読み込み"));
    QCOMPARE(message.icon, platform::MessageIcon::Warning);
    QCOMPARE(message.buttons, platform::MessageButtons::Ok);
    QVERIFY(m_form->isVisible());
    // The panel stays open, the design on screen is unchanged, and neither a scratch folder nor a
    // library file is left.
    QVERIFY(m_form->libraryFrame()->isVisible());
    QCOMPARE(firstDifference(before, designOf(*m_form)), QString());
    QCOMPARE(m_form->design().backgroundPath(), backgroundPath);
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QVERIFY(!QFileInfo::exists(folders::bundleScratchFolder()));
    QVERIFY(libraryFiles().isEmpty());
}

void TestBundleExchange::failedReads_data() {
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("stage");
    Files many;
    for (int i = 0; i < 22; ++i)
        many.append({QStringLiteral("d%1").arg(i), QByteArray("x")});
    // Each row expects the number the read stopped at: 22 entries stop at 5, no entries at 8,
    // pictures without a document at 10, and a name leading out of the folder at 6.
    QTest::newRow("22 entries") << many << 5;
    QTest::newRow("empty bundle") << Files{} << 8;
    QTest::newRow("only pictures") << Files{{"velmOPic", "p"}, {"背景", "b"}} << 10;
    QTest::newRow("name leaving the folder")
        << Files{{"../escaped", document("x")}, {"velmOPic", "p"}} << 6;
}

void TestBundleExchange::failedReads() {
    QFETCH(Files, files);
    QFETCH(int, stage);
    makeDesign(true);
    const DesignContent before = designOf(*m_form);
    const QString onePointPath = m_form->design().onePointPath();
    const QString backgroundPath = m_form->design().backgroundPath();

    drop(writeBundle(QStringLiteral("bad.oxu"), files));
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& message = m_dialogs->messages().front();
    // The stage number ends the message and also equals lastStage.
    QCOMPARE(message.text, QStringLiteral("読込みに失敗しました - ") + QString::number(stage));
    QCOMPARE(message.title, QStringLiteral("Orvantex"));
    QCOMPARE(message.icon, platform::MessageIcon::Warning);
    QCOMPARE(m_form->bundleExchange().lastStage(), stage);
    QVERIFY(m_form->libraryFrame()->isVisible());
    QVERIFY(!QFileInfo::exists(folders::bundleScratchFolder()));
    // The escaping name was not created beside the scratch folder.
    QVERIFY(!QFileInfo::exists(folders::bundleScratchFolder() + QStringLiteral("/../escaped")));
    // The design on screen keeps its pictures.
    QCOMPARE(firstDifference(before, designOf(*m_form)), QString());
    QCOMPARE(m_form->design().onePointPath(), onePointPath);
    QCOMPARE(m_form->design().backgroundPath(), backgroundPath);
    QVERIFY(!libraryFiles().contains(QStringLiteral("velmora_oxu_000")));
}

void TestBundleExchange::nameOutsideCodePage() {
    const QByteArray content = document(QStringLiteral("佐藤"));
    // The entry name holds characters outside code page 932.
    drop(writeBundle(QStringLiteral("name.oxu"), {{QStringLiteral("佐藤😀ü"), content}}));
    QVERIFY2(m_dialogs->messages().empty(), qPrintable(m_dialogs->messageTexts().join(u'|')));
    // The outside characters each turn into ■. The document gets a .files folder even without
    // pictures.
    QCOMPARE(libraryFiles(), (QStringList{"佐藤■■", "佐藤■■.files"}));
    QFile file(library(QStringLiteral("佐藤■■")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    QCOMPARE(m_form->itemInput(0)->text(), QStringLiteral("佐藤"));
    QVERIFY(m_form->libraryFrame()->isHidden());
}

void TestBundleExchange::existingDesignIsAskedFor_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestBundleExchange::existingDesignIsAskedFor() {
    QFETCH(bool, replace);
    makeDesign(true);
    save(QStringLiteral("鈴木"), false);
    const QString path = library(QStringLiteral("鈴木"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray own = saved.readAll();
    saved.close();
    const QStringList ownPictures = QDir(path + QStringLiteral(".files")).entryList(QDir::Files);
    QCOMPARE(ownPictures, (QStringList{"velmOPic", "背景"}));
    const DesignContent before = designOf(*m_form);

    const QByteArray theirs = document(QStringLiteral("他人"));
    m_dialogs->answer(replace ? platform::Answer::Yes : platform::Answer::No);
    // The bundle holds a document named 鈴木, the name already saved, and a one-point picture of one
    // byte.
    drop(writeBundle(QStringLiteral("other.oxu"),
                     {{QStringLiteral("鈴木"), theirs}, {QStringLiteral("velmOPic"), "p"}}));

    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& question = m_dialogs->messages().front();
    QCOMPARE(question.text, QStringLiteral("鈴木 は既に存在します。上書き保存しますか？"));
    QCOMPARE(question.title, QStringLiteral("保存"));
    QCOMPARE(question.icon, platform::MessageIcon::Warning);
    QCOMPARE(question.buttons, platform::MessageButtons::YesNo);

    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), replace ? theirs : own);
    QVERIFY(!QFileInfo::exists(folders::bundleScratchFolder()));
    if (replace) {
        QCOMPARE(m_form->itemInput(0)->text(), QStringLiteral("他人"));
        QVERIFY(m_form->libraryFrame()->isHidden());
        // On Yes the saved .files folder keeps only the bundle's picture; the saved 背景 is gone.
        QCOMPARE(QDir(path + QStringLiteral(".files")).entryList(QDir::Files),
                 QStringList{"velmOPic"});
    } else {
        QCOMPARE(firstDifference(before, designOf(*m_form)), QString());
        QVERIFY(m_form->libraryFrame()->isVisible());
        // On No the saved document, its pictures, the design and the open panel are all as before.
        QCOMPARE(QDir(path + QStringLiteral(".files")).entryList(QDir::Files), ownPictures);
    }
}

void TestBundleExchange::linkedScratchFolder_data() {
    QTest::addColumn<bool>("garbage");
    QTest::newRow("garbage bundle") << true;
    QTest::newRow("good bundle") << false;
}

void TestBundleExchange::linkedScratchFolder() {
    QFETCH(bool, garbage);
    // The scratch folder is a link to a folder of the user's: reading a bundle replaces the
    // link by a folder of its own and leaves the linked one alone.
    const QString linked = work(QStringLiteral("linked"));
    QVERIFY(QDir().mkpath(linked + QStringLiteral("/deeper")));
    QVERIFY(writeAll(linked + QStringLiteral("/canary"), "alive"));
    QVERIFY(writeAll(linked + QStringLiteral("/deeper/canary"), "alive"));
    const QString scratch = folders::bundleScratchFolder();
    // The scratch path is cleared first so that the link can be made there.
    safefiles::removeTree(scratch);
    QVERIFY(QFile::link(linked, scratch));

    QString bundle = work(QStringLiteral("garbage.oxu"));
    if (garbage)
        QVERIFY(writeAll(bundle, "garbage"));
    else
        bundle = writeBundle(QStringLiteral("good.oxu"), {{QStringLiteral("佐藤"), document("x")}});
    // A garbage bundle must not leave the link in place either.
    drop(bundle);
    QCOMPARE(readAll(linked + QStringLiteral("/canary")), QByteArray("alive"));
    QCOMPARE(readAll(linked + QStringLiteral("/deeper/canary")), QByteArray("alive"));
    QVERIFY(!QFileInfo(scratch).isSymLink());
    // Only the good bundle adds 佐藤 to the library.
    QCOMPARE(libraryFiles().contains(QStringLiteral("佐藤")), !garbage);
}

void TestBundleExchange::scratchFolderInUse() {
    // A run of Bindlex holds the scratch folder: the read waits, then fails without
    // touching the folder.
    const QString scratch = folders::bundleScratchFolder();
    QVERIFY(safefiles::makeRealFolder(scratch));
    QVERIFY(writeAll(scratch + QStringLiteral("/packing"), "another run"));
    QLockFile held(folders::scratchLockPath(scratch));
    QVERIFY(held.tryLock(0));
    // Waiting the full time a user gets would only slow the test down.
    m_form->bundleExchange().setScratchLockWait(200);

    drop(writeBundle(QStringLiteral("good.oxu"), {{QStringLiteral("佐藤"), document("x")}}));
    // Stage 1, before anything in the scratch folder is touched.
    QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("読込みに失敗しました - 1")});
    QCOMPARE(readAll(scratch + QStringLiteral("/packing")), QByteArray("another run"));
    QVERIFY(!libraryFiles().contains(QStringLiteral("佐藤")));

    // With the lock free, the same drop succeeds. The failure above therefore came from the lock
    // alone.
    held.unlock();
    m_dialogs->clear();
    drop(writeBundle(QStringLiteral("good.oxu"), {{QStringLiteral("佐藤"), document("x")}}));
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QVERIFY(libraryFiles().contains(QStringLiteral("佐藤")));
}

void TestBundleExchange::scratchWaitKeepsWindowAlive() {
    // The run of Bindlex that holds the scratch folder ends while the read waits: the
    // window's event loop ran meanwhile (the lock is freed by a timer on its thread) and
    // the read goes on. The wait counts as an open dialog, so hand-overs queue behind it.
    const QString scratch = folders::bundleScratchFolder();
    QVERIFY(safefiles::makeRealFolder(scratch));
    auto held = std::make_unique<QLockFile>(folders::scratchLockPath(scratch));
    QVERIFY(held->tryLock(0));
    // With a 20 s wait, success can only come from the timer freeing the lock.
    m_form->bundleExchange().setScratchLockWait(20000);
    bool dialogCountedOpen = false;
    QTimer::singleShot(150, m_form.get(), [&] {
        dialogCountedOpen = platform::OpenDialogs::instance().any();
        // Destroying the QLockFile releases the lock.
        held.reset();
    });
    drop(writeBundle(QStringLiteral("good.oxu"), {{QStringLiteral("佐藤"), document("x")}}));
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QVERIFY(libraryFiles().contains(QStringLiteral("佐藤")));
    QVERIFY(dialogCountedOpen);
    QVERIFY(!platform::OpenDialogs::instance().any());
    // The wait leaves no open dialog counted and no override cursor.
    QVERIFY(!QApplication::overrideCursor());
}

void TestBundleExchange::dropAcceptance_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<LibraryMode>("mode");
    QTest::addColumn<bool>("read");
    // The ending must be ".oxu" with its dot, in any case, and the panel must be in Open mode.
    QTest::newRow("upper-case ending") << "X.OXU" << LibraryMode::Open << true;
    QTest::newRow("text file") << "X.txt" << LibraryMode::Open << false;
    QTest::newRow("ending without dot") << "Xoxu" << LibraryMode::Open << false;
    QTest::newRow("save mode") << "X.oxu" << LibraryMode::Save << false;
}

void TestBundleExchange::dropAcceptance() {
    QFETCH(QString, fileName);
    QFETCH(LibraryMode, mode);
    QFETCH(bool, read);
    const QString bundle = writeBundle(
        fileName, {{QStringLiteral("velmora_oxu_000"), document(QStringLiteral("読んだ"))}});
    m_form->showLibraryPanel(mode);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(bundle)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel()->nameField(), &enter);
    // The drag enter is accepted exactly when the drop will read the bundle.
    QCOMPARE(enter.isAccepted(), read);

    panel()->nameField()->setText(QStringLiteral("name"));
    const QString firstItem = m_form->itemInput(0)->text();
    drop(bundle, mode);
    QVERIFY(m_dialogs->messages().empty());
    QCOMPARE(m_form->itemInput(0)->text(), read ? QStringLiteral("読んだ") : firstItem);
    QCOMPARE(m_form->libraryFrame()->isHidden(), read);
    // A drop never puts the path into the name box.
    QCOMPARE(panel()->nameField()->text(), QStringLiteral("name"));
    // A document entry named velmora_oxu_000 is loaded without being stored in the library.
    QVERIFY(libraryFiles().isEmpty());

    // Dragged text carries no file: nothing is read and the name box keeps its text.
    QMimeData text;
    text.setText(bundle);
    m_form->showLibraryPanel(LibraryMode::Open);
    QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel()->nameField(), &textEnter);
    QVERIFY(!textEnter.isAccepted());
    QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel()->nameField(), &textDrop);
    QCOMPARE(panel()->nameField()->text(), QStringLiteral("name"));
    QVERIFY(m_form->libraryFrame()->isVisible());
    QVERIFY(m_dialogs->messages().empty());
}

void TestBundleExchange::handedFilesByContent_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("content");   // "bundle", "document" or bytes
    QTest::addColumn<QString>("firstItem"); // empty: the design stays
    QTest::addColumn<QStringList>("messages");
    const QString read = QStringLiteral("読んだ");
    QTest::newRow("bundle without ending") << "card"
                                           << "bundle" << read << QStringList();
    QTest::newRow("bundle under another ending") << "card.txt"
                                                 << "bundle" << read << QStringList();
    QTest::newRow("document") << "card"
                              << "document" << read << QStringList();
    QTest::newRow("document named as a bundle") << "card.oxu"
                                                << "document" << read << QStringList();
    const QString neither =
        QStringLiteral("名刺のファイルでも入稿用ファイルでもないため開けません\r\n");
    // The bytes of the content text become the file as UTF-8.
    QTest::newRow("binary") << "card" << QStringLiteral("\x01\x02\x03") << QString()
                            << QStringList{neither};
    QTest::newRow("text") << "notes.txt"
                          << "山田,太郎" << QString() << QStringList{neither};
    // An empty QString gives a file of zero bytes.
    QTest::newRow("empty") << "card" << QString() << QString() << QStringList{neither};
    // Named as a bundle, it goes to the bundle reader, which says why it cannot be read.
    QTest::newRow("garbage named as a bundle")
        << "card.OXU"
        << "not a bundle at all" << QString()
        << QStringList{QStringLiteral("読み込めないファイルです")};
}

// A file named on the command line (or by a second start) is told by its content, as the
// desktop's file type tells it: a bundle whatever it is called, a card document, or
// refused. Read as a design, a bundle's header would become item texts.
void TestBundleExchange::handedFilesByContent() {
    QFETCH(QString, fileName);
    QFETCH(QString, content);
    QFETCH(QString, firstItem);
    QFETCH(QStringList, messages);
    const QString read = QStringLiteral("読んだ");
    QString path = work(fileName);
    if (content == QStringLiteral("bundle")) {
        // The bundle is renamed so that the name under test, not made.oxu, is all the program
        // sees.
        QVERIFY(QFile::rename(writeBundle(QStringLiteral("made.oxu"),
                                          {{QStringLiteral("velmora_oxu_000"), document(read)}}),
                              path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes =
            content == QStringLiteral("document") ? document(read) : content.toUtf8();
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // A known first item shows whether the handed file replaced the design.
    m_form->itemInput(0)->setText(QStringLiteral("元の名刺"));
    m_dialogs->clear();

    // The file is handed over as a command-line file would be, not dropped.
    m_form->handOver().openHandedFiles({path});
    QStringList texts = m_dialogs->messageTexts();
    // The name of the file refused ends the message.
    for (QString& text : texts)
        if (text.endsWith(path))
            text.chop(path.size());
    QCOMPARE(texts, messages);
    QCOMPARE(m_form->itemInput(0)->text(),
             firstItem.isEmpty() ? QStringLiteral("元の名刺") : firstItem);
    // Items 0 to 12 must hold no NUL character.
    for (int i = 0; i < 13; ++i)
        QVERIFY(!m_form->design().itemText(i).contains(QChar(0)));
}

VELMO_TEST_MAIN(TestBundleExchange)
#include "tst_bundleexchange.moc"
