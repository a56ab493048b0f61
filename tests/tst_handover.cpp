#include "TestMain.h"
#include "WindowTest.h"

#include "Cp932Codec.h"
#include "Form1.h"
#include "HandOver.h"
#include "OnePointImage.h"
#include "ScriptedDialogs.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A picture handed over by another program: through the socket, the relay label and
// the key rule, and through the real Shift+F12 key press.
class TestHandOver : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void relayedTexts_data();
    void relayedTexts();
    void keyPresses_data();
    void keyPresses();
    void throughTheSocket();
    void shutDownRemovesSocket();

private:
    void placeFiles(bool marker);
    bool tookOver() const;
};

void TestHandOver::init() {
    QVERIFY(openWindow());
}

void TestHandOver::cleanup() {
    m_form.reset();
    const QString user = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/velmo");
    QFile::remove(user + QStringLiteral("/qilrox.sys"));
    QFile::remove(user + QStringLiteral("/velmora.sys"));
}

void TestHandOver::placeFiles(bool marker) {
    const QString user = m_form->state().userFolder;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(user + QStringLiteral("/velmora.sys"), "BMP"));
    if (marker) {
        QFile f(user + QStringLiteral("/qilrox.sys"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

bool TestHandOver::tookOver() const {
    return m_form->state().onePointPath ==
               m_form->state().userFolder + QStringLiteral("/velmora.sys") &&
           m_form->Image1()->isVisibleTo(m_form.get());
}

void TestHandOver::relayedTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("takes");
    QTest::newRow("123_1 with marker") << "123_1" << true << true;
    QTest::newRow("closing NUL") << QStringLiteral("123_1") + QChar(0) << true << true;
    QTest::newRow("123_1 without marker") << "123_1" << false << false;
    QTest::newRow("SEND") << "SEND" << true << false;
    QTest::newRow("65_0") << "65_0" << true << false;
    QTest::newRow("no underscore") << "1231" << true << false;
    QTest::newRow("Ctrl+Shift") << "123_3" << true << false;
    QTest::newRow("out of 16 bits") << "65659_1" << true << false;
}

void TestHandOver::relayedTexts() {
    QFETCH(QString, text);
    QFETCH(bool, marker);
    QFETCH(bool, takes);
    placeFiles(marker);
    m_form->part<HandOver>()->receive(text);
    QCOMPARE(tookOver(), takes);
    QCOMPARE(m_form->LabelSEND()->text(), QStringLiteral("SEND"));
    QVERIFY(m_dialogs->messages().empty());
}

void TestHandOver::keyPresses_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("takes");
    QTest::newRow("Shift+F12") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << true;
    QTest::newRow("Shift+F12 without marker")
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << false;
    QTest::newRow("F12") << Qt::KeyboardModifiers() << true << false;
    QTest::newRow("Ctrl+Shift+F12")
        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << true << false;
}

void TestHandOver::keyPresses() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, marker);
    QFETCH(bool, takes);
    placeFiles(marker);
    m_form->Text1(3)->setFocus();
    QTest::keyClick(m_form->Text1(3), Qt::Key_F12, modifiers);
    QCOMPARE(tookOver(), takes);
}

void TestHandOver::throughTheSocket() {
    placeFiles(true);
    QLocalSocket sender;
    sender.connectToServer(m_form->part<HandOver>()->socketPath());
    QVERIFY(sender.waitForConnected(2000));
    sender.write(Cp932Codec::encode(QStringLiteral("123_1")));
    QVERIFY(sender.waitForBytesWritten(2000));
    sender.disconnectFromServer();
    QTRY_VERIFY(tookOver());
}

void TestHandOver::shutDownRemovesSocket() {
    const QString socket = m_form->part<HandOver>()->socketPath();
    QVERIFY(QFile::exists(socket));
    m_form->close();
    QVERIFY(!QFile::exists(socket));
    QVERIFY(m_dialogs->messages().empty());
}

VELMO_TEST_MAIN(TestHandOver)
#include "tst_handover.moc"
