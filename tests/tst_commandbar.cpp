/*
 * Widget tests for the command bar of a main window opened through WindowTest. Each slot clicks
 * command buttons, presses keys or sends bare mouse moves, then checks the actions, panels,
 * messages and launches that follow. m_dialogs is given answers and cancels before a click, and
 * records the messages and file requests it was shown. m_launcher records URLs and program starts
 * instead of acting on them; its urlsOpen flag makes opening a URL fail. init opens a new window
 * for each test and cleanup destroys it, so no slot sees another's state.
 */
#include "TestMain.h"
#include "WindowTest.h"

#include "CommandBar.h"
#include "CommandButton.h"
#include "Folders.h"
#include "HoverMask.h"
#include "ItemLabel.h"
#include "MainWindow.h"
#include "PaperSettingsPanel.h"
#include "RecordingLauncher.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

// The command bar: the commands that belong to no other part, the questions' default
// buttons, and the hover highlight.
class TestCommandBar : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void buttonsTriggerTheirActions_data();
    void buttonsTriggerTheirActions();
    void settingsButtonToggles();
    void closeButtons();
    void newCardQuestion_data();
    void newCardQuestion();
    void logoTool_data();
    void logoTool();
    void logoToolStartsInProgramFolder();
    void manualAndHomePage();
    void commandsWithoutPicture();
    void hoverMovesBetweenPlaces();
    void hoverMasksPixels();
    void hoverStaysOverOtherControls();

private:
    static void moveOver(QWidget* widget, const QPoint& pos);
};

void TestCommandBar::init() {
    // Each test starts from a newly opened window; if opening fails, the test stops here.
    QVERIFY(openWindow());
}

void TestCommandBar::cleanup() {
    // Destroying the window after every test lets the next init start from default state.
    m_form.reset();
}

// A mouse move with no button held, as the window system delivers it to the widget
// under the pointer.
void TestCommandBar::moveOver(QWidget* widget, const QPoint& pos) {
    // Both button arguments are NoButton, so this is a hover, not a drag. The global point is
    // computed from the widget so both coordinates agree.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so callers can check the hover masks right after without running
    // the event loop.
    QApplication::sendEvent(widget, &move);
}

void TestCommandBar::buttonsTriggerTheirActions_data() {
    QTest::addColumn<int>("command");
    // Rows hold the Command as an int, one row per command, named by its index.
    for (std::size_t i = 0; i < commandCount; ++i) {
        // The print dialog is modal; the print tests drive it.
        if (Command(i) != Command::Print)
            QTest::addRow("command %d", int(i)) << int(i);
    }
}

// A click triggers the action of the button's own command, once, and no other action.
void TestCommandBar::buttonsTriggerTheirActions() {
    QFETCH(int, command);
    CommandBar* bar = &m_form->commandBar();
    // One spy per command, made before the click so every trigger is counted. They are held by
    // unique_ptr because a QSignalSpy, being a QObject, cannot be copied into the vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (std::size_t i = 0; i < commandCount; ++i)
        spies.push_back(std::make_unique<QSignalSpy>(bar->action(Command(i)), &QAction::triggered));
    // Both panels are shown first, since some command buttons (such as the close buttons) sit on
    // them.
    m_form->paperSettings()->show();
    m_form->libraryFrame()->show();
    QTest::mouseClick(m_form->commandButton(Command(command)), Qt::LeftButton);
    // For the row of command 3, spies[3] must count 1 and every other spy 0.
    for (std::size_t i = 0; i < commandCount; ++i)
        QCOMPARE(spies[i]->count(), int(i) == command ? 1 : 0);
}

void TestCommandBar::settingsButtonToggles() {
    // Three clicks prove the button toggles rather than only showing the panel.
    QTest::mouseClick(m_form->commandButton(Command::PaperSettings), Qt::LeftButton);
    QVERIFY(m_form->paperSettings()->isVisible());
    QTest::mouseClick(m_form->commandButton(Command::PaperSettings), Qt::LeftButton);
    QVERIFY(m_form->paperSettings()->isHidden());
    QTest::mouseClick(m_form->commandButton(Command::PaperSettings), Qt::LeftButton);
    QVERIFY(m_form->paperSettings()->isVisible());
}

void TestCommandBar::closeButtons() {
    m_form->paperSettings()->show();
    QTest::mouseClick(m_form->commandButton(Command::ClosePaperSettings), Qt::LeftButton);
    QVERIFY(m_form->paperSettings()->isHidden());
    m_form->libraryFrame()->show();
    QTest::mouseClick(m_form->commandButton(Command::CloseLibrary), Qt::LeftButton);
    QVERIFY(m_form->libraryFrame()->isHidden());
}

void TestCommandBar::newCardQuestion_data() {
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("default answer keeps the card") << false;
    QTest::newRow("yes makes a new card") << true;
}

