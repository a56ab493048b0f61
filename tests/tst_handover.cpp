#include "TestMain.h"
#include "WindowTest.h"

#include "CardDesign.h"
#include "CardDocument.h"
#include "CommandButton.h"
#include "Cp932Codec.h"
#include "HandOver.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "PrintCommand.h"
#include "PrintDialog.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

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
    void destroyedWithConnectionOpen();
    void secondStartHandsOver_data();
    void secondStartHandsOver();
    void secondWindowLeavesLiveSocket();
    void secondProgramEnds();
    void twoStartsAtOnce();
    void staleSocketReplaced();
    void idleConnectionsDropped();
    void idleConnectionsGiveWay_data();
    void idleConnectionsGiveWay();
    void manyFilesAllArrive();
    void lostNamesReported();
    void cutOffOpenMessageIgnored();
    void handOverWaitsForQuestion_data();
    void handOverWaitsForQuestion();
    void handOverWaitsForPrintDialog();

private:
    void placeFiles(bool marker);
    bool tookOver() const;
};

void TestHandOver::init() {
    QVERIFY(openWindow());
}

void TestHandOver::cleanup() {
    m_form.reset();
    QLocalServer::removeServer(HandOver::userSocketPath());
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
    return m_form->design().onePointPath() ==
               m_form->state().userFolder + QStringLiteral("/velmora.sys") &&
           m_form->onePointImage()->isVisibleTo(m_form.get());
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
    m_form->handOver().receive(text);
    QCOMPARE(tookOver(), takes);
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
    m_form->itemInput(3)->setFocus();
    QTest::keyClick(m_form->itemInput(3), Qt::Key_F12, modifiers);
    QCOMPARE(tookOver(), takes);
}

void TestHandOver::throughTheSocket() {
    placeFiles(true);
    QLocalSocket sender;
    sender.connectToServer(m_form->handOver().socketPath());
    QVERIFY(sender.waitForConnected(2000));
    sender.write(Cp932Codec::encode(QStringLiteral("123_1")));
    QVERIFY(sender.waitForBytesWritten(2000));
    sender.disconnectFromServer();
    QTRY_VERIFY(tookOver());
}

void TestHandOver::shutDownRemovesSocket() {
    const QString socket = m_form->handOver().socketPath();
    QVERIFY(QFile::exists(socket));
    m_form->close();
    QVERIFY(!QFile::exists(socket));
    QVERIFY(m_dialogs->messages().empty());
}

void TestHandOver::destroyedWithConnectionOpen() {
    const QString socket = m_form->handOver().socketPath();
    QLocalSocket sender;
    sender.connectToServer(socket);
    QVERIFY(sender.waitForConnected(2000));
    sender.write("123_1");
    QVERIFY(sender.waitForBytesWritten(2000));
    QTRY_COMPARE(m_form->handOver().openConnections(), 1);
    m_form.reset();
    QVERIFY(!QFile::exists(socket));
}

