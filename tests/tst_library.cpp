/*
 * Drives a real MainWindow's card library panel through its name field, list, buttons and bundle
 * check box, then checks the files left in the library folder and the design the window shows.
 * init installs scripted dialogs before the window is built, removes the data folder under the
 * home directory and shows the window. Each test saves, opens or deletes by name through run or a
 * Delete click, and reads back the questions the scripted dialogs recorded. A saved design is
 * checked as a document file plus a companion folder with a .files suffix holding copied pictures.
 * cleanup destroys the window and clears the dots-per-inch override, so no state carries into the
 * next test.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "TestPictures.h"

#include "BackgroundPicture.h"
#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "CommandButton.h"
#include "ControlRoles.h"
#include "Cp932Codec.h"
#include "DesignHistory.h"
#include "ItemLabel.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PictureMasters.h"
#include "Screen.h"
#include "ScriptedDialogs.h"
#include "tst_documentwindow_design.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace designfixture;

// The card library panel as the user works it: saving, opening and deleting designs by
// name, with their companion folders, through the panel's own controls.
class TestLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void panelModes_data();
    void panelModes();
    void listAndNameBox();
    void saveAndOpenRoundTrip();
    void savingAgainKeepsOnePointCopy();
    void nameCleaning_data();
    void nameCleaning();
    void overwriteDeclined();
    void backgroundInCompanion();
    void deleteDesign();
    void deleteTakesNamesLiterally_data();
    void deleteTakesNamesLiterally();
    void emptyNameDoesNothing();
    void openMissingName();
    void displayMessageOnOpen();
    void saveFailureIsReported();
    void dotNamesRefusedBeforeAsking_data();
    void dotNamesRefusedBeforeAsking();
    void deleteNeverReachesThroughLinks();
    void saveReplacesLinkedCompanion();
    void bundleHook();
    void extrasRoundTrip();
    void undoneTurnIsSaved_data();
    void undoneTurnIsSaved();
    void unchangedPictureIsCopiedAsItIs();
    void deletedCompanionIsWrittenAgain_data();
    void deletedCompanionIsWrittenAgain();

private:
    // The panel belongs to the window, so this pointer is good only while m_form lives. It is
    // re-fetched on every call, never cached across init.
    LibraryPanel* panel() const { return &m_form->libraryPanel(); }
    // An empty name gives the folder itself with no trailing slash, which the tests use for
    // listing and QDir. Otherwise the name is appended after a slash, so library("a.files/x")
    // names a path inside a companion folder.
    QString library(const QString& name = QString()) const {
        return name.isEmpty() ? m_form->state().libraryFolder
                              : m_form->state().libraryFolder + u'/' + name;
    }
    // Waits until the window is active, because the focus checks and the key clicks in the tests
    // need the window to have focus.
    void showWindow();
    // Types a name into the panel and presses the main button.
    void run(LibraryMode mode, const QString& name);
    // Rows are read in display order, so comparing with a QStringList also checks how the panel
    // sorts.
    QStringList listed() const;
    // Takes a picture file in as the one-point image, as a drop does.
    void takeOnePoint(const QString& name, const QImage& picture, const char* format);
    // What the card shows of the one-point image.
    QImage shownOnePoint() const { return m_form->onePointImage()->picture(); }

    // Owned here and reset in cleanup, so each test starts with a freshly built window.
    std::unique_ptr<MainWindow> m_form;
    // Kept before ownership moves into installDialogs, so tests can queue answers and read the
    // messages the window raised.
    platform::ScriptedDialogs* m_dialogs = nullptr;
};

// The order matters. Dialogs are installed before MainWindow is built, so any question the window
// asks reaches the scripted ones. The folder is removed before the window exists, and the tests
// then mkdir directly inside the library, so they rely on the window creating that folder again.
void TestLibrary::init() {
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    m_dialogs = dialogs.get();
    platform::installDialogs(std::move(dialogs));
    QDir(QDir::homePath() + QStringLiteral("/名刺_Data")).removeRecursively();
    m_form = std::make_unique<MainWindow>();
    showWindow();
}

// The window goes first, then the override set by displayMessageOnOpen is cleared by passing 0.
void TestLibrary::cleanup() {
    m_form.reset();
    screen::overrideDotsPerInch(0);
}

// QVERIFY in a helper returns only from the helper. A failed wait here does not stop the calling
// test, which runs on against an inactive window.
void TestLibrary::showWindow() {
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// Showing the panel first puts it in the wanted mode and refreshes its list. Return pressed in the
// name field must then trigger the main action, the same way typing a name and pressing Enter
// does.
void TestLibrary::run(LibraryMode mode, const QString& name) {
    m_form->showLibraryPanel(mode);
    panel()->nameField()->setText(name);
    QTest::keyClick(panel()->nameField(), Qt::Key_Return);
}

QStringList TestLibrary::listed() const {
    QStringList names;
    for (int row = 0; row < panel()->designList()->count(); ++row)
        names << panel()->designList()->item(row)->text();
    return names;
}

// For example, takeOnePoint("mark.bmp", pattern(50, 40), "BMP") writes home/mark.bmp and passes
// that path to the one-point picture. As in showWindow, a failed QVERIFY here ends only this
// helper.
void TestLibrary::takeOnePoint(const QString& name, const QImage& picture, const char* format) {
    const QString path = QDir::homePath() + u'/' + name;
    QVERIFY(writeAll(path, encode(picture, format)));
    m_form->onePointPicture().takeOnePointFile(path);
    QVERIFY(m_form->design().onePointVisible());
}

// Heights are given in twips and divided by 15 in panelModes: 5415 / 15 = 361 pixels for save and
// 5055 / 15 = 337 for open. Both titles begin with a full-width space.
void TestLibrary::panelModes_data() {
    QTest::addColumn<LibraryMode>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("heightTwips");
    QTest::addColumn<bool>("bundleBox");
    QTest::newRow("save") << LibraryMode::Save << "　保存"
                          << "保存" << 5415.0 << true;
    QTest::newRow("open") << LibraryMode::Open << "　開く"
                          << "開く" << 5055.0 << false;
}

// The name is typed before the panel is shown, so the last checks prove that showing the panel
// keeps the field's text and selects all of it.
void TestLibrary::panelModes() {
    QFETCH(LibraryMode, mode);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QFETCH(double, heightTwips);
    QFETCH(bool, bundleBox);
    panel()->nameField()->setText(QStringLiteral("kept name"));
    m_form->showLibraryPanel(mode);
    QVERIFY(m_form->libraryFrame()->isVisible());
    // The frame sits at the window's top-left corner in both modes.
    QCOMPARE(m_form->libraryFrame()->pos(), QPoint(0, 0));
    QCOMPARE(m_form->libraryTitle()->text(), title);
    QCOMPARE(panel()->button(LibraryButton::Main)->text(), button);
    QCOMPARE(panel()->isOpenMode(), mode == LibraryMode::Open);
    // std::lround keeps the check exact even for heights that don't divide evenly by 15.
    QCOMPARE(m_form->libraryFrame()->height(), int(std::lround(heightTwips / 15)));
    QCOMPARE(panel()->bundleCheckBox()->isVisible(), bundleBox);
    QCOMPARE(panel()->bundleCheckBox()->text(),
             QStringLiteral("デスクトップに入稿用ファイルも作成する"));
    // Only the open panel accepts drops on its name field.
    QCOMPARE(panel()->nameField()->acceptDrops(), mode == LibraryMode::Open);
    QCOMPARE(panel()->nameHeading()->text(), QStringLiteral("ファイル名"));
    QCOMPARE(panel()->button(LibraryButton::Delete)->text(), QStringLiteral("削除"));
    // The label shows the library path with a trailing slash, unlike library(), which has none.
    QCOMPARE(m_form->libraryFolderLabel()->text(), library() + u'/');
    QCOMPARE(QApplication::focusWidget(), panel()->nameField());
    QCOMPARE(panel()->nameField()->text(), QStringLiteral("kept name"));
    // Polls, so a selection applied after showLibraryPanel returns still passes.
    QTRY_COMPARE(panel()->nameField()->selectedText(), QStringLiteral("kept name"));
}

// A folder (b.files), three plain files and a dot file are created before the panel first lists
// the library.
void TestLibrary::listAndNameBox() {
    // Folders such as this companion are left out of the list, so the list holds only the four
    // files.
    QVERIFY(QDir().mkdir(library(QStringLiteral("b.files"))));
    for (const char* name : {"b", "A", "c", ".hidden"}) {
        QFile file(library(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Ticked before the panel is shown, to check at the end that the tick survives hiding, showing
    // again and a change of mode.
    panel()->bundleCheckBox()->setChecked(true);
    m_form->showLibraryPanel(LibraryMode::Open);
    // The order shows that case is ignored in sorting ('A' before 'b') and that the dot file is
    // listed.
    QCOMPARE(listed(), (QStringList{".hidden", "A", "b", "c"}));

    QListWidget* list = panel()->designList();
    // Row 2 is "b" in the sorted list, so the click must copy that name into the field and give
    // the field focus again.
    const QRect third = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(panel()->nameField()->text(), QStringLiteral("b"));
    QCOMPARE(QApplication::focusWidget(), panel()->nameField());

    // A file added behind the panel's back appears when the panel is shown again.
    QFile(library(QStringLiteral("d"))).open(QIODevice::WriteOnly);
    m_form->libraryFrame()->hide();
    m_form->showLibraryPanel(LibraryMode::Save);
    // Four earlier files plus "d": the list is read again each time the panel is shown, not only
    // when it is built.
    QCOMPARE(listed().size(), 5);
    QVERIFY(panel()->bundleCheckBox()->isChecked());
}

void TestLibrary::saveAndOpenRoundTrip() {
    // The source picture sits in the user folder under the same name that the companion copy will
    // have.
    const QString picture =
        writePicture(m_form->state().userFolder + QStringLiteral("/velmOPic"), Qt::red);
    makeRichDesign(*m_form, picture);
    // A snapshot taken before saving, compared later with the reopened design once its picture
    // path is changed to the copy.
    DesignContent saved = designOf(*m_form);

    run(LibraryMode::Save, QStringLiteral("山田"));
    QVERIFY(m_form->libraryFrame()->isHidden());
    QCOMPARE(listed(), QStringList{QStringLiteral("山田")});
    // Saving copies the one-point picture into the companion folder and makes the design point at
    // that copy.
    const QString copy = library(QStringLiteral("山田.files/velmOPic"));
    QVERIFY(QFile::exists(copy));
    QCOMPARE(m_form->design().onePointPath(), copy);
    // The document is read back as CP932 text split on CRLF. Index 102, the 103rd line, holds the
    // one-point path, so the document names the library copy and not the user-folder original.
    const QStringList lines = Cp932Codec::decode([&] {
                                  QFile f(library(QStringLiteral("山田")));
                                  f.open(QIODevice::ReadOnly);
                                  return f.readAll();
                              }())
                                  .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.at(102), copy);
    // Only the one-point picture is copied; the rich design puts no other file into the companion.
    QCOMPARE(QDir(library(QStringLiteral("山田.files"))).entryList(QDir::Files),
             QStringList{QStringLiteral("velmOPic")});

    m_form->newCard();
    // The original is deleted, so the reopened design can only get its picture from the library
    // copy.
    QFile::remove(picture);
    run(LibraryMode::Open, QStringLiteral("山田"));
    QVERIFY(m_form->libraryFrame()->isHidden());
    saved.onePointPath = copy;
    // An empty string from firstDifference means no field differs.
    QCOMPARE(firstDifference(saved, designOf(*m_form)), QString());
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

// Saving again under the same name, once the design already points into that companion, must leave
// the copy byte-for-byte as it was.
void TestLibrary::savingAgainKeepsOnePointCopy() {
    const QString picture =
        writePicture(m_form->state().userFolder + QStringLiteral("/velmOPic"), Qt::red);
    makeRichDesign(*m_form, picture);
    run(LibraryMode::Save, QStringLiteral("same"));
    const QString copy = library(QStringLiteral("same.files/velmOPic"));
    QCOMPARE(m_form->design().onePointPath(), copy);
    const QByteArray first = [&] {
        QFile f(copy);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // Queued before run so the overwrite question gets Yes. The only message recorded is that
    // question.
    m_dialogs->answer(platform::Answer::Yes);
    run(LibraryMode::Save, QStringLiteral("same"));
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), first);
    QCOMPARE(m_form->design().onePointPath(), copy);
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral("same は既に存在します。上書き保存しますか？")});
}

void TestLibrary::nameCleaning_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("colon") << "a:b"
                           << "ａ：ｂ";
    QTest::newRow("backslash") << "x\\y 1"
                               << "ｘ￥ｙ　１";
    QTest::newRow("slash") << "a/b"
                           << "ａ／ｂ";
    QTest::newRow("plain") << "a b"
                           << "a b";
}

// The cleaned name is written back into the field and used for both the document and its companion
// folder.
void TestLibrary::nameCleaning() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    run(LibraryMode::Save, typed);
    QCOMPARE(panel()->nameField()->text(), stored);
    QVERIFY(QFileInfo(library(stored)).isFile());
    QVERIFY(QFileInfo(library(stored + QStringLiteral(".files"))).isDir());
    QCOMPARE(listed(), QStringList{stored});
}

// The companion is removed and the card changed, so a No that still wrote anything would show as a
// changed file or a companion that exists again.
void TestLibrary::overwriteDeclined() {
    run(LibraryMode::Save, QStringLiteral("taken"));
    const QByteArray before = [&] {
        QFile f(library(QStringLiteral("taken")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QVERIFY(QDir(library(QStringLiteral("taken.files"))).removeRecursively());
    m_form->itemInput(0)->setText(QStringLiteral("changed"));

    m_dialogs->answer(platform::Answer::No);
    run(LibraryMode::Save, QStringLiteral("taken"));
    // Exactly one message, the overwrite question; declining raises nothing more.
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& asked = m_dialogs->messages().front();
    QCOMPARE(asked.text, QStringLiteral("taken は既に存在します。上書き保存しますか？"));
    QCOMPARE(asked.title, QStringLiteral("保存"));
    QCOMPARE(asked.icon, platform::MessageIcon::Warning);
    QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);
    // The panel closes even though the save was declined.
    QVERIFY(m_form->libraryFrame()->isHidden());
    QFile f(library(QStringLiteral("taken")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(!QFileInfo::exists(library(QStringLiteral("taken.files"))));
}

// A 30x30 dark green picture is set as the background and turned on, so the card has a drawing
// surface to save.
void TestLibrary::backgroundInCompanion() {
    m_form->design().setBackgroundPath(writePicture(
        m_form->state().userFolder + QStringLiteral("/背景"), QColor(0, 100, 0), {30, 30}));
    m_form->backgroundCheckBox()->setChecked(true);
    QVERIFY(m_form->design().background().hasDrawingSurface());
    run(LibraryMode::Save, QStringLiteral("with bg"));
    const QString stored = library(QStringLiteral("with bg.files/背景"));
    // The stored file is the card-sized surface and not the 30x30 source. Green at the top-left
    // and white at the bottom-right show that the picture fills only a corner of a white surface.
    const QImage image(stored);
    QCOMPARE(image.size(), m_form->design().background().image().size());
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 100, 0));
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));

    // Opened again, the design shows the stored background through the working copy.
    m_form->backgroundCheckBox()->setChecked(false);
    // The tick is cleared before opening, so a checked box afterwards must come from the stored
    // design.
    run(LibraryMode::Open, QStringLiteral("with bg"));
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QCOMPARE(m_form->design().backgroundPath(),
             m_form->state().userFolder + QStringLiteral("/背景"));

    // Saved again with the background off and the overwrite accepted: the old background is
    // removed from the companion, but the folder itself stays.
    m_form->backgroundCheckBox()->setChecked(false);
    m_dialogs->answer(platform::Answer::Yes);
    run(LibraryMode::Save, QStringLiteral("with bg"));
    QVERIFY(!QFileInfo::exists(stored));
    QVERIFY(QFileInfo(library(QStringLiteral("with bg.files"))).isDir());
}

// The companion is given a picture and a nested folder, so deletion must remove the whole tree,
// not just known files.
void TestLibrary::deleteDesign() {
    run(LibraryMode::Save, QStringLiteral("gone"));
    run(LibraryMode::Save, QStringLiteral("stays"));
    writePicture(library(QStringLiteral("gone.files/velmOPic")), Qt::red);
    QVERIFY(QDir().mkdir(library(QStringLiteral("gone.files/inner"))));
    m_form->showLibraryPanel(LibraryMode::Open);
    panel()->nameField()->setText(QStringLiteral("gone"));

    // Declined first: the design file must survive, and the question is recorded.
    m_dialogs->answer(platform::Answer::No);
    QTest::mouseClick(panel()->button(LibraryButton::Delete), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(library(QStringLiteral("gone"))));

    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(panel()->button(LibraryButton::Delete), Qt::LeftButton);
    // Two questions recorded, one for each click; the later one is checked.
    QCOMPARE(m_dialogs->messages().size(), size_t(2));
    const platform::MessageRequest& asked = m_dialogs->messages().back();
    QCOMPARE(asked.text, QStringLiteral("gone を削除しますか？"));
    QCOMPARE(asked.title, QStringLiteral("削除"));
    QCOMPARE(asked.icon, platform::MessageIcon::Warning);
    QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);
    QVERIFY(!QFileInfo::exists(library(QStringLiteral("gone"))));
    QVERIFY(!QFileInfo::exists(library(QStringLiteral("gone.files"))));
    QVERIFY(QFileInfo::exists(library(QStringLiteral("stays.files"))));
    // Unlike save and open, delete leaves the panel up, and its list is refreshed to drop the
    // deleted name.
    QVERIFY(m_form->libraryFrame()->isVisible());
    QCOMPARE(listed(), QStringList{QStringLiteral("stays")});
}

// Wildcards, a relative path to home/outside (the library sits one level below home) and a
// companion folder name. None of them is a design file in the library.
void TestLibrary::deleteTakesNamesLiterally_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("star") << "*";
    QTest::newRow("question mark") << "d?";
    QTest::newRow("outside the library") << "../outside";
    QTest::newRow("companion folder") << "d1.files";
}

// Yes is queued, yet no question is recorded, so each of these names is turned away before asking.
// Both d1 entries and the outside file remain.
void TestLibrary::deleteTakesNamesLiterally() {
    QFETCH(QString, name);
    run(LibraryMode::Save, QStringLiteral("d1"));
    QFile outside(QDir::homePath() + QStringLiteral("/outside"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    m_form->showLibraryPanel(LibraryMode::Open);
    panel()->nameField()->setText(name);
    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(panel()->button(LibraryButton::Delete), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
    QVERIFY(QFileInfo::exists(library(QStringLiteral("d1"))));
    QVERIFY(QFileInfo::exists(library(QStringLiteral("d1.files"))));
    QVERIFY(outside.exists());
}

// In both modes an empty name leaves the panel up and asks nothing. The library is still empty
// afterwards, so no companion or document was made.
void TestLibrary::emptyNameDoesNothing() {
    for (LibraryMode mode : {LibraryMode::Save, LibraryMode::Open}) {
        m_form->showLibraryPanel(mode);
        panel()->nameField()->clear();
        QTest::mouseClick(panel()->button(LibraryButton::Main), Qt::LeftButton);
        QVERIFY(m_form->libraryFrame()->isVisible());
    }
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
    QCOMPARE(QDir(library()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Both a missing name and a folder with that name give the same warning. The design's first item
// keeps its text, so nothing was loaded.
void TestLibrary::openMissingName() {
    m_form->itemInput(0)->setText(QStringLiteral("untouched"));
    QVERIFY(QDir().mkdir(library(QStringLiteral("folder only"))));
    for (const QString& name : {QStringLiteral("nothing"), QStringLiteral("folder only")}) {
        // Cleared each time round, so each name is checked for exactly one message of its own.
        m_dialogs->clear();
        run(LibraryMode::Open, name);
        QCOMPARE(m_dialogs->messages().size(), size_t(1));
        QCOMPARE(m_dialogs->messages().front().text, QStringLiteral("ファイルがありません"));
        QCOMPARE(m_dialogs->messages().front().title, QStringLiteral("開く"));
        QCOMPARE(m_dialogs->messages().front().icon, platform::MessageIcon::Warning);
        QVERIFY(m_form->libraryFrame()->isHidden());
    }
    QCOMPARE(m_form->itemInput(0)->text(), QStringLiteral("untouched"));
}

void TestLibrary::displayMessageOnOpen() {
    DesignContent design;
    // 1440 twips per inch / 15 = 96 dpi, the value the warning names beside the overridden 120.
    design.twipsPerPixel = 15;
    QVERIFY(CardDocument::save(design, library(QStringLiteral("at96"))).ok);
    screen::overrideDotsPerInch(120);
    run(LibraryMode::Open, QStringLiteral("at96"));
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    // Only the message's opening is checked: the DPI of this computer, then the file's DPI.
    QVERIFY(m_dialogs->messages().front().text.startsWith(QStringLiteral(
        "このファイルは現在コンピュータで設定されているDPI設定(120)と異なるDPI(96)で")));

    // Saved at 120, the document carries 12 and opens without a word there.
    m_dialogs->clear();
    m_dialogs->answer(platform::Answer::Yes);
    run(LibraryMode::Save, QStringLiteral("at96"));
    run(LibraryMode::Open, QStringLiteral("at96"));
    // After saving at 120 (1440 / 120 = 12), opening matches the screen, so only the overwrite
    // question is recorded.
    QCOMPARE(m_dialogs->messages().size(), size_t(1)); // the overwrite question only
}

// The name is taken by a folder, so the overwrite question comes first and is answered Yes. The
// failure is the second message.
void TestLibrary::saveFailureIsReported() {
    // A folder where the document would go: the write itself fails.
    QVERIFY(QDir().mkdir(library(QStringLiteral("blocked"))));
    m_dialogs->answer(platform::Answer::Yes);
    run(LibraryMode::Save, QStringLiteral("blocked"));
    QCOMPARE(m_dialogs->messages().size(), size_t(2));
    const platform::MessageRequest& failure = m_dialogs->messages().back();
    QVERIFY2(failure.text.startsWith(QStringLiteral("保存に失敗しました\r\n")),
             qPrintable(failure.text));
    // More text follows the fixed prefix and its line break.
    QVERIFY(failure.text.size() > QStringLiteral("保存に失敗しました\r\n").size());
    QCOMPARE(failure.title, QStringLiteral("保存"));
    QCOMPARE(failure.icon, platform::MessageIcon::Warning);
    QVERIFY(m_form->libraryFrame()->isHidden());

    // A file where the companion folder would go: nothing is written, the picture path
    // on screen is kept.
    const QString picture =
        writePicture(m_form->state().userFolder + QStringLiteral("/velmOPic"), Qt::red);
    m_form->design().setOnePointPath(picture);
    // A file stands where the companion folder must go. With no document yet named "lone", no
    // overwrite question is asked, so the failure is the only message.
    QFile(library(QStringLiteral("lone.files"))).open(QIODevice::WriteOnly);
    m_dialogs->clear();
    run(LibraryMode::Save, QStringLiteral("lone"));
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    QVERIFY(
        m_dialogs->messages().front().text.startsWith(QStringLiteral("保存に失敗しました\r\n")));
    QVERIFY(!QFileInfo::exists(library(QStringLiteral("lone"))));
    // The one-point path is not changed to a companion path that was never written.
    QCOMPARE(m_form->design().onePointPath(), picture);
}

void TestLibrary::dotNamesRefusedBeforeAsking_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
}

// "." and ".." are refused with an Ok message naming the typed name. The queued Yes is never used,
// because no overwrite question is asked.
void TestLibrary::dotNamesRefusedBeforeAsking() {
    QFETCH(QString, name);
    // Hidden entries are included in the listing, so a dot-named stray folder would also show as a
    // difference.
    const QStringList before = QDir(library()).entryList(QDir::AllEntries | QDir::Hidden);
    m_dialogs->answer(platform::Answer::Yes); // would answer an overwrite question
    run(LibraryMode::Save, name);
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& refusal = m_dialogs->messages().front();
    QCOMPARE(refusal.text, QStringLiteral("この名前では保存できません\r\n") + name);
    QCOMPARE(refusal.buttons, platform::MessageButtons::Ok);
    // No stray companion folder ("...files") and nothing else beside the library.
    QCOMPARE(QDir(library()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QVERIFY(!QFileInfo::exists(QDir::homePath() + QStringLiteral("/名刺_Data.files")));
    QVERIFY(!QFileInfo::exists(library(QStringLiteral("...files"))));
}

// A real design file and canary files, one of them nested, live outside the library. The library
// gets only links to them.
void TestLibrary::deleteNeverReachesThroughLinks() {
    // The design is a link to a file of the user's, its companion a link to a folder.
    const QString outside = QDir::homePath() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(outside + QStringLiteral("/deeper")));
    QVERIFY(writeAll(outside + QStringLiteral("/canary"), "alive"));
    QVERIFY(writeAll(outside + QStringLiteral("/deeper/canary"), "alive"));
    // Saved straight through CardDocument so the link points to a genuine design that the panel
    // accepts by name.
    QVERIFY(CardDocument::save(DesignContent(), outside + QStringLiteral("/design")).ok);
    const QByteArray design = readAll(outside + QStringLiteral("/design"));
    QVERIFY(QFile::link(outside + QStringLiteral("/design"), library(QStringLiteral("linked"))));
    QVERIFY(QFile::link(outside, library(QStringLiteral("linked.files"))));

    m_form->showLibraryPanel(LibraryMode::Open);
    panel()->nameField()->setText(QStringLiteral("linked"));
    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(panel()->button(LibraryButton::Delete), Qt::LeftButton);
    // Neither library entry is still a link, so both links were removed. The unchanged targets and
    // canaries show that the deletion did not follow them.
    QVERIFY(!QFileInfo(library(QStringLiteral("linked"))).isSymLink());
    QVERIFY(!QFileInfo(library(QStringLiteral("linked.files"))).isSymLink());
    QCOMPARE(readAll(outside + QStringLiteral("/design")), design);
    QCOMPARE(readAll(outside + QStringLiteral("/canary")), QByteArray("alive"));
    QCOMPARE(readAll(outside + QStringLiteral("/deeper/canary")), QByteArray("alive"));
}

// The linked folder holds a file named like a stored background, and saving with the background
// off removes an old background from the companion.
void TestLibrary::saveReplacesLinkedCompanion() {
    // An old background in the linked folder is not removed through the link; the design's
    // pictures go into a real companion folder.
    const QString outside = QDir::homePath() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(writeAll(outside + QStringLiteral("/背景"), "user's own"));
    QVERIFY(QFile::link(outside, library(QStringLiteral("card.files"))));
    m_form->backgroundCheckBox()->setChecked(false);
    run(LibraryMode::Save, QStringLiteral("card"));
    // "card" does not exist yet, so no overwrite question is asked and the linked companion raises
    // no message either.
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
    QVERIFY(QFileInfo::exists(library(QStringLiteral("card"))));
    QVERIFY(!QFileInfo(library(QStringLiteral("card.files"))).isSymLink());
    QVERIFY(QFileInfo(library(QStringLiteral("card.files"))).isDir());
    QCOMPARE(readAll(outside + QStringLiteral("/背景")), QByteArray("user's own"));
}

// The spy counts bundleRequested from the panel itself; no bundle file is checked here.
void TestLibrary::bundleHook() {
    QSignalSpy spy(panel(), &LibraryPanel::bundleRequested);
    run(LibraryMode::Save, QStringLiteral("no bundle"));
    QCOMPARE(spy.size(), 0);
    m_form->showLibraryPanel(LibraryMode::Save);
    // Clicked near the box's top-left corner, where the indicator sits, to tick it as a user
    // would.
    QTest::mouseClick(panel()->bundleCheckBox(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(panel()->bundleCheckBox()->isChecked());
    run(LibraryMode::Save, QStringLiteral("山田"));
    QCOMPARE(spy.size(), 1);
    // The signal carries the saved document's full library path.
    QCOMPARE(spy.front().front().toString(), library(QStringLiteral("山田")));
    // A declined overwrite makes no bundle.
    m_dialogs->answer(platform::Answer::No);
    run(LibraryMode::Save, QStringLiteral("山田"));
    // A declined overwrite leaves the count at one.
    QCOMPARE(spy.size(), 1);
}

// A fitted 300-dpi background and a transparent logo go into the companion folder as
// Velmo's extras beside the Windows program's files, and come back on opening. The
// document does not change with them, and a save without them leaves none behind.
void TestLibrary::extrasRoundTrip() {
    const QString user = m_form->state().userFolder;
    // The left 538 columns are green and the right 537 (from x = 538) blue, so the master's halves
    // can be told apart.
    QImage picture(1075, 650, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QPainter(&picture).fillRect(538, 0, 537, 650, Qt::blue);
    QVERIFY(picture.save(user + QStringLiteral("/背景"), "BMP"));
    m_form->design().setBackgroundPath(user + QStringLiteral("/背景"));
    m_form->backgroundCheckBox()->setChecked(true);
    QTest::mouseClick(m_form->backgroundFitCheckBox(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(m_form->design().backgroundFitted());
    // Fitting keeps the full 1075-pixel master apart from the card-sized surface.
    const QImage master = m_form->design().background().master();
    QCOMPARE(master.width(), 1075);

    QImage logo(40, 30, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter(&logo).fillRect(10, 10, 20, 10, Qt::red);
    QVERIFY(logo.save(QDir::homePath() + QStringLiteral("/logo.png"), "PNG"));
    m_form->onePointPicture().takeOnePointFile(QDir::homePath() + QStringLiteral("/logo.png"));
    // The logo has transparent pixels around a red block, and the one-point picture must keep that
    // transparency.
    QVERIFY(m_form->design().onePointKeepsTransparency());

    run(LibraryMode::Save, QStringLiteral("fitted"));
    const QString companion = library(QStringLiteral("fitted.files"));
    // Sorted by name: the two plain pictures, a .png master beside each, and a JSON file of
    // extras.
    QCOMPARE(QDir(companion).entryList(QDir::Files, QDir::Name),
             (QStringList{"velmOPic", "velmOPic.velmo.png", "velmo-extras.json", "背景",
                          "背景.velmo.png"}));
    // The Windows program's background is the card-sized surface, as without the tick.
    QCOMPARE(QImage(companion + QStringLiteral("/背景")).size(),
             m_form->design().background().image().size());
    // Kept to show that a later save without extras writes the same document bytes.
    const QByteArray document = readAll(library(QStringLiteral("fitted")));

    // Every extra is undone, and a plain yellow picture is taken in, so the open that follows must
    // bring each of them back.
    m_form->backgroundFitCheckBox()->setChecked(false);
    m_form->backgroundCheckBox()->setChecked(false);
    m_form->newCard();
    m_form->onePointPicture().takeOnePointFile(
        writePicture(QDir::homePath() + QStringLiteral("/plain.bmp"), Qt::yellow));
    QVERIFY(!m_form->design().onePointKeepsTransparency());
    run(LibraryMode::Open, QStringLiteral("fitted"));
    QVERIFY(m_form->backgroundFitCheckBox()->isChecked());
    QCOMPARE(m_form->design().background().master(), master);
    QVERIFY(m_form->design().onePointKeepsTransparency());
    // The reopened one-point picture equals the logo, transparency included, once both are in
    // ARGB32.
    QCOMPARE(m_form->design().onePointPicture().convertToFormat(QImage::Format_ARGB32), logo);

    // Unfitted and saved again: the same document, and the background without extras.
    m_form->backgroundFitCheckBox()->setChecked(false);
    m_dialogs->answer(platform::Answer::Yes);
    run(LibraryMode::Save, QStringLiteral("fitted"));
    QCOMPARE(readAll(library(QStringLiteral("fitted"))), document);
    // The stored background no longer records a master, and its .png sits beside it no more.
    QVERIFY(!picturemasters::read(companion + QStringLiteral("/背景")).recorded);
    QVERIFY(!QFileInfo::exists(companion + QStringLiteral("/背景.velmo.png")));
}

// Only the transparent PNG keeps transparency. The BMP and JPEG are stored opaque.
void TestLibrary::undoneTurnIsSaved_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("kept");
    QTest::newRow("bmp") << "mark.bmp" << pattern(60, 30) << QByteArray("BMP") << false;
    QTest::newRow("jpeg") << "photo.jpg" << pattern(48, 20) << QByteArray("JPEG") << false;
    QTest::newRow("transparent png")
        << "logo.png" << transparentLogo() << QByteArray("PNG") << true;
}

// A turn overwrites the working copy; undone, the card shows the picture from before, and
// that is what the library keeps, not the turned file. The save is no step: the turn can
// be made again.
void TestLibrary::undoneTurnIsSaved() {
    // A rotate turns 60x30 into 30x60, which is what the transposed size checks. Ctrl+Z must bring
    // back the exact image shown before.
    QFETCH(QString, file);
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    QFETCH(bool, kept);
    takeOnePoint(file, picture, format.constData());
    QCOMPARE(m_form->design().onePointKeepsTransparency(), kept);
    const QImage before = shownOnePoint();
    QTest::mouseClick(m_form->commandButton(Command::RotateOnePoint), Qt::LeftButton);
    QCOMPARE(shownOnePoint().size(), picture.size().transposed());
    QTest::keyClick(m_form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shownOnePoint(), before);

    // Saved after the undo, the library copy must hold the picture before the turn, not the turned
    // working file.
    run(LibraryMode::Save, QStringLiteral("元に戻した"));
    const QString copy = library(QStringLiteral("元に戻した.files/velmOPic"));
    QCOMPARE(m_form->design().onePointPath(), copy);
    if (kept) {
        // The Windows program's file is opaque; the logo itself is the master beside it.
        QCOMPARE(QImage(copy).size(), picture.size());
        QCOMPARE(picturemasters::read(copy).master.convertToFormat(QImage::Format_ARGB32),
                 before.convertToFormat(QImage::Format_ARGB32));
    } else {
        // Compared in RGB32, so only colour counts for the opaque formats.
        QCOMPARE(QImage(copy).convertToFormat(QImage::Format_RGB32),
                 before.convertToFormat(QImage::Format_RGB32));
    }
    // Saving marks the history clean yet keeps its redo step, and Ctrl+Shift+Z turns the picture
    // again.
    QVERIFY(!m_form->history().isModified());
    QVERIFY(m_form->history().canRedo());
    QTest::keyClick(m_form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shownOnePoint().size(), picture.size().transposed());

    m_form->newCard();
    run(LibraryMode::Open, QStringLiteral("元に戻した"));
    // Reopening restores both the transparency flag and the picture from before the turn. No
    // dialog is recorded anywhere in the test.
    QCOMPARE(m_form->design().onePointKeepsTransparency(), kept);
    QCOMPARE(shownOnePoint().convertToFormat(QImage::Format_ARGB32),
             before.convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

// A picture its file still holds goes into the library as the file's own bytes (a JPEG
// stays a JPEG), turned and turned back alike; only the picture the file no longer holds
// is written anew.
void TestLibrary::unchangedPictureIsCopiedAsItIs() {
    // The JPEG's exact bytes are kept to check that the library stores the file as it is, not a
    // fresh encoding.
    const QByteArray jpeg = encode(pattern(48, 20), "JPEG");
    QVERIFY(writeAll(QDir::homePath() + QStringLiteral("/photo.jpg"), jpeg));
    m_form->onePointPicture().takeOnePointFile(QDir::homePath() + QStringLiteral("/photo.jpg"));
    run(LibraryMode::Save, QStringLiteral("photo"));
    const QString copy = library(QStringLiteral("photo.files/velmOPic"));
    QCOMPARE(readAll(copy), jpeg);

    // Turned in the working copy and undone: the design is back at the library's copy,
    // which still holds it.
    QTest::mouseClick(m_form->commandButton(Command::RotateOnePoint), Qt::LeftButton);
    // After rotate and undo, the design points back at the library copy, whose bytes still match
    // what the card shows.
    QTest::keyClick(m_form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->design().onePointPath(), copy);
    run(LibraryMode::Save, QStringLiteral("photo again"));
    // Saved under a second name, the copy is again the original JPEG bytes.
    QCOMPARE(readAll(library(QStringLiteral("photo again.files/velmOPic"))), jpeg);
}

void TestLibrary::deletedCompanionIsWrittenAgain_data() {
    // In the blocked case a folder stands where the second copy would be written, so the picture
    // cannot be copied.
    QTest::addColumn<bool>("blocked");
    QTest::newRow("written") << false;
    QTest::newRow("cannot be written") << true;
}

// Saved as one name, that design deleted in the save panel, then saved as another: the
// picture comes from the design, as the card shows it. When it cannot be written the
// user is told and the design is not saved, rather than name a file that is not there.
void TestLibrary::deletedCompanionIsWrittenAgain() {
    QFETCH(bool, blocked);
    // After the first save the design points into first.files, which the delete below removes.
    takeOnePoint(QStringLiteral("mark.bmp"), pattern(50, 40), "BMP");
    const QImage shown = shownOnePoint();
    run(LibraryMode::Save, QStringLiteral("first"));
    const QString first = library(QStringLiteral("first.files/velmOPic"));
    QCOMPARE(m_form->design().onePointPath(), first);

    m_form->showLibraryPanel(LibraryMode::Save);
    panel()->nameField()->setText(QStringLiteral("first"));
    // Yes answers the delete question. The messages are then cleared so the checks below see only
    // what the second save raises.
    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(panel()->button(LibraryButton::Delete), Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(library(QStringLiteral("first.files"))));
    m_form->libraryFrame()->hide();
    m_dialogs->clear();

    const QString second = library(QStringLiteral("second.files/velmOPic"));
    // mkpath creates second.files/velmOPic as a folder, so the companion exists but the picture
    // file cannot be written there.
    if (blocked)
        QVERIFY(QDir().mkpath(second));
    run(LibraryMode::Save, QStringLiteral("second"));
    if (blocked) {
        // The message names the copy path that failed, and nothing else is recorded.
        QCOMPARE(
            m_dialogs->messageTexts(),
            QStringList{QStringLiteral("保存に失敗しました\r\n画像をコピーできません: ") + second});
        QVERIFY(!QFileInfo::exists(library(QStringLiteral("second"))));
        // The design keeps the first path and the history keeps the first name, so a failed save
        // leaves the design as it was.
        QCOMPARE(m_form->design().onePointPath(), first);
        QCOMPARE(m_form->history().name(), QStringLiteral("first"));
        return;
    }
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
    QCOMPARE(m_form->design().onePointPath(), second);
    // Written again from the picture the card shows, since the first companion is gone. Compared
    // in RGB32 because the BMP is opaque.
    QCOMPARE(QImage(second).convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));

    m_form->newCard();
    run(LibraryMode::Open, QStringLiteral("second"));
    // Reopened after a new card, the one-point picture is turned on and shows the same image, with
    // no dialog.
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QCOMPARE(shownOnePoint().convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

VELMO_TEST_MAIN(TestLibrary)
#include "tst_library.moc"
