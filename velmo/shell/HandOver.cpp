#include "HandOver.h"

#include "BundleExchange.h"
#include "CardDesign.h"
#include "Cp932Codec.h"
#include "Dialogs.h"
#include "Folders.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "NumberRules.h"
#include "OnePointPicture.h"
#include "OpenDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

constexpr int keyF12 = 123;
const QByteArray openMarker = QByteArrayLiteral("\x1bvelmo-open\n");
constexpr int connectTimeoutMs = 2000;

// What one connection has sent so far.
struct Incoming {
    QByteArray bytes;
    bool dropped = false;
};

// An open message may be longer than a key text; which one is coming shows in its
// first bytes.
qint64 limitFor(const QByteArray& sofar) {
    const bool open = sofar.size() < openMarker.size() ? openMarker.startsWith(sofar)
                                                       : sofar.startsWith(openMarker);
    return open ? HandOver::maximumOpenMessageBytes : HandOver::maximumMessageBytes;
}

bool sendAll(const QString& socketPath, const QByteArray& message) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(connectTimeoutMs))
            return false;
    socket.disconnectFromServer();
    return true;
}

// Windows virtual-key codes for the keys that can reach the rule from the keyboard.
int virtualKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    return 0;
}

int shiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

HandOver::HandOver(MainWindow& form, CardDesign& design, OnePointPicture& onePoint,
                   LibraryPanel& library, BundleExchange& bundles)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_onePoint(onePoint)
    , m_library(library)
    , m_bundles(bundles) {
    qApp->installEventFilter(this);
    connect(&platform::OpenDialogs::instance(), &platform::OpenDialogs::allClosed, this,
            &HandOver::runWaitingLater);
}

HandOver::~HandOver() {
    if (m_server)
        removeWindowHook();
}

QString HandOver::socketPath() const {
    return m_socketPath;
}

QString HandOver::userSocketPath() {
    // The hook comes first at start-up, before the window has resolved its folders.
    const QString userFolder =
        folders::resolveUserFolder(folders::applicationDataFolder(), folders::programFolder());
    return userFolder + QStringLiteral("/velmo.sock");
}

QByteArray HandOver::openMessage(const QStringList& paths) {
    QByteArray message = openMarker;
    for (const QString& path : paths)
        message += path.toUtf8() + '\0';
    return message;
}

bool HandOver::isOpenMessage(const QByteArray& bytes) {
    return bytes.startsWith(openMarker);
}

QStringList HandOver::openMessagePaths(const QByteArray& bytes) {
    QStringList paths;
    // A path without its closing NUL was cut off and is not opened.
    qsizetype pos = openMarker.size();
    for (qsizetype end; (end = bytes.indexOf('\0', pos)) >= 0; pos = end + 1) {
        if (end > pos)
            paths.append(QString::fromUtf8(bytes.constData() + pos, end - pos));
    }
    return paths;
}

bool HandOver::handToRunningInstance(const QStringList& files, const QString& socketPath) {
    QStringList paths;
    for (const QString& file : files)
        paths.append(QFileInfo(file).absoluteFilePath());
    // Connecting first: a running Velmo answers and keeps its socket. Then as many
    // messages as the paths need, each within the receiver's limit.
    QStringList batch;
    qint64 batchBytes = openMarker.size();
    bool first = true;
    for (const QString& path : std::as_const(paths)) {
        const qint64 bytes = path.toUtf8().size() + 1;
        if (openMarker.size() + bytes > maximumOpenMessageBytes)
            continue;
        if (batchBytes + bytes > maximumOpenMessageBytes) {
            if (!sendAll(socketPath, openMessage(batch)))
                return !first;
            first = false;
            batch.clear();
            batchBytes = openMarker.size();
        }
        batch.append(path);
        batchBytes += bytes;
    }
    return sendAll(socketPath, openMessage(batch)) || !first;
}

bool HandOver::installWindowHook() {
    m_socketPath = userSocketPath();
    // Connecting first: listening would replace the name even while a running Velmo
    // holds it (Qt binds elsewhere and renames the socket into place), and a Velmo that
    // answers keeps it. Only a file left by one that ended without removing it goes.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(connectTimeoutMs)) {
            probe.abort();
            return false;
        }
    }
    m_server = std::make_unique<QLocalServer>();
    // Only the user's own programs may hand a picture over.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &HandOver::onNewConnection);
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

void HandOver::removeWindowHook() {
    if (!m_server)
        return;
    const bool wasListening = m_server->isListening();
    m_server->close();
    // A message still coming in when the window goes would reach parts already gone.
    for (QLocalSocket* socket : m_server->findChildren<QLocalSocket*>())
        QObject::disconnect(socket, nullptr, this, nullptr);
    m_server.reset();
    m_openConnections = 0;
    if (!wasListening || QFile::exists(m_socketPath)) {
        platform::dialogs().inform(QStringLiteral("エラー：サブクラス化を解除できませんでした"),
                                   QStringLiteral("Windows"), platform::MessageIcon::Critical);
    }
}

