#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class Form1;
class QLocalServer;

// Takes over a picture that another program hands to a running Velmo. The other
// program leaves a marker file and the picture in the per-user folder and sends the
// text "123_1" (a key code and a shift state) to Velmo's local socket "velmo.sock"
// there; the text is relayed through `LabelSEND` to the key rule, which the real key
// press Shift+F12 reaches as well.
class HandOver : public QObject {
    Q_OBJECT

public:
    explicit HandOver(Form1& form);
    ~HandOver() override;

    // Listening on the socket: what installing and removing the window hook mean here.
    bool installWindowHook();
    void removeWindowHook();
    QString socketPath() const;

    // A text received from another program: shown in `LabelSEND`, relayed, then reset.
    void receive(const QString& text);
    // The key-down rule, for a key code and a shift state (1 Shift, 2 Ctrl, 4 Alt).
    void keyDown(int keyCode, int shiftState);

    static constexpr qint64 maximumMessageBytes = 4096;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relay(const QString& caption);
    void onNewConnection();

    Form1& m_form;
    std::unique_ptr<QLocalServer> m_server;
    QString m_socketPath;
};
