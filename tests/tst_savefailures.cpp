/*
 * Runs each of the program's save paths under a per-process file-size limit that makes writes fail
 * part-way, as on a full disk. Each save must report the failure, leave the file it replaces byte
 * for byte unchanged, and leave no temporary file beside it. savePath maps a data-row name to the
 * target file and a closure that runs the save and returns true when the failure was reported.
 * fullDisk writes an oversized old file, calls that closure inside a FileSizeLimit scope, then
 * checks the result. The print program is run as a child process with the same limit applied in
 * the child, and separately against targets that are not regular files, whose kind and inode must
 * not change.
 */
#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "Bindlex.h"
#include "BundleWriter.h"
#include "CardDocument.h"
#include "CardPrinter.h"
#include "LibraryPanel.h"
#include "PictureFiles.h"
#include "PrintSettingsFile.h"
#include "ResumeState.h"

#include <QCheckBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

namespace {

// Past this many bytes every write fails, as on a full disk.
constexpr rlim_t fullDiskAt = 64;

// A small filled image, only there to give the picture saves something to encode.
QImage picture() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

// A full disk under every save path: the save says it failed, and the old file stays byte
// for byte as it was. Also what velmo-print accepts as its output.
class TestSaveFailures : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fullDisk_data();
    void fullDisk();
    void velmoPrintFullDisk();
    void velmoPrintOutputTargets_data();
    void velmoPrintOutputTargets();

private:
    // One save path: the file it replaces, and the save, true when it reported a failure.
    struct SavePath {
        QString target;
        std::function<bool()> saveFails;
    };
    SavePath savePath(const QString& name);
    QString velmoPrint() const {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/velmo-print");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_design;
};

// Every print-program test starts this executable from the test binary's folder, so the whole case
// stops here if it is absent.
void TestSaveFailures::initTestCase() {
    QVERIFY(QFileInfo(velmoPrint()).isExecutable());
}

void TestSaveFailures::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_design = m_dir->filePath("design");
    // The saved design is what the print-program tests print; the 5000-byte source is the input
    // that the picture copy, the bundle and Bindlex read.
    QVERIFY(CardDocument::save(DesignContent(), m_design).ok);
    QVERIFY(writeAll(m_dir->filePath("source"), QByteArray(5000, 's')));
    QVERIFY(openWindow(false));
}

void TestSaveFailures::cleanup() {
    closeWindow();
}

// Each closure captures the path by value, so it stays valid after savePath returns. An unknown
// name returns an empty SavePath, whose empty std::function makes the QVERIFY in fullDisk fail.
TestSaveFailures::SavePath TestSaveFailures::savePath(const QString& name) {
    const QString target = m_dir->filePath("target");
    if (name == "card document")
        return {target, [=, this] { return !CardDocument::save(DesignContent(), target).ok; }};
    if (name == "picture working copy")
        return {target, [=, this] { return !picturefiles::saveBmp(picture(), target); }};
    if (name == "picture copied in")
        return {target,
                [=, this] { return !picturefiles::copyFile(m_dir->filePath("source"), target); }};
    if (name == "print settings")
        return {target,
                [=, this] { return !PrintSettingsFile::write(target, "PDF printer", "9"); }};
    if (name == "PDF")
        return {target, [=, this] { return !CardPrinter::writePdf(target, PrintJob()); }};
    if (name == "bundle")
        return {target, [=, this] {
                    return BundleWriter(9).writeFile({{"a", m_dir->filePath("source")}}, target) !=
                           BundleWriter::Result::Ok;
                }};
    // Bindlex gets its scratch folder through the callable, and run gets a comma-separated command
    // ending in the target and the source. The save counts as reported only when it exits with
    // status 1 and the one message shown is the expected failure text.
    if (name == "Bindlex") {
        const QString scratch = m_dir->filePath("_Bindlex");
        return {target, [=, this] {
                    const int status = Bindlex([=, this] {
                                           return scratch;
                                       }).run("0,9," + target + ',' + m_dir->filePath("source"));
                    return status == 1 &&
                           m_dialogs->messageTexts() == QStringList{"保存に失敗しました"};
                }};
    }
    if (name == "library save") {
        // This save writes into the form's library folder, not the temporary folder, so the target
        // is that design's file there.
        const QString path = m_form->state().libraryFolder + "/名刺";
        return {path, [=, this] {
                    // Queued before the save: the old file written by fullDisk already exists, and
                    // the overwrite question must be answered Yes for the save to be attempted at
                    // all.
                    m_dialogs->answer(platform::Answer::Yes); // the overwrite question
                    return !m_form->libraryPanel().saveDesign("名刺") &&
                           m_dialogs->messageTexts().join('|').contains("保存に失敗しました");
                }};
    }
    if (name == "resume state") {
        const QString path = m_form->resumeState().documentPath();
        // Closing the form is what triggers the resume-state save; its failure is read back from
        // lastSaveSucceeded together with the warning that was shown.
        return {path, [=, this] {
                    m_form->close();
                    return !m_form->resumeState().lastSaveSucceeded() &&
                           m_dialogs->messageTexts().join('|').contains(
                               "デザインを保存できませんでした");
                }};
    }
    return {};
}