void TestCommandBar::newCardQuestion() {
    QFETCH(bool, answerYes);
    // Text in the first field gives the card an edit that the question would discard.
    m_form->itemInput(0)->setText(QStringLiteral("山田太郎"));
    // Without a given answer the dialogs take the question's default, which must be No.
    if (answerYes)
        m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(m_form->commandButton(Command::NewCard), Qt::LeftButton);
    QCOMPARE(int(m_dialogs->messages().size()), 1);
    const platform::MessageRequest& asked = m_dialogs->messages().front();
    QCOMPARE(asked.text, QStringLiteral("現在の編集は破棄しますか？"));
    QCOMPARE(asked.title, QStringLiteral("新規作成"));
    QCOMPARE(asked.icon, platform::MessageIcon::None);
    QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);
    QCOMPARE(asked.defaultAnswer, platform::Answer::No);
    // A new card puts "②" in the first field; keeping the card leaves the typed name.
    QCOMPARE(m_form->itemInput(0)->text(),
             answerYes ? QStringLiteral("②") : QStringLiteral("山田太郎"));
}

void TestCommandBar::logoTool_data() {
    QTest::addColumn<bool>("install");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestCommandBar::logoTool() {
    QFETCH(bool, install);
    // The answer is for the install question; the cancel is for the picture dialog that follows.
    m_dialogs->answer(install ? platform::Answer::Yes : platform::Answer::No);
    m_dialogs->cancel(); // the picture dialog that ticking the box opens
    QTest::mouseClick(m_form->commandButton(Command::LogoTool), Qt::LeftButton);
    QCOMPARE(
        m_dialogs->messageTexts().value(0),
        QStringLiteral(
            "装飾文字（ロゴ） Ver24 をインストールする必要があります。\r\nインストールしますか？"));
    QCOMPARE(m_dialogs->messages().front().title, MainWindow::caption());
    // Only a Yes opens the home page address, once.
    QCOMPARE(int(m_launcher->urls.size()), install ? 1 : 0);
    if (install)
        QCOMPARE(m_launcher->urls.front(), QUrl(CommandBar::homePageAddress()));
    // Either way the one-point box is ticked, which asks for a picture.
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    // The single file request is the picture dialog, cancelled, so no picture is loaded.
    QCOMPARE(int(m_dialogs->fileRequests().size()), 1);
}

// With a file named glyfaro in the program folder, the Logo button starts that program instead of
// asking to install it.
void TestCommandBar::logoToolStartsInProgramFolder() {
    const QString folder = folders::programFolder();
    const QString tool = folder + QStringLiteral("/glyfaro");
    // The file must not exist beforehand, since the test creates it and removes it afterwards.
    QVERIFY2(!QFile::exists(tool), "a logo tool beside the tests would change their outcome");
    QFile file(tool);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The guard removes the file on every exit, including the early return of a failed QCOMPARE.
    const auto removeTool = qScopeGuard([&tool] { QFile::remove(tool); });
    m_dialogs->cancel(); // the picture dialog that ticking the box opens

    QTest::mouseClick(m_form->commandButton(Command::LogoTool), Qt::LeftButton);
    // With the tool present there is no install question.
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
    QCOMPARE(m_launcher->starts.size(), size_t(1));
    const platform::RecordingLauncher::Start& start = m_launcher->starts.front();
    QCOMPARE(start.program, tool);
    // The tool is started detached, with one argument, in the program folder.
    QCOMPARE(start.arguments, QStringList{QStringLiteral("velmora")});
    QVERIFY(start.detached);
    QCOMPARE(start.workingFolder, folder);
}

void TestCommandBar::manualAndHomePage() {
    QTest::mouseClick(m_form->commandButton(Command::Manual), Qt::LeftButton);
    QTest::mouseClick(m_form->commandButton(Command::HomePage), Qt::LeftButton);
    QCOMPARE(int(m_launcher->urls.size()), 2);
    QVERIFY(m_launcher->urls[0].isLocalFile());
    QVERIFY(m_launcher->urls[0].toLocalFile().endsWith(QStringLiteral("/velmo.htm")));
    QCOMPARE(m_launcher->urls[1].scheme(), QStringLiteral("https"));
    QCOMPARE(m_dialogs->messages().size(), size_t(0));

    // No browser: the user is told where the manual is instead of nothing happening.
    m_launcher->urlsOpen = false;
    // F1 in an item field opens the manual too. The URL is still recorded although opening fails.
    QTest::keyClick(m_form->itemInput(0), Qt::Key_F1);
    QCOMPARE(int(m_launcher->urls.size()), 3);
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    // The message names the manual's local path so the user can open it by hand.
    QVERIFY(m_dialogs->messages().front().text.endsWith(m_launcher->urls[2].toLocalFile()));
    QVERIFY(
        m_dialogs->messages().front().text.startsWith(QStringLiteral("説明書を表示できません")));
    // A failed home page gives a second message, ending with the address.
    QTest::mouseClick(m_form->commandButton(Command::HomePage), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages().size(), size_t(2));
    QVERIFY(m_dialogs->messages().back().text.endsWith(CommandBar::homePageAddress()));
}

void TestCommandBar::commandsWithoutPicture() {
    // With no one-point picture loaded, each command shows the same notice and nothing else.
    QTest::mouseClick(m_form->commandButton(Command::RotateOnePoint), Qt::LeftButton);
    QTest::mouseClick(m_form->commandButton(Command::PasteOnePoint), Qt::LeftButton);
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList({QStringLiteral("先にワンポイント画像を読み込んで下さい"),
                          QStringLiteral("先にワンポイント画像を読み込んで下さい")}));
    // Clearing the recorded messages lets index 0 below be the FontToAll question.
    m_dialogs->clear();
    QTest::mouseClick(m_form->commandButton(Command::FontToAll), Qt::LeftButton);
    QVERIFY(m_dialogs->messageTexts().value(0).startsWith(QStringLiteral("すべての入力欄を ")));
}

