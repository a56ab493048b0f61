#include "HandOver.h"

#include "Cp932Codec.h"
#include "Dialogs.h"
#include "Folders.h"
#include "Form1.h"
#include "NumberRules.h"
#include "OnePointPicture.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QString restingCaption = QStringLiteral("SEND");
constexpr int keyF12 = 123;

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

HandOver::HandOver(Form1& form)
    : QObject(&form)
    , m_form(form) {
    qApp->installEventFilter(this);
}

HandOver::~HandOver() {
    if (m_server)
        removeWindowHook();
}

QString HandOver::socketPath() const {
    return m_socketPath;
}

bool HandOver::installWindowHook() {
    // The hook comes first at start-up, before the window has resolved its folders.
    const QString userFolder =
        folders::resolveUserFolder(folders::applicationDataFolder(), folders::programFolder());
    m_socketPath = userFolder + QStringLiteral("/velmo.sock");
    m_server = std::make_unique<QLocalServer>();
    // Only the user's own programs may hand a picture over.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketPath);
    connect(m_server.get(), &QLocalServer::newConnection, this, &HandOver::onNewConnection);
    return m_server->listen(m_socketPath);
}

void HandOver::removeWindowHook() {
    if (!m_server)
        return;
    const bool wasListening = m_server->isListening();
    m_server->close();
    m_server.reset();
    if (!wasListening || QFile::exists(m_socketPath)) {
        platform::dialogs().inform(QStringLiteral("エラー：サブクラス化を解除できませんでした"),
                                   QStringLiteral("Windows"), platform::MessageIcon::Critical);
    }
}

void HandOver::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            *buffer += socket->read(maximumMessageBytes - buffer->size());
            if (buffer->size() >= maximumMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->read(maximumMessageBytes - buffer->size());
            receive(Cp932Codec::decode(*buffer));
        });
    }
}

void HandOver::receive(const QString& text) {
    QLabel* label = m_form.LabelSEND();
    if (label->text() != text) {
        label->setText(text);
        relay(text);
    }
    label->setText(restingCaption);
}

void HandOver::relay(const QString& caption) {
    if (caption == restingCaption)
        return;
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
    m_form.state().onePointPath = userFolder + QStringLiteral("/velmora.sys");
    if (auto* picture = m_form.part<OnePointPicture>())
        picture->loadOnePointImage();
}

bool HandOver::eventFilter(QObject* watched, QEvent* event) {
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