void TestSaveFailures::fullDisk_data() {
    QTest::addColumn<QString>("path");
    // Each file is larger than its limit, so its writing stops part-way; all but the PDF
    // and the bundles fit into the write buffer whole.
    QTest::addColumn<int>("limit");
    for (const char* name : {"card document", "picture working copy", "picture copied in", "PDF",
                             "bundle", "library save", "resume state"})
        QTest::newRow(name) << QString(name) << int(fullDiskAt);
    // The print settings file is small, so its limit is lowered from the shared 64 bytes to make
    // its writing stop part-way too.
    QTest::newRow("print settings") << QString("print settings") << 16;
    // Room for the lock file beside the scratch folder, none for the bundle.
    QTest::newRow("Bindlex") << QString("Bindlex") << 1024;
}

void TestSaveFailures::fullDisk() {
    QFETCH(QString, path);
    QFETCH(int, limit);
    const SavePath save = savePath(path);
    QVERIFY(save.saveFails);
    // The old file is bigger than the limit: only new writes fail.
    const QByteArray old = QByteArray("old ") + QByteArray(4000, 'o');
    // Written before the limit is set, so writing this oversized file itself does not fail.
    QVERIFY(writeAll(save.target, old));

    bool failed = false;
    {
        // The limit holds only inside this block; reading the target and listing the folder
        // afterwards run without it.
        const FileSizeLimit full{rlim_t(limit)};
        QVERIFY(full.isActive());
        failed = save.saveFails();
    }
    QVERIFY2(failed, "the save did not report its failure");
    QCOMPARE(readAll(save.target), old);
    // No temporary file of the save is left beside it.
    const QString folder = QFileInfo(save.target).path();
    // Any file named as the target plus a dot and a suffix counts as a leftover of the save.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.startsWith(QFileInfo(save.target).fileName() + '.'), qPrintable(name));
}

// setChildProcessModifier applies the limit in the child before it runs the program, so the test
// process keeps writing normally. Exit code 1, "cannot write" on standard error and the untouched
// old PDF are what pass.
void TestSaveFailures::velmoPrintFullDisk() {
    const QString out = m_dir->filePath("cards.pdf");
    // The old file starts with a PDF header, so a truncated replacement could not be told apart by
    // its type alone.
    const QByteArray old = "%PDF-1.4 old " + QByteArray(4000, 'o');
    QVERIFY(writeAll(out, old));
    QProcess process;
    process.setChildProcessModifier([] { FileSizeLimit::applyInChild(fullDiskAt); });
    process.start(velmoPrint(), {m_design, out});
    // Waits up to 60 seconds for the child to finish.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("cannot write"));
    QCOMPARE(readAll(out), old);
}

void TestSaveFailures::velmoPrintOutputTargets_data() {
    QTest::addColumn<QString>("target"); // %1: the temporary folder
    QTest::addColumn<bool>("written");
    QTest::newRow("FIFO") << "%1/fifo" << false;
    QTest::newRow("/dev/null") << "/dev/null" << false;
    QTest::newRow("folder") << "%1/folder" << false;
    QTest::newRow("regular file") << "%1/old.pdf" << true;
    QTest::newRow("new name") << "%1/new.pdf" << true;
}

void TestSaveFailures::velmoPrintOutputTargets() {
    QFETCH(QString, target);
    QFETCH(bool, written);
    target.replace("%1", m_dir->path());
    // The FIFO, the folder and old.pdf are created for every row; only the row's own target is
    // handed to the program.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("fifo")).constData(), 0600), 0);
    QVERIFY(QDir().mkdir(m_dir->filePath("folder")));
    QVERIFY(writeAll(m_dir->filePath("old.pdf"), "old"));
    struct stat before {};
    const bool isNew = target.endsWith("/new.pdf");
    // stat must succeed for each prepared target and fail only for the new name, which proves the
    // fixture is what the row expects.
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before) == 0, !isNew);

    QProcess process;
    process.start(velmoPrint(), {m_design, target});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Exit code 0 exactly when the target should have been written.
    QCOMPARE(process.exitCode() == 0, written);
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    if (written) {
        QVERIFY(S_ISREG(after.st_mode));
        QVERIFY(readAll(target).startsWith("%PDF"));
    } else {
        // A refused target must be reported and keep both its file type and its inode, so it was
        // neither replaced nor renamed over.
        QVERIFY(process.readAllStandardError().contains("not a regular file"));
        // The FIFO, the device or the folder is still what it was.
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(after.st_ino, before.st_ino);
    }
}

VELMO_TEST_MAIN(TestSaveFailures)
#include "tst_savefailures.moc"
