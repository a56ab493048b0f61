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
// through this interface, so tests can answer them and read what was asked.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer message(const MessageRequest& request) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<QColor> chooseColour(const QColor& initial) = 0;

    Answer inform(const QString& text, const QString& title, MessageIcon icon) {
        return message({text, title, icon, MessageButtons::Ok, Answer::Ok});
    }
    bool askYesNo(const QString& text, const QString& title, MessageIcon icon,
                  Answer defaultAnswer = Answer::Yes) {
        return message({text, title, icon, MessageButtons::YesNo, defaultAnswer}) == Answer::Yes;
    }
};

// The dialogs in use; QtDialogs unless replaced.
Dialogs& dialogs();
void installDialogs(std::unique_ptr<Dialogs> dialogs);

} // namespace platform
