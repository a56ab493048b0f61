#include "HandOver.h"

#include "BundleExchange.h"
#include "BundleFormat.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "Cp932Codec.h"
#include "DesignHistory.h"
#include "Dialogs.h"
#include "Folders.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "NumberRules.h"
#include "OnePointPicture.h"
#include "OpenDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr int keyF12 = 123;
const QByteArray openMarker = QByteArrayLiteral("\x1bvelmo-open\n");
constexpr int connectTimeoutMs = 2000;
// The window answers as soon as a message is whole, between two files it opens at most.
constexpr int answerTimeoutMs = 10000;
// How long the window works through handed-over files before it looks at its events.
constexpr int waitingSliceMs = 50;
// Enough of a file to tell a bundle from a card document.
constexpr qint64 headBytes = qint64{64} * 1024;
const QString crlf = QStringLiteral("\r\n");

// What one connection has sent so far; done once it was taken or dropped.
struct Incoming {
    QByteArray bytes;
    bool done = false;
};

// An open message may be longer than a key text; which one is coming shows in its
// first bytes.
qint64 limitFor(const QByteArray& sofar) {
    const bool open = sofar.size() < openMarker.size() ? openMarker.startsWith(sofar)
                                                       : sofar.startsWith(openMarker);
    return open ? HandOver::maximumOpenMessageBytes : HandOver::maximumMessageBytes;
}

// Sends one open message for the paths and waits for the answer: how many were taken,
// none when the window did not answer, -1 when no window could be reached.
qsizetype sendBatch(const QString& socketPath, const QStringList& paths) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return -1;
    socket.write(HandOver::openMessage(paths) + '\0');
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(connectTimeoutMs))
            return 0;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(answerTimeoutMs))
            break;
    const QByteArray answer = socket.canReadLine() ? socket.readLine(32).trimmed() : QByteArray();
    socket.disconnectFromServer();
    bool ok = false;
    const qsizetype taken = answer.toLongLong(&ok);
    return ok ? std::clamp<qsizetype>(taken, 0, paths.size()) : 0;
}

enum class FileKind { Bundle, Document, Neither };

// A file named on the command line, told by its content as the desktop's file type
// tells it: the packer's name makes a bundle whatever the file is called. A file that
// cannot be read goes to the document opener, which says why.
FileKind fileKind(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return FileKind::Document;
    const QByteArray head = file.read(headBytes);
    if (bundleformat::namesPacker(head))
        return FileKind::Bundle;
    if (CardDocument::hasDocumentForm(head))
        return FileKind::Document;
    // The file type claims every ".oxu" name too; the bundle reader says what is wrong.
    if (path.right(4).compare(QStringLiteral(".oxu"), Qt::CaseInsensitive) == 0)
        return FileKind::Bundle;
    return FileKind::Neither;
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
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0) |
           ((modifiers & Qt::AltModifier) ? 4 : 0);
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
        stopListening();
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

