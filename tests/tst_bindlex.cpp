#include "TestFiles.h"
#include "TestMain.h"

#include "Bindlex.h"
#include "BundleFormat.h"
#include "BundleReader.h"
#include "BundleWriter.h"
#include "Folders.h"
#include "SafeFiles.h"
#include "ScriptedDialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

Q_DECLARE_METATYPE(platform::MessageIcon)

namespace {

// A bundle whose directory holds the given names, each with one byte of data.
QByteArray bundleOfNames(const QStringList& names, int version = 9) {
    QByteArray bytes = bundleformat::signature(version);
    QByteArray count(4, Qt::Uninitialized);
    qToLittleEndian<qint32>(qint32(names.size()), count.data());
    bytes += count + QByteArray(32, '\0');
    for (const QString& name : names) {
        const QByteArray n = bundleformat::encodeName(name);
        bytes += char(n.size()) + QByteArray("\x01\0\0\0", 4) + n + '\0';
    }
    bytes += QByteArray(32, '\0');
    for (qsizetype i = 0; i < names.size(); ++i)
        bytes += QByteArray("d\0", 2);
    return bytes;
}

struct Run {
    int exitCode = -1;
    QStringList messages;
};

} // namespace

// Bindlex as users meet it: the real program, its messages, exit status and the files
// it leaves behind.
class TestBindlex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void outcomes_data();
    void outcomes();
    void packWritesSortedBundle();
    void packReplacesTarget();
    void packTargetPlaces_data();
    void packTargetPlaces();
    void packUnpackRoundTrip();
    void messageBoxes_data();
    void messageBoxes();
    void fullTargetFileSystem();
    void linkedScratchFolder_data();
    void linkedScratchFolder();
    void waitsForRunningRun();
    void lockOfEndedRunIsTakenOver();
    void concurrentRuns();

private:
    Run bindlex(const QStringList& arguments) const;
    QString scratch() const { return qEnvironmentVariable("XDG_DATA_HOME") + "/_Bindlex"; }
    QStringList scratchFiles() const {
        return QDir(scratch()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_work;
};

void TestBindlex::initTestCase() {
    QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/bindlex"));
}

void TestBindlex::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_work = m_dir->path();
    QVERIFY(QDir(m_work).mkpath("src/more"));
    QVERIFY(writeAll(m_work + "/src/背景", QByteArray("\x01\x02\x03", 3)));
    QVERIFY(writeAll(m_work + "/src/velmora_oxu_000", "card\r\n"));
    QVERIFY(writeAll(m_work + "/src/empty", {}));
    QVERIFY(writeAll(m_work + "/src/more/背景", "later"));
    QVERIFY(writeAll(m_work + "/src/.hidden", "hidden"));
    QVERIFY(writeAll(m_work + "/target.oxu", "old"));
    QVERIFY(writeAll(m_work + "/good.oxu", bundleOfNames({"a", "背景"})));
    QVERIFY(writeAll(m_work + "/v8.oxu", bundleOfNames({"a"}, 8)));
    QVERIFY(writeAll(m_work + "/short.oxu", "09001"));
    QVERIFY(writeAll(m_work + "/none.oxu", bundleOfNames({})));
    QVERIFY(writeAll(m_work + "/negative.oxu",
                     bundleOfNames({"a"}).replace(28, 4, QByteArray("\xff\xff\xff\xff", 4))));
    QStringList many;
    for (int i = 0; i < 22; ++i)
        many.append(QString::number(i));
    QVERIFY(writeAll(m_work + "/22.oxu", bundleOfNames(many)));
    QVERIFY(writeAll(m_work + "/21.oxu", bundleOfNames(many.mid(1))));
    QVERIFY(writeAll(m_work + "/evil.oxu", bundleOfNames({"a", "../evil"})));
    QVERIFY(writeAll(m_work + "/dup.oxu", bundleOfNames({"a", "a"})));
    QVERIFY(writeAll(m_work + "/truncated.oxu", bundleOfNames({"a", "b"}).chopped(3)));

    // Every run begins with leftovers of an earlier one in the scratch folder.
    QVERIFY(safefiles::removeTree(scratch()));
    QVERIFY(QDir().mkpath(scratch()));
    QVERIFY(writeAll(scratch() + "/junk", "junk"));
}