namespace {

// What a Velmo that was killed leaves: a socket file nobody listens on.
bool leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

bool sendText(const QString& socketPath, const QByteArray& bytes) {
    QLocalSocket sender;
    sender.connectToServer(socketPath);
    if (!sender.waitForConnected(2000))
        return false;
    sender.write(bytes);
    if (!sender.waitForBytesWritten(2000))
        return false;
    sender.disconnectFromServer();
    return true;
}

// A second start, which waits for the window's answer: in a thread of its own, so the
// window's events run meanwhile as they would beside another process.
HandOver::Delivery startHandingOver(const QStringList& files) {
    auto delivery =
        std::async(std::launch::async, [files] { return HandOver::handToRunningInstance(files); });
    QElapsedTimer waited;
    waited.start();
    while (delivery.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           !waited.hasExpired(60000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return delivery.get();
}

bool handedOver(const QStringList& files) {
    const HandOver::Delivery delivery = startHandingOver(files);
    return delivery.running && delivery.missing == 0;
}

// The program started again with these arguments; waits for it with the window's events
// running, as the second start waits for the window's answer. Its error output comes back.
bool runSecondStart(QProcess& second, const QStringList& arguments) {
    second.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/velmo"));
    second.setArguments(arguments);
    second.setProcessChannelMode(QProcess::SeparateChannels);
    second.start();
    if (!second.waitForStarted(10000))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (second.state() != QProcess::NotRunning && !waited.hasExpired(60000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (second.state() == QProcess::NotRunning)
        return true;
    second.kill();
    second.waitForFinished();
    return false;
}

} // namespace

void TestHandOver::secondStartHandsOver_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("card document")
        << "known-design" << QStringLiteral("山田,太郎，様") << QStringList();
    // The bundle is read by the open panel's reader, which refuses this one.
    QTest::newRow("bundle") << "garbage.OXU" << QString()
                            << QStringList{QStringLiteral("読み込めないファイルです")};
    QTest::newRow("no file") << QString() << QString() << QStringList();
}

// A second start with the first one's window running: the second hands its file over
// and ends, the first keeps its socket, opens the file and comes to the front.
void TestHandOver::secondStartHandsOver() {
    QFETCH(QString, file);
    QFETCH(QString, firstLine);
    QFETCH(QStringList, messages);
    QStringList arguments;
    if (file == QStringLiteral("known-design")) {
        arguments.append(QFINDTESTDATA("data/documents/known-design"));
    } else if (!file.isEmpty()) {
        const QString path = QDir::home().filePath(file);
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a bundle at all");
        garbage.close();
        // The second start is given a name relative to where it runs.
        QVERIFY(QDir::setCurrent(QDir::homePath()));
        arguments.append(file);
    }
    m_form->showMinimized();
    QTRY_VERIFY(m_form->isMinimized());

    const QString socket = m_form->handOver().socketPath();
    QVERIFY(handedOver(arguments));
    QTRY_VERIFY(!m_form->isMinimized());
    QVERIFY(QFile::exists(socket));
    QTRY_COMPARE(m_dialogs->messageTexts(), messages);
    if (!firstLine.isEmpty())
        QTRY_COMPARE(m_form->itemInput(0)->text(), firstLine);

    // Still the one listening: a picture handed over afterwards arrives.
    placeFiles(true);
    QVERIFY(sendText(socket, "123_1"));
    QTRY_VERIFY(tookOver());
}

// Before there was a check at start-up, a second window removed the first one's socket
// and took the name; once it ended, no picture reached the first again.
void TestHandOver::secondWindowLeavesLiveSocket() {
    const QString socket = m_form->handOver().socketPath();
    auto second = std::make_unique<MainWindow>();
    QVERIFY(QFile::exists(socket));
    second.reset();
    QVERIFY(QFile::exists(socket));
    QVERIFY(m_dialogs->messages().empty());
    placeFiles(true);
    QVERIFY(sendText(socket, "123_1"));
    QTRY_VERIFY(tookOver());
}

// The program itself, started a second time with a design: it ends at once and the
// running window opens the design.
void TestHandOver::secondProgramEnds() {
    m_form->itemInput(0)->clear();
    const QString socket = m_form->handOver().socketPath();
    QProcess second;
    QVERIFY2(runSecondStart(second, {QFINDTESTDATA("data/documents/known-design")}),
             "the second start did not end");
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(m_form->itemInput(0)->text(), QStringLiteral("山田,太郎，様"));
    QVERIFY(QFile::exists(socket));
}

// Two programs started at the same instant: one keeps running with the socket, the
// other hands over to it and ends. Without a lock both could find nobody listening and
// both stay, the later one taking the socket.
void TestHandOver::twoStartsAtOnce() {
    closeWindow();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/velmo");
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 2; ++i) {
            starts.push_back(std::make_unique<QProcess>());
            starts.back()->setProgram(program);
            starts.back()->setProcessChannelMode(QProcess::ForwardedChannels);
        }
        for (auto& start : starts)
            start->start();
        for (auto& start : starts)
            QVERIFY2(start->waitForStarted(10000), qPrintable(start->errorString()));
        const auto ended = [&] {
            return int(std::count_if(starts.cbegin(), starts.cend(), [](const auto& start) {
                return start->state() == QProcess::NotRunning;
            }));
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended() >= 1, 30000);
        // Give a second window time to come up, were there one.
        QTest::qWait(1500);
        QCOMPARE(ended(), 1);
        for (auto& start : starts) {
            if (start->state() == QProcess::NotRunning) {
                QCOMPARE(start->exitStatus(), QProcess::NormalExit);
                QCOMPARE(start->exitCode(), 0);
            } else {
                QVERIFY(QFile::exists(HandOver::userSocketPath()));
                start->terminate();
                QVERIFY(start->waitForFinished(20000));
            }
        }
        QVERIFY(!QFile::exists(HandOver::userSocketPath()));
    }
}

void TestHandOver::staleSocketReplaced() {
    closeWindow();
    const QString socket = HandOver::userSocketPath();
    QVERIFY(!QFile::exists(socket));
    QVERIFY(leaveStaleSocket(socket));
    // Nobody answers: the start goes on and makes the window.
    QVERIFY(!HandOver::handToRunningInstance({}).running);
    QVERIFY(QFile::exists(socket));

    QVERIFY(openWindow());
    QCOMPARE(m_form->handOver().socketPath(), socket);
    placeFiles(true);
    QVERIFY(sendText(socket, "123_1"));
    QTRY_VERIFY(tookOver());
}

// Many connections that say nothing: those above the cap are closed at once, the rest
// after the timeout, and the server still takes a picture afterwards. With too few
// descriptors left to accept, Qt would close the server and remove its socket.
void TestHandOver::idleConnectionsDropped() {
    HandOver* handOver = &m_form->handOver();
    const QString socket = handOver->socketPath();
    handOver->setIdleTimeout(300);
    rlimit original{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit lowered = original;
    lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, 256);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    std::vector<std::unique_ptr<QLocalSocket>> idle;
    int closedByServer = 0;
    for (int i = 0; i < 400; ++i) {
        auto client = std::make_unique<QLocalSocket>();
        connect(client.get(), &QLocalSocket::disconnected, this,
                [&closedByServer] { ++closedByServer; });
        client->connectToServer(socket);
        client->waitForConnected(1000);
        QCoreApplication::processEvents();
        QVERIFY(handOver->openConnections() <= HandOver::maximumConnections);
        idle.push_back(std::move(client));
        // A client the server closed gives its descriptor back.
        std::erase_if(idle,
                      [](const auto& c) { return c->state() == QLocalSocket::UnconnectedState; });
    }
    QTRY_COMPARE(handOver->openConnections(), 0);
    QTRY_VERIFY(std::all_of(idle.begin(), idle.end(), [](const auto& c) {
        return c->state() == QLocalSocket::UnconnectedState;
    }));
    idle.clear();
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &original), 0);
    QVERIFY(closedByServer >= 400 - HandOver::maximumConnections);

    QVERIFY(QFile::exists(socket));
    placeFiles(true);
    // A message that is never finished is dropped with its connection, not taken.
    QLocalSocket slow;
    slow.connectToServer(socket);
    QVERIFY(slow.waitForConnected(2000));
    slow.write("123_1");
    QVERIFY(slow.waitForBytesWritten(2000));
    QTRY_COMPARE(slow.state(), QLocalSocket::UnconnectedState);
    QVERIFY(!tookOver());

    QVERIFY(sendText(socket, "123_1"));
    QTRY_VERIFY(tookOver());
}