void TestCommandBar::hoverMovesBetweenPlaces() {
    CommandBar* bar = &m_form->commandBar();
    m_form->paperSettings()->show();
    // (10, 10) lies inside the button.
    moveOver(m_form->commandButton(Command::Print), QPoint(10, 10));
    QVERIFY(bar->hoverMask(HoverLayer::Window)->isVisible());
    QCOMPARE(bar->hoverMask(HoverLayer::Window)->geometry(),
             m_form->commandButton(Command::Print)->geometry());
    // Straight on to the next button: the highlight follows.
    moveOver(m_form->commandButton(Command::Save), QPoint(10, 10));
    QCOMPARE(bar->hoverMask(HoverLayer::Window)->geometry(),
             m_form->commandButton(Command::Save)->geometry());
    // Across the panel's bare face to its close button: only the panel's highlight stays.
    const QPoint bare(10, 400);
    // No child widget at this point, so the move lands on the panel itself.
    QVERIFY(!m_form->paperSettings()->childAt(bare));
    moveOver(m_form->paperSettings(), bare);
    QVERIFY(bar->hoverMask(HoverLayer::Window)->isHidden());
    moveOver(m_form->commandButton(Command::ClosePaperSettings), QPoint(10, 10));
    QVERIFY(bar->hoverMask(HoverLayer::PaperSettings)->isVisible());
    QVERIFY(bar->hoverMask(HoverLayer::Window)->isHidden());
    // The form's state records index 1, matching the _1 suffix of the paper settings mask's name.
    QCOMPARE(m_form->state().hoverMaskIndex, std::int16_t(1));
    // A click hides it.
    QTest::mouseClick(m_form->commandButton(Command::ClosePaperSettings), Qt::LeftButton);
    QVERIFY(bar->hoverMask(HoverLayer::PaperSettings)->isHidden());
}

void TestCommandBar::hoverMasksPixels() {
    CommandButton* button = m_form->commandButton(Command::Print);
    // The grab covers only the button's rectangle, taken before and after the highlight.
    const QImage before = m_form->grab(button->geometry()).toImage();
    // hoverOver shows the mask directly, without a mouse event.
    m_form->commandBar().hoverOver(Command::Print);
    const QImage after = m_form->grab(button->geometry()).toImage();
    QCOMPARE(after.size(), before.size());
    bool tinted = false;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QRgb b = before.pixel(x, y);
            const QRgb a = after.pixel(x, y);
            // "& 255" leaves red and green unchanged. Blue is ANDed with 128, keeping only its top
            // bit: blue 200 becomes 128 and blue 100 becomes 0.
            QCOMPARE(qRed(a), qRed(b) & 255);
            QCOMPARE(qGreen(a), qGreen(b) & 255);
            QCOMPARE(qBlue(a), qBlue(b) & 128);
            tinted = tinted || qBlue(a) != qBlue(b);
        }
    }
    // At least one changed pixel proves the mask was drawn. A button whose blue values were all 0
    // or 128 would pass the loop untouched.
    QVERIFY(tinted);
}

// Controls that do not track the mouse pass its moves up to the window behind them;
// only the backdrops themselves take the highlight away.
void TestCommandBar::hoverStaysOverOtherControls() {
    CommandBar* bar = &m_form->commandBar();
    const QList<QWidget*> controls = {m_form->onePointCheckBox(), m_form->backgroundCheckBox(),
                                      m_form->fontSizeBox()->lineEdit(), m_form->itemInput(0)};
    for (QWidget* control : controls) {
        // Each round first hovers the button so the window mask is shown.
        moveOver(m_form->commandButton(Command::OpenOnePointImage), QPoint(5, 5));
        QVERIFY(bar->hoverMask(HoverLayer::Window)->isVisible());
        moveOver(control, QPoint(3, 3));
        // The control's class name is the failure message, naming which control lost the
        // highlight.
        QVERIFY2(bar->hoverMask(HoverLayer::Window)->isVisible(),
                 control->metaObject()->className());
        QCOMPARE(bar->hoverMask(HoverLayer::Window)->geometry(),
                 m_form->commandButton(Command::OpenOnePointImage)->geometry());
    }
    // The style band is a backdrop, so a move over it hides the mask.
    moveOver(m_form->styleBand(), QPoint(3, 3));
    QVERIFY(bar->hoverMask(HoverLayer::Window)->isHidden());
}

VELMO_TEST_MAIN(TestCommandBar)
#include "tst_commandbar.moc"
