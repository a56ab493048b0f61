/*
 * Checks the platform layer one area at a time: the code-page converter, the lookup of the user
 * and library folders, the Windows font aliases, the loading of Qt's Japanese translations, the
 * dialogs that answer from a script, and the detached launcher. Each slot builds its own inputs,
 * mostly in a QTemporaryDir or the home-based application data folder. Data-driven slots get their
 * rows from the matching _data function, which QTest runs first.
 */
#include "TestMain.h"

#include "Cp932Codec.h"
#include "Folders.h"
#include "FontAliases.h"
#include "QtLauncher.h"
#include "ScriptedDialogs.h"
#include "StartUp.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cp932();
    void userFolder_data();
    void userFolder();
    void libraryFolder_data();
    void libraryFolder();
    void fontAliases();
    void qtTranslations();
    void scriptedDialogs();
    void detachedProgramWorkingFolder();

private:
    static void writeFile(const QString& path, const QByteArray& bytes);
};

// A failed open records the failure and returns from this helper only, so the calling test carries
// on until its next check.
void TestPlatform::writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestPlatform::cp932() {
    QCOMPARE(Cp932Codec::encode(QStringLiteral("①")), QByteArray("\x87\x40"));
    QCOMPARE(Cp932Codec::encode(QStringLiteral("～")), QByteArray("\x81\x60"));
    QCOMPARE(Cp932Codec::encode(QStringLiteral("髙")), QByteArray("\xFB\xFC"));
    // Each character outside the code page becomes one '?': é and the emoji, which is two UTF-16
    // units, give two question marks in all, not three.
    QCOMPARE(Cp932Codec::encode(QStringLiteral("aé😀b")), QByteArray("a??b"));
    QCOMPARE(Cp932Codec::decode(QByteArray("\x8E\x52\x93\x63")), QStringLiteral("山田"));
    // ASCII, full-width letters, kanji, kana and spaces all pass, while one character outside the
    // set is enough to fail.
    QVERIFY(Cp932Codec::canEncode(QStringLiteral("名刺_Data ＭＳ Ｐゴシック")));
    QVERIFY(!Cp932Codec::canEncode(QStringLiteral("é")));
}

void TestPlatform::userFolder_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("expectedSuffix");
    // Only the last component of the program folder is added, so /opt/lib/velmo gives appData +
    // "/velmo".
    QTest::newRow("named folder") << "/opt/lib/velmo"
                                  << "/velmo";
    // The root has no name, so the result is appData followed by a single slash.
    QTest::newRow("root folder") << "/"
                                 << "/";
}

void TestPlatform::userFolder() {
    QFETCH(QString, programFolder);
    QFETCH(QString, expectedSuffix);
    const QString appData = folders::applicationDataFolder();
    QVERIFY(appData.startsWith(QDir::homePath()));
    const QString user = folders::resolveUserFolder(appData, programFolder);
    QCOMPARE(user, appData + expectedSuffix);
    // The returned folder must exist as a directory once the call returns.
    QVERIFY(QFileInfo(user).isDir());
}

void TestPlatform::libraryFolder_data() {
    QTest::addColumn<QByteArray>("oxpath"); // empty: no file
    QTest::addColumn<QString>("expected");  // relative to the root; $H stands for the root
    QTest::newRow("no redirection") << QByteArray() << "$H名刺_Data";
    // The redirection is a plain prefix: with the trailing slash the library becomes a folder
    // inside Cards.
    QTest::newRow("folder with slash") << QByteArray("$HCards/\r\n") << "$HCards/名刺_Data";
    // Without the slash the name is glued on, giving Cards名刺_Data, a sibling of Cards.
    QTest::newRow("folder without slash") << QByteArray("$HCards\r\n") << "$HCards名刺_Data";
    // An unquoted comma cuts the field to $HMy, which does not exist, so the default is used.
    QTest::newRow("comma ends the field") << QByteArray("$HMy,Cards/\r\n") << "$H名刺_Data";
    // Leading spaces are skipped and the quotes keep the comma, so the A,B folder created by the
    // test is used.
    QTest::newRow("quoted field keeps comma")
        << QByteArray("  \"$HA,B/\"\r\n") << "$HA,B/名刺_Data";
    QTest::newRow("missing folder") << QByteArray("$HNowhere/\r\n") << "$H名刺_Data";
    QTest::newRow("empty file") << QByteArray("\r\n") << "$H名刺_Data";
}

