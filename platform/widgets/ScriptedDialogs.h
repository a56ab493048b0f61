#pragma once

#include "Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <variant>
#include <vector>

namespace platform {

// Dialogs for tests: every request is recorded, and each answer is taken from a script
// in order. When the script has nothing left, a message takes its default answer and
// a file or colour dialog is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Cancel {};
    using Reply = std::variant<Answer, QString, QColor, Cancel>;

    void answer(Answer a) { m_script.emplace_back(a); }
    void answerFile(const QString& path) { m_script.emplace_back(path); }
    void answerColour(const QColor& colour) { m_script.emplace_back(colour); }
    void cancel() { m_script.emplace_back(Cancel{}); }
    // Runs once, inside the next dialog asked, before it is answered: what happens while
    // a real box waits in its event loop for the user (a hand-over arriving, say).
    void whileOpen(std::function<void()> action) { m_whileOpen = std::move(action); }

    const std::vector<MessageRequest>& messages() const { return m_messages; }
    const std::vector<FileRequest>& fileRequests() const { return m_files; }
    const std::vector<QColor>& colourRequests() const { return m_colours; }
    // The texts of the messages shown, in order.
    QStringList messageTexts() const;
    bool scriptUsedUp() const { return m_script.empty(); }
    void clear();

protected:
    Answer showMessage(const MessageRequest& request) override;
    std::optional<QString> showFileDialog(const FileRequest& request) override;
    std::optional<QColor> showColourDialog(const QColor& initial) override;

private:
    void runWhileOpen();

    std::function<void()> m_whileOpen;
    std::deque<Reply> m_script;
    std::vector<MessageRequest> m_messages;
    std::vector<FileRequest> m_files;
    std::vector<QColor> m_colours;
};

} // namespace platform
