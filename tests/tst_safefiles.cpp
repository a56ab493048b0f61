#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "SafeFiles.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Removing never reaches through a link; only a regular file or a new name is written; a
// save that cannot be completed leaves the old file.
class TestSafeFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void removeTreeLeavesLinkedFolders_data();
    void removeTreeLeavesLinkedFolders();
    void makeRealFolderReplacesLink();
    void removeFilesInKeepsFoldersAndLinkTargets();
    void writableTargets_data();
    void writableTargets();
    void commitCheckedKeepsOldFile_data();
    void commitCheckedKeepsOldFile();

private:
    // A folder outside the tree under test holding a canary file, and a file beside it.
    QString canaryFolder() const { return m_dir->filePath("elsewhere"); }
    bool canaryAlive() const {
        return readAll(canaryFolder() + "/canary") == "alive" &&
               readAll(canaryFolder() + "/deeper/canary") == "alive" &&
               readAll(m_dir->filePath("canary-file")) == "alive";
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSafeFiles::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(canaryFolder() + "/deeper"));
    QVERIFY(writeAll(canaryFolder() + "/canary", "alive"));
    QVERIFY(writeAll(canaryFolder() + "/deeper/canary", "alive"));
    QVERIFY(writeAll(m_dir->filePath("canary-file"), "alive"));
}

void TestSafeFiles::removeTreeLeavesLinkedFolders_data() {
    QTest::addColumn<QString>("linkAt"); // relative to the tree; "" is the tree itself
    QTest::addColumn<bool>("toFile");

    QTest::newRow("the folder itself is a link") << "" << false;
    QTest::newRow("a link to a folder inside") << "/sub/link" << false;
    QTest::newRow("a link to a file inside") << "/sub/link" << true;
    QTest::newRow("the tree is a link to a file") << "" << true;
}

void TestSafeFiles::removeTreeLeavesLinkedFolders() {
    QFETCH(QString, linkAt);
    QFETCH(bool, toFile);

    const QString tree = m_dir->filePath("tree");
    if (!linkAt.isEmpty()) {
        QVERIFY(QDir().mkpath(tree + "/sub/empty"));
        QVERIFY(writeAll(tree + "/sub/file", "x"));
        QVERIFY(writeAll(tree + "/.hidden", "x"));
    }
    const QString target = toFile ? m_dir->filePath("canary-file") : canaryFolder();
    QVERIFY(QFile::link(target, tree + linkAt));

    QVERIFY(safefiles::removeTree(tree));
    QVERIFY(!QFileInfo::exists(tree) && !QFileInfo(tree).isSymLink());
    QVERIFY(canaryAlive());
    // Nothing there is no failure.
    QVERIFY(safefiles::removeTree(tree));
}

void TestSafeFiles::makeRealFolderReplacesLink() {
    const QString scratch = m_dir->filePath("share/_Bindlex");
    QVERIFY(QDir().mkpath(m_dir->filePath("share")));
    QVERIFY(QFile::link(canaryFolder(), scratch));
    QVERIFY(safefiles::makeRealFolder(scratch));
    QVERIFY(!QFileInfo(scratch).isSymLink());
    QVERIFY(QFileInfo(scratch).isDir());
    QVERIFY(QDir(scratch).isEmpty());
    QVERIFY(canaryAlive());

    // A plain file standing there is kept; a real folder is kept with what it holds.
    const QString file = m_dir->filePath("share/file");
    QVERIFY(writeAll(file, "x"));
    QVERIFY(!safefiles::makeRealFolder(file));
    QCOMPARE(readAll(file), QByteArray("x"));
    QVERIFY(writeAll(scratch + "/kept", "x"));
    QVERIFY(safefiles::makeRealFolder(scratch));
    QCOMPARE(readAll(scratch + "/kept"), QByteArray("x"));
}

void TestSafeFiles::removeFilesInKeepsFoldersAndLinkTargets() {
    const QString folder = m_dir->filePath("scratch");
    QVERIFY(QDir().mkpath(folder + "/sub"));
    QVERIFY(writeAll(folder + "/plain", "x"));
    QVERIFY(writeAll(folder + "/.hidden", "x"));
    QVERIFY(writeAll(folder + "/sub/inner", "x"));
    QVERIFY(QFile::link(canaryFolder(), folder + "/to-folder"));
    QVERIFY(QFile::link(m_dir->filePath("canary-file"), folder + "/to-file"));

    QVERIFY(safefiles::removeFilesIn(folder));
    QCOMPARE(everything(folder), (QStringList{"sub", "sub/inner"}));
    QVERIFY(canaryAlive());

    // A folder that is a link is not entered at all.
    const QString link = m_dir->filePath("linked");
    QVERIFY(QFile::link(canaryFolder(), link));
    QVERIFY(!safefiles::removeFilesIn(link));
    QVERIFY(canaryAlive());
}

void TestSafeFiles::writableTargets_data() {
    QTest::addColumn<QString>("path"); // %1: the temporary folder
    QTest::addColumn<bool>("writable");

    QTest::newRow("regular file") << "%1/canary-file" << true;
    QTest::newRow("new name") << "%1/new.pdf" << true;
    QTest::newRow("link to a regular file") << "%1/link-to-file" << true;
    QTest::newRow("FIFO") << "%1/fifo" << false;
    QTest::newRow("folder") << "%1/elsewhere" << false;
    QTest::newRow("dangling link") << "%1/dangling" << false;
    QTest::newRow("link to a FIFO") << "%1/link-to-fifo" << false;
    QTest::newRow("/dev/null") << "/dev/null" << false;
    QTest::newRow("/dev/full") << "/dev/full" << false;
    QTest::newRow("in a missing folder") << "%1/missing/new.pdf" << true;
    QTest::newRow("empty") << "" << false;
}

void TestSafeFiles::writableTargets() {
    QFETCH(QString, path);
    QFETCH(bool, writable);
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("fifo")).constData(), 0600), 0);
    QVERIFY(QFile::link(m_dir->filePath("canary-file"), m_dir->filePath("link-to-file")));
    QVERIFY(QFile::link(m_dir->filePath("fifo"), m_dir->filePath("link-to-fifo")));
    QVERIFY(QFile::link(m_dir->filePath("nothing"), m_dir->filePath("dangling")));
    QCOMPARE(safefiles::isWritableTarget(path.replace("%1", m_dir->path())), writable);
}

void TestSafeFiles::commitCheckedKeepsOldFile_data() {
    QTest::addColumn<int>("size");
    // Under the write buffer the whole file is written only by the final flush, the write
    // QSaveFile::commit() does not check; above it a write goes out at once, and the one
    // after a write cut short fails (as a PDF writer's do, which no caller counts).
    QTest::newRow("small file") << 200;
    QTest::newRow("large file") << 200 * 1024;
}

void TestSafeFiles::commitCheckedKeepsOldFile() {
    QFETCH(int, size);
    const QString path = m_dir->filePath("document");
    const QByteArray old(1000, 'o');
    QVERIFY(writeAll(path, old));

    bool committed = true;
    QString error;
    {
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const FileSizeLimit limit(64);
        QVERIFY(limit.isActive());
        file.write(QByteArray(size, 'n'));
        file.write("end");
        committed = safefiles::commitChecked(file, &error);
    }
    QVERIFY(!committed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), old);
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"canary-file", "document"}));

    // Without the limit the same save goes through.
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'n'));
    QVERIFY(safefiles::commitChecked(file));
    QCOMPARE(readAll(path), QByteArray(size, 'n'));
}

VELMO_TEST_MAIN(TestSafeFiles)
#include "tst_safefiles.moc"
