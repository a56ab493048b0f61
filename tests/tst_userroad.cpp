#include "TestMain.h"
#include "WindowTest.h"
#include "tst_printpdf.h"

#include "BackgroundPicture.h"
#include "CardCanvas.h"
#include "CardDesign.h"
#include "CommandButton.h"
#include "Cp932Codec.h"
#include "ItemLabel.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "PrintDialog.h"
#include "RecordingLauncher.h"
#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

// A user's road through Velmo, on the real window, from an empty home to a bundle
// handed back in: every step through the controls a user touches.
class TestUserRoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void road();

private:
    // Between steps: a pause for a person watching, and a picture of the window when
    // asked for (scripts/user-road.sh sets both).
    void step(const QString& name);
    void start();
    void dropFiles(QWidget* target, const QStringList& paths);
    QString makePicture(const QString& name, const QSize& size, const QColor& colour,
                        const char* format);

    std::unique_ptr<MainWindow> m_form;
    platform::ScriptedDialogs* m_dialogs = nullptr;
    platform::RecordingLauncher* m_launcher = nullptr;
    QString m_pictures;
    int m_step = 0;
};

void TestUserRoad::step(const QString& name) {
    ++m_step;
    const int pause = qEnvironmentVariableIntValue("VELMO_ROAD_PAUSE_MS");
    if (pause > 0)
        QTest::qWait(pause);
    const QString shots = qEnvironmentVariable("VELMO_ROAD_SHOTS");
    if (!shots.isEmpty() && m_form) {
        QDir().mkpath(shots);
        m_form->grab().save(
            shots + QStringLiteral("/%1-%2.png").arg(m_step, 2, 10, QLatin1Char('0')).arg(name));
    }
}

void TestUserRoad::initTestCase() {
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    m_dialogs = dialogs.get();
    platform::installDialogs(std::move(dialogs));
    auto launcher = std::make_unique<platform::RecordingLauncher>();
    launcher->runPrograms = true;
    m_launcher = launcher.get();
    platform::installLauncher(std::move(launcher));
    m_pictures = QDir::homePath() + QStringLiteral("/Pictures");
    QDir().mkpath(m_pictures);
}

