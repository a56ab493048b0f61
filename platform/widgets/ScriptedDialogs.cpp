#include "ScriptedDialogs.h"

#include <utility>

namespace platform {

void ScriptedDialogs::runWhileOpen() {
    // Taken first: the action may ask a dialog itself.
    if (const std::function<void()> action = std::exchange(m_whileOpen, {}))
        action();
}

Answer ScriptedDialogs::showMessage(const MessageRequest& request) {
    m_messages.push_back(request);
    runWhileOpen();
    // A front reply that is not an Answer stays queued for a later file or colour dialog, and this
    // message takes its default.
    if (!m_script.empty()) {
        if (const auto* a = std::get_if<Answer>(&m_script.front())) {
            const Answer answer = *a;
            m_script.pop_front();
            return answer;
        }
    }
    return request.defaultAnswer;
}

std::optional<QString> ScriptedDialogs::showFileDialog(const FileRequest& request) {
    m_files.push_back(request);
    runWhileOpen();
    if (m_script.empty())
        return std::nullopt;
    // A reply of another type stays queued and this dialog counts as cancelled; only an explicit
    // Cancel is consumed.
    const Reply reply = m_script.front();
    if (const auto* path = std::get_if<QString>(&reply)) {
        m_script.pop_front();
        return *path;
    }
    if (std::holds_alternative<Cancel>(reply))
        m_script.pop_front();
    return std::nullopt;
}

std::optional<QColor> ScriptedDialogs::showColourDialog(const QColor& initial) {
    m_colours.push_back(initial);
    runWhileOpen();
    if (m_script.empty())
        return std::nullopt;
    const Reply reply = m_script.front();
    if (const auto* colour = std::get_if<QColor>(&reply)) {
        m_script.pop_front();
        return *colour;
    }
    if (std::holds_alternative<Cancel>(reply))
        m_script.pop_front();
    return std::nullopt;
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const MessageRequest& m : m_messages)
        texts << m.text;
    return texts;
}

// Also drops a whileOpen action that no dialog has run yet.
void ScriptedDialogs::clear() {
    m_script.clear();
    m_whileOpen = {};
    m_messages.clear();
    m_files.clear();
    m_colours.clear();
}

} // namespace platform
