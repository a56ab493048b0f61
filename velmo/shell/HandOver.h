#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class BundleExchange;
class CardDesign;
class MainWindow;
class LibraryPanel;
class OnePointPicture;
class QLocalServer;
class QLocalSocket;

// Takes over a picture that another program hands to a running Velmo. The other
// program leaves a marker file and the picture in the per-user folder and sends the
// text "123_1" (a key code and a shift state) to Velmo's local socket "velmo.sock"
// there; the text goes to the key rule, which the real key press Shift+F12 reaches as
// well.
//
// A second Velmo started by the same user sends its command-line files over the same
// socket (openMessage) and ends; the running window answers how many names it took before
// it works through them, so a second start knows what was lost. The window opens them
// one after the other, going back to its events between them, and comes to the front.
// What is handed over waits while a question or dialog of the window is open (its caller
// is still in the middle of what the user asked for) and runs once none is; the window
// comes to the front at once.
//
// A connection must say all it has to say within the idle timeout, and only a few may be
// open at once, so idle connections cannot use up the descriptors the server needs. A
// connection beyond the few takes the place of the oldest, so idle ones cannot silence
// a message that comes after them.
class HandOver : public QObject {
    Q_OBJECT

public:
    HandOver(MainWindow& form, CardDesign& design, OnePointPicture& onePoint, LibraryPanel& library,
             BundleExchange& bundles);
    ~HandOver() override;

    // The hand-over socket: started at start-up, stopped at the end.
    bool startListening();
    void stopListening();
    QString socketPath() const;

    // A text received from another program: "key_shift" runs the key rule; a text
    // without "_" or with numbers out of range names no key.
    void receive(const QString& text);
    // The key-down rule, for a key code and a shift state (1 Shift, 2 Ctrl, 4 Alt).
    void keyDown(int keyCode, int shiftState);

    static constexpr qint64 maximumMessageBytes = 4096;
    // Paths may be long; a second start with more than this sends several messages.
    static constexpr qint64 maximumOpenMessageBytes = qint64{256} * 1024;
    static constexpr int maximumConnections = 16;
    static constexpr int defaultIdleTimeoutMs = 5000;

    // The socket of the user's Velmo, in the per-user folder.
    static QString userSocketPath();

    // "Open these files": a marker no key text starts with, then each path in UTF-8
    // ended by a NUL. No paths only brings the window to the front. A sender that waits
    // for the answer ends the message with one more NUL (an empty path); the window then
    // answers the number of paths it took, in decimal, and a line end.
    static QByteArray openMessage(const QStringList& paths);
    static bool isOpenMessage(const QByteArray& bytes);
    static bool isEndedOpenMessage(const QByteArray& bytes);
    static QStringList openMessagePaths(const QByteArray& bytes);

    // What a second start achieved.
    struct Delivery {
        bool running = false;  // a Velmo answered: the caller ends
        qsizetype names = 0;   // the files it was given
        qsizetype missing = 0; // of them, those the running Velmo did not take
    };

    // A second start: when a Velmo already listens on the socket, hands it the files
    // (made absolute here), each message once the one before was taken. Not running when
    // none answers; a socket file nobody listens on is left for startListening to
    // replace.
    static Delivery handToRunningInstance(const QStringList& files,
                                          const QString& socketPath = userSocketPath());
    // What a second start that lost names says before it ends unsuccessfully.
    static QString missingMessage(const Delivery& delivery);

    // Files handed over by a second start: a bundle (told by its signature, or else by
    // its ".oxu" name) is taken as if dropped on the open panel, a card document opened,
    // anything else refused with a message; each once no dialog is open.
    void openHandedFiles(const QStringList& paths);

    // How long a connection may take to send its message; tests shorten it.
    void setIdleTimeout(int milliseconds) { m_idleTimeoutMs = milliseconds; }
    int openConnections() const { return int(m_connections.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onNewConnection();
    void forget(QLocalSocket* socket);
    void openHandedFile(const QString& path);
    void bringToFront();
    bool dialogOpen() const;
    void whenNoDialogOpen(std::function<void()> action);
    void runWaiting();
    void runWaitingLater();

    MainWindow& m_form;
    CardDesign& m_design;
    OnePointPicture& m_onePoint;
    LibraryPanel& m_library;
    BundleExchange& m_bundles;
    std::unique_ptr<QLocalServer> m_server;
    QString m_socketPath;
    int m_idleTimeoutMs = defaultIdleTimeoutMs;
    // Connections that have not finished their message, the oldest first.
    std::deque<QLocalSocket*> m_connections;
    std::deque<std::function<void()>> m_waiting;
    bool m_runningWaiting = false;
};
