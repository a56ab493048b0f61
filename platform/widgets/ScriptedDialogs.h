#pragma once

#include "Dialogs.h"

#include <QStringList>

#include <deque>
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

    Answer message(const MessageRequest& request) override;
    std::optional<QString> chooseFile(const FileRequest& request) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;

    void answer(Answer a) { m_script.emplace_back(a); }
    void answerFile(const QString& path) { m_script.emplace_back(path); }
    void answerColour(const QColor& colour) { m_script.emplace_back(colour); }
    void cancel() { m_script.emplace_back(Cancel{}); }

    const std::vector<MessageRequest>& messages() const { return m_messages; }
    const std::vector<FileRequest>& fileRequests() const { return m_files; }
    const std::vector<QColor>& colourRequests() const { return m_colours; }
    // The texts of the messages shown, in order.
    QStringList messageTexts() const;
    bool scriptUsedUp() const { return m_script.empty(); }
    void clear();

private:
    std::deque<Reply> m_script;
    std::vector<MessageRequest> m_messages;
    std::vector<FileRequest> m_files;
    std::vector<QColor> m_colours;
};

} // namespace platform
