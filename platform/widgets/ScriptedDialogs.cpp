#include "ScriptedDialogs.h"

namespace platform {

Answer ScriptedDialogs::message(const MessageRequest& request) {
    m_messages.push_back(request);
    if (!m_script.empty()) {
        if (const auto* a = std::get_if<Answer>(&m_script.front())) {
            const Answer answer = *a;
            m_script.pop_front();
            return answer;
        }
    }
    return request.defaultAnswer;
}

std::optional<QString> ScriptedDialogs::chooseFile(const FileRequest& request) {
    m_files.push_back(request);
    if (m_script.empty())
        return std::nullopt;
    const Reply reply = m_script.front();
    if (const auto* path = std::get_if<QString>(&reply)) {
        m_script.pop_front();
        return *path;
    }
    if (std::holds_alternative<Cancel>(reply))
        m_script.pop_front();
    return std::nullopt;
}

std::optional<QColor> ScriptedDialogs::chooseColour(const QColor& initial) {
    m_colours.push_back(initial);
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

void ScriptedDialogs::clear() {
    m_script.clear();
    m_messages.clear();
    m_files.clear();
    m_colours.clear();
}

} // namespace platform