Run TestBindlex::bindlex(const QStringList& arguments) const {
    QProcess process;
    process.setProgram(QCoreApplication::applicationDirPath() + "/bindlex");
    process.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start();
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    for (const QString& line : QString::fromUtf8(process.readAllStandardError()).split('\n')) {
        if (!line.isEmpty() && !line.startsWith("QStandardPaths:"))
            run.messages.append(line);
    }
    return run;
}

void TestBindlex::outcomes_data() {
    // %1 is the work folder, %2 the scratch folder; "|" splits arguments
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("scratchAfter"); // {"<none>"} when removed
    QTest::addColumn<bool>("targetPacked");

    const QStringList removed{"<none>"};
    const QString saveFailed = "Orvantex: 保存に失敗しました";
    const QString readFailed = "Orvantex: 読込みに失敗しました";
    const QString wrongFile = "読み込み: 読み込めないファイルです";

    QTest::newRow("no arguments") << ""
                                  << "Orvantex: コードがありません..." << 1 << QStringList{"junk"}
                                  << false;
    QTest::newRow("mode not a number")
        << "x,9,%1/target.oxu"
        << "Orvantex: ロードエラー" << 1 << QStringList{"junk"} << false;
    QTest::newRow("mode out of range")
        << "40000,9,%1/good.oxu"
        << "Orvantex: ロードエラー" << 1 << QStringList{"junk"} << false;
    QTest::newRow("blank only") << "|"
                                << "Orvantex: ロードエラー" << 1 << QStringList{"junk"} << false;

    QTest::newRow("pack") << "0,9,%1/target.oxu,%1/src/背景"
                          << "Orvantex: 保存しました %1/target.oxu" << 0 << removed << true;
    QTest::newRow("pack, mode with blanks and fraction")
        << " 0.2 ,9,%1/target.oxu,%1/src/背景"
        << "Orvantex: 保存しました %1/target.oxu" << 0 << removed << true;
    QTest::newRow("pack the same file twice")
        << "0,9,%1/target.oxu,%1/src/背景,%1/src/背景"
        << "Orvantex: 保存しました %1/target.oxu" << 0 << removed << true;
    // A file already in the scratch folder, named again, is copied onto itself.
    QTest::newRow("pack a scratch file, empty")
        << "0,9,%1/target.oxu,%1/src/empty,%2/empty"
        << "Orvantex: 保存しました %1/target.oxu" << 0 << removed << true;
    QTest::newRow("pack a scratch file, not empty")
        << "0,9,%1/target.oxu,%1/src/背景,%2/背景" << saveFailed << 1 << removed << false;
    QTest::newRow("pack nothing") << "0,9,%1/target.oxu"
                                  << "" << 0 << QStringList() << false;
    QTest::newRow("pack only a hidden file") << "0,9,%1/target.oxu,%1/src/.hidden"
                                             << "" << 0 << QStringList{".hidden"} << false;
    QTest::newRow("pack, too few fields") << "0,9" << saveFailed << 1 << removed << false;
    QTest::newRow("pack, version not a number")
        << "0,v9,%1/target.oxu,%1/src/背景" << saveFailed << 1 << removed << false;
    QTest::newRow("pack, version of three digits")
        << "0,100,%1/target.oxu,%1/src/背景" << saveFailed << 1 << removed << false;
    QTest::newRow("pack, missing file")
        << "0,9,%1/target.oxu,%1/src/背景,%1/src/gone" << saveFailed << 1 << removed << false;
    QTest::newRow("pack, path without a folder")
        << "0,9,%1/target.oxu,背景" << saveFailed << 1 << removed << false;
    QTest::newRow("pack, a folder given")
        << "0,9,%1/target.oxu,%1/src/more" << saveFailed << 1 << removed << false;
    QTest::newRow("pack, name too long") << QString("0,9,%1/target.oxu,%1/src/") + QString(128, 'n')
                                         << saveFailed << 1 << removed << false;
    QTest::newRow("pack, target cannot be written")
        << "0,9,%1/nowhere/target.oxu,%1/src/背景" << saveFailed << 1 << removed << false;

    QTest::newRow("unpack") << "1,9,%1/good.oxu"
                            << "" << 0 << QStringList{"a", "背景"} << false;
    QTest::newRow("unpack, 21 files") << "1,9,%1/21.oxu"
                                      << "" << 0 << QStringList(21, "<21>") << false;
    QTest::newRow("unpack, count 0") << "1,9,%1/none.oxu"
                                     << "" << 0 << QStringList() << false;
    QTest::newRow("unpack, negative count") << "-1,9,%1/negative.oxu"
                                            << "" << 0 << QStringList() << false;
    QTest::newRow("unpack, other version") << "1,9,%1/v8.oxu" << wrongFile << 1 << removed << false;
    QTest::newRow("unpack, shorter than a signature")
        << "1,9,%1/short.oxu" << wrongFile << 1 << removed << false;
    QTest::newRow("unpack, no such file")
        << "1,9,%1/gone.oxu" << wrongFile << 1 << removed << false;
    QTest::newRow("unpack, no such folder")
        << "1,9,%1/gone/gone.oxu" << readFailed << 1 << removed << false;
    QTest::newRow("unpack, version not a number")
        << "1,x,%1/good.oxu" << readFailed << 1 << removed << false;
    QTest::newRow("unpack, too few fields") << "1,9" << readFailed << 1 << removed << false;
    QTest::newRow("unpack, 22 files") << "1,9,%1/22.oxu" << readFailed << 1 << removed << false;
    QTest::newRow("unpack, name with a folder")
        << "1,9,%1/evil.oxu" << readFailed << 1 << removed << false;
    QTest::newRow("unpack, duplicate names")
        << "1,9,%1/dup.oxu" << readFailed << 1 << removed << false;
    QTest::newRow("unpack, data cut short")
        << "1,9,%1/truncated.oxu" << readFailed << 1 << removed << false;
}