void TestHandOver::idleConnectionsGiveWay_data() {
    QTest::addColumn<bool>("secondStart"); // else the picture is handed over
    QTest::newRow("picture") << false;
    QTest::newRow("second start") << true;
}

// Connections that say nothing fill every place and stay within the timeout: the next
// one takes the place of the oldest, so what comes after them still arrives at once.
void TestHandOver::idleConnectionsGiveWay() {
    QFETCH(bool, secondStart);
    HandOver* handOver = &m_form->handOver();
    const QString socket = handOver->socketPath();
    // Longer than the test may take: only making room lets a message through.
    handOver->setIdleTimeout(60 * 60 * 1000);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 50; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(socket);
        QVERIFY(idle.back()->waitForConnected(2000));
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(handOver->openConnections(), HandOver::maximumConnections);
    QTRY_COMPARE(idle.front()->state(), QLocalSocket::UnconnectedState);
    QCOMPARE(idle.back()->state(), QLocalSocket::ConnectedState);

    if (secondStart) {
        m_form->itemInput(0)->clear();
        QVERIFY(handedOver({QFINDTESTDATA("data/documents/known-design")}));
        QTRY_COMPARE(m_form->itemInput(0)->text(), QStringLiteral("山田,太郎，様"));
    } else {
        placeFiles(true);
        QVERIFY(sendText(socket, "123_1"));
        QTRY_VERIFY(tookOver());
    }
    QVERIFY(handOver->openConnections() <= HandOver::maximumConnections);
}