void TestPlatform::libraryFolder() {
    QFETCH(QByteArray, oxpath);
    QFETCH(QString, expected);
    // A fresh root for each row keeps one row's oxpath.txt and folders from reaching the next.
    QTemporaryDir rootDir;
    const QString root = rootDir.path() + u'/';
    QDir(root).mkpath(QStringLiteral("Cards"));
    QDir(root).mkpath(QStringLiteral("A,B"));
    if (!oxpath.isEmpty())
        writeFile(root + QStringLiteral("oxpath.txt"),
                  oxpath.replace("$H", QFile::encodeName(root)));
    const QString library = folders::resolveLibraryFolder(root);
    QCOMPARE(library, QString(expected).replace(QStringLiteral("$H"), root));
    // Even the fallback folder must exist afterwards.
    QVERIFY(QFileInfo(library).isDir());
}

void TestPlatform::fontAliases() {
    // Cards from Windows name these fonts; with the alias file they draw with IPA fonts,
    // which Qt calls by their Japanese names under ja_JP.
    const QHash<QString, QString> localeFree =
        fontaliases::localeFreeNames(fontaliases::installedFamilyNames());
    for (const auto& alias : fontaliases::windowsNames()) {
        // localeFree maps each installed family to a name that does not depend on the locale; a
        // target that does not map to itself counts as missing and skips the test.
        if (localeFree.value(alias.family) != alias.family)
            QSKIP("IPA fonts are not installed");
        // QFontInfo reports the family Qt actually chose, which may carry the Japanese name, so it
        // is mapped back, or kept as it is if unknown.
        const QString drawnWith = QFontInfo(QFont(alias.windowsName)).family();
        QCOMPARE(localeFree.value(drawnWith, drawnWith), alias.family);
    }
}

void TestPlatform::qtTranslations() {
    // Whatever the locale the program starts in, Qt's own buttons speak Japanese.
    QLocale::setDefault(QLocale::c());
    QVERIFY(startup::loadQtTranslations());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // startsWith allows a mnemonic or suffix after the word; the actual text is printed on
    // failure.
    QVERIFY2(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("はい")),
             qPrintable(box.button(QMessageBox::Yes)->text()));
    QVERIFY2(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("いいえ")),
             qPrintable(box.button(QMessageBox::No)->text()));
    // One string from each of three other Qt contexts must translate to something different,
    // covering dialogs beyond QMessageBox.
    for (const auto& [context, text] :
         {std::pair{"QColorDialog", "Select Color"}, std::pair{"QFileDialog", "Look in:"},
          std::pair{"QPageSetupWidget", "Margins"}})
        QVERIFY2(QCoreApplication::translate(context, text) != QLatin1String(text), text);
}

void TestPlatform::scriptedDialogs() {
    platform::ScriptedDialogs d;
    // Answers are queued before the questions: answer() feeds askYesNo and answerFile() feeds
    // chooseFile.
    d.answer(platform::Answer::No);
    d.answerFile(QStringLiteral("/tmp/x.bmp"));
    QVERIFY(!d.askYesNo(QStringLiteral("q"), QStringLiteral("t"), platform::MessageIcon::Question));
    QCOMPARE(d.chooseFile({}).value(), QStringLiteral("/tmp/x.bmp"));
    // With the script used up a question takes its default and a dialog is cancelled.
    QVERIFY(d.askYesNo(QStringLiteral("q2"), QStringLiteral("t"), platform::MessageIcon::None,
                       platform::Answer::Yes));
    // Nothing is queued for colours, so the dialog gives no value.
    QVERIFY(!d.chooseColour(Qt::red).has_value());
    // The text of every question is recorded, whether it was answered from the script or by its
    // default.
    QCOMPARE(d.messageTexts(), QStringList({QStringLiteral("q"), QStringLiteral("q2")}));
    // The starting colour is recorded even though the dialog was cancelled.
    QCOMPARE(d.colourRequests().front(), QColor(Qt::red));
}

// A program started detached runs in the folder it is given, not in Velmo's.
void TestPlatform::detachedProgramWorkingFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // If the test already ran in the temporary folder, the check would pass whatever the launcher
    // did.
    QVERIFY(QDir::currentPath() != QDir(dir.path()).canonicalPath());
    QVERIFY(platform::QtLauncher().startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("pwd -P > cwd.tmp && mv cwd.tmp cwd")}, dir.path()));
    const QString written = dir.filePath(QStringLiteral("cwd"));
    // startDetached returns before the child ends, so QTRY_VERIFY polls the event loop until the
    // file appears or the timeout ends.
    QTRY_VERIFY(QFile::exists(written));
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // pwd -P and canonicalPath both resolve symbolic links, and trimmed drops pwd's newline.
    QCOMPARE(QString::fromLocal8Bit(file.readAll()).trimmed(), QDir(dir.path()).canonicalPath());
}

VELMO_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