void TestBindlex::outcomes() {
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    QFETCH(QStringList, scratchAfter);
    QFETCH(bool, targetPacked);

    arguments.replace("%1", m_work).replace("%2", scratch());
    message.replace("%1", m_work);
    const QStringList args = arguments.isEmpty() ? QStringList() : arguments.split('|');
    const Run run = bindlex(args);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.messages, message.isEmpty() ? QStringList() : QStringList{message});

    if (scratchAfter == QStringList{"<none>"})
        QVERIFY(!QFileInfo::exists(scratch()));
    else if (scratchAfter.value(0) == "<21>")
        QCOMPARE(scratchFiles().size(), 21);
    else
        QCOMPARE(scratchFiles(), scratchAfter);
    QCOMPARE(readAll(m_work + "/target.oxu") == "old", !targetPacked);
    // Nothing lands beside the scratch folder, whatever the bundle's names say.
    QCOMPARE(QDir(qEnvironmentVariable("XDG_DATA_HOME"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             scratchAfter == QStringList{"<none>"} ? QStringList() : QStringList{"_Bindlex"});
}

void TestBindlex::packWritesSortedBundle() {
    // Files enter in name order whatever the command line's order; a later file of the same
    // name replaces an earlier one; an empty file keeps its extra byte.
    const Run run = bindlex({QString("0,9,%1/target.oxu,%1/src/背景,%1/src/velmora_oxu_000,"
                                     "%1/src/empty,%1/src/more/背景")
                                 .arg(m_work)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QDir().mkpath(m_work + "/expect"));
    QVERIFY(writeAll(m_work + "/expect/背景", "later"));
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    QCOMPARE(BundleWriter(9).write({{"empty", m_work + "/src/empty"},
                                    {"velmora_oxu_000", m_work + "/src/velmora_oxu_000"},
                                    {"背景", m_work + "/expect/背景"}},
                                   expected),
             BundleWriter::Result::Ok);
    QCOMPARE(readAll(m_work + "/target.oxu"), expected.data());
    QVERIFY(!QFileInfo::exists(scratch()));
    // The given files are left as they were, the one replaced by a later name too.
    QCOMPARE(readAll(m_work + "/src/背景"), QByteArray("\x01\x02\x03", 3));
    QCOMPARE(readAll(m_work + "/src/more/背景"), QByteArray("later"));
    QCOMPARE(readAll(m_work + "/src/velmora_oxu_000"), QByteArray("card\r\n"));
}

void TestBindlex::packReplacesTarget() {
    // The arguments are joined by single blanks: a path with a blank arrives in two parts.
    QVERIFY(QDir(m_work).mkpath("with blank"));
    QVERIFY(writeAll(m_work + "/with blank/target.oxu", QByteArray(5000, 'o')));
    const Run run =
        bindlex({QString("0,9,%1/with").arg(m_work), "blank/target.oxu," + m_work + "/src/empty"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readAll(m_work + "/with blank/target.oxu"),
             bundleformat::signature(9) + QByteArray("\x01\0\0\0", 4) + QByteArray(32, '\0') +
                 QByteArray("\x0a\0\0\0\0", 5) + bundleformat::encodeName("empty") +
                 QByteArray(33, '\0') + QByteArray(1, '\0'));
    QCOMPARE(QDir(m_work + "/with blank").entryList(QDir::Files | QDir::Hidden),
             QStringList{"target.oxu"});
}

void TestBindlex::packTargetPlaces_data() {
    QTest::addColumn<bool>("otherFileSystem"); // the files and the target away from the scratch
    QTest::addColumn<bool>("targetIsLink");    // the target path is a link to the old bundle

    QTest::newRow("beside the scratch folder") << false << false;
    QTest::newRow("beside the scratch folder, through a link") << false << true;
    QTest::newRow("another file system") << true << false;
    QTest::newRow("another file system, through a link") << true << true;
}

void TestBindlex::packTargetPlaces() {
    QFETCH(bool, otherFileSystem);
    QFETCH(bool, targetIsLink);

    QTemporaryDir shm(QStringLiteral("/dev/shm/tst_bindlex-XXXXXX"));
    QString folder = m_work + "/place";
    if (otherFileSystem) {
        struct stat shmStat {};
        struct stat scratchStat {};
        if (!shm.isValid() || ::stat(QFile::encodeName(shm.path()), &shmStat) != 0 ||
            ::stat(QFile::encodeName(scratch()), &scratchStat) != 0 ||
            shmStat.st_dev == scratchStat.st_dev)
            QSKIP("no /dev/shm on a file system of its own");
        folder = shm.path();
    }
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeAll(folder + "/背景", "picture"));
    QVERIFY(writeAll(folder + "/card", "card\r\n"));
    QVERIFY(writeAll(folder + "/old.oxu", "old"));
    QVERIFY(QFile::setPermissions(folder + "/old.oxu", QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup));
    if (targetIsLink)
        QVERIFY(QFile::link("old.oxu", folder + "/target.oxu"));
    else
        QVERIFY(QFile::rename(folder + "/old.oxu", folder + "/target.oxu"));

    const Run run = bindlex({QString("0,9,%1/target.oxu,%1/背景,%1/card").arg(folder)});
    QCOMPARE(run.exitCode, 0);
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    QCOMPARE(
        BundleWriter(9).write({{"card", folder + "/card"}, {"背景", folder + "/背景"}}, expected),
        BundleWriter::Result::Ok);
    // The bundle lands where the link points, with the old file's permissions, and nothing
    // else is left beside it.
    const QString written = folder + (targetIsLink ? "/old.oxu" : "/target.oxu");
    QCOMPARE(QFileInfo(folder + "/target.oxu").isSymLink(), targetIsLink);
    QCOMPARE(readAll(written), expected.data());
    QCOMPARE(QFileInfo(written).permissions() & ~QFileDevice::Permissions(0x0f00),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name).size(),
             targetIsLink ? 4 : 3);
    QCOMPARE(readAll(folder + "/背景"), QByteArray("picture"));
    QVERIFY(!QFileInfo::exists(scratch()));
}

void TestBindlex::packUnpackRoundTrip() {
    const QByteArray big(3 * 1024 * 1024 + 1, '\x7f');
    QVERIFY(writeAll(m_work + "/src/big", big));
    QCOMPARE(bindlex({QString("0,9,%1/round.oxu,%1/src/big,%1/src/背景,%1/src/empty").arg(m_work)})
                 .exitCode,
             0);
    const Run run = bindlex({QString("5,9,%1/round.oxu").arg(m_work)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.messages, QStringList());
    QCOMPARE(scratchFiles(), (QStringList{"big", "empty", "背景"}));
    QCOMPARE(readAll(scratch() + "/big"), big);
    QCOMPARE(readAll(scratch() + "/empty"), QByteArray());
    QCOMPARE(readAll(scratch() + "/背景"), QByteArray("\x01\x02\x03", 3));
}

void TestBindlex::messageBoxes_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<platform::MessageIcon>("icon");
    QTest::addColumn<int>("exitCode");

    const auto warning = platform::MessageIcon::Warning;
    QTest::newRow("empty") << ""
                           << "コードがありません..."
                           << "Orvantex" << warning << 1;
    QTest::newRow("mode") << "?"
                          << "ロードエラー"
                          << "Orvantex" << warning << 1;
    QTest::newRow("saved") << "0,9,%1/target.oxu,%1/src/empty"
                           << "保存しました\r\n%1/target.oxu"
                           << "Orvantex" << platform::MessageIcon::Information << 0;
    QTest::newRow("save failed") << "0,9,%1/target.oxu,%1/src/gone"
                                 << "保存に失敗しました"
                                 << "Orvantex" << warning << 1;
    QTest::newRow("wrong file") << "1,9,%1/v8.oxu"
                                << "読み込めないファイルです"
                                << "読み込み" << warning << 1;
    QTest::newRow("read failed") << "1,9,%1/22.oxu"
                                 << "読込みに失敗しました"
                                 << "Orvantex" << warning << 1;
}

void TestBindlex::messageBoxes() {
    QFETCH(QString, commandLine);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(platform::MessageIcon, icon);
    QFETCH(int, exitCode);

    auto scripted = std::make_unique<platform::ScriptedDialogs>();
    platform::ScriptedDialogs& dialogs = *scripted;
    platform::installDialogs(std::move(scripted));
    QCOMPARE(Bindlex([this] { return scratch(); }).run(commandLine.replace("%1", m_work)),
             exitCode);
    QCOMPARE(dialogs.messages().size(), 1u);
    const platform::MessageRequest& shown = dialogs.messages().front();
    QCOMPARE(shown.text, text.replace("%1", m_work));
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.icon, icon);
    QCOMPARE(shown.buttons, platform::MessageButtons::Ok);
    platform::installDialogs(nullptr);
}