namespace {

// Names of files in a folder with a long name, so that they need several messages.
QStringList manyNames(int count) {
    const QString folder = QDir::home().filePath(QString(120, u'd'));
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(folder + QStringLiteral("/design%1").arg(i, 5, 10, QChar(u'0')));
    return names;
}

} // namespace

// Thousands of names from a second start, more than one message holds: every one reaches
// the window (here each is told missing) and the second start ends successfully.
void TestHandOver::manyFilesAllArrive() {
    const QStringList names = manyNames(3000);
    QVERIFY(HandOver::openMessage(names).size() > HandOver::maximumOpenMessageBytes);
    QProcess second;
    QVERIFY2(runSecondStart(second, names), "the second start did not end");
    QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->messages().size(), size_t(names.size()), 30000);
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList(names.size(), QStringLiteral("ファイルがありません")));
}

// The running Velmo takes the first message and is gone before the next (its window
// closed meanwhile): the second start says how many names were lost and fails.
void TestHandOver::lostNamesReported() {
    closeWindow();
    QLocalServer running;
    QVERIFY(running.listen(HandOver::userSocketPath()));
    qsizetype taken = 0;
    connect(&running, &QLocalServer::newConnection, this, [&] {
        QLocalSocket* connection = running.nextPendingConnection();
        running.close();
        auto bytes = std::make_shared<QByteArray>();
        connect(connection, &QLocalSocket::readyRead, this, [&taken, connection, bytes] {
            *bytes += connection->readAll();
            if (!HandOver::isEndedOpenMessage(*bytes))
                return;
            const qsizetype paths = HandOver::openMessagePaths(*bytes).size();
            taken += paths;
            connection->write(QByteArray::number(paths) + '\n');
            connection->disconnectFromServer();
        });
    });

    const QStringList names = manyNames(3000);
    QProcess second;
    QVERIFY2(runSecondStart(second, names), "the second start did not end");
    QVERIFY(taken > 0 && taken < names.size());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(second.readAllStandardError()),
             QStringLiteral("velmo: %1 of %2 files were not handed to the running Velmo\n")
                 .arg(names.size() - taken)
                 .arg(names.size()));
    // No window was made: the one that answered first is the user's Velmo.
    QVERIFY(!QFile::exists(HandOver::userSocketPath()));
}

void TestHandOver::cutOffOpenMessageIgnored() {
    const QString design = QFINDTESTDATA("data/documents/known-design");
    const QByteArray whole = HandOver::openMessage({design, design});
    QCOMPARE(HandOver::openMessagePaths(whole), QStringList({design, design}));
    // A path without its closing NUL, as a sender that died would leave it: not opened.
    QCOMPARE(HandOver::openMessagePaths(whole.chopped(1)), QStringList({design}));
    QVERIFY(!HandOver::isOpenMessage("123_1"));
    m_form->itemInput(0)->clear();

    // Too long: the end is never read, so nothing in it is opened, not even the first
    // path, which came whole.
    QLocalSocket sender;
    sender.connectToServer(m_form->handOver().socketPath());
    QVERIFY(sender.waitForConnected(2000));
    sender.write(HandOver::openMessage({design}) +
                 QByteArray(HandOver::maximumOpenMessageBytes, '/'));
    QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
    QVERIFY(m_form->itemInput(0)->text().isEmpty());
    QVERIFY(m_dialogs->messages().empty());
}