void TestUserRoad::start() {
    m_form = std::make_unique<MainWindow>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

QString TestUserRoad::makePicture(const QString& name, const QSize& size, const QColor& colour,
                                  const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = m_pictures + u'/' + name;
    picture.save(path, format);
    return path;
}

void TestUserRoad::dropFiles(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void TestUserRoad::road() {
    // An empty home: the first start shows a new card.
    start();
    QCOMPARE(m_form->itemInput(11)->text(), QStringLiteral("①"));

    step(QStringLiteral("start"));

    // A name and a company, styled.
    m_form->itemInput(11)->setText(QStringLiteral("株式会社オルバン"));
    m_form->itemInput(0)->setText(QStringLiteral("山田 "));
    QTest::keyClicks(m_form->itemInput(0), QStringLiteral("Taro"));
    QTest::mouseClick(m_form->itemLabel(0), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(m_form->state().selectedItem, std::int16_t(0));
    QTest::mouseClick(m_form->styleToggle(StyleToggle::Bold), Qt::LeftButton);
    m_form->fontSizeBox()->lineEdit()->selectAll();
    QTest::keyClicks(m_form->fontSizeBox()->lineEdit(), QStringLiteral("14"));
    QCOMPARE(m_form->itemLabel(0)->text(), QStringLiteral("山田 Taro"));
    QVERIFY(m_form->itemLabel(0)->style().bold);
    QCOMPARE(m_form->itemLabel(0)->style().pointSize, 14.0f);

    step(QStringLiteral("styled"));

    // A background through its command, a one-point picture dropped on the card.
    m_dialogs->answerFile(
        makePicture(QStringLiteral("back.bmp"), {300, 200}, QColor(230, 240, 255), "BMP"));
    QTest::mouseClick(m_form->commandButton(Command::OpenBackground), Qt::LeftButton);
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    dropFiles(m_form->cardCanvas(),
              {makePicture(QStringLiteral("logo.png"), {64, 48}, Qt::red, "PNG")});
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QVERIFY(m_form->onePointImage()->isVisibleTo(m_form.get()));
    const QString userFolder = m_form->state().userFolder;
    QCOMPARE(m_form->design().onePointPath(), userFolder + QStringLiteral("/velmOPic"));

    step(QStringLiteral("pictures"));

    // Saved to the library with a submission bundle on the desktop.
    LibraryPanel* library = &m_form->libraryPanel();
    QTest::mouseClick(m_form->commandButton(Command::Save), Qt::LeftButton);
    QVERIFY(m_form->libraryFrame()->isVisible());
    library->nameField()->setText(QStringLiteral("山田"));
    library->bundleCheckBox()->setChecked(true);
    QTest::mouseClick(library->button(LibraryButton::Main), Qt::LeftButton);
    QVERIFY(m_form->libraryFrame()->isHidden());
    const QString libraryFolder = m_form->state().libraryFolder;
    const QString design = libraryFolder + QStringLiteral("/山田");
    QVERIFY(QFile::exists(design));
    QVERIFY(QFile::exists(design + QStringLiteral(".files/velmOPic")));
    QVERIFY(QFile::exists(design + QStringLiteral(".files/背景")));
    const QString bundle = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) +
                           QStringLiteral("/山田.oxu");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bundle), 20000);
    QTRY_VERIFY(!QFile::exists(libraryFolder + QStringLiteral("/velmora_oxu_000")));
    QFile bundleFile(bundle);
    QVERIFY(bundleFile.open(QIODevice::ReadOnly));
    QVERIFY(bundleFile.read(28).startsWith("09001 BindlexFile orvantex  "));
    bundleFile.close();

    step(QStringLiteral("saved"));

    // Quit, start again: the design is back.
    m_form->close();
    m_form.reset();
    QVERIFY(QFile::exists(userFolder + QStringLiteral("/velmora.ini")));
    start();
    QCOMPARE(m_form->itemInput(11)->text(), QStringLiteral("株式会社オルバン"));
    QCOMPARE(m_form->itemLabel(0)->text(), QStringLiteral("山田 Taro"));
    QVERIFY(m_form->itemLabel(0)->style().bold);
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QVERIFY(m_form->onePointCheckBox()->isChecked());

    step(QStringLiteral("restarted"));

    // A new card, then the design opened from the library.
    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(m_form->commandButton(Command::NewCard), Qt::LeftButton);
    QCOMPARE(m_form->itemInput(11)->text(), QStringLiteral("①"));
    QTest::mouseClick(m_form->commandButton(Command::Open), Qt::LeftButton);
    QVERIFY(library = &m_form->libraryPanel());
    const auto listed = library->designList()->findItems(QStringLiteral("山田"), Qt::MatchExactly);
    QCOMPARE(int(listed.size()), 1);
    library->nameField()->setText(QStringLiteral("山田"));
    QTest::keyClick(library->nameField(), Qt::Key_Return);
    QVERIFY(m_form->libraryFrame()->isHidden());
    QCOMPARE(m_form->itemInput(11)->text(), QStringLiteral("株式会社オルバン"));
    QCOMPARE(m_form->design().onePointPath(), design + QStringLiteral(".files/velmOPic"));

    step(QStringLiteral("opened"));

    // Printed to PDF: the ten cards of the sheet carry the company's name.
    if (PdfProbe::available()) {
        const QString pdf = QDir::homePath() + QStringLiteral("/山田.pdf");
        m_dialogs->answerFile(pdf);
        pressInPrintDialog(this, QStringLiteral("CommandPdf"));
        QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        const PdfProbe probe(pdf);
        QCOMPARE(probe.pageCount(), 1);
        QCOMPARE(int(probe.wordCorners(QStringLiteral("株式会社オルバン")).size()), 10);
    }

    step(QStringLiteral("printed"));

    // The bundle dropped back in through the open panel.
    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(m_form->commandButton(Command::NewCard), Qt::LeftButton);
    QTest::mouseClick(m_form->commandButton(Command::Open), Qt::LeftButton);
    dropFiles(library->nameField(), {bundle});
    QVERIFY(m_form->libraryFrame()->isHidden());
    QCOMPARE(m_form->itemInput(11)->text(), QStringLiteral("株式会社オルバン"));
    QCOMPARE(m_form->design().onePointPath(), userFolder + QStringLiteral("/velmOPic"));
    QCOMPARE(m_form->design().backgroundPath(), userFolder + QStringLiteral("/velmora.bmp"));
    QVERIFY(!QFile::exists(libraryFolder + QStringLiteral("/velmora_oxu_000")));
    QVERIFY(!QFile::exists(libraryFolder + QStringLiteral("/velmora_oxu_000.files")));

    step(QStringLiteral("bundle-read"));

    // A picture handed over by another program through the socket.
    makePicture(QStringLiteral("handed.bmp"), {32, 32}, Qt::green, "BMP");
    QVERIFY(QFile::copy(m_pictures + QStringLiteral("/handed.bmp"),
                        userFolder + QStringLiteral("/velmora.sys")));
    QFile marker(userFolder + QStringLiteral("/qilrox.sys"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QLocalSocket sender;
    sender.connectToServer(userFolder + QStringLiteral("/velmo.sock"));
    QVERIFY(sender.waitForConnected(2000));
    sender.write(Cp932Codec::encode(QStringLiteral("123_1")));
    sender.waitForBytesWritten(2000);
    sender.disconnectFromServer();
    QTRY_COMPARE(m_form->design().onePointPath(), userFolder + QStringLiteral("/velmora.sys"));
    QVERIFY(m_form->onePointImage()->isVisibleTo(m_form.get()));
    QCOMPARE(m_form->onePointImage()->picture().pixelColor(5, 5), QColor(Qt::green));
    step(QStringLiteral("handed-over"));
}

VELMO_TEST_MAIN(TestUserRoad)
#include "tst_userroad.moc"