void TestBindlex::fullTargetFileSystem() {
    // The target on a file system of its own with room for the old bundle only: the
    // working file is complete, its copy to the target is cut short. A tmpfs mounted in a
    // namespace of this run alone, so no root is needed; gone with the run, so the target
    // is copied out for the comparison.
    const QString mountPoint = m_work + "/full";
    QVERIFY(QDir().mkpath(mountPoint));
    const QByteArray old("old");
    QVERIFY(writeAll(m_work + "/old", old));
    QVERIFY(writeAll(m_work + "/src/card", QByteArray(10000, 'c')));
    const QString script = R"(mount -t tmpfs -o size=8k tmpfs "$1" || exit 77
cp "$2/old" "$1/target.oxu" || exit 77
"$3" "0,9,$1/target.oxu,$2/src/card"
status=$?
cat "$1/target.oxu" > "$2/after"
ls -A "$1" > "$2/left"
exit $status)";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start("unshare", {"--map-root-user", "--mount", "sh", "-c", script, "sh", mountPoint,
                              m_work, QCoreApplication::applicationDirPath() + "/bindlex"});
    QVERIFY(process.waitForFinished(60000));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() == 77 ||
        !QFileInfo::exists(m_work + "/left"))
        QSKIP("no tmpfs can be mounted here");
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("保存に失敗しました"));
    QCOMPARE(readAll(m_work + "/after"), old);
    QCOMPARE(readAll(m_work + "/left"), QByteArray("target.oxu\n"));
}