bool HandOver::isEndedOpenMessage(const QByteArray& bytes) {
    // Paths are never empty, so an empty one can only be the end.
    if (!isOpenMessage(bytes) || !bytes.endsWith('\0'))
        return false;
    return bytes.size() == openMarker.size() + 1 || bytes.at(bytes.size() - 2) == '\0';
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

HandOver::Delivery HandOver::handToRunningInstance(const QStringList& files,
                                                   const QString& socketPath) {
    Delivery delivery;
    delivery.names = files.size();
    // Split into messages within the receiver's limit, the closing NUL included. A path
    // too long for any message is not handed over.
    std::vector<QStringList> batches(1);
    qint64 batchBytes = openMarker.size() + 1;
    for (const QString& file : files) {
        const QString path = QFileInfo(file).absoluteFilePath();
        const qint64 bytes = path.toUtf8().size() + 1;
        if (openMarker.size() + 1 + bytes > maximumOpenMessageBytes) {
            ++delivery.missing;
            continue;
        }
        if (batchBytes + bytes > maximumOpenMessageBytes) {
            batches.emplace_back();
            batchBytes = openMarker.size() + 1;
        }
        batches.back().append(path);
        batchBytes += bytes;
    }
    // The first connection tells whether a Velmo runs; it keeps its socket then. Each
    // later message waits for the one before to be taken, and once one is not, the rest
    // would not be either.
    for (size_t i = 0; i < batches.size(); ++i) {
        const qsizetype taken = sendBatch(socketPath, batches[i]);
        if (taken < 0 && !delivery.running)
            return Delivery{};
        delivery.running = true;
        delivery.missing += batches[i].size() - std::max<qsizetype>(taken, 0);
        if (taken < batches[i].size()) {
            for (size_t rest = i + 1; rest < batches.size(); ++rest)
                delivery.missing += batches[rest].size();
            break;
        }
    }
    return delivery;
}

QString HandOver::missingMessage(const Delivery& delivery) {
    return QStringLiteral("velmo: %1 of %2 files were not handed to the running Velmo")
        .arg(delivery.missing)
        .arg(delivery.names);
}

bool HandOver::startListening() {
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

void HandOver::stopListening() {
    if (!m_server)
        return;
    const bool wasListening = m_server->isListening();
    m_server->close();
    // A message still coming in when the window goes would reach parts already gone.
    for (QLocalSocket* socket : m_server->findChildren<QLocalSocket*>())
        QObject::disconnect(socket, nullptr, this, nullptr);
    m_server.reset();
    m_connections.clear();
    if (!wasListening || QFile::exists(m_socketPath)) {
        platform::dialogs().inform(QStringLiteral("エラー：サブクラス化を解除できませんでした"),
                                   QStringLiteral("Windows"), platform::MessageIcon::Critical);
    }
}

void HandOver::forget(QLocalSocket* socket) {
    std::erase(m_connections, socket);
}

void HandOver::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_connections.size() >= size_t(maximumConnections)) {
            // The oldest has had the longest to say its piece; refusing the newest would
            // let idle connections silence every message after them.
            QLocalSocket* oldest = m_connections.front();
            m_connections.pop_front();
            QObject::disconnect(oldest, nullptr, this, nullptr);
            oldest->abort();
            oldest->deleteLater();
        }
        m_connections.push_back(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto incoming = std::make_shared<Incoming>();
        // The whole message within the timeout, so a trickle cannot hold a place either.
        QTimer::singleShot(m_idleTimeoutMs, socket, [this, socket, incoming] {
            incoming->done = true;
            forget(socket);
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, incoming] {
            if (incoming->done)
                return;
            QByteArray& bytes = incoming->bytes;
            bytes += socket->read(limitFor(bytes) - bytes.size());
            if (isEndedOpenMessage(bytes)) {
                // Answered before any file is opened, so the sender need not wait for
                // the window to work through them.
                incoming->done = true;
                forget(socket);
                const QStringList paths = openMessagePaths(bytes);
                socket->write(QByteArray::number(paths.size()) + '\n');
                socket->disconnectFromServer();
                openHandedFiles(paths);
            } else if (bytes.size() >= limitFor(bytes)) {
                // An open message cut off could name a different file; a key text keeps
                // what it had.
                incoming->done = isOpenMessage(bytes);
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming] {
            if (incoming->done)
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
    for (const QString& path : paths)
        whenNoDialogOpen([this, path] { openHandedFile(path); });
}

void HandOver::openHandedFile(const QString& path) {
    switch (fileKind(path)) {
    case FileKind::Bundle:
        m_bundles.takeBundle(path);
        break;
    case FileKind::Document:
        m_library.openDocumentAt(path);
        break;
    case FileKind::Neither:
        // Read as a design, its bytes would become item texts and stay in the resume state.
        platform::dialogs().inform(
            QStringLiteral("名刺のファイルでも入稿用ファイルでもないため開けません") + crlf + path,
            QStringLiteral("開く"), platform::MessageIcon::Warning);
        break;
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
    // Thousands of files handed over are worked through in slices, so the socket keeps
    // answering the messages still coming and the window keeps painting.
    QElapsedTimer slice;
    slice.start();
    while (!m_waiting.empty() && !dialogOpen()) {
        if (slice.hasExpired(waitingSliceMs)) {
            QTimer::singleShot(0, this, &HandOver::runWaiting);
            break;
        }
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
    m_form.history().nameNext(StepName::OnePoint);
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
        const QWidget* focused = QApplication::focusWidget();
        const bool receiver = focused ? watched == focused : watched == &m_form;
        if (!key->isAutoRepeat() && receiver)
            keyDown(virtualKeyCode(key->key()), shiftState(key->modifiers()));
    }
    return QObject::eventFilter(watched, event);
}