void HandOver::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_openConnections >= maximumConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_openConnections;
        connect(socket, &QObject::destroyed, this, [this] { --m_openConnections; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto incoming = std::make_shared<Incoming>();
        // The whole message within the timeout, so a trickle cannot hold a place either.
        QTimer::singleShot(m_idleTimeoutMs, socket, [socket, incoming] {
            incoming->dropped = true;
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [socket, incoming] {
            QByteArray& bytes = incoming->bytes;
            bytes += socket->read(limitFor(bytes) - bytes.size());
            if (bytes.size() >= limitFor(bytes)) {
                // An open message cut off could name a different file; a key text keeps
                // what it had.
                incoming->dropped = isOpenMessage(bytes);
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming] {
            if (incoming->dropped)
                return;
            QByteArray& bytes = incoming->bytes;
            bytes += socket->read(limitFor(bytes) - bytes.size());
            if (isOpenMessage(bytes))
                openHandedFiles(openMessagePaths(bytes));
            else
                whenNoDialogOpen([this, text = Cp932Codec::decode(bytes)] { receive(text); });
        });
    }
}

void HandOver::openHandedFiles(const QStringList& paths) {
    bringToFront();
    for (const QString& path : paths) {
        whenNoDialogOpen([this, path] {
            if (path.right(4).compare(QStringLiteral(".oxu"), Qt::CaseInsensitive) == 0)
                m_bundles.takeDroppedFile(path);
            else
                m_library.openDocumentAt(path);
        });
    }
}

bool HandOver::dialogOpen() const {
    return platform::OpenDialogs::instance().any() || QApplication::activeModalWidget();
}

void HandOver::whenNoDialogOpen(std::function<void()> action) {
    m_waiting.push_back(std::move(action));
    runWaiting();
}

void HandOver::runWaiting() {
    // A hand-over that asks a question itself holds back the ones after it; those that
    // arrive meanwhile join the queue and this loop takes them once it is answered.
    if (m_runningWaiting)
        return;
    m_runningWaiting = true;
    while (!m_waiting.empty() && !dialogOpen()) {
        const std::function<void()> action = std::move(m_waiting.front());
        m_waiting.pop_front();
        action();
    }
    m_runningWaiting = false;
}

void HandOver::runWaitingLater() {
    // When a dialog closes, the code that asked has not yet acted on the answer: a save
    // answered with はい still has to write. Only back in the event loop is it done.
    if (!m_waiting.empty())
        QTimer::singleShot(0, this, &HandOver::runWaiting);
}

void HandOver::bringToFront() {
    // Window managers may refuse to hand over the focus; raising is what can be asked.
    m_form.setWindowState(m_form.windowState() & ~Qt::WindowMinimized);
    m_form.show();
    m_form.raise();
    m_form.activateWindow();
}

void HandOver::receive(const QString& caption) {
    const qsizetype p = caption.indexOf(u'_');
    // A text without "_" names no key.
    if (p < 0)
        return;
    const auto key = numbers::toInt16(numbers::leadingNumber(QStringView(caption).left(p)));
    const auto shift = numbers::toInt16(numbers::leadingNumber(QStringView(caption).mid(p + 1)));
    if (!key || !shift)
        return;
    keyDown(*key, *shift);
}

void HandOver::keyDown(int keyCode, int shift) {
    const QString userFolder = m_form.state().userFolder;
    if (!QFile::exists(userFolder + QStringLiteral("/qilrox.sys")) || keyCode != keyF12 ||
        shift != 1)
        return;
    m_design.setOnePointPath(userFolder + QStringLiteral("/velmora.sys"));
    m_onePoint.loadOnePointImage();
}

bool HandOver::eventFilter(QObject* watched, QEvent* event) {
    // A modal dialog of the window (the print dialog, say) has closed.
    if (event->type() == QEvent::WindowUnblocked && watched == &m_form)
        runWaitingLater();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &m_form) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key preview: the window sees every key before the focused control; the rule
        // runs once per press, on the widget that receives it.
        if (!key->isAutoRepeat() && watched == QApplication::focusWidget())
            keyDown(virtualKeyCode(key->key()), shiftState(key->modifiers()));
        else if (!key->isAutoRepeat() && !QApplication::focusWidget() && watched == &m_form)
            keyDown(virtualKeyCode(key->key()), shiftState(key->modifiers()));
    }
    return QObject::eventFilter(watched, event);
}