void TestBindlex::linkedScratchFolder_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("pack") << "0,9,%1/target.oxu,%1/src/背景" << 0;
    QTest::newRow("failed pack") << "0,9,%1/target.oxu,%1/src/gone" << 1;
    QTest::newRow("unpack") << "1,9,%1/good.oxu" << 0;
    QTest::newRow("garbage unpack") << "1,9,%1/short.oxu" << 1;
}

void TestBindlex::linkedScratchFolder() {
    QFETCH(QString, commandLine);
    QFETCH(int, exitCode);
    // The scratch folder is a link to a folder of the user's: the run makes a folder of its
    // own and never touches the linked one.
    const QString linked = m_work + "/linked";
    QVERIFY(QDir().mkpath(linked + "/deeper"));
    QVERIFY(writeAll(linked + "/canary", "alive"));
    QVERIFY(writeAll(linked + "/deeper/canary", "alive"));
    QVERIFY(safefiles::removeTree(scratch()));
    QVERIFY(QFile::link(linked, scratch()));

    QCOMPARE(bindlex({commandLine.replace("%1", m_work)}).exitCode, exitCode);
    QCOMPARE(everything(linked), (QStringList{"canary", "deeper", "deeper/canary"}));
    QCOMPARE(readAll(linked + "/canary"), QByteArray("alive"));
    QVERIFY(!QFileInfo(scratch()).isSymLink());
}