void TestHandOver::handOverWaitsForQuestion_data() {
    QTest::addColumn<bool>("secondStart"); // else the design changes some other way
    QTest::newRow("second start") << true;
    QTest::newRow("design changed meanwhile") << false;
}

// 「A は既に存在します。上書き保存しますか？」 is open when a second start hands a design
// over: the window comes to the front at once, the design handed over waits until the
// question is answered, and はい writes the card the user asked to save under A.
void TestHandOver::handOverWaitsForQuestion() {
    QFETCH(bool, secondStart);
    const QString known = QFINDTESTDATA("data/documents/known-design");
    const QString a = m_form->state().libraryFolder + QStringLiteral("/A");
    QVERIFY(m_form->writeCardDocument(a));
    const QString asked = QStringLiteral("保存する名刺");
    m_form->itemInput(0)->setText(asked);
    const DesignContent wanted = m_form->design().content();
    if (secondStart) {
        m_form->showMinimized();
        QTRY_VERIFY(m_form->isMinimized());
    }

    bool cameToFront = false;
    QString whileAsked;
    m_dialogs->answer(platform::Answer::Yes);
    m_dialogs->whileOpen([&] {
        if (secondStart) {
            QVERIFY(handedOver({known}));
            // The box's event loop runs the window's socket while it waits for the user.
            QTRY_VERIFY(!m_form->isMinimized());
            cameToFront = true;
        } else {
            m_form->design().setItemText(0, QStringLiteral("質問中の変更"));
        }
        whileAsked = m_form->design().itemText(0);
    });
    m_form->showLibraryPanel(LibraryMode::Save);
    m_form->libraryPanel().nameField()->setText(QStringLiteral("A"));
    QTest::keyClick(m_form->libraryPanel().nameField(), Qt::Key_Return);

    QVERIFY(m_dialogs->scriptUsedUp());
    QCOMPARE(m_dialogs->messageTexts().value(0),
             QStringLiteral("A は既に存在します。上書き保存しますか？"));
    QFile saved(a);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), CardDocument::content(wanted));
    if (secondStart) {
        QVERIFY(cameToFront);
        QCOMPARE(whileAsked, asked);
        // Answered and written: now the design handed over opens.
        QTRY_COMPARE(m_form->itemInput(0)->text(), QStringLiteral("山田,太郎，様"));
    } else {
        QCOMPARE(m_form->design().itemText(0), QStringLiteral("質問中の変更"));
    }
}

// The print dialog is modal: a design handed over while it is up opens once it closes.
void TestHandOver::handOverWaitsForPrintDialog() {
    const QString known = QFINDTESTDATA("data/documents/known-design");
    m_form->itemInput(0)->setText(QStringLiteral("印刷中の名刺"));
    m_form->printCommand().dialog();
    m_dialogs->clear();
    m_form->showMinimized();
    QTRY_VERIFY(m_form->isMinimized());
    bool cameToFront = false;
    QString whilePrinting;
    inPrintDialog(this, [&](PrintDialog& prt) {
        QVERIFY(handedOver({known}));
        QTRY_VERIFY(!m_form->isMinimized());
        cameToFront = true;
        whilePrinting = m_form->itemInput(0)->text();
        QTest::mouseClick(prt.findChild<QPushButton*>(QStringLiteral("CommandPrt1")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    QVERIFY(cameToFront);
    QCOMPARE(whilePrinting, QStringLiteral("印刷中の名刺"));
    QTRY_COMPARE(m_form->itemInput(0)->text(), QStringLiteral("山田,太郎，様"));
    QVERIFY(m_dialogs->messages().empty());
}

VELMO_TEST_MAIN(TestHandOver)
#include "tst_handover.moc"
