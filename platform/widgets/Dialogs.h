#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

struct MessageRequest {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

struct FileRequest {
    QString title;
    QString filter;      // Qt form: "ピクチャ (*.bmp *.jpg)"
    QString initialPath; // the name chosen last, or a suggested one
    bool save = false;
};

// Every message box, question, file dialog and colour picker of the programs goes
// through this interface, so tests can answer them and read what was asked. Each call
// counts as an open dialog (OpenDialogs) until it returns.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    Answer message(const MessageRequest& request);
    // The chosen path, or nothing when the user cancelled.
    std::optional<QString> chooseFile(const FileRequest& request);
    // The chosen colour, or nothing when the user cancelled.
    std::optional<QColor> chooseColour(const QColor& initial);

    Answer inform(const QString& text, const QString& title, MessageIcon icon) {
        return message({text, title, icon, MessageButtons::Ok, Answer::Ok});
    }
    bool askYesNo(const QString& text, const QString& title, MessageIcon icon,
                  Answer defaultAnswer = Answer::Yes) {
        return message({text, title, icon, MessageButtons::YesNo, defaultAnswer}) == Answer::Yes;
    }

protected:
    virtual Answer showMessage(const MessageRequest& request) = 0;
    virtual std::optional<QString> showFileDialog(const FileRequest& request) = 0;
    virtual std::optional<QColor> showColourDialog(const QColor& initial) = 0;
};

// The dialogs in use; QtDialogs unless replaced.
Dialogs& dialogs();
void installDialogs(std::unique_ptr<Dialogs> dialogs);

} // namespace platform