void TestBindlex::waitsForRunningRun() {
    // Another run holds the scratch folder: this one waits its bounded time, then fails
    // without touching the other run's files.
    QLockFile held(folders::scratchLockPath(scratch()));
    QVERIFY(held.tryLock(0));
    auto scripted = std::make_unique<platform::ScriptedDialogs>();
    platform::ScriptedDialogs& dialogs = *scripted;
    platform::installDialogs(std::move(scripted));
    QCOMPARE(Bindlex([this] { return scratch(); }, 200)
                 .run(QString("0,9,%1/target.oxu,%1/src/背景").arg(m_work)),
             1);
    QCOMPARE(dialogs.messageTexts(), QStringList{"保存に失敗しました"});
    QCOMPARE(scratchFiles(), QStringList{"junk"});
    QCOMPARE(readAll(m_work + "/target.oxu"), QByteArray("old"));

    // Once the other run is over, the same run goes through.
    held.unlock();
    dialogs.clear();
    QCOMPARE(Bindlex([this] { return scratch(); }, 200)
                 .run(QString("0,9,%1/target.oxu,%1/src/背景").arg(m_work)),
             0);
    QCOMPARE(dialogs.messageTexts(), QStringList{"保存しました\r\n" + m_work + "/target.oxu"});
}

void TestBindlex::lockOfEndedRunIsTakenOver() {
    // A run killed mid-way leaves its lock file; the next run does not wait for it.
    QProcess ended;
    ended.start("sleep", {"0.1"});
    QVERIFY(ended.waitForStarted(10000));
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished(10000));
    const QByteArray lock =
        QByteArray::number(pid) + "\nbindlex\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    QVERIFY(writeAll(folders::scratchLockPath(scratch()), lock));
    const Run run = bindlex({QString("0,9,%1/target.oxu,%1/src/背景").arg(m_work)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFileInfo::exists(folders::scratchLockPath(scratch())));
}

void TestBindlex::concurrentRuns() {
    // Pairs of packs started together: each bundle holds its own files and nothing else.
    const QByteArray big(4 * 1024 * 1024, 'b');
    for (const char* side : {"left", "right"}) {
        QVERIFY(QDir().mkpath(m_work + "/" + side));
        for (int i = 0; i < 3; ++i)
            QVERIFY(writeAll(m_work + QString("/%1/%1%2").arg(side).arg(i), big));
    }
    for (int pair = 0; pair < 5; ++pair) {
        std::array<QProcess, 2> runs;
        const std::array<QString, 2> sides{"left", "right"};
        for (int i = 0; i < 2; ++i) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            runs[i].setProcessEnvironment(env);
            const QString folder = m_work + "/" + sides[i];
            const QString file = folder + "/" + sides[i];
            runs[i].start(QCoreApplication::applicationDirPath() + "/bindlex",
                          {"0,9," + folder + ".oxu," + file + "0," + file + "1," + file + "2"});
        }
        for (int i = 0; i < 2; ++i) {
            QVERIFY(runs[i].waitForFinished(60000));
            QCOMPARE(runs[i].exitCode(), 0);
            BundleReader reader;
            QCOMPARE(reader.open(m_work + "/" + sides[i] + ".oxu"), BundleReader::Status::Ok);
            QCOMPARE(reader.checkSignature(9), BundleReader::Status::Ok);
            QCOMPARE(reader.readDirectory(21), BundleReader::Status::Ok);
            QStringList names;
            for (const BundleEntry& entry : reader.entries())
                names << entry.name;
            QCOMPARE(names, QStringList({sides[i] + "0", sides[i] + "1", sides[i] + "2"}));
        }
    }
}

VELMO_TEST_MAIN(TestBindlex)
#include "tst_bindlex.moc"
